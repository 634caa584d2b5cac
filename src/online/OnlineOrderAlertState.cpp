/*
 * Drives the alert for one pushed order. The constructor keeps the order data and starts the
 * sound; start() reads the order once to show its total. Accept, reject and view share busy_, so
 * one of them runs at a time, and each stops the sound first. The work runs in static coroutines
 * that copy what they need and reach the alert through a QPointer, or not at all, since the alert
 * may be destroyed during a wait.
 */
#include "online/OnlineOrderAlertState.h"

#include "base/Navigator.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "online/OnlineOrderActions.h"
#include "online/OnlineOrderText.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineScreenServices.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("online");

// Shared by the total and by View Order. Decoding errors are caught and returned as a failed
// Result, so the callers have one kind of failure to test.
QCoro::Task<Result<OnlineTicket>> readOrder(OnlineScreenServices* s, const Json& order) {
    online::OrderData data;
    try {
        data = online::OrderData::fromJson(order);
    } catch (const rec::DecodeError& e) {
        Log::warning(kArea, QStringLiteral("a pushed online order does not read: %1").arg(QString::fromStdString(e.reason)));
        co_return fail("the order does not read: " + e.reason, Error::Code::Decode);
    }
    std::string status = "PENDING";
    Result<OnlineTicket> t = co_await s->helper.processOnlineOrder(std::move(data), std::move(status));
    co_return t;
}
}  // namespace

OnlineOrderAlertState::OnlineOrderAlertState(OnlineScreenServices& s, Json event, int routeId, QObject* parent)
    : QObject(parent), s_(s), routeId_(routeId) {
    // A push without an object under "data" gives an empty object, so the later lookups by key
    // find nothing instead of meeting another JSON type.
    if (event.is_object() && event.contains("data") && event["data"].is_object()) order_ = event["data"];
    else order_ = Json::object();
    if (s_.playSound) s_.playSound();
}

// Stops the sound however the alert goes away, also when no button was pressed.
OnlineOrderAlertState::~OnlineOrderAlertState() { stopSound(); }

void OnlineOrderAlertState::stopSound() {
    if (s_.stopSound) s_.stopSound();
}

QString OnlineOrderAlertState::description() const { return onlinetext::alertDescription(order_); }
QString OnlineOrderAlertState::from() const { return onlinetext::alertFrom(order_); }
QString OnlineOrderAlertState::deliveryType() const { return onlinetext::alertDeliveryType(order_); }
QString OnlineOrderAlertState::totalPrice() const { return total_ ? shownMoney(*total_) : QString(); }
QString OnlineOrderAlertState::totalItems() const { return QString::number(onlinetext::alertItemCount(order_)); }
QString OnlineOrderAlertState::typeLine() const { return onlinetext::alertTypeLine(order_, s_.clock.timeZone()); }
bool OnlineOrderAlertState::platformOrder() const { return onlinetext::isPlatformOrder(order_); }

void OnlineOrderAlertState::start() { read(this, &s_, order_); }

QCoro::Task<void> OnlineOrderAlertState::read(QPointer<OnlineOrderAlertState> self, OnlineScreenServices* s, Json order) {
    Result<OnlineTicket> t = co_await readOrder(s, order);
    // An order that cannot be read leaves total_ unset and the price text empty; the alert stays
    // usable.
    if (!self || !t) co_return;
    self->total_ = onlinetext::orderTotal(t->ticket, t->orders);
    Q_EMIT self->changed();
}

void OnlineOrderAlertState::accept() {
    if (busy_) return;
    // Set before the coroutine starts, so a second press or another button does nothing meanwhile.
    // It is released where the alert stays open: an order without an id, or a rejection that was
    // not sent.
    busy_ = true;
    stopSound();
    runAccept(this, &s_, order_, routeId_);
}

QCoro::Task<void> OnlineOrderAlertState::runAccept(QPointer<OnlineOrderAlertState> self, OnlineScreenServices* s, Json order, int routeId) {
    const Json id = order.value("online_order_id", Json());
    if (!id.is_string() || id.get<std::string>().empty()) {
        // An order without its id cannot be fetched; it stays in front of staff, only the sound stops.
        if (self) {
            self->busy_ = false;
            Q_EMIT self->changed();
        }
        co_return;
    }
    // The push says what the shop claims; what is stored is the back office's copy.
    std::string orderId = id.get<std::string>();
    Acceptance a = co_await s->helper.acceptPushed(std::move(orderId), true);
    (void)a;  // acceptance tells staff of its own failures
    s->nav.close(routeId, Json(true));
}

void OnlineOrderAlertState::reject() {
    if (busy_) return;
    busy_ = true;
    stopSound();
    // The type is tested before the typed read, because reading a number or null as a string would
    // throw.
    const std::string id = order_.value("online_order_id", Json("")).is_string() ? order_.value("online_order_id", std::string()) : "";
    runReject(this, &s_, id, platformOrder(), routeId_);
}

QCoro::Task<void> OnlineOrderAlertState::runReject(QPointer<OnlineOrderAlertState> self, OnlineScreenServices* s, std::string orderId,
                                                   bool platform, int routeId) {
    const bool sent = co_await rejectOnlineOrder(s, orderId, platform);
    if (!sent) {
        // Dismissed: nothing was rejected, and the order stays in front of staff.
        if (self) {
            self->busy_ = false;
            Q_EMIT self->changed();
        }
        co_return;
    }
    s->nav.close(routeId, Json(true));
}

void OnlineOrderAlertState::viewOrder() {
    if (busy_) return;
    busy_ = true;
    stopSound();
    // The alert closes before the order is read again, so runView gets the services and a copy of
    // the order and does not refer to the alert. If the order does not read, no panel opens.
    s_.nav.close(routeId_, Json(true));
    runView(&s_, order_);
}

QCoro::Task<void> OnlineOrderAlertState::runView(OnlineScreenServices* s, Json order) {
    Result<OnlineTicket> t = co_await readOrder(s, order);
    if (!t) co_return;
    // Route arguments are JSON, which cannot carry the ticket itself; the ticket is stashed and
    // its number is passed.
    const int n = s->stash(std::move(*t));
    s->nav.open(routes::kOnlineSelectedOrder, Json{{"ticket", n}});
}

}  // namespace vorn
