/*
 * Decides whether a stored ticket may take a given change, and works out its money again from what
 * is stored. refusalOf holds the rules: for an operation and a status it returns nothing when the
 * change is allowed, or else a sentence for the person, built from asked and because.
 * allowOperation turns that sentence into an error. Once a change is allowed, a caller runs
 * deriveFigures on its copy of the ticket and hands the money it returns to statusAfterTender;
 * neither saves the ticket, so the caller has to.
 */
#include "data/TicketOperations.h"

#include <algorithm>

#include "data/CartAmounts.h"
#include "data/TicketQueries.h"
#include "sales/PaymentRecordObject.h"
#include "store/Store.h"

namespace vorn {

namespace {

bool isOpen(const std::string& status) { return status == "UNPAID" || status == "HOLD"; }

// What the person asked for, as the refusal names it.
const char* asked(TicketOperation op) {
    // There is no default case, so a compiler that checks enum switches can point out an operation
    // added without wording. The return after the switch serves a value outside the enum.
    switch (op) {
        case TicketOperation::AddLines:
            return "adding lines";
        case TicketOperation::EditSentLine:
            return "changing a sent line";
        case TicketOperation::EditLine:
            return "changing a line";
        case TicketOperation::MoveLines:
            return "moving lines";
        case TicketOperation::Adjust:
            return "a discount, surcharge or gratuity";
        case TicketOperation::SetCustomer:
            return "changing the customer";
        case TicketOperation::SetTable:
            return "changing the table or order type";
        case TicketOperation::Hold:
            return "holding it";
        case TicketOperation::SplitParts:
            return "splitting the bill";
        case TicketOperation::Tender:
            return "taking a payment";
        case TicketOperation::PayLater:
            return "pay later";
        case TicketOperation::SettleOnAccount:
            return "settling it on the account";
        case TicketOperation::CloseCovered:
            return "closing it";
        case TicketOperation::Void:
            return "voiding it";
        case TicketOperation::Unvoid:
            return "unvoiding it";
        case TicketOperation::Refund:
            return "a refund";
        case TicketOperation::Lock:
            return "locking it";
        case TicketOperation::KitchenMark:
            return "a kitchen mark";
        case TicketOperation::OnlineState:
            return "the online order's state";
    }
    return "this change";
}

// What the ticket is, and what the person can do instead.
std::string because(const std::string& status) {
    if (status == "PAID")
        return "it is paid already (perhaps on another terminal). Open the orders list to see it; a refund or a new ticket takes what is "
               "left to do.";
    if (status == "LATER") return "it is set aside to be paid later on a customer's account. Settle it from the customer's account.";
    if (status == "VOID") return "it is voided. Unvoid it first, or start a new ticket.";
    if (status == "REFUND") return "it is refunded. Start a new ticket.";
    if (status == "MERGED") return "it was merged into another ticket. Open that ticket instead.";
    // allowOperation passes an empty status for a ticket stored without one.
    if (status.empty()) return "it has no status. Reload the ticket and try again.";
    // HOLD gets here when SettleOnAccount is asked for: "This ticket does not take settling it on
    // the account: it is HOLD. Reload the ticket and try again."
    return "it is " + status + ". Reload the ticket and try again.";
}

}  // namespace

std::optional<std::string> refusalOf(const std::string& status, TicketOperation op, const OperationRules& rules) {
    using O = TicketOperation;
    // Starts as refused, so an operation that no case handles is turned down.
    bool takes = false;
    switch (op) {
        case O::AddLines:
        case O::EditSentLine:
        case O::EditLine:
        case O::MoveLines:
        case O::Adjust:
        case O::SetCustomer:
        case O::SetTable:
        case O::Hold:
        case O::SplitParts:
        case O::Tender:
        case O::PayLater:
        case O::CloseCovered:
            takes = isOpen(status);
            break;
        case O::SettleOnAccount:
            // UNPAID is taken but HOLD is not, so isOpen would be too wide here.
            takes = status == "LATER" || status == "UNPAID";
            break;
        case O::Void:
            takes = isOpen(status) || (status == "PAID" && rules.voidPaid);
            break;
        case O::Unvoid:
            takes = status == "VOID";
            break;
        // Money taken on an open ticket can be given back too; a refunded ticket still takes a refund of
        // nothing that marks the lines given back. The refund itself never gives back more than was paid.
        case O::Refund:
            takes = isOpen(status) || status == "PAID" || status == "REFUND";
            break;
        case O::Lock:
        case O::KitchenMark:
            // Written as an exclusion: an empty or unknown status passes too.
            takes = status != "MERGED";
            break;
        case O::OnlineState:
            takes = isOpen(status) || status == "LATER" || status == "PAID";
            break;
    }
    if (takes) return std::nullopt;
    if (op == O::Void && status == "PAID")
        return std::string(
            "This ticket is paid, and voiding a paid ticket is switched off (\"Can Void Paid Orders\"). Refund it instead, "
            "or ask a manager to allow voiding paid orders.");
    if (op == O::Unvoid) return std::string("This ticket is not voided, so there is nothing to unvoid.");
    return std::string("This ticket does not take ") + asked(op) + ": " + because(status);
}

Status allowOperation(const TicketsObject& stored, TicketOperation op, const OperationRules& rules) {
    if (auto why = refusalOf(stored.ticketStatus.value_or(""), op, rules)) return fail(*why, Error::Code::Refused);
    return {};
}

TicketMoney deriveFigures(store::Store& db, TicketQueries& queries, TicketsObject& t, int64_t bookedNowCents) {
    const std::vector<OrderModel> lines = queries.getTickets(t.ticketId);
    int64_t recordedCents = 0;
    // The account side of a customer payment is stored without a ticket id, so it is not counted
    // here.
    for (const auto& r : db.query<PaymentRecordObject>().where(store::q::eq(&PaymentRecordObject::ticketId, t.ticketId)).findAll())
        recordedCents += toCents(r.amount);
    // Example: the ticket counts 50.00 as paid, the records add up to 30.00, and 10.00 of that was
    // booked just now. The earlier records explain 20.00, so 30.00 is held elsewhere and the new
    // paid total is 60.00. Without bookedNowCents the new 10.00 would pass for old money and the
    // total would stay at 50.00.
    const int64_t notHereCents = std::max<int64_t>(0, toCents(t.paid) - (recordedCents - bookedNowCents));
    const int64_t paidCents = recordedCents + notHereCents;
    const TicketPercents percents{t.surcharge, t.discount, t.gratuity};
    TicketMoney m = lines.empty() ? TicketMoney::ofSubtotal(toCents(t.subtotal), percents, paidCents)
                                  : TicketMoney::of(amountLinesOf(lines), percents, paidCents);
    // Only the caller's copy changes. A second call on the same copy finds the same notHereCents,
    // because t.paid then already holds the first result.
    t.subtotal = fromCents(m.subtotalCents);
    t.paid = fromCents(paidCents);
    return m;
}

std::string statusAfterTender(const TicketMoney& money, bool cash, const std::string& unsettled) {
    // The money has to be derived after the tender's records are stored, or the tender itself
    // would not count.
    return money.settledBy(cash) ? std::string("PAID") : unsettled;
}

}  // namespace vorn
