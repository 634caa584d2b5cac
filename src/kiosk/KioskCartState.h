#pragma once
// The kiosk cart page's state ("My Order"): the visit's cart edited in place, the venue's kiosk coupons
// offered for it, today's surcharge, the totals, and "Proceed to Pay".
//
//   KioskCartState cart(services, menu.cart(), menu.context());
//   cart.start();            // buffer time, coupons, surcharge
//   cart.plus(0);            // the first entry's count, coupons re-checked 1 s after the last change
//   co_await cart.pay();
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "deals/CouponRoot.h"
#include "kiosk/KioskCheckout.h"
#include "kiosk/KioskLines.h"
#include "kiosk/KioskPorts.h"
#include "terminals/TimerSource.h"

namespace vorn {

class Clock;
class DatabaseController;
class SelfkioskController;

class KioskCartState {
public:
    struct Services {
        KioskCheckout::Services checkout;
        SelfkioskController& kiosk;
        TimerSource& timers;
        // The order buffer time in minutes (the kiosk helper's cached value or its fallbacks).
        std::function<QCoro::Task<int64_t>()> bufferTime;
        // Today's automatic surcharge in percent, 0 when none.
        std::function<double()> surcharge;
    };
    static constexpr std::chrono::milliseconds kCouponRecheck{1000};

    // One entry of the list: a plain line, or the lines of one combo in cart order.
    struct Entry {
        std::optional<std::string> comboKey;
        std::vector<size_t> lines;  // positions in the cart
    };

    KioskCartState(Services s, KioskCart& cart, KioskContext context);
    ~KioskCartState();
    KioskCartState(const KioskCartState&) = delete;
    KioskCartState& operator=(const KioskCartState&) = delete;

    void start();
    // Today's automatic surcharge of the venue, in percent: the first whose days hold today, else 0.
    static double todaysSurcharge(DatabaseController& data, const Clock& clock);

    double getCartTotal(bool withDiscount = true) const;
    std::vector<Entry> entries() const;
    // A combo entry's name and combined price.
    std::string comboName(const Entry& e) const;
    double comboPrice(const Entry& e) const;

    // --- coupons ---
    QCoro::Task<void> getCoupons();
    void filterCoupons();
    QCoro::Task<void> selectCoupon(bool applied);
    // The coupon re-check 1 s after the last change, one for a burst of changes.
    void couponBounce();
    // "Coupon Code ? ".
    QCoro::Task<void> couponCodeLink();

    // --- entries, by position in entries() ---
    void plus(size_t entry);
    void minus(size_t entry);
    QCoro::Task<void> change(size_t entry);
    void deleteCombo(size_t entry);
    QCoro::Task<void> changeCombo(size_t entry);

    // "Proceed to Pay": enabled for a cart with lines while no payment runs.
    bool canPay() const { return !cart_.lines.empty() && !paying_; }
    bool paying() const { return paying_; }
    QCoro::Task<void> pay();
    // The last run's outcome (none before any run reached a payment choice).
    std::optional<KioskCheckout::Outcome> lastOutcome() const { return lastOutcome_; }

    const KioskContext& context() const { return context_; }
    KioskCart& cart() { return cart_; }
    bool suggestionsShown() const { return suggestionsShown_; }
    bool couponApplied() const { return couponApplied_; }
    const std::vector<coupon::CouponData>& offeredCoupons() const { return offeredCoupons_; }
    const std::optional<coupon::CouponData>& selectedCoupon() const { return selectedCoupon_; }
    std::optional<int64_t> bufferMinutes() const { return bufferMinutes_; }
    double surchargePercent() const { return surchargePercent_; }
    bool couponRecheckPending() const { return couponTimer_ != 0; }
    // For the page's bottom line: "* 10 % Surcharge Applied ", empty without a surcharge.
    std::string surchargeLine() const;

    std::function<void()> repaint;

private:
    void changed();
    std::optional<size_t> entryOf(const std::string& comboKey) const;
    QCoro::Task<void> fetchBuffer();

    Services s_;
    KioskCart& cart_;
    KioskContext context_;
    bool suggestionsShown_ = false;
    bool couponApplied_ = false;
    std::vector<coupon::CouponData> offeredCoupons_;
    std::optional<coupon::CouponData> selectedCoupon_;
    std::vector<coupon::CouponData> allCoupons_;
    TimerSource::Handle couponTimer_ = 0;
    std::optional<int64_t> bufferMinutes_;
    double surchargePercent_ = 0;
    bool paying_ = false;
    std::optional<KioskCheckout::Outcome> lastOutcome_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn
