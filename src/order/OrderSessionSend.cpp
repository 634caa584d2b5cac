// The order session's send and save: the modifier panel's confirm, "Send" by ticket type, creating and
// updating the ticket, the zero-value check and the question about unprinted lines.
#include <QPointer>
#include <algorithm>

#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "order/OrderSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"
#include "shared/TicketDialogs.h"

namespace vorn {

using namespace order_detail;

namespace {

// Picks what sendWithPopImpl does with the screen once the ticket is saved: Retail opens a fresh
// retail order in its place, LeaveAndPrint closes it and prints to the kitchen, and None stops the
// send before anything is stored.
enum class AfterSave { Retail, LeaveAndPrint, None };

// The match is exact and case-sensitive: "PICKUP" gives LeaveAndPrint while "pickup" gives None. A
// new ticket type has to be added here, or sendWithPopImpl logs it and returns without saving.
AfterSave afterSaveOf(const std::string& type) {
    if (type == "retail") return AfterSave::Retail;
    static const char* const leaving[] = {"dining", "takeout", "bar", "delivery", "ONLINE_DELIVERY", "PICKUP", "ONLINE_TAKE_AWAY"};
    for (const char* t : leaving)
        if (type == t) return AfterSave::LeaveAndPrint;
    return AfterSave::None;
}

// For the other types, such as "delivery", sendWithPopImpl keeps 0 as its loading handle and
// closes nothing afterwards.
bool showsLoading(const std::string& type) { return type == "retail" || type == "dining" || type == "takeout" || type == "bar"; }

}  // namespace

// --- the modifier panel's confirm ---

void OrderSession::advanceModifierPanel() {
    // Steps through the mandatory groups in the order of modifierGroups_. With mandatory groups 4,
    // 7 and 9, a selected 7 moves on to 9, and a selected 9 ends the selection.
    std::vector<int64_t> mandatory;
    for (const auto& g : modifierGroups_)
        if (g.category.isMandatory == 1) mandatory.push_back(g.category.modicatId);
    if (!selectedGroupId_) return;
    auto it = std::find(mandatory.begin(), mandatory.end(), *selectedGroupId_);
    // A selected group that is not mandatory gives -1, so the step below lands on the first
    // mandatory group. With no mandatory group at all, 0 >= 0 holds and the selection is closed.
    const long pos = it == mandatory.end() ? -1 : static_cast<long>(it - mandatory.begin());
    if (pos + 1 >= static_cast<long>(mandatory.size())) {
        setSelected(std::nullopt);
    } else {
        selectedGroupId_ = mandatory[static_cast<size_t>(pos + 1)];
        Q_EMIT modifierPanelChanged();
    }
}

// Stores the changes of a line that is already on the ticket. Answers false when the line is not
// found or the store refuses it, and true once it is stored. The id comes by value, so it stays
// valid while the coroutine is suspended and the selection changes.
QCoro::Task<bool> OrderSession::confirmSentLine(std::string lineId) {
    QPointer<OrderSession> self(this);
    const OrderModel* l = findLine(lineId);
    if (!l) co_return false;
    const int64_t userId = parseInteger(s_.pref.get(key::USER_ID)).value_or(0);
    // The line keeps its order id: a renamed line would stand twice on the other terminals and the back office.
    Status st = s_.data.updates().updateSentLine(*l, userId);
    if (!st) {
        Log::warning(
            kArea,
            QStringLiteral("sent line %1 not saved: %2").arg(QString::fromStdString(lineId), QString::fromStdString(st.error().message)));
        // NotFound and Refused get their own text because trying again would not help there; the
        // remaining errors ask for another try.
        std::string text = st.error().code == Error::Code::NotFound  ? "This line is no longer on the ticket: its changes were not saved."
                           : st.error().code == Error::Code::Refused ? st.error().message + " The line's changes were not saved."
                                                                     : "The changes of this line could not be saved. Please try again.";
        std::string title = "Alert";
        co_await s_.dialogs.showAlert(std::move(text), std::move(title));
        co_return false;  // the panel stays open on the line
    }
    // The session may have been destroyed during the update's caller chain, but the line is stored
    // by now, so the answer is still true.
    if (!self) co_return true;
    setSelected(std::nullopt);
    refresh();
    co_return true;
}

// A sent line is written to the store by confirmSentLine, while an unsent line just moves the
// panel on, because it is stored later with the whole cart.
QCoro::Task<void> OrderSession::confirmClick() {
    if (cartLocked("confirming the modifiers")) co_return;
    QPointer<OrderSession> self(this);
    // selectedId_ is tested first because two empty optionals compare equal: without the test, no
    // selection would match a line that has no id.
    const bool sent =
        selectedId_ && std::any_of(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == selectedId_; });
    if (sent) {
        std::string id = *selectedId_;
        const bool saved = co_await confirmSentLine(std::move(id));
        (void)saved;
        co_return;
    }
    // With forced selection the panel walks through the mandatory groups one confirm at a time;
    // otherwise a single confirm closes it.
    if (s_.pref.get(key::MODIFIER_FORCE_SELECTION)) advanceModifierPanel();
    else setSelected(std::nullopt);
    refresh();
    modifierValidation();  // not awaited; its answer is not used here
}

// --- send ---

QCoro::Task<void> OrderSession::send() {
    // The check and the hold run without a suspension between them, so a second tap cannot slip in
    // and save the same cart twice.
    if (busy()) {
        Log::info(kArea, QStringLiteral("send ignored: the ticket is already being saved"));
        co_return;
    }
    Busy hold(this);
    QPointer<OrderSession> self(this);
    s_.display.fireCustomerDisplay(Json::array());
    // The panel is confirmed first; its own validation is left to the send, which asks it once.
    const bool sent =
        selectedId_ && std::any_of(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == selectedId_; });
    if (sent) {
        std::string id = *selectedId_;
        // The result does not stop the send: a failed save of the sent line has been reported by
        // confirmSentLine, and the new lines are still sent.
        const bool saved = co_await confirmSentLine(std::move(id));
        (void)saved;
        if (!self) co_return;
    } else {
        if (s_.pref.get(key::MODIFIER_FORCE_SELECTION)) advanceModifierPanel();
        else setSelected(std::nullopt);
        refresh();
    }
    // The Impl variant is called because this method already holds Busy; sendWithPop would see
    // busy() and return at once.
    co_await sendWithPopImpl();
}

// The same send without confirming the modifier panel first.
QCoro::Task<void> OrderSession::sendWithPop() {
    if (busy()) {
        Log::info(kArea, QStringLiteral("save ignored: the ticket is already being saved"));
        co_return;
    }
    Busy hold(this);
    co_await sendWithPopImpl();
}

// Expects the caller to hold Busy. The order is fixed: modifiers and zero values are checked
// first, then the type, then the ticket is stored, and the screen is left only after a successful
// store.
QCoro::Task<void> OrderSession::sendWithPopImpl() {
    QPointer<OrderSession> self(this);
    // Taken before the first suspension, since the loading dialog and the kitchen print are still
    // handled after the session may be gone.
    OrderShell& shell = s_.shell;
    OrderPrintPort& printing = s_.printing;
    Navigator& nav = s_.dialogs.navigator();
    // With nothing new to send, this acts as going back. goBackImpl calls this method in turn, but
    // only with a non-empty cart, so the two do not loop on an empty one.
    if (unordered_.empty()) {
        const bool leave = co_await goBackImpl();
        if (!self) co_return;
        if (leave) shell.leaveOrder();
        co_return;
    }
    const bool valid = co_await modifierValidation();
    if (!self || !valid) co_return;
    // Computed once after the modifier check, so the zero check and the new ticket's subtotal use
    // the same figure.
    const double total = lineTotal();
    const bool valueOk = co_await zeroOrderValidation(total);
    if (!self || !valueOk) co_return;
    const std::string type = params_.ticketType;
    const AfterSave after = afterSaveOf(type);
    // Tested before the loading dialog and the store, so a type without a follow-up leaves the
    // cart and the ticket untouched.
    if (after == AfterSave::None) {
        Log::info(kArea, QStringLiteral("a %1 ticket is not sent from the order screen").arg(QString::fromStdString(type)));
        co_return;
    }
    const int loading = showsLoading(type) ? s_.dialogs.showLoadingDialog() : 0;
    bool saved = false;
    // The first send creates the ticket and sets currentTicketId_; later sends add the unsent
    // lines to that ticket.
    if (!currentTicketId_) {
        std::optional<std::string> id = co_await createTick(total);
        saved = id.has_value();
    } else {
        saved = co_await updateTick();
    }
    // Closed before the session check, otherwise a session that ended during the save would leave
    // the loading dialog on screen.
    if (loading) nav.close(loading);
    if (!self || !saved || !currentTicketId_) co_return;
    // Copied because leaveOrder may end the session while the print below still needs the id.
    const std::string ticketId = *currentTicketId_;
    if (after == AfterSave::Retail) {
        shell.replaceWithNewOrder(OrderParams::newTicket("retail", false).toArgs());
        co_return;
    }
    // The screen goes first; the print needs nothing of it but the ticket id.
    shell.leaveOrder();
    co_await printing.printToKitchen(ticketId, false, false);
}

// Answers whether the caller should leave the screen. False is also the answer while a save is
// running.
QCoro::Task<bool> OrderSession::goBack() {
    if (busy()) co_return false;
    Busy hold(this);
    const bool leave = co_await goBackImpl();
    co_return leave;
}

// Expects Busy to be held. True means the caller does the leaving; false means stay, or that
// sendWithPopImpl has already dealt with the screen.
QCoro::Task<bool> OrderSession::goBackImpl() {
    QPointer<OrderSession> self(this);
    const bool retail = Config::isRetail();
    if (!retail) {
        // The answer is not used: whichever button is chosen for the unprinted lines, going back
        // continues with the unsent ones.
        const bool goOn = co_await checkKotPrint();
        (void)goOn;
        if (!self) co_return false;
    }
    if (!unordered_.empty()) {
        std::string text = retail ? "Would you like to save this order?" : "Would you like to save this order and send to kitchen?";
        RouteResult r = co_await s_.dialogs.confirmAlert(std::move(text));
        // A question closed without an answer keeps the cart and the screen.
        if (!self || !r) co_return false;
        if (!answeredTrue(r)) {
            // Declining throws away the unsent lines together with the promotion counts they
            // changed; otherwise those counts would be booked on the customer with a later ticket.
            unordered_.clear();
            loyalty_.dropChange();
            co_return true;
        }
        s_.display.fireCustomerDisplay(Json::array());
        setSelected(std::nullopt);
        co_await sendWithPopImpl();
        // False even after a successful send, because sendWithPopImpl leaves the screen itself and
        // a second leave must not follow.
        co_return false;
    }
    // No new lines remain here, but the note, guests, table and customer may have changed, so the
    // ticket is stored once more. A failure is reported by updateTick and does not hold the user
    // back.
    if (!ordered_.empty() && currentTicketId_) {
        const bool saved = co_await updateTick();
        (void)saved;
    }
    co_return true;
}

QCoro::Task<bool> OrderSession::checkKotPrint() {
    // Looks at the sent lines only; a line with printKot 0 counts as unprinted.
    const bool unprinted = std::any_of(ordered_.begin(), ordered_.end(), [](const OrderModel& l) { return l.printKot == 0; });
    if (!unprinted) co_return true;
    OrderPrintPort& printing = s_.printing;
    // Copied along with the printing reference before the question, so nothing of the session is
    // touched after the suspension.
    const std::optional<std::string> ticketId = currentTicketId_;
    std::string text = "Your order have unprinted items do you like to  send to kitchen?";
    RouteResult r = co_await s_.dialogs.confirmAlertThree(std::move(text));
    if (r && r->is_string() && r->get<std::string>() == "SAVE_AND_PRINT") {
        if (ticketId) {
            std::string id = *ticketId;
            co_await printing.printToKitchen(std::move(id), false, false);
        }
        co_return true;
    }
    // "SAVE" goes on without printing; another answer or a closed dialog gives false.
    co_return r && r->is_string() && r->get<std::string>() == "SAVE";
}

QCoro::Task<bool> OrderSession::zeroOrderValidation(double total) {
    if (s_.pref.get(key::CAN_PROCESS_ZERO_ORDER)) co_return true;
    std::string text;
    // Compared in cents, so a floating-point remainder such as 0.001 still counts as zero.
    if (toCents(total) == 0) {
        // The cart total is checked before the single lines. A cart of 5.00 and 0.00 passes this
        // test and is caught by the next one, which looks at each unsent line's tempRate.
        text = "Sorry we cant process zero value order cart";
    } else if (std::any_of(unordered_.begin(), unordered_.end(), [](const OrderModel& l) { return toCents(l.tempRate) == 0; })) {
        text = "Sorry we cant process orders with zero value item";
    }
    if (text.empty()) co_return true;
    std::string title = "ALERT";
    co_await s_.dialogs.showAlert(std::move(text), std::move(title));
    co_return false;
}

// --- create and update ---

void OrderSession::bookCustomerPromotion() {
    // Runs after the ticket is stored, so a failure here is logged and leaves the ticket as it is.
    if (!loyalty_.changed()) return;
    if (!customer_) {
        // Without a customer there is nobody to book the purchases on; the next cart starts afresh.
        loyalty_.dropChange();
        return;
    }
    // Works on a copy: customer_ takes the new counts only once the store has accepted them.
    CustomerObject c = *customer_;
    c.cussstomerMapp = loyalty_.counts().dump();
    if (Status st = s_.data.customers().updateCustomer(c.customerId, c); !st) {
        Log::warning(kArea, QStringLiteral("customer %1: promotion counts not stored: %2")
                                .arg(QString::fromStdString(c.customerId), QString::fromStdString(st.error().message)));
        return;
    }
    // Marked as booked only after the store succeeded; on failure the change stays pending for the
    // next save.
    loyalty_.booked();
    customer_ = std::move(c);
}

// Answers the new ticket's id, or nothing when the pager number is missing, the creation fails or
// the session is gone. In the first two cases the cart stays as it was.
QCoro::Task<std::optional<std::string>> OrderSession::createTick(double total) {
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    std::optional<std::string> pager;
    // The pager is asked for only if both the general setting and the one for this ticket type are
    // on.
    if (s_.pref.get(key::PAGER_ON_POS) && s_.pref.get(key::pagerOnPos(params_.ticketType))) {
        pager = co_await s_.shell.askPagerNumber();
        if (!self) co_return std::nullopt;
        if (!pager || pager->empty()) {
            std::string text = "Please enter the pager no";
            co_await s_.dialogs.alertAlert(std::move(text));
            co_return std::nullopt;
        }
    }
    NewTicket t;
    t.agreedDeliveryTime = s_.clock.nowMs();
    t.note = ticketNote_;
    t.staffId = wholeSetting(s_.pref, key::STAFF_ID);
    t.customerId = customer_ ? std::optional<std::string>(customer_->customerId) : std::nullopt;
    t.guests = guest_;
    // Copied, not moved, so the unsent lines survive a creation that fails.
    t.cart = unordered_;
    t.surcharge = 0;
    t.tableId = tableId_;
    t.terminalId = wholeSetting(s_.pref, key::TERMINAL_ID);
    t.status = "UNPAID";
    t.type = params_.ticketType;
    t.subtotal = total;
    t.uberOrder = false;
    t.userId = wholeSetting(s_.pref, key::USER_ID);
    t.pagerNo = pager;
    // In this frame, not the session: the questions outlive a session closed while they are open.
    TicketDialogs ask(s_.dialogs);
    Result<std::string> made = co_await data.creation().createTicket(std::move(t), ask);
    if (!self) co_return std::nullopt;
    if (!made) {
        Log::info(kArea, QStringLiteral("no ticket made: %1").arg(QString::fromStdString(made.error().message)));
        co_return std::nullopt;
    }
    // Set before the rest, since from now on a further save must update this ticket and not create
    // a second one.
    currentTicketId_ = *made;
    bookCustomerPromotion();
    loadData(true);  // not awaited: the stored lines come back as sent lines
    // A copy: this compiler moves from a member named in co_return.
    std::optional<std::string> id = currentTicketId_;
    co_return id;
}

// Stores the ticket's head data and the unsent lines. It does not empty unordered_ itself, so a
// caller that stores new lines has to clear them or leave the order afterwards.
QCoro::Task<bool> OrderSession::updateTick() {
    if (!currentTicketId_) {
        std::string text = "Something went wromg try again";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return false;
    }
    // The store call does not suspend, so the members can be used after it without a check that
    // the session still exists.
    Status st = s_.data.updates().updateTicket(
        ticketNote_, wholeSetting(s_.pref, key::STAFF_ID), customer_ ? std::optional<std::string>(customer_->customerId) : std::nullopt,
        guest_, unordered_, tableId_, wholeSetting(s_.pref, key::TERMINAL_ID), *currentTicketId_, wholeSetting(s_.pref, key::USER_ID));
    if (!st) {
        Log::error(kArea, QStringLiteral("ticket %1 not saved: %2")
                              .arg(QString::fromStdString(*currentTicketId_), QString::fromStdString(st.error().message)));
        // A refusal carries a reason worth showing, so its message is put in front; other errors
        // get a general text.
        std::string text = st.error().code == Error::Code::Refused
                               ? st.error().message + " The new lines were not added; they are still in the cart."
                               : "The order could not be saved. Nothing was lost: please try again.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return false;
    }
    bookCustomerPromotion();
    co_return true;
}

}  // namespace vorn
