/*
 * Checks discounts, void reasons and wallet points, the response roots that wrap lists of them,
 * and their storage. The records differ in strictness: a void reason needs every member, a
 * discount may lack its meta data, and a wallet point needs nothing but its id. Record decoding
 * throws on bad input, while the root functions return a result that is asked with ok(). The last
 * test stores decoded records of the three types in one temporary store and checks lookup,
 * replacement and the filters for undeleted records.
 */
#include <gtest/gtest.h>

#include "VenueTestSupport.h"
#include "venue/DiscountObject.h"
#include "venue/VoidReasonObject.h"
#include "venue/WalletPoint.h"

namespace vorn {
namespace {

using test::absent;
using test::with;

Json discount() {
    return Json::parse(R"({"id": 1, "user_id": 3, "discount_name": "Staff", "is_delete": 0, "percentage": 1,
        "value": 10, "created_at": "c", "updated_at": "u", "meta_data": {"type": "product", "products": [12, 15]}})");
}
Json voidReason() {
    return Json::parse(R"({"id": 2, "user_id": 3, "name": "Wrong item", "is_delete": 0, "created_at": "c",
        "updated_at": "u"})");
}

// percentage is a number that works as a switch: with 1 the discount counts as a percentage, with
// 0 it does not. meta_data is kept as compact JSON text and written back as an object.
TEST(DiscountObjectJson, ValuesAndScope) {
    DiscountObject d = DiscountObject::fromJson(discount());
    EXPECT_EQ(d.percentage, 1.0);
    EXPECT_EQ(d.value, 10.0);
    EXPECT_TRUE(d.isPercentage());
    EXPECT_FALSE(DiscountObject::fromJson(with(discount(), {{"percentage", 0}})).isPercentage());
    EXPECT_EQ(d.meta_data, R"({"type":"product","products":[12,15]})");
    Json out = d.toJson();
    EXPECT_EQ(test::keysOf(out), test::keysOf(discount()));
    EXPECT_EQ(out["meta_data"], discount()["meta_data"]);
    // The value 10 is held as a floating-point number and so is written as 10.0. The text is
    // compared because Json treats 10 and 10.0 as equal.
    EXPECT_EQ(out["value"].dump(), "10.0");

    // Absent and null both become empty text, and empty text is written as {}. A discount without
    // meta data therefore does not leave in the form in which it arrived.
    for (const Json& none : {absent(), Json(nullptr)}) {
        DiscountObject plain = DiscountObject::fromJson(with(discount(), {{"meta_data", none}}));
        EXPECT_EQ(plain.meta_data, "");
        EXPECT_EQ(plain.toJson()["meta_data"], Json::object());
    }
    // "is_delete" must be a whole number, so 0.5 fails, and "value" must be a number, so neither
    // null nor the text "10" will do.
    for (const auto& [k, v] : std::vector<std::pair<std::string, Json>>{{"percentage", absent()},
                                                                        {"value", nullptr},
                                                                        {"value", "10"},
                                                                        {"discount_name", absent()},
                                                                        {"is_delete", 0.5},
                                                                        {"created_at", absent()}})
        EXPECT_THROW(DiscountObject::fromJson(with(discount(), {{k, v}})), rec::DecodeError) << k;
}

// Each member is spoiled twice: once removed, once replaced by an array, a type that no field of
// this record accepts. The keys come from the fixture, so a member added there is tested without
// touching the loop.
TEST(VoidReasonObjectJson, EveryMemberRequired) {
    EXPECT_EQ(VoidReasonObject::fromJson(voidReason()).toJson(), voidReason());
    // items() merely refers to the object, so it needs a named value that outlives the loop.
    const Json full = voidReason();
    for (const auto& [k, v] : full.items()) {
        EXPECT_THROW(VoidReasonObject::fromJson(with(voidReason(), {{k, absent()}})), rec::DecodeError) << k;
        EXPECT_THROW(VoidReasonObject::fromJson(with(voidReason(), {{k, Json::array()}})), rec::DecodeError) << k;
    }
}

TEST(ReferenceListRoots, AllThreeMembersRequired) {
    Json root = {{"status", true}, {"data", Json::array({discount()})}, {"lastUpdatedTime", "1"}};
    EXPECT_TRUE(discountResponseRootFromJson(root.dump()).ok());
    for (const char* k : {"status", "data", "lastUpdatedTime"})
        EXPECT_FALSE(discountResponseRootFromJson(with(root, {{k, absent()}}).dump()).ok()) << k;
    // One discount without "value" fails the whole list, although the other entry is good; no
    // partial list is handed out.
    EXPECT_FALSE(
        discountResponseRootFromJson(with(root, {{"data", Json::array({discount(), with(discount(), {{"value", absent()}})})}}).dump())
            .ok());

    Json reasons = {{"status", true}, {"data", Json::array({voidReason()})}, {"lastUpdatedTime", "1"}};
    auto r = voidReasonResponseRootFromJson(reasons.dump());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->toJson(), reasons);
    EXPECT_FALSE(voidReasonResponseRootFromJson(with(reasons, {{"lastUpdatedTime", nullptr}}).dump()).ok());
}

// A member that was missing is still written, as null, so a record read from an id alone has the
// full set of eight keys.
TEST(WalletPointJson, OptionalEverywhereButId) {
    WalletPoint bare = WalletPoint::fromJson({{"id", 5}});
    Json out = bare.toJson();
    EXPECT_EQ(test::keysOf(out), (std::vector<std::string>{"id", "restaurant_id", "ratio_points", "order_type", "maximum_consumable_points",
                                                           "is_delete", "created_at", "updated_at"}));
    // Starts at the second member, because "id" comes first and is the one with a value.
    for (auto it = std::next(out.begin()); it != out.end(); ++it) EXPECT_TRUE(it->is_null()) << it.key();
    // Optional means that a member may be missing, not that it may have another type.
    for (const auto& [k, v] :
         std::vector<std::pair<std::string, Json>>{{"id", nullptr}, {"ratio_points", "10"}, {"order_type", 1}, {"is_delete", 1.5}})
        EXPECT_THROW(WalletPoint::fromJson(with(Json{{"id", 5}}, {{k, v}})), rec::DecodeError) << k;

    // This root can do without its members. Missing data and an empty list stay distinct: the
    // first has no value and its key is left out on writing, the second is written as [].
    auto none = walletPointsResponseRootFromJson(R"({"status": true, "lastUpdatedTime": "3"})");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->data);
    EXPECT_FALSE(none->toJson().contains("data"));
    auto empty = walletPointsResponseRootFromJson(R"({"data": []})");
    ASSERT_TRUE(empty.ok());
    ASSERT_TRUE(empty->data);
    EXPECT_EQ(empty->toJson()["data"], Json::array());
    EXPECT_FALSE(walletPointsResponseRootFromJson(R"({"data": [{"id": 1}, {"id": 2, "ratio_points": "x"}]})").ok());
}

class ReferenceListStore : public ::testing::Test {
protected:
    test::TempStore<DiscountObject, VoidReasonObject, WalletPoint> ts;
    store::Store& db() { return *ts.db; }
};

TEST_F(ReferenceListStore, RoundTripsReplaceAndLiveLists) {
    std::vector<DiscountObject> ds = {DiscountObject::fromJson(discount()),
                                      DiscountObject::fromJson(with(discount(), {{"id", 2}, {"is_delete", 1}, {"meta_data", absent()}}))};
    ASSERT_TRUE(db().putAll(ds).ok());
    EXPECT_EQ(db().get<DiscountObject>(1), ds[0]);
    EXPECT_EQ(db().get<DiscountObject>(2)->meta_data, "");
    auto live = db().query<DiscountObject>().where(DiscountObjectQueryFilter::isDeleteEqualTo()).findAll();
    EXPECT_EQ(test::idsOf(live, &DiscountObject::id), std::vector<int64_t>{1});

    std::vector<VoidReasonObject> vs = {VoidReasonObject::fromJson(voidReason()),
                                        VoidReasonObject::fromJson(with(voidReason(), {{"id", 3}, {"is_delete", 1}}))};
    ASSERT_TRUE(db().putAll(vs).ok());
    auto listed = db().query<VoidReasonObject>().where(VoidReasonObjectQueryFilter::isDeleteEqualTo()).findAll();
    EXPECT_EQ(test::idsOf(listed, &VoidReasonObject::id), std::vector<int64_t>{2});
    // The filter hides reason 3, but lookup by id still finds it, so records that refer to a
    // deleted reason can be resolved.
    EXPECT_TRUE(db().get<VoidReasonObject>(3));

    std::vector<WalletPoint> ws = {WalletPoint::fromJson({{"id", 5}}),
                                   WalletPoint::fromJson({{"id", 6}, {"ratio_points", 10}, {"order_type", "dining"}})};
    ASSERT_TRUE(db().putAll(ws).ok());
    EXPECT_EQ(db().get<WalletPoint>(5), ws[0]);
    std::vector<WalletPoint> again = {WalletPoint::fromJson({{"id", 5}, {"ratio_points", 20}})};
    ASSERT_TRUE(db().putAll(again).ok());
    // Storing id 5 again replaces its row, so 5 and 6 remain, and ratioPoints goes from no value
    // to 20.
    EXPECT_EQ(db().query<WalletPoint>().count(), 2);
    EXPECT_EQ(db().get<WalletPoint>(5)->ratioPoints, 20);
}

}  // namespace
}  // namespace vorn
