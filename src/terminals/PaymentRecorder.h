#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

#include "core/Result.h"
#include "sales/TicketsObject.h"

namespace vorn {

// The recovery record's "ticket" of a card payment into a customer's account, which has no ticket.
inline constexpr const char* kAccountPaymentPrefix = "ACCOUNT:";
inline std::string accountPaymentTicket(const std::string& customerId) { return kAccountPaymentPrefix + customerId; }

// A card payment that the start-up recovery learnt was taken, to be booked on its ticket.
struct InterruptedPayment {
    std::string ticketId;      // "INVOICE_NO"
    double paidTotal = 0;      // the ticket's paid total including this payment ("PAID")
    double amount = 0;         // this payment ("PAYING"); no payment record when it is 0 or less
    std::string ticketStatus;  // "PAID" when the payment settles the ticket, else "UNPAID"
    std::string reference;     // "PAYMENT_INCOMPLETE_ID": the terminal's transaction reference
    std::string terminalKind;  // "EFTPOS", "WINCAVE" or "smartConnect"
};

// What the card payments need of the data service.
class PaymentRecorder {
public:
    virtual ~PaymentRecorder() = default;

    // The stored ticket with this id, or nothing.
    virtual QCoro::Task<std::optional<TicketsObject>> ticketById(std::string ticketId) = 0;

    // Stores the ticket's surcharge as the payment screen does (a new transaction id, the terminal, the
    // times, unsynced, relayed); the ticket's other percentages stay as stored.
    virtual QCoro::Task<Status> setSurcharge(double surchargePercent, std::string ticketId) = 0;

    // Settles a ticket whose card payment was interrupted: when the amount is above 0, one "EFTPOS"
    // payment record of that amount, and the ticket's paid total and status derived from its records,
    // payer and pay time, unsynced and relayed, all in one transaction. The recovery marks the payment "COMPLETE" as soon as this answers success;
    // a stop between the two runs the recovery again, so a second call with the same reference for the
    // same ticket must book nothing more and answer success. A ticket that is not stored is an error. A
    // "ticket" of `accountPaymentTicket` is a payment into that customer's account, booked as its credit.
    virtual QCoro::Task<Status> settleInterruptedPayment(InterruptedPayment payment) = 0;
};

}  // namespace vorn
