#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "venue/CustomerObject.h"

namespace vorn {

class RecordRelay;

class DataContext;

// Stores, finds and credits the venue's customers. Every write is one transaction and goes to the other
// terminals once committed (in training mode too: a customer is real whatever the sale). Lookups by a key
// (phone, e-mail address, customer code) find no one for an empty key: an empty field names nobody, so
// it can neither attach a stranger's account to an order nor block a second customer without one.
class CustomerOperations {
public:
    CustomerOperations(DataContext& ctx, RecordRelay& relay) : ctx_(ctx), relay_(relay) {}

    // --- writes (the record is stored as given; the caller has set `customerId`, `isSync`, ...) ---
    // The stored database id.
    Result<int64_t> addCustomer(const CustomerObject& customer);
    // Nothing for no record.
    Status updateCustomer(const std::string& customerId, const std::optional<CustomerObject>& customer);
    // The record arrives marked by the caller (deleted, to upload, this terminal).
    Status deleteCustomer(const CustomerObject& customer);
    // Both add the amount (negative to lower the balance) to the stored credit and mark the customer for
    // upload; nothing for an unknown customer.
    Status addCreditToCustomer(const std::string& customerId, double amount);
    Status updateCustomerCredit(const std::string& customerId, double amount);
    // --- lookups (deleted customers are found unless said otherwise; the first is the lowest id) ---
    std::optional<CustomerObject> getCustomerById(const std::optional<std::string>& customerId);
    // The customer whose number has exactly these digits, however either is spaced.
    std::optional<CustomerObject> getCustomerByPhone(const std::optional<std::string>& tel);
    std::optional<CustomerObject> isCustomerAvailableInThisPhoneNumber(const std::string& tel);
    // The live customer whose number has exactly these digits, however either is spaced.
    std::optional<CustomerObject> findCustomerByPhone(const std::string& tel);
    // The first whose address holds the text, ignoring case.
    std::optional<CustomerObject> getCustomerByEmail(const std::optional<std::string>& text);
    // The live customer with this address, ignoring case.
    std::optional<CustomerObject> findCustomerByEmail(const std::string& email);
    // The customer with exactly this code.
    std::optional<CustomerObject> getCustomerByCustomerCode(const std::string& code);
    // Live customers.
    std::vector<CustomerObject> getAllCustomer();
    // Live customers whose name, address or number holds the text, ignoring case; the search field asks
    // for the first `limit` only.
    std::vector<CustomerObject> filterCustomer(const std::string& text, std::optional<int64_t> limit = std::nullopt);
    // Customers (deleted ones too) whose name, number or first address line holds the text, ignoring case.
    std::vector<CustomerObject> getCustomersForVoucher(const std::string& text, std::optional<int64_t> limit = std::nullopt);

private:
    // "CUSTOMER" with the stored record, when there is one.
    Status changeCredit(const std::string& customerId, double amount);
    Status store(CustomerObject& customer);
    DataContext& ctx_;
    RecordRelay& relay_;
};

}  // namespace vorn
