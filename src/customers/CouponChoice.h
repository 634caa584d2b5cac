#pragma once
#include <optional>
#include <string>
#include <vector>

#include "deals/CouponRoot.h"

namespace vorn {

// The coupon dialog's state: the coupons shown (the exposed ones, or the one whose full code was typed)
// and the one chosen. A hidden coupon's code is matched here, on this terminal, and is never shown or
// logged: the list shows a coupon's name and description only.
class CouponChoice {
public:
    explicit CouponChoice(std::vector<coupon::CouponData> coupons);

    void setCode(const std::string& text);
    const std::vector<const coupon::CouponData*>& shown() const { return shown_; }
    const coupon::CouponData* selected() const { return selected_ ? &coupons_[*selected_] : nullptr; }
    // A tap on a shown card: that coupon is chosen.
    const coupon::CouponData* tap(size_t shownIndex);
    bool placeholder() const { return shown_.empty(); }
    static bool exposed(const coupon::CouponData& c) { return c.isExposed == 1; }

private:
    void autoSelect();
    std::vector<coupon::CouponData> coupons_;
    std::vector<const coupon::CouponData*> shown_;
    std::optional<size_t> selected_;
};

}  // namespace vorn
