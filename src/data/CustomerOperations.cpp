/*
 * Keeps the customer records: writes go to the local store and are then relayed to the other
 * terminals, and lookups read the local store only. Each write stores first and relays by customer
 * id only once the store has succeeded, so a failed write is not announced. Credit changes all
 * pass through changeCredit, which reads and writes the balance in one transaction. The lookups
 * differ in whether they skip customers marked isDelete and in whether a part of the text is
 * enough, so they are not interchangeable.
 */
#include "data/CustomerOperations.h"

#include "core/Money.h"
#include "data/DataContext.h"
#include "data/RecordRelay.h"
#include "data/RelayPort.h"
#include "store/Store.h"
#include "venue/VenueQueries.h"

namespace vorn {

namespace q = store::q;

// Takes the row by reference, since addCustomer reads the row's id after the put.
Status CustomerOperations::store(CustomerObject& customer) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status { return db.put(customer); });
}

Result<int64_t> CustomerOperations::addCustomer(const CustomerObject& customer) {
    // The caller's object is const and stays as it was; the id is read from this copy and
    // returned.
    CustomerObject row = customer.copyWith();
    if (Status st = store(row); !st) return st.error();
    relay_.relayCustomerToOtherPos(row.customerId);
    return *row.id;
}

Status CustomerOperations::updateCustomer(const std::string& customerId, const std::optional<CustomerObject>& customer) {
    // No customer counts as success, with nothing stored or relayed.
    if (!customer) return {};
    CustomerObject row = customer->copyWith();
    if (Status st = store(row); !st) return st;
    relay_.relayCustomerToOtherPos(customerId);
    return {};
}

// Stores the record as handed over and removes no row. The isDelete mark must already be set in it
// for getAllCustomer and the other filtered lookups to pass it over.
Status CustomerOperations::deleteCustomer(const CustomerObject& customer) {
    CustomerObject row = customer;
    if (Status st = store(row); !st) return st;
    relay_.relayCustomerToOtherPos(row.customerId);
    return {};
}

// Adds the amount to the balance; a negative one lowers it. An unknown customer is not an error:
// the call succeeds, stores nothing and relays nothing.
Status CustomerOperations::changeCredit(const std::string& customerId, double amount) {
    auto& db = ctx_.db();
    // Set inside the transaction and read after it, to tell a changed balance from a customer that
    // was not found, as both end in success.
    bool changed = false;
    // Read and written in one transaction: two changes of one balance cannot interleave.
    Status st = db.write([&]() -> Status {
        auto stored = venue::getByCustomerIdSync(db, customerId);
        if (!stored) return {};
        CustomerObject row = stored->copyWith();
        // In whole cents: 12.5 + 7.51 must store 20.01, not the double sum 20.009999999999998.
        row.credit = fromCents(toCents(stored->credit) + toCents(amount));
        // Marks the row as not yet synced, along with its new balance.
        row.isSync = 0;
        changed = true;
        return db.put(row);
    });
    if (!st) return st;
    if (changed) relay_.relayCustomerToOtherPos(customerId);
    return {};
}

Status CustomerOperations::addCreditToCustomer(const std::string& customerId, double amount) { return changeCredit(customerId, amount); }

// Also adds, like addCreditToCustomer: a balance of 10.00 and an amount of 5.00 give 15.00, not
// 5.00.
Status CustomerOperations::updateCustomerCredit(const std::string& customerId, double amount) { return changeCredit(customerId, amount); }

std::optional<CustomerObject> CustomerOperations::getCustomerById(const std::optional<std::string>& customerId) {
    return venue::getByCustomerIdSync(ctx_.db(), customerId);
}

std::optional<CustomerObject> CustomerOperations::getCustomerByPhone(const std::optional<std::string>& tel) {
    if (!tel) return std::nullopt;
    return venue::isCustomerAvailableInThisPhoneNumber(ctx_.db(), *tel);
}

std::optional<CustomerObject> CustomerOperations::isCustomerAvailableInThisPhoneNumber(const std::string& tel) {
    return venue::isCustomerAvailableInThisPhoneNumber(ctx_.db(), tel);
}

// Compares what phoneDigits makes of both numbers, so the way a number is written does not decide
// the match. The first customer that matches is returned.
std::optional<CustomerObject> CustomerOperations::findCustomerByPhone(const std::string& tel) {
    const std::string wanted = venue::phoneDigits(tel);
    // back() below needs at least one character.
    if (wanted.empty()) return std::nullopt;
    // The last digit narrows the scan to numbers that hold it at all; the digits then must match whole.
    auto candidates = ctx_.db()
                          .query<CustomerObject>()
                          .where(q::contains(&CustomerObject::tel, std::string(1, wanted.back())))
                          .where(q::eq(&CustomerObject::isDelete, int64_t{0}))
                          .findAll();
    for (auto& c : candidates)
        if (venue::phoneDigits(c.tel) == wanted) return std::move(c);
    return std::nullopt;
}

// A part of the address is enough here and customers marked isDelete are not left out;
// findCustomerByEmail wants the whole address and skips them.
std::optional<CustomerObject> CustomerOperations::getCustomerByEmail(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return ctx_.db().query<CustomerObject>().where(q::containsFold(&CustomerObject::email, *text)).findFirst();
}

std::optional<CustomerObject> CustomerOperations::findCustomerByEmail(const std::string& email) {
    if (email.empty()) return std::nullopt;
    return ctx_.db()
        .query<CustomerObject>()
        .where(q::eqFold(&CustomerObject::email, email))
        .where(q::eq(&CustomerObject::isDelete, int64_t{0}))
        .findFirst();
}

// An empty code finds nobody, rather than the first customer stored without one.
std::optional<CustomerObject> CustomerOperations::getCustomerByCustomerCode(const std::string& code) {
    if (code.empty()) return std::nullopt;
    return ctx_.db().query<CustomerObject>().where(q::eq(&CustomerObject::customerCode, code)).findFirst();
}

std::vector<CustomerObject> CustomerOperations::getAllCustomer() {
    return ctx_.db().query<CustomerObject>().where(q::eq(&CustomerObject::isDelete, int64_t{0})).findAll();
}

// The text may stand in the name, the email or the phone number, but the isDelete condition
// applies to all three: the two where calls must both hold. Without a limit every match is
// returned.
std::vector<CustomerObject> CustomerOperations::filterCustomer(const std::string& text, std::optional<int64_t> limit) {
    auto query = ctx_.db().query<CustomerObject>();
    query
        .where(q::containsFold(&CustomerObject::name, text) || q::containsFold(&CustomerObject::email, text) ||
               q::containsFold(&CustomerObject::tel, text))
        .where(q::eq(&CustomerObject::isDelete, int64_t{0}));
    if (limit) query.limit(*limit);
    return query.findAll();
}

// Searches the first address line in place of the email, and its query does not look at isDelete.
std::vector<CustomerObject> CustomerOperations::getCustomersForVoucher(const std::string& text, std::optional<int64_t> limit) {
    auto query = ctx_.db().query<CustomerObject>();
    query.where(q::containsFold(&CustomerObject::name, text) || q::containsFold(&CustomerObject::tel, text) ||
                q::containsFold(&CustomerObject::addressLine1, text));
    if (limit) query.limit(*limit);
    return query.findAll();
}

}  // namespace vorn
