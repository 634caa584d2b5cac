/*
 * Holds the customer record, its JSON conversions and the store conditions used to look customers
 * up. Conversions and copies go through the schema defined in the source file, so the member names
 * here and the rows there have to change together. The conditions name the members directly and
 * are meant to be handed to the store.
 */
#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One customer account of the venue, keyed across terminals and the back office by `customerId`.
struct CustomerObject {
    std::optional<int64_t> id;
    std::string customerId;
    std::optional<std::string> customerCode;
    int64_t userId = 0;
    int64_t terminalId = 0;
    std::string tel;
    std::optional<std::string> cussstomerMapp;
    std::string name;
    std::optional<std::string> addressLine1;
    std::optional<std::string> addressLine2;
    std::optional<std::string> zipCode;
    std::string email;
    // 0 marks a customer that is still in use; the isDeleteEqualTo condition selects on it.
    int64_t isDelete = 0;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    double credit = 0;
    std::optional<double> loyalitys;
    // 0 means not yet in step with the back office. A customer built in code starts that way,
    // while one decoded without the flag gets 1.
    int64_t isSync = 0;
    bool selected = false;
    std::optional<std::string> customerPromotion;
    std::optional<int64_t> customerWalletPoints;
    std::optional<int64_t> updateAt;  // epoch ms at which a terminal made the customer

    static const rec::Schema<CustomerObject>& schema();
    static CustomerObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<CustomerObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    // Replaces contact data, `credit`, `customerCode`, `userId`, `id` and `isSync`; an empty value keeps the
    // field. Everything else, the wallet-point balance included, is carried over; `selected` starts false.
    template <class... Ms>
    CustomerObject copyWith(const rec::Change<CustomerObject, Ms>&... changes) const {
        CustomerObject c = rec::copyWithChanges(*this, changes...);
        // `selected` is a state of the original, so a copy doesn't inherit it even when no change
        // is passed.
        c.selected = false;
        return c;
    }
    const std::string& getName() const { return name; }

    // Compares `selected` as well: the plain copy of a selected customer is unequal to its
    // original.
    bool operator==(const CustomerObject&) const = default;
};

using CustomerResponseRoot = rec::DownloadRoot<CustomerObject>;
Result<CustomerResponseRoot> customerResponseRootFromJson(std::string_view text);

struct CustomerObjectQueryFilter {
    static store::Cond telContains(const std::string& t) { return store::q::containsFold(&CustomerObject::tel, t); }
    static store::Cond nameContains(const std::string& t) { return store::q::containsFold(&CustomerObject::name, t); }
    static store::Cond emailContains(const std::string& t) { return store::q::containsFold(&CustomerObject::email, t); }
    static store::Cond addressLine1Contains(const std::string& t) { return store::q::containsFold(&CustomerObject::addressLine1, t); }
    // Email is matched with eqFold, whereas the code and id conditions below use the exact eq.
    static store::Cond emailEqualTo(const std::string& t) { return store::q::eqFold(&CustomerObject::email, t); }
    static store::Cond customerCodeEqualTo(const std::string& t) { return store::q::eq(&CustomerObject::customerCode, t); }
    static store::Cond customerIdEqualTo(const std::string& t) { return store::q::eq(&CustomerObject::customerId, t); }
    static store::Cond updateAtGreaterThan(int64_t ms) { return store::q::gt(&CustomerObject::updateAt, ms); }
    // Takes no value despite its name: it is fixed to 0, the customers not deleted.
    static store::Cond isDeleteEqualTo() { return store::q::eq(&CustomerObject::isDelete, int64_t{0}); }
    // Fixed to 0 too, which is the condition of the partial index in the schema.
    static store::Cond isSyncEqualTo() { return store::q::eq(&CustomerObject::isSync, int64_t{0}); }
};

}  // namespace vorn
