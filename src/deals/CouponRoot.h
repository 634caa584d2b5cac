#pragma once
#include <optional>
#include <string>
#include <vector>

#include "record/Codec.h"

// The kiosk's coupons: fetched from the back office whenever the kiosk cart opens, kept in memory only.
// Their own namespace, since the benefit record is called Result.
namespace vorn::coupon {

// When a coupon may be used: cart totals in whole currency units; 0 sets no bound.
struct Rules {
    std::string type;
    std::string APPLICABLEFOR;
    int64_t MAXORDERVALUE = 0;
    int64_t MINORDERVALUE = 0;

    static const rec::Schema<Rules>& schema();
    VORN_COPY_WITH(Rules)
    static Rules fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<Rules>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// What a coupon gives: `DISCOUNT` percent off the cart total, uncapped.
struct Result {
    std::string type;
    double DISCOUNT = 0;
    double MAXDISCOUNTVALUE = 0;

    static const rec::Schema<Result>& schema();
    VORN_COPY_WITH(Result)
    static Result fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<Result>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

struct CouponData {
    int64_t id = 0;
    std::string name;
    std::string description;
    std::string code;
    Rules rules;
    Result result;
    int64_t isExposed = 0;  // 1: listed before any code is typed
    int64_t isDelete = 0;
    int64_t userId = 0;
    std::string createdAt;
    std::string updatedAt;
    std::optional<Json> items;  // never read: always null
    int64_t isKiosk = 0;

    static const rec::Schema<CouponData>& schema();
    VORN_COPY_WITH(CouponData)
    // Throws rec::DecodeError.
    static CouponData fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<CouponData>(j, ctx); }
    // The reply's member order, "items" always null.
    Json toJson() const { return rec::toJsonAs(*this, "reply"); }

    // Offered at the kiosk for this cart total (both bounds inclusive).
    bool offeredFor(double cartTotal) const;
    // The typed code names this coupon: blanks at both ends cut, letter case ignored.
    bool matchesCode(const std::string& typed) const;
};

// The coupon reply {"data": [...], "status": bool}: no time, and the status written after the list.
inline constexpr rec::EnvelopeRules kCouponReply{.lastUpdated = rec::TimeRule::None, .statusAfterData = true};
using CouponRoot = rec::Envelope<std::vector<CouponData>, kCouponReply>;

vorn::Result<CouponRoot> couponRootFromJson(std::string_view text);

// The coupons the kiosk's coupon dialog lists: with no code typed the exposed ones, else those of that code;
// either way only those offered for the cart total, in reply order.
std::vector<CouponData> couponsToList(const std::vector<CouponData>& all, double cartTotal, const std::string& typed);

}  // namespace vorn::coupon
