/*
 * Follows coupons from the server's reply to the list that is offered: strict decoding into typed
 * coupons, the choice of those that fit the cart, and the fetch that joins request and decoding.
 * The decoding and offering tests need no network, while the request tests talk to a simulated
 * back office. A reply is taken whole or not at all, so one bad coupon leaves the fetch without a
 * result.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include "BackofficeSim.h"
#include "DealFixtures.h"
#include "deals/CouponClient.h"
#include "support/TestSupport.h"

namespace vorn {
namespace {

using coupon::CouponData;
using test::simFixture;

Json couponReply(const Json& coupons) { return Json{{"data", coupons}, {"status", true}}; }

// Each case changes one member of the first coupon and decodes the whole reply. Numbers are
// checked by kind: DISCOUNT takes 10 but not "10", and MAX_ORDER_VALUE refuses 10.5. Of the
// members tried, items alone may be left out.
TEST(CouponDecode, EveryMemberIsRequired) {
    struct Case {
        const char* where;  // "" the coupon, "rules" or "result"
        const char* key;
        std::optional<Json> value;  // nullopt: removed
        bool ok;
    } cases[] = {
        {"", "is_kiosk", std::nullopt, false},
        {"rules", "MIN_ORDER_VALUE", Json(nullptr), false},
        {"rules", "MAX_ORDER_VALUE", Json(10.5), false},
        {"rules", "APPLICABLE_FOR", Json(1), false},
        {"result", "DISCOUNT", Json("10"), false},
        {"result", "DISCOUNT", Json(10), true},
        {"result", "MAX_DISCOUNT_VALUE", Json(3), true},
        {"result", "type", std::nullopt, false},
        {"", "rules", Json("none"), false},
        {"", "result", std::nullopt, false},
        {"", "items", Json::array({1, 2}), true},
        {"", "items", std::nullopt, true},
        {"", "code", Json(10), false},
        {"", "created_at", Json(nullptr), false},
    };
    for (const auto& c : cases) {
        Json coupons = simFixture("get_coupons_kiosk");
        // An empty where ends at its first character, which selects the coupon itself rather than
        // one of its nested objects.
        Json& target = *c.where ? coupons[0][c.where] : coupons[0];
        if (c.value) target[c.key] = *c.value;
        else target.erase(c.key);
        auto root = coupon::couponRootFromJson(couponReply(coupons).dump());
        EXPECT_EQ(root.ok(), c.ok) << c.where << " " << c.key;
        if (root) {
            EXPECT_EQ(root->data.size(), 2u);
        }
    }
    for (const char* text : {"", "[]", R"({"data": []})", R"({"status": true})", R"({"data": [1], "status": true})"})
        EXPECT_FALSE(coupon::couponRootFromJson(text)) << text;
}

TEST(CouponDecode, ValuesAndJsonForm) {
    Json coupons = simFixture("get_coupons_kiosk");
    coupons[0]["items"] = Json::array({{{"id", 1}}});
    auto root = coupon::couponRootFromJson(couponReply(coupons).dump());
    ASSERT_TRUE(root);
    const CouponData& c = root->data[0];
    EXPECT_EQ(c.result.DISCOUNT, 10.0);  // given as 10
    EXPECT_EQ(c.rules.MINORDERVALUE, 20);
    EXPECT_FALSE(c.items);
    Json out = root->toJson();
    EXPECT_EQ(out.begin().key(), "data");
    std::vector<std::string> keys;
    for (auto it = out["data"][0].begin(); it != out["data"][0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "description", "code", "rules", "result", "is_exposed", "is_delete", "user_id",
                                              "created_at", "updated_at", "items", "is_kiosk"}));
    EXPECT_TRUE(out["data"][0]["items"].is_null());
    EXPECT_TRUE(out["data"][0]["result"]["DISCOUNT"].is_number_float());
    EXPECT_EQ(out["data"][0]["rules"].dump(), coupons[0]["rules"].dump());
    // Compared with the written form and not with the input, because the content of items is
    // dropped on reading and comes back as null.
    EXPECT_EQ(coupon::couponRootFromJson(out.dump())->toJson(), out);
}

CouponData couponWith(int64_t min, int64_t max, int64_t kiosk = 1, int64_t del = 0) {
    CouponData c;
    c.code = "Save10";
    c.rules.MINORDERVALUE = min;
    c.rules.MAXORDERVALUE = max;
    c.isKiosk = kiosk;
    c.isDelete = del;
    return c;
}

// At a cart of 50 the range 50..50 still fits, so both bounds are inclusive, and a maximum of 0
// means no upper limit, as 20..0 shows. The kiosk flag must be set and the delete flag clear
// whatever the range.
TEST(CouponOffer, BoundsAtACartOfFifty) {
    struct Case {
        int64_t min, max;
        int64_t kiosk, del;
        bool offered;
    } cases[] = {
        {0, 0, 1, 0, true},   {20, 0, 1, 0, true},  {60, 0, 1, 0, false}, {0, 40, 1, 0, false},
        {20, 50, 1, 0, true}, {50, 50, 1, 0, true}, {0, 0, 0, 0, false},  {0, 0, 1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(couponWith(c.min, c.max, c.kiosk, c.del).offeredFor(50.0), c.offered)
            << c.min << ".." << c.max << " kiosk " << c.kiosk << " deleted " << c.del;
    // The sum of 50.014 rounds to 50.01, one cent over the maximum.
    EXPECT_FALSE(couponWith(0, 50).offeredFor(50.004 + 0.01));
    EXPECT_TRUE(couponWith(50, 0).offeredFor(49.999));  // rounds to 50.00
}

// Blank input lists the exposed coupons. Typed text is trimmed and compared with the whole code
// regardless of case, so "welcome" does not find WELCOME10. Typing can reach a coupon that is not
// exposed, but BIG stays out either way, as its minimum of 60 is above the cart.
TEST(CouponOffer, DialogListsExposedOnesOrTheTypedCode) {
    std::vector<CouponData> all = {couponWith(0, 0), couponWith(0, 0), couponWith(60, 0)};
    all[0].code = "WELCOME10", all[0].isExposed = 1;
    all[1].code = "Friends15", all[1].isExposed = 0;
    all[2].code = "BIG", all[2].isExposed = 1;
    struct Case {
        std::string typed;
        std::vector<std::string> codes;
    } cases[] = {
        {"", {"WELCOME10"}}, {"   ", {"WELCOME10"}}, {"friends15", {"Friends15"}}, {"  FRIENDS15 ", {"Friends15"}}, {"welcome", {}},
        {"BIG", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> codes;
        for (const auto& coupon : coupon::couponsToList(all, 50.0, c.typed)) codes.push_back(coupon.code);
        EXPECT_EQ(codes, c.codes) << "typed '" << c.typed << "'";
    }
}

class CouponRequest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free one; a result of 0 would mean that listening failed.
    void SetUp() override { ASSERT_NE(sim.listen(0), 0); }
    // waitFor runs the event loop until the coroutine ends, so the local f outlives the request
    // that uses it.
    std::optional<coupon::CouponRoot> fetch(int timeoutMs = 5000) {
        auto f = deals::httpFetch(nam, QUrl(sim.baseUrl() + QStringLiteral("/api/")), timeoutMs);
        return QCoro::waitFor(deals::getCoupons(f));
    }
    sim::BackofficeSim sim;
    QNetworkAccessManager nam;
};

TEST_F(CouponRequest, FetchesTheCurrentListWithoutQuery) {
    auto root = fetch();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->data.size(), 2u);
    EXPECT_EQ(root->data[0].code, "WELCOME10");
    auto reqs = sim.requestsTo(QStringLiteral("/api/get_coupons_kiosk"));
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_TRUE(reqs[0].query.isEmpty());
}

TEST_F(CouponRequest, AnyFailureGivesNoCoupons) {
    struct Case {
        const char* name;
        sim::BackofficeSim::Reply reply;
    } cases[] = {
        {"server error", sim::BackofficeSim::Reply::json(Json{{"status", false}}, 500)},
        {"not JSON", sim::BackofficeSim::Reply{200, "<html>", "text/html", 0}},
        {"bad coupon", sim::BackofficeSim::Reply::json(couponReply(Json::array({{{"id", 1}}})))},
        {"no answer", sim::BackofficeSim::Reply{200, "", "application/json", -1}},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so the message has to come from this fetch.
        test::LogCapture log;
        sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_coupons_kiosk"),
               [r = c.reply](const sim::BackofficeSim::Request&) { return r; });
        // The short limit ends the case without an answer sooner than the default five seconds
        // would.
        EXPECT_FALSE(fetch(300)) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("coupons not"))) << c.name;
    }
}

}  // namespace
}  // namespace vorn
