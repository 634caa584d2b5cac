#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "sales/TicketsObject.h"

namespace vorn {

enum class TicketOperation;
struct OperationRules;

class DataContext;
class RecordRelay;
class TicketQueries;

// One tender as a payment screen asks for it: the money taken now, never a figure of the ticket. The
// booking reads the stored ticket, its lines and its records in its transaction and derives the subtotal,
// paid total and status from them.
struct TicketPayment {
    std::string ticketId;
    double amount = 0;        // this tender; 0 or less (or no number) books no payment record
    std::string paymentType;  // "Cash", "EFTPOS", "VOUCHER", "Customer" ...
    std::optional<double> cashOut;
    int64_t credit = 1;  // 0 for tenders taken from a customer's account credit
    std::optional<std::string> customerId;
};

// What a pay later did: the account credit spent on the ticket and what the account still owes on it.
struct PayLaterOutcome {
    int64_t spentCents = 0;
    int64_t owedCents = 0;
    std::string status;  // "LATER", or "PAID" when the credit covered it
};

// A tender as the payment screen completes it: the ticket's new state with the money taken now, and what the
// same tender changes besides, so that all of it is stored together or not at all.
struct TenderBooking {
    TicketPayment payment;
    // The card transaction's reference: the tender's record then gets the id under which the start-up
    // recovery would book the same transaction, so a recovery that runs later books nothing more.
    std::optional<std::string> reference;
    // Units paid now per line (a payment by items), added to the lines' paid counts.
    std::vector<std::pair<OrderModel, double>> paidLines;
    // The ticket's equal parts as they stand after the tender (a row with a database id replaces its own).
    std::vector<PaymentSplitModel> splitParts;
    // Paid from the customer's account: the credit the payment's customer gives up, taken off their
    // balance in the same transaction, so the money is never both spent and still on the account.
    double creditSpent = 0;
    // Money taken elsewhere (a voucher claimed at the back office) that may not exceed what the stored ticket
    // still owes: more is refused with Refused and nothing is stored, so it is never booked on top.
    bool atMostOwed = false;
};

// Tenders and their bookkeeping: a ticket's payment state and its payment records, the close of tickets
// whose records already cover them, and the split-bill rows and per-line split progress. A ticket's state
// and the records of one tender are one transaction, so a stop at any point never leaves a paid ticket
// without the money that paid it.
class TicketPayments {
public:
    TicketPayments(DataContext& ctx, RecordRelay& relay, TicketQueries& queries) : ctx_(ctx), relay_(relay), queries_(queries) {}

    // A tender on its own: its record ("Customer" also books the negative account record first), and the
    // ticket's figures and status derived from what is then stored.
    Status tender(const TicketPayment& payment) { return bookTender(TenderBooking{payment, {}, {}, {}, 0, false}); }
    // The whole tender in one transaction: the ticket must take a tender (an open ticket; a LATER one is
    // settled on the account), its record is booked, the lines' paid counts and the split parts are
    // written, and the ticket's subtotal, paid total and status are derived from its stored lines,
    // percentages and records: "PAID" once they settle it (a cash tender that meets the cash-rounded due
    // does), else "UNPAID" ("LATER" stays LATER). The record carries the ticket's training mark. A ticket
    // that is not stored fails with NotFound, one whose status refuses a tender with Refused (the message
    // says why), and a record id that is booked already (the same card transaction twice) with Conflict;
    // each stores nothing.
    Status bookTender(const TenderBooking& booking);
    // Pay later on the customer's account, in one transaction: the ticket must be open; the customer's
    // credit as stored pays what the stored ticket still owes, as far as it goes ("Customer" records, the
    // credit taken off the account); the ticket turns "LATER" with the customer on it, or "PAID" when the
    // credit covered it. Refused (with the reason) for a ticket that is not open, NotFound for a ticket or
    // customer that is not stored.
    Result<PayLaterOutcome> payLater(const std::string& ticketId, const std::string& customerId);
    // Closes the open ticket as "PAID" when its stored records cover its total; its figures are brought to
    // its stored lines and records either way. Whether it is closed now.
    Result<bool> closeIfCovered(const std::string& ticketId);
    // The start-up booking of a card payment that was cut off: an "EFTPOS" record of the amount when it is
    // above 0, payer and pay time, and the ticket's paid total and status derived from its records, in one
    // transaction. With the terminal's `reference` the booking is made once per (ticket, reference): a
    // second call answers success and books nothing more. The card was charged: the money is booked
    // whatever the ticket's status. A ticket that is not stored is an error.
    Status updateFailedTicketPayment(double amount, const std::string& ticketId, const std::optional<std::string>& reference = {});
    // A card payment into a customer's account that was interrupted and that the terminal took: an
    // "EFTPOS" credit record of the amount for the customer, and the amount added to the customer's
    // credit, in one transaction; once per (customer, reference), so a second call books nothing more. The
    // account payment books its own card payments under `accountCardRecordId`, so a stop after its own
    // booking is not booked again here. A customer that is not stored is an error.
    Status creditInterruptedAccountPayment(const std::string& customerId, double amount, const std::string& reference);
    static std::string accountCardRecordId(int64_t terminal, const std::string& customerId, const std::string& reference);
    // Closes as "PAID" every open (UNPAID or HOLD) ticket whose payment records cover its total (its live
    // lines with all its percentages), as closeIfCovered does; the number closed. A ticket that cannot be
    // read is left open and its error answered once the others are done.
    Result<int64_t> settleTickets();

    // Stores the record (replacing one with its recordId) and relays it; its database id.
    Result<int64_t> insertPaymentRecord(PaymentRecordObject record);
    std::vector<PaymentRecordObject> getPaymentRecordByTicket(const std::string& ticketId);
    std::vector<PaymentRecordObject> getPaymentRecordsByCustomer(const std::string& customerId);
    std::optional<PaymentRecordObject> getPaymentRecordByLastId(int64_t id);

    static double getTotal(const std::vector<OrderModel>& lines);
    static double getVoidTotal(const std::vector<OrderModel>& lines);

    // Adds the units paid now (rounded up) to each stored line's paid count and clears its void mark, all
    // in one transaction; lines that are not stored are skipped.
    Status updateToSplit(const std::vector<std::pair<OrderModel, double>>& paidNow);
    // Stores the split rows (a row with a database id replaces its own) and relays each ticket's rows.
    Status updatepaymentSplitIntoDb(std::vector<PaymentSplitModel> rows);
    Status deleteAllPaymentSplitFromDB(const std::string& ticketId);
    // The ticket's parts become exactly `parts` (their ids are dropped), in one transaction; refused with
    // Conflict while a stored part of the ticket is paid, and with Invalid for a part of another ticket
    // or an amount that is no number. The new parts are relayed.
    Status replaceSplitParts(const std::string& ticketId, std::vector<PaymentSplitModel> parts);
    std::vector<PaymentSplitModel> getSplitPaymentRecords(const std::string& ticketId);

    // A new payment record id: the prefix, the terminal, a millisecond mark never handed out twice and a
    // random number below 9999.
    std::string newRecordId(int64_t terminal, const std::string& prefix = {});
    // The id of the record that books a card payment recovered under `reference` on a ticket: the same
    // for the same pair on every run, so the booking can be recognised.
    static std::string recoveryRecordId(int64_t terminal, const std::string& ticketId, const std::string& reference);

private:
    OperationRules rules() const;

    DataContext& ctx_;
    RecordRelay& relay_;
    TicketQueries& queries_;
};

}  // namespace vorn
