#pragma once
// The order lists' back-office calls on the cloud sync's client, and the paid tab's refund on the
// payments' refund.
#include "orderlists/OrderListPorts.h"
#include "payments/OperationsController.h"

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

// The paid tab's refund: the payments' refund controller asks, pays back and records it, and says itself
// why a refund was not made, so the list only reloads.
class ShellRefunds : public RefundPort {
public:
    explicit ShellRefunds(OperationsController::Services s) : ops_(s) {}
    QCoro::Task<Status> refund(RefundRequest request) override;
    OperationsController& operations() { return ops_; }

private:
    OperationsController ops_;
};

}  // namespace vorn
