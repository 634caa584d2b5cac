// The order session's voids: picked sent lines (split where only some units are picked), one sent line
// from its options, and the whole ticket, with the void print.
#include <QPointer>
#include <algorithm>

#include "access/PinGate.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "core/Log.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "data/Voids.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"
#include "shared/SharedSettings.h"
#include "order/OrderSettings.h"

namespace vorn {

using namespace order_detail;

// Counts the sent lines still standing, that is those with voidItem 0: three lines of which one is
// voided give 2. voidOrdered uses it to learn whether its void took the last one.
int OrderSession::getVoidOrders() const {
    return static_cast<int>(std::count_if(ordered_.begin(), ordered_.end(), [](const OrderModel& l) { return l.voidItem == 0; }));
}

void OrderSession::clearPicks() {
    if (picked_.empty()) return;
    picked_.clear();
    refresh();
}

// True means the caller must stop, and the operator has then already been told. Without a ticket,
// with nothing paid, or with the setting on, the void may go ahead.
bool OrderSession::voidRefusedAsPaid() {
    if (s_.pref.get(key::ALLOW_VOID_IN_PAID_TICKET) || !ticket_ || ticket_->paid <= 0) return false;
    s_.dialogs.notify("Sorry Paid Orders cant be void");
    return true;
}

// False means the PIN was refused or the session was gone when the gate answered. True does not
// say that anything was voided: a paid ticket or a "no" to the question also ends in true.
QCoro::Task<bool> OrderSession::voidCart() {
    if (!ticket_ || !currentTicketId_) co_return true;
    // The session can be destroyed while a dialog is open, so here and in the voids below members
    // are touched after a co_await only once self has been checked.
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Void Order");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self) co_return false;
    if (!may) co_return false;
    if (voidRefusedAsPaid()) co_return true;
    // Picks left over from lines a reload replaced no longer name a shown line.
    for (auto it = picked_.begin(); it != picked_.end();) {
        const bool shown = std::any_of(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == it->first; });
        it = shown ? std::next(it) : picked_.erase(it);
    }
    // Stale picks had to go first, or the two sizes could not be compared. With three sent lines,
    // three picks or none void the whole ticket, while one or two go to voidPicked.
    if (picked_.empty() || picked_.size() == ordered_.size()) co_await voidWholeTicket();
    else co_await voidPicked();
    co_return true;
}

QCoro::Task<void> OrderSession::voidWholeTicket() {
    QPointer<OrderSession> self(this);
    Dialogs& dialogs = s_.dialogs;
    OrderPrintPort& printing = s_.printing;
    OrderShell& shell = s_.shell;
    std::string question = "Sure you want to empty cart?";
    RouteResult sure = co_await dialogs.confirmAlert(std::move(question));
    if (!self || !answeredTrue(sure)) co_return;
    std::string reason;
    // With the setting off no reason is asked and an empty one is passed on; with it on, a closed
    // dialog or an empty text ends the void before anything is stored.
    if (s_.pref.get(key::VOID_REASON_MANDATORY)) {
        std::optional<std::string> given = co_await dialogs_.voidReason();
        if (!self) co_return;
        if (!given || given->empty()) {
            std::string text = "Please Select/Enter a Void Reason to Continue";
            std::string title = "ALert";
            co_await dialogs.showAlert(std::move(text), std::move(title));
            co_return;
        }
        reason = *given;
    }
    const std::string ticketId = *currentTicketId_;
    const int loading = dialogs.showLoadingDialog();
    // The unsent lines of this visit are stored first, so they are voided with the rest.
    const bool saved = co_await updateTick();
    if (!self) co_return;
    if (!saved) {
        dialogs.navigator().close(loading);
        co_return;
    }
    // The cart and the picks are cleared only after this succeeds; a failed void returns before
    // that.
    Status voided = s_.data.voids().voidTicket(ticketId, reason);
    dialogs.navigator().close(loading);
    if (!voided) {
        Log::error(kArea, QStringLiteral("void of ticket %1 not stored: %2")
                              .arg(QString::fromStdString(ticketId), QString::fromStdString(voided.error().message)));
        std::string text = "The ticket could not be voided; it stays as it was. Please try again.";
        co_await dialogs.alertAlert(std::move(text));
        co_return;
    }
    unordered_.clear();
    clearPicks();
    const bool reprint = true, voidPrint = true;
    co_await printing.printToKitchen(ticketId, reprint, voidPrint);
    if (!self) co_return;
    co_await loadData();
    if (!self) co_return;
    if (Config::isRetail()) shell.replaceWithNewOrder(OrderParams::newTicket("retail", false).toArgs());
    else shell.leaveOrder();
}

// The reason is asked whatever VOID_REASON_MANDATORY says: closing the dialog stops the void, an
// empty text is accepted.
QCoro::Task<void> OrderSession::voidPicked() {
    QPointer<OrderSession> self(this);
    Dialogs& dialogs = s_.dialogs;
    std::string question = "Sure you want to Void following products ?";
    RouteResult sure = co_await dialogs.confirmAlert(std::move(question));
    if (!self || !answeredTrue(sure)) co_return;
    std::optional<std::string> reason = co_await dialogs_.voidReason();
    if (!self || !reason || !currentTicketId_) co_return;

    // Every pick is checked before anything is voided: a combo goes whole or not at all.
    std::vector<VoidPick> picks;
    for (const auto& l : ordered_) {
        if (!l.id) continue;
        auto it = picked_.find(*l.id);
        if (it == picked_.end()) continue;
        if (l.comboBatch) {
            // Both counts run over the whole combo: with three lines in the batch and two picked,
            // 3 != 2 ends the void, and plain lines already gathered in picks are dropped unvoided
            // with it.
            const auto inCombo =
                std::count_if(ordered_.begin(), ordered_.end(), [&](const OrderModel& o) { return o.comboBatch == l.comboBatch; });
            const auto pickedInCombo = std::count_if(ordered_.begin(), ordered_.end(), [&](const OrderModel& o) {
                return o.comboBatch == l.comboBatch && o.id && picked_.count(*o.id);
            });
            if (inCombo != pickedInCombo) {
                std::string text = "Can't void an induvidual combo item";
                co_await dialogs.notify(std::move(text));
                co_return;
            }
            // A combo line goes with its full count, whatever number of units was picked.
            picks.push_back(VoidPick{*l.id, l.count});
            continue;
        }
        // Capped at what the line holds: 3 picked units on a line of 2 pass 2, while 1 picked on a
        // line of 3 passes 1.
        picks.push_back(VoidPick{*l.id, std::min(static_cast<double>(it->second), l.count)});
    }
    if (picks.empty()) co_return;
    const std::string ticketId = *currentTicketId_;
    Status st = s_.data.voids().voidLines(ticketId, picks, *reason);
    if (!st) {
        Log::error(kArea, QStringLiteral("void of %1 picked lines of %2 not stored: %3")
                              .arg(picks.size())
                              .arg(QString::fromStdString(ticketId), QString::fromStdString(st.error().message)));
        std::string text = "The lines could not be voided; nothing was changed. Please try again.";
        co_await dialogs.alertAlert(std::move(text));
        co_return;
    }
    clearPicks();
    co_await loadData();
}

// The id is taken by value because the coroutine can outlive the caller's string. The refusal for
// payment comes before the PIN, so nobody enters one in vain.
QCoro::Task<bool> OrderSession::voidOrdered(std::string sentLineId) {
    if (!ticket_) co_return true;
    if (voidRefusedAsPaid()) co_return true;
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Void Order");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self) co_return false;
    if (!may) co_return false;
    std::optional<std::string> reason = co_await dialogs_.voidReason();
    if (!self || !reason) co_return true;
    co_await voidOrder(sentLineId, *reason);
    if (!self) co_return true;
    // When that void took the last standing line, the ticket itself goes through voidCart, which
    // asks for the PIN again and then for its own confirmation.
    if (getVoidOrders() == 0) {
        const bool granted = co_await voidCart();
        (void)granted;
    }
    co_return true;
}

QCoro::Task<void> OrderSession::voidOrder(std::string sentLineId, std::string reason) {
    // The paid check is made again because the ticket may have changed while voidOrdered waited
    // for the PIN and the reason.
    if (!ticket_ || voidRefusedAsPaid()) co_return;
    OrderModel* l = line(sentLineId);
    if (!l || !l->id || unsentLine(sentLineId)) co_return;
    if (Status st = s_.data.voids().voidOrder(l->id, reason); !st) {
        storedEditRefused(sentLineId, "void", st, "failed to void order");
        co_return;
    }
    picked_.erase(sentLineId);
    // Drawn from what is stored, so the line shows as voided in its send.
    showStoredLines();
}

}  // namespace vorn
