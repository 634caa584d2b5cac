// The payment screen's changes of the ticket before money is taken: gratuity, surcharge and discount, the
// customer, pay later against the customer's account, and a line's discount, void and price.
#include <QString>
#include <algorithm>

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "core/Log.h"
#include "core/Money.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "payments/PaymentScreenState.h"
#include "payments/PaymentsSettings.h"
#include "shared/AdjustmentDialogs.h"
#include "shared/DialogKinds.h"
#include "shared/LineOptions.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

namespace {

// Log category that the handlers below pass with their errors.
const QString kArea = QStringLiteral("payments");

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr int64_t kOptionDiscount = lineoption::kFirst;
constexpr int64_t kOptionVoid = lineoption::kVoid;
constexpr int64_t kOptionPrice = lineoption::kPrice;

// Reads the list under `key` as ids, taking whole numbers as they are and digit strings through
// typedAmount, so [7, "12"] gives 7 and 12. A missing key or a value that is not an array gives an
// empty list, which matches no line.
std::vector<int64_t> idsAt(const Json& meta, const char* key) {
    std::vector<int64_t> out;
    auto it = meta.find(key);
    if (it == meta.end() || !it->is_array()) return out;
    for (const auto& v : *it) {
        if (v.is_number_integer()) out.push_back(v.get<int64_t>());
        else if (v.is_string())
            if (auto n = typedAmount(v.get<std::string>())) out.push_back(static_cast<int64_t>(*n));
    }
    return out;
}

// A line without an id belongs to no list, so an empty optional answers false before the search.
bool contains(const std::vector<int64_t>& ids, std::optional<int64_t> id) {
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

}  // namespace

// Stores one change of the ticket's percentages for the handlers below, which fill only the field
// they change. The status goes back to the caller because the member holding the percentage was
// already set and has to be put back on failure.
Status PaymentScreenState::adjust(const TicketUpdates::Adjustment& change) {
    Status st = s_.data.updates().adjustTicket(ticketId_, change);
    if (!st) {
        Log::error(kArea, QStringLiteral("the percentages of ticket %1 were not stored: %2").arg(qs(ticketId_), qs(st.error().message)));
        // Refused: the ticket changed elsewhere (paid, voided...). The reason goes to the person who asked.
        if (st.error().code == Error::Code::Refused) s_.dialogs.toast(st.error().message);
    }
    return st;
}

// Asks for the PIN behind a named permission. The answer also covers the screen: it may have been
// left while the PIN pad was up, so true means both allowed and still shown, and callers need no
// second check of shown_ until their next wait.
QCoro::Task<bool> PaymentScreenState::pin(std::string permission) {
    // Holds a reference across the wait, so the object is still there when the coroutine resumes
    // even if its screen has let go of it.
    auto self = shared_from_this();
    std::optional<bool> force;
    std::optional<std::string> named = std::move(permission);
    const bool may = co_await s_.gate.validateLockScreenPin(force, named);
    co_return may&& shown_;
}

// Gives a pointer into orderList_, which goes stale as soon as the vector is refilled or grows.
// The line handlers therefore carry the order id across a co_await and look the line up again
// afterwards. Null when no line has the id.
OrderModel* PaymentScreenState::lineById(const std::string& orderId) {
    auto it = std::find_if(orderList_.begin(), orderList_.end(), [&](const OrderModel& l) { return l.id == orderId; });
    return it == orderList_.end() ? nullptr : &*it;
}

// Changes the ticket's gratuity percentage. No PIN is asked here: the gate is handed to the dialog
// instead, unlike the surcharge and discount handlers, which call pin() first.
QCoro::Task<void> PaymentScreenState::gratuityClicked() {
    auto self = shared_from_this();
    if (!ticket_ || tendering()) co_return;
    AdjustmentDialogs dialogs(s_.dialogs);
    std::optional<bool> force;
    const double base = subTotal_;
    const double current = gratuityPercent_;
    std::optional<GratuityAnswer> a = co_await dialogs.askGratuity(s_.gate, force, base, current);
    if (!a || !shown_) co_return;
    const std::optional<double> percent = a->percent();
    if (!percent || *percent < 0) co_return;  // the dialog refuses these already
    // Read after the dialog rather than taken from `current`, so a refused change goes back to the
    // value held just before this one.
    const double before = gratuityPercent_;
    gratuityPercent_ = *percent;
    TicketUpdates::Adjustment change;
    change.gratuity = gratuityPercent_;
    // The new percentage is already in the member when it is stored. If the store fails, the old
    // one returns, and the steps below then work from what the ticket really holds.
    if (!adjust(change)) gratuityPercent_ = before;
    keepPartsWithDue();
    mirrorDisplay();
    recomputeSelection();
    redraw();
}

// Same course as the gratuity, but behind the "Surcharge" permission, and the dialog opens only
// once that is granted.
QCoro::Task<void> PaymentScreenState::surchargeClicked() {
    auto self = shared_from_this();
    if (!ticket_ || tendering()) co_return;
    const bool may = co_await pin("Surcharge");
    if (!may) co_return;
    AdjustmentDialogs dialogs(s_.dialogs);
    const double base = subTotal_;
    const double current = surchargePercent_;
    std::optional<double> percent = co_await dialogs.askSurcharge(base, current);
    if (!percent || !shown_) co_return;
    const double before = surchargePercent_;
    surchargePercent_ = *percent;
    TicketUpdates::Adjustment change;
    change.surcharge = surchargePercent_;
    if (!adjust(change)) surchargePercent_ = before;
    keepPartsWithDue();
    mirrorDisplay();
    recomputeSelection();
    redraw();
}

// Applies one answer in one of two ways: a missing type or "global" sets the ticket's own
// percentage, while "product" and "category" write the percentage onto each matching line. Both
// ways end in loadData(), where the gratuity and surcharge handlers only recompute and redraw.
QCoro::Task<void> PaymentScreenState::discountClicked() {
    auto self = shared_from_this();
    if (!ticket_ || tendering()) co_return;
    const bool may = co_await pin("Discount");
    if (!may) co_return;
    AdjustmentDialogs dialogs(s_.dialogs);
    const double base = subTotal_;
    const double current = discountPercent_;
    const bool preventManual = s_.pref.get(key::PREVENT_MANUAL_DISCOUNT);
    std::optional<DiscountAnswer> a = co_await dialogs.askDiscount(base, current, preventManual);
    if (!a || !shown_) co_return;
    // Metadata that is not an object, or has no type, counts as a discount on the whole ticket.
    const std::string type = a->metaData.is_object() ? a->metaData.value("type", std::string()) : std::string();
    const std::optional<double> percent = a->percent();
    // A discount is a share of what it applies to: never below nothing nor above the whole of it.
    if (percent && *percent > 100) {
        std::string text = "Discount can't be greater than order value";
        co_await s_.dialogs.notify(text);
        co_return;
    }
    // An answer without a percentage gets past the check above, which only looks at values over
    // 100, so it is caught here before *percent is read.
    if ((type.empty() || type == "global") && (!percent || *percent < 0)) {
        std::string text = "Invalid Discount";
        co_await s_.dialogs.notify(text);
        co_return;
    }
    if (type.empty() || type == "global") {
        const double before = discountPercent_;
        discountPercent_ = *percent;
        discountReason_ = a->reason;
        TicketUpdates::Adjustment change;
        change.discount = discountPercent_;
        change.discountReason = discountReason_;
        if (!adjust(change)) discountPercent_ = before;
        co_await loadData();
        co_return;
    }
    // An unknown type changes nothing, neither lines nor reason.
    if (type != "product" && type != "category") co_return;
    if (!percent || *percent < 0) {
        s_.dialogs.toast("Invalid Discount");
        co_return;
    }
    // The two kinds keep their ids under different keys, "products" and "category", and are
    // compared with the line's menu id and category id respectively.
    const std::vector<int64_t> ids = idsAt(a->metaData, type == "product" ? "products" : "category");
    bool failed = false;
    // A line that fails does not stop the rest. With five matching lines and two failures, three
    // discounts are stored, two errors are logged and one message is shown after the loop.
    for (auto& l : orderList_) {
        const bool matches = type == "product" ? contains(ids, l.menu.id) : contains(ids, l.menu.categoryId);
        if (!matches) continue;
        l.rateOfDiscount = *percent;
        if (Status st = s_.data.updates().orderUpdateDiscount(l); !st) {
            failed = true;
            Log::error(kArea,
                       QStringLiteral("the discount of line %1 was not stored: %2").arg(qs(l.id.value_or("")), qs(st.error().message)));
        }
    }
    if (failed) s_.dialogs.toast("Some line discounts were not stored: check the lines and try again");
    discountReason_ = a->reason;
    // The percentage stays unset in this change: the discount sits on the lines, and only its
    // reason is kept with the ticket.
    TicketUpdates::Adjustment reason;
    reason.discountReason = discountReason_;
    adjust(reason);
    co_await loadData();
}

// Opens the customer page as a picker and acts on its answer: -1 clears the customer, an object
// becomes the new one and is stored on the ticket, and anything else leaves the customer as it
// was.
QCoro::Task<void> PaymentScreenState::selectCustomer() {
    auto self = shared_from_this();
    if (!ticket_ || tendering()) co_return;
    // Matches any ticket type containing "online" in either case, so "Online" and "ONLINE pickup"
    // are both refused.
    if (QString::fromStdString(ticket_->ticketType).contains(QStringLiteral("online"), Qt::CaseInsensitive)) {
        std::string text = "You cannot change online order customer";
        co_await s_.dialogs.notify(text);
        co_return;
    }
    Json args{{"picker", true}, {"customerId", customer_ ? Json(customer_->customerId) : Json(nullptr)}};
    QString route = s_.routes.addCustomer;
    RouteResult r = co_await s_.nav.push(route, args);
    if (!shown_ || !r) co_return;
    if (r->is_number_integer() && r->get<int64_t>() == -1) {
        // The stored ticket keeps its customer: only this screen lets go of it.
        customer_.reset();
    } else if (r->is_object()) {
        customer_ = CustomerObject::fromJson(*r);
        if (Status st = s_.data.updates().updateTicketCustomer(customer_->customerId, ticketId_); !st)
            Log::error(kArea, QStringLiteral("the customer of ticket %1 was not stored: %2").arg(qs(ticketId_), qs(st.error().message)));
    }
    redraw();
}

// Sets the ticket aside against the customer's account. The checks run from cheapest to most
// intrusive: no tender running, a ticket, the "Discount" permission, a customer, then the
// confirmation. The stored ticket is touched only after all of them, in completePayLater().
QCoro::Task<void> PaymentScreenState::payLaterClicked() {
    auto self = shared_from_this();
    if (tendering()) co_return;
    if (!ticket_) {
        std::string text = "Invalid Ticket ";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    const bool may = co_await pin("Discount");
    if (!may) co_return;
    if (!customer_) {
        std::string title = "Pay later";
        std::string text = "Choose customer first";
        std::vector<DialogButton> buttons{DialogButton("OK", std::nullopt, "ok")};
        RouteResult ok = co_await s_.dialogs.message(title, text, buttons);
        (void)ok;
        co_return;
    }
    DialogForm form;
    form.kind = "payLaterDialog";
    form.text = "Are you Sure you want to pay later?";
    form.textSize = 21;
    // Cancel carries no value and Confirm carries true, which is what answeredTrue() looks for
    // below.
    form.buttons = {DialogButton("Cancel", std::nullopt, "cancel"), DialogButton("Confirm", Json(true), "confirm")};
    RouteResult answer = co_await s_.dialogs.ask(form);
    if (!answeredTrue(answer) || !shown_) co_return;
    step_.begin();
    redraw();
    // One step on the stored ticket: what it owes now, the account's credit as stored, the ticket set aside.
    const std::optional<PayLaterOutcome> done = co_await completePayLater();
    // The step begun above has to be ended on this way out too, as it is after the closing dialog;
    // completePayLater() has already told the person why.
    if (!done) {
        step_.end();
        redraw();
        co_return;
    }
    if (!orderList_.empty()) printToKitchen();
    // Setting the ticket aside changed its stored record, so it is read again for the closing
    // dialog and the receipt. If the read finds nothing, the copy in hand is kept.
    if (auto now = s_.data.tickets().getTicketById(ticketId_)) ticket_ = *now;
    PaymentDoneAlert balance;
    // Owed on the account, not change to give.
    balance.title = "Balance To Pay";
    balance.content = amountText(fromCents(done->owedCents));
    // Filled by completePayLater() when it moved the cash-out amount over, so it has to be read
    // after that call.
    balance.cashOut = lastCashOut_;
    balance.ticket = ticket_;
    balance.printReceipt = [self]() -> QCoro::Task<void> { co_await self->printTo(); };
    RouteResult closed = co_await s_.printing.paymentDone(balance);
    (void)closed;
    step_.end();
    // Taken before dispose(), so the choice below rests on whether the screen was up when the
    // dialog closed. If it was already gone, replacing the pages would pull the person away from
    // wherever they went since.
    const bool wasShown = shown_;
    dispose();
    if (!wasShown) co_return;
    Q_EMIT closeRequested();
    // Retail goes straight to a fresh order, hence the null table and ticket ids; other venues
    // return to the tables.
    if (Config::isRetail()) {
        s_.nav.replaceAll(
            s_.routes.retailOrder,
            Json{{"tableId", nullptr}, {"ticketId", nullptr}, {"guest", nullptr}, {"ticketType", "retail"}, {"askPriceTag", false}});
    } else {
        s_.nav.replaceAll(s_.routes.table);
    }
}

// Does the stored part of pay later and brings the screen's amounts into line with it. An empty
// result means nothing was set aside and the person has been told.
QCoro::Task<std::optional<PayLaterOutcome>> PaymentScreenState::completePayLater() {
    auto self = shared_from_this();
    // Checked again although payLaterClicked() did so, because the confirmation dialog was open in
    // between and customer_ is dereferenced below.
    if (!customer_) {
        std::string text = "Invalid Customer";
        co_await s_.dialogs.alertAlert(text);
        co_return std::nullopt;
    }
    Result<PayLaterOutcome> done = s_.data.payments().payLater(ticketId_, customer_->customerId);
    if (!done) {
        Log::error(kArea, QStringLiteral("ticket %1 was not set to pay later: %2").arg(qs(ticketId_), qs(done.error().message)));
        // A refusal carries a reason fit to show as it is; other errors are wrapped in a sentence
        // that says what failed and that it can be tried again.
        std::string text = done.error().code == Error::Code::Refused
                               ? done.error().message
                               : "The ticket could not be set aside to pay later: " + done.error().message + ". Try again.";
        co_await error(text);
        if (shown_) co_await loadData();
        co_return std::nullopt;
    }
    // The sum is made in cents so no fraction creeps in: 20.10 already paid and 1500 cents of
    // credit give 2010 + 1500 = 3510, so 35.10. The cash-out moves to lastCashOut_ with it. When
    // no credit was spent, all three members stay as they are.
    if (done->spentCents > 0) {
        paidAmount_ = fromCents(toCents(paidAmount_) + done->spentCents);
        lastCashOut_ = cashOutAmount_;
        cashOutAmount_.reset();
    }
    // The up-sync's own round sends the ticket and the account payment.
    std::optional<PayLaterOutcome> out = *done;
    co_return out;
}

// Offers the options of one line and hands the choice to its handler. The id is taken by value
// because it must outlive the waits, and each handler finds the line again by it.
QCoro::Task<void> PaymentScreenState::moreOptionsLong(std::string orderId) {
    auto self = shared_from_this();
    if (tendering() || !lineById(orderId)) co_return;
    DialogForm form = lineoption::form(false);
    RouteResult r = co_await s_.dialogs.ask(form);
    if (!shown_ || !r || !r->is_number_integer()) co_return;
    const int64_t choice = r->get<int64_t>();
    if (choice == kOptionDiscount) co_await discountOrdered(orderId);
    else if (choice == kOptionVoid) co_await voidOrdered(orderId);
    else if (choice == kOptionPrice) co_await changePrice(orderId);
    // Runs whatever the handler did, even when it gave up, provided the screen is still up.
    if (shown_) co_await loadData();
}

// Discounts a single line. Here the store comes first and the line in memory follows only on
// success, so there is nothing to put back.
QCoro::Task<void> PaymentScreenState::discountOrdered(std::string orderId) {
    auto self = shared_from_this();
    const bool may = co_await pin("Discount");
    if (!may) co_return;
    const OrderModel* l = lineById(orderId);
    if (!l) co_return;
    AdjustmentDialogs dialogs(s_.dialogs);
    // The dialog's base is unit price times count in whole cents, 4.50 × 3 = 13.50; modifiers and
    // note price are not in it.
    const double base = fromCents(toCents(l->tempRate * l->count));
    const double current = l->rateOfDiscount.value_or(0);
    const bool preventManual = s_.pref.get(key::PREVENT_MANUAL_DISCOUNT);
    std::optional<DiscountAnswer> a = co_await dialogs.askDiscount(base, current, preventManual);
    if (!a || !shown_) co_return;
    const std::optional<double> percent = a->percent();
    // `l` may be stale after the dialog, so the line is looked up anew, and a line that has gone
    // ends in the same message as a bad percentage. Both 0 and 100 are accepted.
    OrderModel* line = lineById(orderId);
    if (!percent || *percent < 0 || *percent > 100 || !line) {
        s_.dialogs.toast("Invalid Discount");
        redraw();
        co_return;
    }
    if (Status st = s_.data.updates().discountOrder(orderId, *percent); !st) {
        Log::error(kArea, QStringLiteral("the discount of line %1 was not stored: %2").arg(qs(orderId), qs(st.error().message)));
        s_.dialogs.toast("The discount was not stored: try again");
    } else {
        line->rateOfDiscount = *percent;
    }
    redraw();
}

// Voids one line with a reason, and marks it in orderList_ rather than removing it.
QCoro::Task<void> PaymentScreenState::voidOrdered(std::string orderId) {
    auto self = shared_from_this();
    // Reads the setting and the paid amount afresh at each call. Without the setting, a single
    // cent paid is enough to refuse.
    auto paidRefused = [this]() { return !s_.pref.get(key::ALLOW_VOID_IN_PAID_TICKET) && toCents(paidAmount_) > 0; };
    if (paidRefused()) {
        std::string text = "Sorry Paid Orders cant be void";
        co_await s_.dialogs.notify(text);
        co_return;
    }
    const bool may = co_await pin("Void Order");
    if (!may || !lineById(orderId)) co_return;
    DialogForm form;
    form.kind = dialogkind::kVoidReason;
    form.title = "Void reason";
    form.text = "Why is this item voided?";
    // Deleted reasons are left out. Each button answers with the reason's own name, so the answer
    // can be stored directly; Cancel has no value and ends the void below.
    for (const auto& reason : s_.data.venue().getVoidReasons())
        if (!reason.isDelete) form.buttons.push_back(DialogButton(reason.name, Json(reason.name), "ok", "Reasons"));
    form.buttons.push_back(DialogButton("No reason", Json(std::string("No reason")), "ok"));
    form.buttons.push_back(DialogButton("Cancel", std::nullopt, "cancel"));
    RouteResult r = co_await s_.dialogs.ask(form);
    if (!shown_ || !r || !r->is_string()) co_return;
    const std::string reason = r->get<std::string>();
    // Asked a second time because the PIN and the reason dialog both waited, and money may have
    // been taken meanwhile.
    if (paidRefused()) {
        std::string text = "Sorry Paid Orders cant be void";
        co_await s_.dialogs.notify(text);
        co_return;
    }
    if (Status st = s_.data.voids().voidOrder(orderId, reason); !st) {
        Log::error(kArea, QStringLiteral("line %1 was not voided: %2").arg(qs(orderId), qs(st.error().message)));
        s_.dialogs.toast("failed to void order");
        co_return;
    }
    // The void is stored by now; a line no longer in the list simply has nothing to mark.
    if (OrderModel* l = lineById(orderId)) {
        l->voidItem = 1;
        l->voidReason = reason;
    }
    redraw();
}

// Sets a line's unit price from the keypad, which starts at the present price. It needs prompts_,
// and does nothing without it.
QCoro::Task<void> PaymentScreenState::changePrice(std::string orderId) {
    auto self = shared_from_this();
    const bool may = co_await pin("Change Price");
    if (!may || !prompts_ || !lineById(orderId)) co_return;
    std::string title = "Change Price";
    std::string start = amountText(lineById(orderId)->tempRate);
    std::optional<std::string> answer = co_await prompts_->cashKeypad(title, start);
    if (!answer || !shown_) co_return;
    const std::optional<double> price = typedAmount(*answer);
    // Empty or unreadable text is refused along with anything over the limit; the limit itself and
    // zero pass.
    if (!price || toCents(*price) > kMaxEnteredCents) {
        std::string text = std::string("Cant process this amount: a price is a number of at most $") + kMaxEnteredText + ".";
        co_await error(text);
        co_return;
    }
    OrderModel* l = lineById(orderId);
    if (!l) co_return;
    if (Status st = s_.data.updates().changePrice(orderId, fromCents(toCents(*price))); !st) {
        Log::error(kArea, QStringLiteral("the price of line %1 was not stored: %2").arg(qs(orderId), qs(st.error().message)));
        s_.dialogs.toast("The price was not stored: try again");
        co_return;
    }
    // Rounded to cents exactly as in the stored call, so 12.999 becomes 13.00 in both places.
    l->tempRate = fromCents(toCents(*price));
    redraw();
}

}  // namespace vorn
