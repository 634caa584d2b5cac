/*
 * Meets the payment recorder port by passing each call on to the data service and handing its
 * answer back.
 */
#include "terminals/DataPaymentRecorder.h"

#include "data/DatabaseController.h"

namespace vorn {

QCoro::Task<std::optional<TicketsObject>> DataPaymentRecorder::ticketById(std::string ticketId) {
    co_return data_.tickets().getTicketById(ticketId);
}

QCoro::Task<Status> DataPaymentRecorder::setSurcharge(double surchargePercent, std::string ticketId) {
    // The fee must land on the ticket it was charged for, or the operator must hear that it did not.
    if (!data_.tickets().getTicketById(ticketId)) co_return fail("no ticket " + ticketId + " is stored", Error::Code::NotFound);
    // The adjustment carries the surcharge alone; whatever else it can hold keeps its default.
    TicketUpdates::Adjustment fee;
    fee.surcharge = surchargePercent;
    co_return data_.updates().adjustTicket(ticketId, fee);
}

QCoro::Task<Status> DataPaymentRecorder::settleInterruptedPayment(InterruptedPayment payment) {
    const std::string account = kAccountPaymentPrefix;
    // A match at position 0 means the id starts with the prefix: what follows it names the account
    // to credit, and any other id is taken as a ticket's.
    if (payment.ticketId.rfind(account, 0) == 0)
        co_return data_.payments().creditInterruptedAccountPayment(payment.ticketId.substr(account.size()), payment.amount,
                                                                   payment.reference);
    co_return data_.payments().updateFailedTicketPayment(payment.amount, payment.ticketId, payment.reference);
}

}  // namespace vorn
