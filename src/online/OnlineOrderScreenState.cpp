/*
 * Drives the online orders screen: the order lists per tab, the venue's switches and waiting
 * times, and the drawer menu. start() loads the orders and then the venue's settings; applyMeta()
 * copies those into members and unlocks setData(), which posts all of them together after a
 * change. The lists belong to the shared order controller, whose changed signal is passed on as
 * this object's own. Work that waits runs in coroutines that hold the screen by QPointer and the
 * services by raw pointer, so the services must outlive them.
 */
#include "online/OnlineOrderScreenState.h"

#include <algorithm>

#include "access/PinGate.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "shared/SharedSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineScreenServices.h"
#include "online/OnlineSettings.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("online");

// The whole text must be a number once trimmed: " 15 " gives 15, while "15 min" and empty text
// give 0.
int64_t minutesOf(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
}  // namespace

OnlineOrderScreenState::OnlineOrderScreenState(OnlineScreenServices& s, QObject* parent) : QObject(parent), s_(s) {
    connect(&s_.orders, &OnlineOrderController::changed, this, &OnlineOrderScreenState::changed);
}

// Returns the controller's own list by reference, not a copy, so callers should fetch it again
// after changed. Rejected leaves the switch by break so that the function ends in a return for any
// value.
const std::vector<OnlineTicket>& OnlineOrderScreenState::list(Tab tab) const {
    switch (tab) {
        case Tab::Pending:
            return s_.orders.pendingOrders();
        case Tab::Accepted:
            return s_.orders.acceptedOrders();
        case Tab::Ready:
            return s_.orders.readyOrders();
        case Tab::Completed:
            return s_.orders.completedOrders();
        case Tab::Rejected:
            break;
    }
    return s_.orders.rejectedOrders();
}

QString OnlineOrderScreenState::tabWord(Tab tab) {
    switch (tab) {
        case Tab::Pending:
            return QStringLiteral("PENDING");
        case Tab::Accepted:
            return QStringLiteral("ACCEPTED");
        case Tab::Ready:
            return QStringLiteral("READY");
        case Tab::Completed:
            return QStringLiteral("COMPLETED");
        case Tab::Rejected:
            break;
    }
    return QStringLiteral("REJECTED");
}

QString OnlineOrderScreenState::emptyText(Tab tab) {
    // For Pending this reads "You have no pending order".
    return QStringLiteral("You have no ") + tabWord(tab).toLower() + QStringLiteral(" order");
}

void OnlineOrderScreenState::start() {
    // Makes repeated calls harmless: one load and one loading dialog per screen object.
    if (started_) return;
    started_ = true;
    run(this, &s_);
}

QCoro::Task<void> OnlineOrderScreenState::run(QPointer<OnlineOrderScreenState> self, OnlineScreenServices* s) {
    const int loading = s->dialogs.showLoadingDialog();
    co_await s->orders.loadData();
    s->orders.loadFromTable();
    // The loading dialog is a page of the navigator and outlives the screen, so it has to be
    // closed on this path too.
    if (!self) {
        s->nav.close(loading);
        co_return;
    }
    std::vector<int64_t> choices{0};
    // Gives 0, 5, 10 and so on up to 2000, 401 choices in all.
    for (int64_t m = 5; m <= 2000; m += 5) choices.push_back(m);
    self->deliveryChoices_ = choices;
    self->pickupChoices_ = choices;
    if (self) co_await self->loadSettingsData();
    // Only the dialog this screen opened: another may have come up over it meanwhile.
    s->nav.close(loading);
    if (self) Q_EMIT self->changed();
}

QCoro::Task<void> OnlineOrderScreenState::loadSettingsData() {
    // The object can be destroyed while the request is under way, so everything after the await
    // goes through this pointer and not through this.
    QPointer<OnlineOrderScreenState> self = this;
    OnlineOrderService* office = &s_.office;
    std::optional<online::OnlineOrderMeta> meta = co_await office->onlineOrderMeta();
    // Without an answer loaded_ is not set, so a screen that has had no settings yet goes on
    // refusing changes in setData().
    if (!self || !meta) co_return;
    self->applyMeta(*meta);
}

void OnlineOrderScreenState::applyMeta(const online::OnlineOrderMeta& meta) {
    const online::Data& d = meta.data;
    // A member the back office left out is not 0, so it counts as on.
    onlineActive_ = d.online_order_active != std::optional<int64_t>(0);
    deliveryOn_ = d.delivery != std::optional<int64_t>(0);
    pickupOn_ = d.pickup != std::optional<int64_t>(0);
    // A waiting time that was left out keeps its earlier value instead of becoming 0.
    if (d.delivery_buffer_time) deliveryBuffer_ = *d.delivery_buffer_time;
    if (d.pickup_buffer_time) pickupBuffer_ = *d.pickup_buffer_time;
    if (d.kiosk_buffer_time) kioskBuffer_ = *d.kiosk_buffer_time;
    // From here on the members reflect the back office, so setData() may send them.
    loaded_ = true;
    Q_EMIT changed();
}

std::vector<int64_t> OnlineOrderScreenState::choicesWith(int64_t current) const {
    // One list serves whichever waiting time is passed in. A current value off the 5-minute grid,
    // such as 7, is added at the end, so the result is not always sorted; without it the current
    // value would be missing from the choices.
    std::vector<int64_t> out = pickupChoices_;
    if (std::find(out.begin(), out.end(), current) == out.end()) out.push_back(current);
    return out;
}

bool OnlineOrderScreenState::wideShowsSwitch() const { return s_.pref.get(key::ONLINE_ORDER_STATUS_CONTROL); }
// The setting is supplied by pointer and may be absent; the kiosk time is then hidden.
// bookingShown() follows the same rule.
bool OnlineOrderScreenState::wideShowsKiosk() const { return s_.kioskBufferUsage && s_.pref.get(*s_.kioskBufferUsage); }
bool OnlineOrderScreenState::showsBackArrow() const { return !Config::onlineOrdering(); }
bool OnlineOrderScreenState::bookingShown() const { return s_.bookingsShown && s_.pref.get(*s_.bookingsShown); }

// Takes the complete state, not just the member that changed, so each post overwrites all of these
// settings at the back office. The switches go out as 1 or 0, the form applyMeta() reads back.
Json OnlineOrderScreenState::body() const {
    Json b = Json::object();
    b["pickup"] = pickupOn_ ? 1 : 0;
    b["delivery"] = deliveryOn_ ? 1 : 0;
    b["online_order_active"] = onlineActive_ ? 1 : 0;
    b["pickup_buffer_time"] = pickupBuffer_;
    b["kiosk_buffer_time"] = kioskBuffer_;
    b["delivery_buffer_time"] = deliveryBuffer_;
    b["online_inactive_reason"] = "Sorry can't take online orders now";
    return b;
}

void OnlineOrderScreenState::setData() {
    // Since a post carries every setting, sending before the first load would replace the venue's
    // values with this object's initial ones.
    if (!loaded_) {
        std::string text = "Please try again later", title = "Error";
        s_.dialogs.showAlert(std::move(text), std::move(title));
        Q_EMIT changed();
        return;
    }
    // The body is built now and handed over by value, so a later change or the closing of the
    // screen does not alter what is sent.
    post(&s_, body());
    Q_EMIT changed();
}

QCoro::Task<void> OnlineOrderScreenState::post(OnlineScreenServices* s, Json body) {
    Status st = co_await s->office.updateOnlineOrderMeta(std::move(body));
    (void)st;  // the service logs a failure; the screen keeps what was chosen
}

void OnlineOrderScreenState::setOnlineActive(bool on) { runSwitch(this, &s_, on); }

QCoro::Task<void> OnlineOrderScreenState::runSwitch(QPointer<OnlineOrderScreenState> self, OnlineScreenServices* s, bool on) {
    // Pausing online ordering turns customers away: only staff with the settings right may.
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Settings");
    // Both directions pass this gate, switching on as well as switching off.
    const bool may = co_await s->gate.validateLockScreenPin(force, permission, false);
    if (!self) co_return;
    if (!may) {
        // The stored state has not been touched, so this signal makes the view show the old
        // position again.
        Q_EMIT self->changed();
        co_return;
    }
    self->onlineActive_ = on;
    self->setData();
}

void OnlineOrderScreenState::chooseDeliveryBuffer(const QString& text) {
    deliveryBuffer_ = minutesOf(text);
    setData();
}
void OnlineOrderScreenState::choosePickupBuffer(const QString& text) {
    pickupBuffer_ = minutesOf(text);
    setData();
}
void OnlineOrderScreenState::chooseKioskBuffer(const QString& text) {
    kioskBuffer_ = minutesOf(text);
    setData();
}

void OnlineOrderScreenState::syncNow() { s_.orders.reload(); }

void OnlineOrderScreenState::openOrder(const OnlineTicket& t) {
    // Only the number from stash() travels in the route's arguments; the ticket itself does not go
    // through JSON.
    const int n = s_.stash(t);
    s_.nav.open(routes::kOnlineSelectedOrder, Json{{"ticket", n}});
}

void OnlineOrderScreenState::menuSelect(const QString& entry) { runMenu(&s_, entry); }

namespace {
// For the menu entries that need a named right. Logout calls the PIN check itself, because it
// passes other arguments and names no right.
QCoro::Task<bool> gate(OnlineScreenServices* s, const char* permission) {
    std::optional<bool> force;
    std::optional<std::string> p = std::string(permission);
    const bool ok = co_await s->gate.validateLockScreenPin(force, p, false);
    co_return ok;
}
void openRoute(OnlineScreenServices* s, const QString& route, Json args = Json::object()) {
    // Routes to other parts of the program come from the services and may be unset; such an entry
    // logs an error and opens nothing.
    if (route.isEmpty()) {
        Log::error(QStringLiteral("online"), QStringLiteral("no page is registered for this entry of the online orders' menu"));
        return;
    }
    s->nav.open(route, std::move(args));
}
}  // namespace

// Static and without a pointer to the screen, so a PIN question is carried through even if the
// screen closes meanwhile. The entry is taken by value because a reference could dangle after the
// first await.
QCoro::Task<void> OnlineOrderScreenState::runMenu(OnlineScreenServices* s, QString entry) {
    if (entry == QLatin1String("Sync")) {
        // This entry uses push() and so bypasses openRoute(); the empty route is passed there just
        // for its log message.
        if (s->routes.syncProgress.isEmpty()) {
            openRoute(s, {});
            co_return;
        }
        QString route = s->routes.syncProgress;
        Json args{{"force", false}, {"dropTables", false}};
        RouteResult r = co_await s->nav.push(std::move(route), std::move(args));
        (void)r;
    } else if (entry == QLatin1String("Orders")) {
        openRoute(s, s->routes.unpaid);
    } else if (entry == QLatin1String("Customer")) {
        const bool ok = co_await gate(s, "Customer");
        if (ok) openRoute(s, s->routes.customer);
    } else if (entry == QLatin1String("TerminalReport")) {
        const bool ok = co_await gate(s, "Terminal Report");
        // The clock gives milliseconds and the factor 1000 makes them microseconds:
        // 1,700,000,000,000 becomes 1,700,000,000,000,000. The start is left null. The time is
        // read after the PIN check, so time spent at the prompt is included.
        if (ok) openRoute(s, s->routes.terminalReport, Json{{"start", nullptr}, {"end", s->clock.nowMs() * 1000}});
    } else if (entry == QLatin1String("Settings")) {
        const bool ok = co_await gate(s, "Settings");
        if (ok) openRoute(s, s->routes.settings);
    } else if (entry == QLatin1String("Logout")) {
        // Signs the staff member out as the other screens do: the PIN page comes up for the next one.
        std::optional<bool> force = true;
        std::optional<std::string> none;
        const bool ok = co_await s->gate.validateLockScreenPin(force, none, true);
        (void)ok;
    } else if (entry == QLatin1String("Online Settings")) {
        // They switch the venue's online ordering for every terminal.
        const bool ok = co_await gate(s, "Settings");
        if (ok) openRoute(s, routes::kOnlineOrderSettings);
    } else if (entry == QLatin1String("Table Booking")) {
        openRoute(s, s->routes.bookings);
    } else if (entry == QLatin1String("Menu")) {
        openRoute(s, s->routes.products);
    } else if (entry == QLatin1String("Orders In Processing")) {
        openRoute(s, routes::kOnlineInProcessing);
    } else {
        // Entries are matched by exact text, case included, so a renamed drawer label ends here
        // and does nothing but log.
        Log::warning(kArea, QStringLiteral("unknown drawer entry %1").arg(entry));
    }
}

}  // namespace vorn
