// The payment screen's splits: the amount due in equal parts paid one by one, the selected quantities
// moved to a ticket of their own, and one line made into equal lines.
#include <QString>
#include <algorithm>
#include <cmath>

#include "base/BaseSettings.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/MoneySplit.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentScreenState.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("payments");

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Beyond this many parts a share is a cent or two and the buttons no longer fit a screen.
constexpr int64_t kMostParts = 99;

// The parts were made from the amount due: moving or dividing lines under them would leave parts that no
// longer add up to what the ticket owes.
const char* const partsStandText =
    "This ticket's amount is split in parts: pay the parts first, or split the amount again once the items are as they "
    "should be.";

}  // namespace

// The shared self keeps this state alive across the dialogs, since the coroutine may resume after
// the screen has let go of it. Once one part is paid the parts are fixed; until then a new count
// replaces the whole set, and a dialog closed without a number changes nothing.
QCoro::Task<void> PaymentScreenState::splitTender() {
    auto self = shared_from_this();
    if (!ticket_ || tendering()) co_return;
    for (const auto& p : splitPayments_)
        if (p.paid) {
            std::string text = "Ticket Payment Already Split and paid " + currency() + " " + shortestDecimal(paidAmount_);
            std::string title = "Sorry";
            co_await s_.dialogs.showAlert(text, title);
            co_return;
        }
    // Worked in whole cents, so the shares are cut from an exact integer and not from a rounded
    // double.
    const int64_t dueCents = toCents(figures().due());
    if (dueCents <= 0) {
        std::string text = "There is nothing left to pay on this ticket.";
        co_await error(text);
        co_return;
    }
    if (!prompts_) co_return;
    // The count first: closing the dialog keeps the parts the ticket has.
    std::optional<int64_t> n = co_await prompts_->selectNumber();
    // The screen may have gone away while the dialog was open, so shown_ is read again after the
    // wait.
    if (!n || !shown_) co_return;
    if (*n < 2 || *n > kMostParts) {
        std::string text = "Choose a split count from 2 to " + std::to_string(kMostParts) + ": " + std::to_string(*n) +
                           " parts cannot share a bill. The ticket keeps the parts it had.";
        co_await error(text);
        co_return;
    }
    std::vector<PaymentSplitModel> parts;
    // Each record carries the whole amount beside its own share. For 10.00 due in 4 parts, four
    // records are made with total_value 10.00, splitted_value 2.50 and split_count 4.
    for (int64_t share : splitCents(dueCents, *n)) {
        PaymentSplitModel p;
        p.total_value = fromCents(dueCents);
        p.splitted_value = fromCents(share);
        p.split_count = *n;
        p.ticket_id = ticketId_;
        parts.push_back(p);
    }
    // The new set goes to the store in one call. If that fails, the list is read back, so the
    // screen shows the parts that are really stored and not the ones just worked out.
    if (Status st = s_.data.payments().replaceSplitParts(ticketId_, parts); !st) {
        Log::error(kArea, QStringLiteral("the split of ticket %1 was not stored: %2").arg(qs(ticketId_), qs(st.error().message)));
        std::string text = "The split was not stored: " + st.error().message + ". The ticket keeps the parts it had.";
        co_await error(text);
        splitPayments_ = s_.data.payments().getSplitPaymentRecords(ticketId_);
        redraw();
        co_return;
    }
    splitPayments_ = s_.data.payments().getSplitPaymentRecords(ticketId_);
    // An amount typed against the former parts no longer applies, so the entry starts again from
    // "0".
    step_.payText().assign(1, '0');
    redraw();
}

// Brings the parts a ticket already has into line with an amount due that has changed since they
// were made. It works on a copy: when the write fails, splitPayments_ still matches the store. A
// negative due is taken as 0.
void PaymentScreenState::keepPartsWithDue() {
    if (splitPayments_.empty()) return;
    const int64_t due = std::max<int64_t>(figures().money().dueCents, 0);
    std::vector<PaymentSplitModel> parts = splitPayments_;
    // A false answer ends here: nothing is written or read back, and the amount being typed is
    // kept.
    if (!applyMoneyParts(parts, partsFor(moneyParts(parts), due))) return;
    if (Status st = s_.data.payments().updatepaymentSplitIntoDb(parts); !st) {
        Log::error(
            kArea,
            QStringLiteral("the parts of ticket %1 were not brought to its amount due: %2").arg(qs(ticketId_), qs(st.error().message)));
        return;
    }
    Log::info(kArea, QStringLiteral("the parts of ticket %1 now add up to %2 due").arg(qs(ticketId_), qs(amountText(fromCents(due)))));
    splitPayments_ = s_.data.payments().getSplitPaymentRecords(ticketId_);
    step_.payText().assign(1, '0');
}

// Moves the selected quantities to a new ticket and opens the payment screen on it. The refusals
// come first and need no undoing, because nothing is stored before splitBill.
QCoro::Task<void> PaymentScreenState::splitBillClicked() {
    auto self = shared_from_this();
    if (tendering()) co_return;
    if (!ticket_) {
        std::string text = "Invalid Ticket";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    if (selected_.empty()) co_return;
    if (!splitPayments_.empty()) {
        std::string text = partsStandText;
        co_await error(text);
        co_return;
    }
    // Whole orders: every unit of every live line selected; a voided line has nothing to split off.
    int64_t liveUnits = 0, selectedUnits = 0;
    // Quantities are doubles, so they are compared as rounded hundredths: lines of 2 and 1.5 give
    // 350, and selecting 2 and 1 gives 300, which leaves something behind and may be split off.
    // Voided lines are left out of both sums, so they cannot make a full selection look partial.
    for (const auto& l : orderList_)
        if (l.voidItem == 0) liveUnits += std::llround(l.count * 100);
    for (const auto& s : selected_)
        if (s.line.voidItem == 0) selectedUnits += std::llround(s.quantity * 100);
    if (selectedUnits == liveUnits) {
        s_.dialogs.toast("You cannot split whole orders");
        co_return;
    }
    // What moves away may not be worth more than what is still owed. With 20.00 due, a selection
    // worth 25.00 is refused and one worth 20.00 goes on.
    if (toCents(selectionSplittable()) > toCents(figures().due())) {
        std::string text = "You have already paid more on this ticket";
        std::string title = "Warning";
        co_await s_.dialogs.showAlert(text, title);
        co_return;
    }
    // The step stays begun over the wait for the short id and is ended on both ways out: when the
    // screen has gone, and after splitBill whether or not it succeeded.
    step_.begin();
    redraw();
    std::string shortId = co_await s_.data.relay().getShortId();
    if (!shown_) {
        step_.end();
        co_return;
    }
    // Bound after the wait, so it refers to the ticket as it stands now. No suspension comes
    // between here and splitBill, which keeps the reference and the selection steady while the new
    // ticket is filled in.
    const TicketsObject& source = *ticket_;
    const int64_t now = s_.clock.nowMs();
    TicketsObject t;
    t.shortId = shortId;
    t.ticketType = source.ticketType;
    t.ticketStatus = source.ticketStatus;
    t.tableId = source.tableId;
    t.deliveryTime = source.deliveryTime;
    t.deliveryType = source.deliveryType;
    t.guest = 1;
    // A user or staff id that does not read as an integer is stored as 0 and does not stop the
    // split.
    t.userId = parseInteger(s_.pref.get(key::USER_ID)).value_or(0);
    t.createBy = parseInteger(s_.pref.get(key::STAFF_ID)).value_or(0);
    t.terminalId = terminalId_;
    t.editedTerminal = terminalId_;
    t.createAt = now;
    t.payAt = now;
    t.updateAt = now;
    t.trainingMode = s_.pref.get(key::TRAINING_MODE);
    t.isSync = 0;
    t.customerId = source.customerId;
    std::vector<std::pair<OrderModel, double>> selection;
    for (const auto& s : selected_) selection.emplace_back(s.line, s.quantity);
    // On success the answer pairs the new ticket's id with the amount moved to it.
    auto made = s_.data.locks().splitBill(ticketId_, t, selection);
    step_.end();
    if (!made) {
        Log::error(kArea, QStringLiteral("ticket %1 was not split: %2").arg(qs(ticketId_), qs(made.error().message)));
        std::string text = "Unable to split \n " + made.error().message;
        co_await s_.dialogs.alertAlert(text);
        co_await loadData();
        co_return;
    }
    Log::info(kArea,
              QStringLiteral("ticket %1 split: %2 moved to ticket %3").arg(qs(ticketId_), qs(amountText(made->second)), qs(made->first)));
    redraw();
    QString route = routes::kPayment;
    Json args{{"ticketId", made->first}, {"split", true}};
    // This wait lasts until the new ticket's payment screen closes. The old ticket is loaded again
    // afterwards, because it has lost the moved items.
    RouteResult closed = co_await s_.nav.push(route, args);
    (void)closed;
    if (shown_) co_await loadData();
}

// Divides one stored line into equal lines on the same ticket. A line with a paid quantity is
// refused, and so is a ticket with parts, whose sum depends on its lines.
QCoro::Task<void> PaymentScreenState::splitOrder() {
    auto self = shared_from_this();
    if (tendering() || selected_.empty()) co_return;
    if (selected_.size() > 1) {
        s_.dialogs.errorAlert("You can only split one order at a time please select only one order to proceed");
        co_return;
    }
    // A copy, because the selection may change while the dialogs below are open.
    const OrderModel line = selected_.front().line;
    if (!line.id) co_return;
    if (!splitPayments_.empty()) {
        std::string text = partsStandText;
        co_await error(text);
        co_return;
    }
    if (line.paidCount > 0) {
        std::string text = "Part of this item is paid already, so it cannot be split. Pay the rest of it as it stands.";
        co_await error(text);
        co_return;
    }
    std::string question = "Would you like to confirm order item?";
    RouteResult confirmed = co_await s_.dialogs.confirmAlert(question);
    if (!answeredTrue(confirmed) || !shown_ || !prompts_) co_return;
    std::optional<int64_t> n = co_await prompts_->selectNumber();
    // Zero ends quietly, like a closed dialog. Unlike the split of the amount due, which starts at
    // 2, a count of 1 is accepted here.
    if (!n || *n == 0 || !shown_) co_return;
    if (*n < 1 || *n > kMostParts) {
        std::string text = "Choose a split count from 1 to " + std::to_string(kMostParts) + ". The item is unchanged.";
        co_await error(text);
        co_return;
    }
    if (Status st = s_.data.locks().splitLine(*line.id, *n); !st) {
        Log::error(kArea, QStringLiteral("line %1 was not split: %2").arg(qs(*line.id), qs(st.error().message)));
        std::string text = "The item was not split: " + st.error().message + ".";
        co_await error(text);
    }
    // Reached after a failure too, so the screen shows the stored lines either way.
    co_await loadData();
}

}  // namespace vorn
