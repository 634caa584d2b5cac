/*
 * Answers the lookups of printing with queries on the one Store reference the class holds, which
 * must outlive it. Single records come back as an optional and lists as vectors, so a missing id
 * or an unmatched one reaches the caller as an empty result and not as an error. Optional ids are
 * tested before the database is asked. Apart from the category sort, lists keep the order the
 * query gives them.
 */
#include "core/ParseInteger.h"
#include "printing/PrintRecords.h"

#include <algorithm>

#include "base/Pref.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

std::vector<PrinterObject> PrintRecords::loadPrinterByType(const std::string& type) const {
    using P = PrinterObject;
    return db_.query<P>().where(q::eq(&P::printerType, type) && q::eq(&P::isDelete, false)).findAll();
}

std::vector<PrinterObject> PrintRecords::loadAllPrinter() const {
    using P = PrinterObject;
    return db_.query<P>().where(q::eq(&P::isDelete, false)).findAll();
}

// Adds no isDelete test of its own, unlike the two list reads above, so a caller that must not use
// a deleted printer has to look at the flag itself.
std::optional<PrinterObject> PrintRecords::printerById(int64_t printerId) const { return db_.get<PrinterObject>(printerId); }

std::optional<TableModelObject> PrintRecords::getTableById(std::optional<int64_t> id) const {
    if (!id) return std::nullopt;
    return db_.get<TableModelObject>(*id);
}

std::optional<CustomerObject> PrintRecords::getCustomerById(const std::optional<std::string>& customerId) const {
    using C = CustomerObject;
    if (!customerId || customerId->empty()) return std::nullopt;
    return db_.query<C>().where(q::eq(&C::customerId, *customerId)).findFirst();
}

std::optional<StaffObject> PrintRecords::getStaffById(std::optional<int64_t> id) const {
    if (!id) return std::nullopt;
    return db_.get<StaffObject>(*id);
}

std::optional<CategoryObject> PrintRecords::categoryById(std::optional<int64_t> catId) const {
    if (!catId) return std::nullopt;
    return db_.get<CategoryObject>(*catId);
}

std::optional<SubCategoryObject> PrintRecords::subCategoryById(std::optional<int64_t> subId) const {
    if (!subId) return std::nullopt;
    return db_.get<SubCategoryObject>(*subId);
}

std::vector<CategoryObject> PrintRecords::getAllCategoryForPrint() const {
    using C = CategoryObject;
    auto all = db_.query<C>().where(q::ne(&C::catName, std::string{})).findAll();
    // The sort is stable, so categories with equal positions keep the order the query returned
    // them in. Positions 2, none and 0 come out as none, 0, 2, because a missing position is
    // compared as 0.
    std::stable_sort(all.begin(), all.end(), [](const C& a, const C& b) { return a.position.value_or(0) < b.position.value_or(0); });
    return all;
}

std::vector<int64_t> PrintRecords::getUberAndHubsterCategory() const {
    using C = CategoryObject;
    // Reads just the catId property of the matching rows, so callers get ids to compare with and
    // no category objects.
    return db_.query<C>().where(q::endsWith(&C::catName, "UBER")).property(&C::catId);
}

std::optional<ComboObject> PrintRecords::comboCoreSingle(const std::optional<std::string>& comboId) const {
    // The id is kept as text, so a missing value can also arrive as the word "null"; these cases
    // end here before any parsing. A text such as "12" goes on to become the record id 12.
    if (!comboId || comboId->empty() || *comboId == "null") return std::nullopt;
    auto n = parseInteger(*comboId);
    if (!n) return std::nullopt;
    return db_.get<ComboObject>(*n);
}

std::optional<ProductObject> PrintRecords::productByIdSync(int64_t id) const { return db_.get<ProductObject>(id); }

std::vector<PaymentRecordObject> PrintRecords::getPaymentRecordByTicket(const std::string& ticketId) const {
    using R = PaymentRecordObject;
    return db_.query<R>().where(q::eq(&R::ticketId, ticketId)).findAll();
}

}  // namespace vorn
