/*
 * Opens a checkout page and polls its order until an answer, the time limit or the operator ends
 * the wait. start() arms two timers: tick() re-arms itself and sends checks, while guard() stops
 * the ticking and sends the last one. Answers meet in check(), and ended_ makes the first ending
 * final, so later ones are dropped.
 */
#include "payments/PaymentWebViewState.h"

#include "core/Log.h"
#include "payments/RazorpayController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("payments");
}

std::shared_ptr<PaymentWebViewState> PaymentWebViewState::create(Services s, QString url, std::string orderId, Timing timing) {
    return std::shared_ptr<PaymentWebViewState>(new PaymentWebViewState(std::move(s), std::move(url), std::move(orderId), timing));
}

PaymentWebViewState::PaymentWebViewState(Services s, QString url, std::string orderId, Timing timing)
    : s_(std::move(s)), url_(std::move(url)), orderId_(std::move(orderId)), timing_(timing) {}

PaymentWebViewState::~PaymentWebViewState() { stopTimers(); }

void PaymentWebViewState::start() {
    if (started_ || ended_) return;
    started_ = true;
    browserOpened_ = s_.openUrl && s_.openUrl(url_);
    if (!browserOpened_)
        Log::warning(kArea, QStringLiteral("the browser did not open the checkout of order %1: the wait goes on until its end")
                                .arg(QString::fromStdString(orderId_)));
    // The timers hold weak pointers, so a pending one does not keep a discarded wait alive.
    std::weak_ptr<PaymentWebViewState> w = weak_from_this();
    guard_ = s_.timers.start(timing_.guard, [w]() {
        if (auto self = w.lock()) self->guard();
    });
    tick_ = s_.timers.start(timing_.check, [w]() {
        if (auto self = w.lock()) self->tick();
    });
}

void PaymentWebViewState::tick() {
    // This timer has fired, so its handle is cleared before anything else could cancel it.
    tick_ = 0;
    if (ended_ || lastCheck_) return;
    std::weak_ptr<PaymentWebViewState> w = weak_from_this();
    tick_ = s_.timers.start(timing_.check, [w]() {
        if (auto self = w.lock()) self->tick();
    });
    // With the default limit of 3, a tick that finds three checks unanswered sends none, but the
    // next tick is already armed.
    if (inFlight_ < timing_.maxInFlight) check(false);
}

void PaymentWebViewState::guard() {
    guard_ = 0;
    if (ended_) return;
    lastCheck_ = true;
    if (tick_) s_.timers.cancel(tick_);
    tick_ = 0;
    // Sent whatever the number in flight, since no later tick could make up for it.
    check(true);
}

QCoro::Task<void> PaymentWebViewState::check(bool last) {
    auto self = shared_from_this();
    ++inFlight_;
    ++sent_;
    RazorpayOrders& orders = s_.orders;
    std::string id = orderId_;
    std::optional<Json> answer = co_await orders.checkPayment(id);
    --inFlight_;
    if (ended_) co_return;
    // A missing or malformed answer becomes null, which matches neither status: the wait goes on,
    // unless this was the last check.
    const Json status = answer && answer->is_object() ? answer->value("status", Json()) : Json();
    if (status == "paid") {
        finish(true);
    } else if (status == "attempted") {
        finish(false);
    } else if (last) {
        Log::info(kArea, QStringLiteral("Razorpay order %1 not paid within the wait").arg(QString::fromStdString(orderId_)));
        finish(false);
    }
}

void PaymentWebViewState::back() { finish(std::nullopt); }

// Unlike back(), this ends the wait without emitting finished().
void PaymentWebViewState::dispose() {
    if (ended_) return;
    ended_ = true;
    stopTimers();
}

void PaymentWebViewState::stopTimers() {
    if (tick_) s_.timers.cancel(tick_);
    if (guard_) s_.timers.cancel(guard_);
    tick_ = guard_ = 0;
}

void PaymentWebViewState::finish(std::optional<bool> result) {
    if (ended_) return;
    // Set before the signal, so a slot that calls back in cannot end the wait twice.
    ended_ = true;
    result_ = result;
    stopTimers();
    Q_EMIT finished();
}

}  // namespace vorn
