#pragma once
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "deals/ComboObject.h"
#include "sales/PaymentRecordObject.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"
#include "venue/StaffObject.h"
#include "venue/TableModelObject.h"

namespace vorn {

namespace store {
class Store;
}

// The stored records the print road reads besides tickets and lines: printers, the records a ticket's
// head names, categories and combos. Plain reads of the data service's database; nothing is written.
class PrintRecords {
public:
    explicit PrintRecords(store::Store& db) : db_(db) {}

    // The printers of one type that are not deleted, in stored order.
    std::vector<PrinterObject> loadPrinterByType(const std::string& type) const;
    std::vector<PrinterObject> loadAllPrinter() const;
    std::optional<PrinterObject> printerById(int64_t printerId) const;

    std::optional<TableModelObject> getTableById(std::optional<int64_t> id) const;
    std::optional<CustomerObject> getCustomerById(const std::optional<std::string>& customerId) const;
    std::optional<StaffObject> getStaffById(std::optional<int64_t> id) const;
    std::optional<CategoryObject> categoryById(std::optional<int64_t> catId) const;
    std::optional<SubCategoryObject> subCategoryById(std::optional<int64_t> subId) const;
    // Categories with a name (deleted ones too), by position (none counting as 0), then id.
    std::vector<CategoryObject> getAllCategoryForPrint() const;
    // The delivery-platform categories: names ending in "UBER", letter case counting.
    std::vector<int64_t> getUberAndHubsterCategory() const;
    // The combo of a combo id text; none for no id, "null", a text that is no whole number, or no match.
    std::optional<ComboObject> comboCoreSingle(const std::optional<std::string>& comboId) const;
    std::optional<ProductObject> productByIdSync(int64_t id) const;
    std::vector<PaymentRecordObject> getPaymentRecordByTicket(const std::string& ticketId) const;

private:
    store::Store& db_;
};

}  // namespace vorn
