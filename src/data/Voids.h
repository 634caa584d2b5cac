#pragma once
#include <QCoroTask>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"

namespace vorn {

enum class TicketOperation;
struct OperationRules;

class DataContext;
class RecordRelay;
class TicketPayments;
class TicketQueries;

// One line of a void of picked lines: its order id and the units voided (all of them voids the line itself;
// fewer leaves the rest on the line and voids a copy of the picked units).
struct VoidPick {
    std::string orderId;
    double units = 0;
};

// Voids and restores of tickets and lines, refunds, and the wipe of training data. A void never touches
// the money fields: voided lines are only marked, and every total leaves them out. A ticket's void or
// restore writes the ticket and its lines in one transaction; a refund writes the ticket, the lines'
// refunded units and the negative payment record in one.
class Voids {
public:
    Voids(DataContext& ctx, RecordRelay& relay, TicketPayments& payments, TicketQueries& queries)
        : ctx_(ctx), relay_(relay), payments_(payments), queries_(queries) {}

    // "VOID" with the reason; the ticket's lines not yet voided are voided with an empty reason, lines
    // voided on their own keep theirs. A ticket that is not stored is an error.
    Status voidTicket(const std::string& ticketId, const std::string& reason);
    // Back to "UNPAID" without a void reason, every line restored.
    Status UnvoidTicket(const std::string& ticketId);
    // No id: nothing to do. An id with no stored line is an error, and so is a line whose ticket is no
    // longer open (paid, voided or merged, here or on another terminal).
    Status voidOrder(const std::optional<std::string>& orderId, const std::string& reason);
    Status UnvoidOrder(const std::optional<std::string>& orderId);
    // Voids the picked lines of an open ticket with the reason, all in one transaction: a whole line is
    // marked voided; a part leaves the stored line with the remaining units and stores a voided copy of the
    // picked units (new ids, its modifiers copied). Every pick is checked before anything is written: a line
    // that is not on the ticket, already voided, or picked for no units or more than it holds fails the
    // whole void, changing nothing. Each changed line is relayed once committed.
    Status voidLines(const std::string& ticketId, const std::vector<VoidPick>& picks, const std::string& reason);
    // Voids every open (UNPAID or HOLD) ticket, newest first, with the reason "end shift trigger".
    Status confirmVoid();
    // Asks before voiding all open tickets; tells when they are voided. Answers true, as the callers expect.
    QCoro::Task<bool> voidAllUnpaidTickets();

    // Gives `amount` back on the ticket: `paid` drops by it, the ticket turns "REFUND" when the amount is
    // all that was paid (compared in cents), the lines carry their refunded units (those of `byLine`, or
    // with none given every line of `lines` — or of the ticket — by its whole count) and a negative record
    // of the payment type books it. The stored ticket's database id; a ticket that is not stored is an error.
    Result<int64_t> refundTickets(const TicketsObject& ticket, const std::vector<std::pair<OrderModel, int64_t>>& byLine,
                                  const std::vector<OrderModel>& lines, double amount, const std::string& paymentType);
    // The line's refunded units (the fraction dropped); an id with no stored line is an error.
    Status setOrderRefund(const std::string& orderId, double units);
    Status setOrderRefundCount(const std::string& orderId, int64_t units);

    // Deletes every ticket, line, payment record and modifier made in training mode, in one transaction.
    Status deleteTrainingData();

private:
    Status changeTicketAndLines(const std::string& ticketId, bool voiding, const std::string& reason);
    // `openTicketOnly`: refused when the line's ticket closed since the caller read it.
    Status changeLine(const std::string& orderId, bool openTicketOnly, const std::function<void(OrderObject&)>& fn);
    // Inside a write that changed the ticket's lines: its figures derived again and stored when they moved.
    Status followLines(const TicketsObject& stored, std::optional<std::string>& changed);
    OperationRules rules() const;

    DataContext& ctx_;
    RecordRelay& relay_;
    TicketPayments& payments_;
    TicketQueries& queries_;
};

}  // namespace vorn
