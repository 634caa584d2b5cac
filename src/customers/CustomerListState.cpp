/*
 * Loads one page of customers, filtered or not, and soft-deletes one, after which the page is read
 * again with the filter that load() remembered.
 */
#include "customers/CustomerListState.h"

#include "base/Pref.h"
#include "data/DatabaseController.h"

namespace vorn {

void CustomerListState::load(const std::string& filter) {
    filter_ = filter;
    // One more than a page tells whether there is more to show.
    if (filter.empty()) {
        auto query = data_.store().query<CustomerObject>();
        query.where(store::q::eq(&CustomerObject::isDelete, int64_t{0})).limit(kPage + 1);
        shown_ = query.findAll();
    } else {
        shown_ = data_.customers().filterCustomer(filter, kPage + 1);
    }
    // With a page of 100, 101 rows are asked for: if 101 come back, more_ is set and the last is
    // cut off; exactly 100 means there are no more.
    more_ = static_cast<int64_t>(shown_.size()) > kPage;
    if (more_) shown_.resize(kPage);
}

Status CustomerListState::deleteCustomer(const std::string& customerId) {
    auto stored = data_.customers().getCustomerById(customerId);
    if (!stored) return fail("the customer is no longer stored on this terminal", Error::Code::NotFound);
    CustomerObject c = *stored;
    c.isDelete = 1;
    c.isSync = 0;
    c.terminalId = getCurrentTerminal(pref_);
    Status st = data_.customers().deleteCustomer(c);
    // Runs whether or not the delete succeeded; the status is held in `st` so that it can still be
    // returned.
    load(filter_);
    return st;
}

}  // namespace vorn
