/*
 * Reminds staff of pending online orders with a page and a sound, and decides when that page may
 * come up. poll() asks for the count and either has the orders accepted or calls show(), which
 * opens the page; start() then plays the sound and runs one delayed recheck. The page is closed by
 * its route id, so a page above it is left alone.
 */
#include "online/OnlineOrderReminderState.h"

#include <chrono>
#include <qcoro/qcorotimer.h>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "online/OnlineOrderIntake.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineScreenServices.h"
#include "online/OnlineSettings.h"

namespace vorn {

OnlineOrderReminderState::OnlineOrderReminderState(OnlineScreenServices& s, Json count, int routeId, QObject* parent)
    : QObject(parent), s_(s), count_(std::move(count)), routeId_(routeId) {}

OnlineOrderReminderState::~OnlineOrderReminderState() {
    // Covers closings that do not pass through dismiss() or viewPending(). After those two it runs
    // a second time, so the hook must bear repeated calls.
    if (s_.stopSound) s_.stopSound();
}

QString OnlineOrderReminderState::line() const {
    // dump() would put quotes around a text, so text is taken directly. Both 3 and
    // "ONLINE_ORDER_3" end as "You have 3 Orders".
    QString n = count_.is_string() ? QString::fromStdString(count_.get<std::string>()) : QString::fromStdString(count_.dump());
    n.remove(QStringLiteral("ONLINE_ORDER_"));
    return QStringLiteral("You have ") + n + QStringLiteral(" Orders");
}

void OnlineOrderReminderState::start() {
    if (s_.playSound) s_.playSound();
    recheck(this, &s_, routeId_);
}

QCoro::Task<void> OnlineOrderReminderState::recheck(QPointer<OnlineOrderReminderState> self, OnlineScreenServices* s, int routeId) {
    co_await QCoro::sleepFor(std::chrono::seconds(5));
    if (!self) co_return;
    std::optional<int64_t> n = co_await s->office.getPendingOrderCount();
    // No answer is not zero: the page then stays. The route may have closed during the request,
    // hence isOpen.
    if (n && *n == 0 && s->nav.isOpen(routeId)) s->nav.close(routeId);
}

void OnlineOrderReminderState::dismiss() {
    if (s_.stopSound) s_.stopSound();
    s_.nav.close(routeId_);
}

void OnlineOrderReminderState::viewPending() {
    if (s_.stopSound) s_.stopSound();
    s_.nav.close(routeId_);
    // The screen is one page of the stack: a second one would hold the same lists twice.
    if (!s_.nav.contains(routes::kOnlineOrders)) s_.nav.open(routes::kOnlineOrders);
}

bool OnlineOrderReminderState::show(OnlineScreenServices& s, int64_t count) {
    // The old reminder goes before anything is tested, so it closes even when the call then
    // returns false, and the next line sees the page beneath it.
    if (s.nav.currentName().contains(QLatin1String("OnlineOrderReminder"))) s.nav.pop();
    const QString top = s.nav.currentName();
    if (count <= 0 || isDialogRoute(top) || top == routes::kOnlineOrderAlert || top == routes::kOnlineRejectReason) return false;
    if (s.pref.get(key::AUTO_ACCEPT_ORDER) || !s.pref.get(key::SHOW_ELAPSED_ONLINE_ORDER_DIALOG)) return false;
    s.nav.open(routes::kOnlineOrderReminder, Json{{"count", count}});
    return true;
}

QCoro::Task<void> OnlineOrderReminderState::poll(OnlineScreenServices* s, OnlineOrderIntake* intake) {
    std::optional<int64_t> n = co_await s->office.getPendingOrderCount();
    // Without a positive count show() is not reached, so an open reminder stays as it is.
    if (!n || *n <= 0) co_return;
    if (s->pref.get(key::AUTO_ACCEPT_ORDER)) {
        std::vector<Acceptance> done = co_await intake->acceptPending();
        (void)done;
        co_return;
    }
    show(*s, *n);
}

}  // namespace vorn
