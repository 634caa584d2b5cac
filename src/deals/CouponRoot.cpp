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
    static rec::Schema<T> s("CouponData", "id", rec::IdKind::Own,
                            {
                                VORN_FIELD(T, id).json("id"),
                                VORN_FIELD(T, name).json("name"),
                                VORN_FIELD(T, description).json("description"),
                                VORN_FIELD(T, code).json("code"),
                                VORN_FIELD(T, isExposed).json("is_exposed"),
                                VORN_FIELD(T, isDelete).json("is_delete"),
                                VORN_FIELD(T, userId).json("user_id"),
                                VORN_FIELD(T, createdAt).json("created_at"),
                                VORN_FIELD(T, updatedAt).json("updated_at"),
                                VORN_FIELD(T, isKiosk).json("is_kiosk"),
                            });
    static bool withWriter = [] {
        // The reply's member order, with the nested records in their places.
        s.writer("reply", {
                              rec::put<T>("id", "id"),
                              rec::put<T>("name", "name"),
                              rec::put<T>("description", "description"),
                              rec::put<T>("code", "code"),
                              rec::computed<T>("rules", [](const T& c) { return c.rules.toJson(); }),
                              rec::computed<T>("result", [](const T& c) { return c.result.toJson(); }),
                              rec::put<T>("is_exposed", "isExposed"),
                              rec::put<T>("is_delete", "isDelete"),
                              rec::put<T>("user_id", "userId"),
                              rec::put<T>("created_at", "createdAt"),
                              rec::put<T>("updated_at", "updatedAt"),
                              rec::computed<T>("items", [](const T&) { return Json(nullptr); }),
                              rec::put<T>("is_kiosk", "isKiosk"),
                          });
        return true;
    }();
    (void)withWriter;
    return s;
}

namespace {
const Json& nestedObject(const Json& j, const char* key, const CouponData& c) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object())
        throw rec::DecodeError("CouponData", std::to_string(c.id),
                               std::string("\"") + key + "\": expected an object, got " +
                                   (it == j.end() ? std::string("nothing") : rec::jsonTypeName(*it)));
    return *it;
}
}  // namespace

CouponData CouponData::fromJson(const Json& j) {
    CouponData c = rec::fromJson<CouponData>(j);
    c.rules = Rules::fromJson(nestedObject(j, "rules", c));
    c.result = Result::fromJson(nestedObject(j, "result", c));
    c.items.reset();
    return c;
}

Json CouponData::toJson() const { return rec::toJsonAs(*this, "reply"); }

bool CouponData::offeredFor(double cartTotal) const {
    if (isKiosk != 1 || isDelete != 0) return false;
    // Amounts compared in cents.
    const long long cents = std::llround(cartTotal * 100);
    if (rules.MAXORDERVALUE != 0 && cents > rules.MAXORDERVALUE * 100) return false;
    if (rules.MINORDERVALUE != 0 && cents < rules.MINORDERVALUE * 100) return false;
    return true;
}

bool CouponData::matchesCode(const std::string& typed) const {
    return QString::fromStdString(typed).trimmed().toLower() == QString::fromStdString(code).toLower();
}

CouponRoot CouponRoot::fromJson(const Json& j) {
    if (!j.is_object()) throw rec::DecodeError("CouponRoot", "", "expected an object, got " + rec::jsonTypeName(j));
    CouponRoot root;
    auto d = j.find("data");
    if (d == j.end() || !d->is_array())
        throw rec::DecodeError("CouponRoot", "", "\"data\": expected a list");
    for (const auto& e : *d) root.data.push_back(CouponData::fromJson(e));
    auto st = j.find("status");
    if (st == j.end() || !st->is_boolean()) throw rec::DecodeError("CouponRoot", "", "\"status\": expected boolean");
    root.status = st->get<bool>();
    return root;
}

Json CouponRoot::toJson() const {
    Json arr = Json::array();
    for (const auto& c : data) arr.push_back(c.toJson());
    return Json{{"data", std::move(arr)}, {"status", status}};
}

vorn::Result<CouponRoot> couponRootFromJson(std::string_view text) {
    auto parsed = rec::parseJson(text);
    if (!parsed) return parsed.error();
    try {
        return CouponRoot::fromJson(*parsed);
    } catch (const rec::DecodeError& e) {
        return rec::logDecodeFailure(e);
    }
}

std::vector<CouponData> couponsToList(const std::vector<CouponData>& all, double cartTotal, const std::string& typed) {
    const bool noCode = QString::fromStdString(typed).trimmed().isEmpty();
    std::vector<CouponData> out;
    for (const auto& c : all)
        if (c.offeredFor(cartTotal) && (noCode ? c.isExposed == 1 : c.matchesCode(typed))) out.push_back(c);
    return out;
}

}  // namespace vorn::coupon
