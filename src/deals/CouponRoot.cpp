/*
 * Holds the JSON tables of the coupon records and decides which coupons the kiosk may list. A
 * reply goes through couponRootFromJson() into CouponData records, each with its nested Rules and
 * Result; couponsToList() then filters them with offeredFor() and either the exposed flag or
 * matchesCode().
 */
#include "deals/CouponRoot.h"

#include <QString>
#include <cmath>

namespace vorn::coupon {

const rec::Schema<Rules>& Rules::schema() {
    using T = Rules;
    static const rec::Schema<T> s("Rules", "type", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, type).json("type"),
                                      VORN_FIELD(T, APPLICABLEFOR).json("APPLICABLE_FOR"),
                                      VORN_FIELD(T, MAXORDERVALUE).json("MAX_ORDER_VALUE"),
                                      VORN_FIELD(T, MINORDERVALUE).json("MIN_ORDER_VALUE"),
                                  });
    return s;
}

const rec::Schema<Result>& Result::schema() {
    using T = Result;
    static const rec::Schema<T> s("Result", "type", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, type).json("type"),
                                      VORN_FIELD(T, DISCOUNT).json("DISCOUNT"),
                                      VORN_FIELD(T, MAXDISCOUNTVALUE).json("MAX_DISCOUNT_VALUE"),
                                  });
    return s;
}

const rec::Schema<CouponData>& CouponData::schema() {
    using T = CouponData;
    static const rec::Schema<T> s = [] {
        // This inner s is the schema under construction; it must be complete before the "reply"
        // writer can be derived from its default one.
        rec::Schema<T> s("CouponData", "id", rec::IdKind::Own,
                         {
                             VORN_FIELD(T, id).json("id"),
                             VORN_FIELD(T, name).json("name"),
                             VORN_FIELD(T, description).json("description"),
                             VORN_FIELD(T, code).json("code"),
                             VORN_FIELD(T, rules).json("rules"),
                             VORN_FIELD(T, result).json("result"),
                             VORN_FIELD(T, isExposed).json("is_exposed"),
                             VORN_FIELD(T, isDelete).json("is_delete"),
                             VORN_FIELD(T, userId).json("user_id"),
                             VORN_FIELD(T, createdAt).json("created_at"),
                             VORN_FIELD(T, updatedAt).json("updated_at"),
                             VORN_FIELD(T, isKiosk).json("is_kiosk"),
                         });
        std::vector<rec::WriteEntry<T>> reply;
        for (const auto& e : s.defaultWriter) {
            // The default writer has no "items" entry, so a null one is put in just before
            // "is_kiosk". The written order thus ends created_at, updated_at, items, is_kiosk.
            if (e.key == "is_kiosk") reply.push_back(rec::computed<T>("items", [](const T&) { return Json(nullptr); }));
            reply.push_back(rec::put<T>(e.key, s.fields[e.field].name));
        }
        s.writer("reply", std::move(reply));
        return s;
    }();
    return s;
}

bool CouponData::offeredFor(double cartTotal) const {
    // Flags are compared with exact numbers: any isKiosk other than 1 and any isDelete other than
    // 0 keep the coupon out.
    if (isKiosk != 1 || isDelete != 0) return false;
    // Amounts compared in cents.
    const long long cents = std::llround(cartTotal * 100);
    // Rounding comes first because 19.99 * 100 can land just under 1999 in a double. With a
    // minimum of 20, a total of 19.99 gives 1999 < 2000 and is refused, while 20.00 passes a
    // minimum or a maximum of 20.
    if (rules.MAXORDERVALUE != 0 && cents > rules.MAXORDERVALUE * 100) return false;
    if (rules.MINORDERVALUE != 0 && cents < rules.MINORDERVALUE * 100) return false;
    return true;
}

bool CouponData::matchesCode(const std::string& typed) const {
    // Typing " save10 " finds "SAVE10". Only the typed side is trimmed, so blanks stored in the
    // coupon's code count.
    return QString::fromStdString(typed).trimmed().toLower() == QString::fromStdString(code).toLower();
}

// Spelled vorn::Result because plain Result in this namespace is the benefit record.
vorn::Result<CouponRoot> couponRootFromJson(std::string_view text) { return rec::decodeReply<CouponRoot>(text); }

std::vector<CouponData> couponsToList(const std::vector<CouponData>& all, double cartTotal, const std::string& typed) {
    // Input of blanks alone counts as no code, so the dialog falls back to the exposed coupons. A
    // coupon that is not exposed can be reached only through its code.
    const bool noCode = QString::fromStdString(typed).trimmed().isEmpty();
    std::vector<CouponData> out;
    for (const auto& c : all)
        if (c.offeredFor(cartTotal) && (noCode ? c.isExposed == 1 : c.matchesCode(typed))) out.push_back(c);
    return out;
}

}  // namespace vorn::coupon
