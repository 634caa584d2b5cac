/*
 * Filters the coupons by a typed code and remembers the chosen one. shown_ points into coupons_,
 * so that vector must not change after construction.
 */
#include "customers/CouponChoice.h"

#include <QString>

namespace vorn {

namespace {
QString folded(const std::string& s) { return QString::fromStdString(s).trimmed().toLower(); }
}  // namespace

CouponChoice::CouponChoice(std::vector<coupon::CouponData> coupons) : coupons_(std::move(coupons)) { setCode({}); }

void CouponChoice::setCode(const std::string& text) {
    const QString wanted = folded(text);
    shown_.clear();
    for (const auto& c : coupons_) {
        // Without a code only exposed coupons are listed; a typed code must match in full,
        // ignoring case, and also finds the others.
        if (wanted.isEmpty() ? exposed(c) : QString::fromStdString(c.code).toLower() == wanted) shown_.push_back(&c);
    }
    autoSelect();
}

void CouponChoice::autoSelect() {
    // The pointer distance gives the index in the full list: a lone match on the third coupon
    // selects 2. With no match or several, the earlier choice stays.
    if (shown_.size() == 1) selected_ = static_cast<size_t>(shown_.front() - coupons_.data());
}

const coupon::CouponData* CouponChoice::tap(size_t shownIndex) {
    if (shownIndex >= shown_.size()) return nullptr;
    selected_ = static_cast<size_t>(shown_[shownIndex] - coupons_.data());
    return selected();
}

}  // namespace vorn
