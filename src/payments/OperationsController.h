#pragma once
// The refund of a paid ticket, whole or in part: the question, the choice of how the money goes back
// (cash, a card refund on the Windcave terminal, or any other payment type), the card refund, and the
// record of it in one transaction.
//
//   OperationsController ops({pref, clock, dialogs, data, printing, &windcave});
//   RefundOutcome out = co_await ops.refund(ticket, byLine, lines, amountCents);
//
// Money is handled in cents throughout. No refund gives back more than the ticket still holds paid, as it
// is stored when the method is chosen and again when the refund is written; one refund runs at a time, so
// a double tap never books or pays twice.
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Result.h"
#include "data/OrderModel.h"
#include "payments/PaymentPorts.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
#include "terminals/PaymentIntegration.h"

namespace vorn {

class DatabaseController;

enum class RefundOutcome {
    Refunded,    // recorded
    Stopped,     // nothing asked of anyone: refused at the start, or the staff closed a question
    Failed,      // nothing recorded: said why
    Unconfirmed  // the card terminal may have paid it back: kept among the unconfirmed refunds, nothing booked
};

// A card refund the terminal did not confirm, kept on this terminal until staff have checked it.
struct UnconfirmedRefund {
    std::string ticketId;
    int64_t amountCents = 0;
    std::string transactionRef;
    int64_t atMs = 0;
    // What the refund gives back on the ticket's lines, to record it as it was asked once the terminal says
    // it went through: "units" adds each line's units, "lines" refunds each line whole (its units), "ticket"
    // every line of the ticket.
    std::string lineMode = "ticket";
    std::vector<std::pair<std::string, int64_t>> lineUnits;  // the line's orderId and its units
    bool recordFailed = false;                               // the terminal approved it; only its recording on the ticket failed
    Json toJson() const;
    static UnconfirmedRefund fromJson(const Json& j);
};

// How the check of an unconfirmed card refund ended.
enum class RefundCheck {
    Recorded,  // the terminal paid it back: recorded on its ticket now
    Dropped,   // the terminal did not pay it back: nothing recorded, no longer kept
    Kept,      // the terminal still cannot say: kept
    Failed     // it was paid back but cannot be recorded: kept, and said why
};

class OperationsController {
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        Dialogs& dialogs;
        DatabaseController& data;
        BillPrinting& printing;        // the cash drawer
        PaymentIntegration* windcave;  // none: card refunds are not offered by this terminal
    };
    explicit OperationsController(Services s) : s_(s) {}

    // `byLine`: the chosen lines with their units (empty: the lines given, or the whole ticket).
    QCoro::Task<RefundOutcome> refund(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                      std::vector<OrderModel> lines, int64_t amountCents);
    // The refund once the method is chosen: "Cash", "EFTPOS" (the card refund) or a payment type's name.
    QCoro::Task<RefundOutcome> refundConfirmed(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                               std::vector<OrderModel> lines, int64_t amountCents, std::string method);

    // The method dialog: its title and amount line, "Others" listing the payment types, "EFTPOS", "Cash".
    static DialogForm methodForm(int64_t amountCents, const std::vector<PaymentTypeObject>& types);
    // The card refunds the terminal left unconfirmed, oldest first.
    std::vector<UnconfirmedRefund> unconfirmedRefunds() const;
    // Asks the card terminal what became of the unconfirmed refund with this reference, and records or
    // drops it accordingly; the staff see the outcome.
    QCoro::Task<RefundCheck> resolveUnconfirmed(std::string transactionRef);
    bool busy() const { return busy_; }

private:
    // What the stored ticket still holds paid, in cents; none when it is not stored.
    std::optional<int64_t> refundableCents(const std::string& ticketId);
    // `cardRef`: the card refund the terminal approved under this reference, which must not be lost.
    QCoro::Task<RefundOutcome> record(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                      std::vector<OrderModel> lines, int64_t amountCents, std::string method,
                                      std::optional<std::string> cardRef);
    static UnconfirmedRefund unconfirmed(const TicketsObject& ticket, const std::vector<std::pair<OrderModel, int64_t>>& byLine,
                                         const std::vector<OrderModel>& lines, int64_t amountCents, std::string reference, int64_t atMs);
    void keepUnconfirmed(const UnconfirmedRefund& r);
    void dropUnconfirmed(const std::string& transactionRef);
    // Refuses a refund of a ticket whose earlier card refund may have gone through; true when refused.
    QCoro::Task<bool> refusedOverUnconfirmed(std::string ticketId);

    Services s_;
    bool busy_ = false;
};

}  // namespace vorn
