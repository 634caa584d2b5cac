#pragma once
// The wait for a web checkout: the page opens in the system browser, and the order's state is asked every
// second until Razorpay reports it "paid" (true) or "attempted" (false), or the minute runs out. At the end
// of the minute one last check is made, so a payment finished in its final moments still counts.
//
//   auto st = PaymentWebViewState::create({orders, timers, openUrl}, url, orderId);
//   connect(st.get(), &PaymentWebViewState::finished, ...);   // st->result()
//   st->start();
//
// Checks do not wait for each other, but at most `maxInFlight` are under way at once (a slow back office
// is not flooded); the first answer that decides wins and the rest are dropped. Only "paid" counts as paid.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "terminals/TimerSource.h"

namespace vorn {

class RazorpayOrders;

struct WebCheckoutTiming {
    std::chrono::milliseconds check{1000};
    std::chrono::milliseconds guard{60000};
    int maxInFlight = 3;
};

class PaymentWebViewState : public QObject, public std::enable_shared_from_this<PaymentWebViewState> {
    Q_OBJECT
public:
    struct Services {
        RazorpayOrders& orders;
        TimerSource& timers;
        std::function<bool(const QString& url)> openUrl;  // the system browser; false when it did not open
    };
    using Timing = WebCheckoutTiming;
    static std::shared_ptr<PaymentWebViewState> create(Services s, QString url, std::string orderId, Timing timing = {});
    ~PaymentWebViewState() override;

    // Opens the page and starts the checks and the guard; once.
    void start();
    // The back arrow: ends with no result.
    void back();
    // The screen went away: nothing more is asked and no answer counts.
    void dispose();

    bool ended() const { return ended_; }
    // true: paid; false: not paid; nothing: left by the back arrow (or still waiting).
    std::optional<bool> result() const { return result_; }
    bool browserOpened() const { return browserOpened_; }
    int checksSent() const { return sent_; }
    const std::string& orderId() const { return orderId_; }

Q_SIGNALS:
    void finished();

private:
    PaymentWebViewState(Services s, QString url, std::string orderId, Timing timing);
    void tick();
    void guard();
    QCoro::Task<void> check(bool last);
    void finish(std::optional<bool> result);
    void stopTimers();

    Services s_;
    QString url_;
    std::string orderId_;
    Timing timing_;
    bool started_ = false;
    bool ended_ = false;
    bool lastCheck_ = false;
    bool browserOpened_ = false;
    int inFlight_ = 0;
    int sent_ = 0;
    std::optional<bool> result_;
    TimerSource::Handle tick_ = 0;
    TimerSource::Handle guard_ = 0;
};

}  // namespace vorn
