/*
 * Turns one listed order into a ticket and runs the staff's choice on it. start() decodes the
 * entry and has the helper build the ticket; until that succeeds actions() is empty and run() does
 * nothing. The status given at construction decides which actions are offered. Accept, reject and
 * payment recheck run as static coroutines that hold copies and the services rather than the
 * panel, so they can finish and close the route after the panel is gone.
 */
#include "online/OnlineOrderAcceptState.h"

#include "base/Navigator.h"
#include "core/Log.h"
#include "online/OnlineOrderActions.h"
#include "online/OnlineOrderPayloads.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineScreenServices.h"

namespace vorn {

std::vector<OnlineOrderAcceptState::Action> OnlineOrderAcceptState::actionsFor(const std::string& status) {
    if (status == "PENDING") return {Action::Accept, Action::Reject};
    if (status == "PROCESSING") return {Action::CheckStripe};
    if (status == "ACCEPTED") return {Action::ReprintKitchen, Action::ReprintBill};
    return {};
}

QString OnlineOrderAcceptState::label(Action a) {
    switch (a) {
        case Action::Accept:
            return QStringLiteral("Accept");
        case Action::Reject:
            return QStringLiteral("Reject");
        case Action::CheckStripe:
            return QStringLiteral("check Stripe Status");
        case Action::ReprintKitchen:
            return QStringLiteral("REPRINT KITCHEN");
        case Action::ReprintBill:
            break;
    }
    // ReprintBill breaks out of the switch to reach this return, which also gives the function a
    // result on the path after the switch.
    return QStringLiteral("REPRINT BILL");
}

OnlineOrderAcceptState::OnlineOrderAcceptState(OnlineScreenServices& s, Json entry, std::string status, int routeId, QObject* parent)
    : QObject(parent), s_(s), entry_(std::move(entry)), status_(std::move(status)), routeId_(routeId) {}

void OnlineOrderAcceptState::start() { read(this, &s_, entry_, status_); }

// The entry and status come by value and the panel through a QPointer, because the panel may be
// destroyed while the helper reads the products. After the wait `self` is checked before any
// member is touched.
QCoro::Task<void> OnlineOrderAcceptState::read(QPointer<OnlineOrderAcceptState> self, OnlineScreenServices* s, Json entry,
                                               std::string status) {
    online::OnlineOrderObject order;
    try {
        order = online::OnlineOrderObject::fromJson(entry);
    } catch (const rec::DecodeError& e) {
        if (!self) co_return;
        self->problem_ =
            QStringLiteral("This order cannot be read (%1). Check it at the back office.").arg(QString::fromStdString(e.reason));
        Q_EMIT self->changed();
        co_return;
    }
    Result<OnlineTicket> t = co_await s->helper.processListed(std::move(order), status);
    if (!self) co_return;
    if (!t) self->problem_ = QString::fromStdString(t.error().message);
    else self->t_ = std::move(*t);
    Q_EMIT self->changed();
}

void OnlineOrderAcceptState::run(Action a) {
    if (!t_) return;
    // The press is checked against the offered list again, so an action that does not fit the
    // status is dropped: Reject on an "ACCEPTED" order returns here.
    const std::vector<Action> offered = actions();
    if (std::find(offered.begin(), offered.end(), a) == offered.end()) return;
    const std::string id = t_->ticket.ticketId;
    switch (a) {
        case Action::Accept:
            // One acceptance per panel: a second press while it runs, or after, does nothing.
            if (accepting_) return;
            // The flag is not cleared again, because runAccept closes the route whatever the
            // acceptance returns.
            accepting_ = true;
            Q_EMIT changed();
            runAccept(&s_, *t_, routeId_);
            return;
        case Action::Reject:
            runReject(&s_, id, t_->ticket.uber_order.value_or(false), routeId_);
            return;
        case Action::CheckStripe:
            runStripe(&s_, id, routeId_);
            return;
        case Action::ReprintKitchen:
            if (s_.printKitchen) s_.printKitchen(id);
            return;
        case Action::ReprintBill:
            if (s_.printBill) s_.printBill(t_->ticket, t_->orders);
            return;
    }
}

QCoro::Task<void> OnlineOrderAcceptState::runAccept(OnlineScreenServices* s, OnlineTicket t, int routeId) {
    std::string id = t.ticket.ticketId;
    Acceptance a = co_await s->helper.acceptPushed(std::move(id), true);
    (void)a;  // acceptance tells staff of its own failures
    s->nav.close(routeId);
}

// The route closes after a rejection that went through. A dismissed reason dialog or a failed
// rejection returns false and leaves the panel open, so staff can press again.
QCoro::Task<void> OnlineOrderAcceptState::runReject(OnlineScreenServices* s, std::string id, bool platform, int routeId) {
    const bool sent = co_await rejectOnlineOrder(s, id, platform);
    if (sent) s->nav.close(routeId);
}

QCoro::Task<void> OnlineOrderAcceptState::runStripe(OnlineScreenServices* s, std::string id, int routeId) {
    std::optional<Json> r = co_await s->office.recheckStripePaymentStatus(id);
    (void)r;
    s->nav.close(routeId);
}

}  // namespace vorn
