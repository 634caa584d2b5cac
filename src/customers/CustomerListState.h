#pragma once
#include <string>
#include <vector>

#include "core/Result.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DatabaseController;
class Pref;

// The customer list: the live customers, a filter on name, e-mail or number, and the soft delete.
class CustomerListState {
public:
    CustomerListState(DatabaseController& data, const Pref& pref) : data_(data), pref_(pref) {}

    // The first page of customers matching the text (all live customers for an empty text).
    void load(const std::string& filter = {});
    const std::vector<CustomerObject>& shown() const { return shown_; }
    bool more() const { return more_; }

    // Marks the stored customer deleted (read again first, so changes made since the list was loaded
    // are kept) and relays it; the list loads again with the same filter.
    Status deleteCustomer(const std::string& customerId);

    static constexpr int64_t kPage = 100;

private:
    DatabaseController& data_;
    const Pref& pref_;
    std::string filter_;
    std::vector<CustomerObject> shown_;
    bool more_ = false;
};

}  // namespace vorn
