#pragma once
#include <QCoroTask>
#include <string>

#include "core/Result.h"
#include "data/RefreshTicket.h"
#include "sales/CustomerAggragationRoot.h"
#include "sales/VoucherApi.h"

namespace vorn {

// The back office's calls of a customer's account: the aggregate (record, tickets, payment records) and
// the reload of one ticket's lines. The ids travel as JSON or as one encoded query value, never pasted
// into a path.
class CustomerOffice {
public:
    explicit CustomerOffice(VoucherTransport transport) : api_(std::move(transport)) {}
    virtual ~CustomerOffice() = default;
    // An error when there is no reply or the reply has no customer.
    virtual QCoro::Task<Result<CustomerAggragationRoot>> aggregate(std::string customerId);
    virtual QCoro::Task<Result<RefreshTicket>> reloadTicket(std::string ticketId);

private:
    VoucherApi api_;
};

}  // namespace vorn
