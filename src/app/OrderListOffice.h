#pragma once
// The order lists' back-office calls on the cloud sync's client, and the refund until the payments'
// refund exists.
#include "orderlists/OrderListPorts.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;

class OrderListOffice : public OrderListBackOffice {
public:
    OrderListOffice(Pref& pref, const Clock& clock, DatabaseController& data) : pref_(pref), clock_(clock), data_(data) {}
    QCoro::Task<Result<Json>> onlineOrders(std::string status, QDateTime from, QDateTime to) override;
    QCoro::Task<Status> downloadTicket(std::string ticketId) override;
    QCoro::Task<Status> markOrderAsTakeOut(std::string ticketId) override;
    QCoro::Task<Status> updatePickupTime(std::string ticketId, std::string readyTimeUtc) override;

private:
    Pref& pref_;
    const Clock& clock_;
    DatabaseController& data_;
};

// Says that refunds are not built yet; nothing is recorded.
class RefundsNotYet : public RefundPort {
public:
    QCoro::Task<Status> refund(RefundRequest request) override;
};

}  // namespace vorn
