#pragma once
#include "terminals/PaymentRecorder.h"

namespace vorn {

class DatabaseController;

// The card payments' view of the data service: the data service lies below the payments and knows nothing
// of them, so the port is met here, by calling it.
class DataPaymentRecorder : public PaymentRecorder {
public:
    explicit DataPaymentRecorder(DatabaseController& data) : data_(data) {}

    QCoro::Task<std::optional<TicketsObject>> ticketById(std::string ticketId) override;
    // A ticket that is not stored is an error.
    QCoro::Task<Status> setSurcharge(double surchargePercent, std::string ticketId) override;
    QCoro::Task<Status> settleInterruptedPayment(InterruptedPayment payment) override;

private:
    DatabaseController& data_;
};

}  // namespace vorn
