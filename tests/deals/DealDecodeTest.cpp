/*
 * Pins down how the downloads for combos, promotions and surcharges turn from JSON text into typed
 * records and back. A table of decoders keyed by download path lets the first tests run the same
 * checks over the different kinds: demo data, one altered member, and altered roots. The later
 * tests go through single kinds and look at defaults, nulls, key order, dates and flags. They
 * share no state; each takes a fresh copy of the demo records and alters that, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>
#include <map>

#include "DealFixtures.h"
#include "deals/ComboCategoryObject.h"
#include "deals/ComboProductMappingObject.h"
#include "support/TestSupport.h"

namespace vorn {
namespace {

using test::reply;
using test::simFixture;

// Each kind's top-level decoder, by its download path; answers whether the reply decodes.
const std::map<std::string, std::function<bool(std::string_view)>>& decoders() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the callers.
    static const std::map<std::string, std::function<bool(std::string_view)>> d = {
        {"get_combos", [](std::string_view t) { return combosFromJson(t).ok(); }},
        {"combogroups_get_app", [](std::string_view t) { return comboGroupFromJson(t).ok(); }},
        {"combogroup_product_mapping_get_app", [](std::string_view t) { return comboGroupProductsFromJson(t).ok(); }},
        {"get_combo_cat_app", [](std::string_view t) { return comboCategoryFromJson(t).ok(); }},
        {"product_combo_mapping_app", [](std::string_view t) { return productsComboFromJson(t).ok(); }},
        {"get_combo_prod_map", [](std::string_view t) { return comboProductMappingFromJson(t).ok(); }},
        {"get_promotion_app", [](std::string_view t) { return promotionsFromJson(t).ok(); }},
        {"get_promotion_rules_app", [](std::string_view t) { return promotionRulesFromJson(t).ok(); }},
        {"down-sync-customer-promotion", [](std::string_view t) { return customerPromotionsDownSyncFromJson(t).ok(); }},
        {"get_surcharge_mobile", [](std::string_view t) { return surchargeFromJson(t).ok(); }},
    };
    return d;
}

TEST(DealDecode, EveryDemoDownloadDecodes) {
    for (const auto& [path, decode] : decoders()) {
        Json records = simFixture(QString::fromStdString(path));
        // An empty list would decode without testing a single record, so the demo data must hold
        // some.
        EXPECT_FALSE(records.empty()) << path;
        EXPECT_TRUE(decode(reply(records))) << path;
    }
}

// One member of a valid demo record changed (or removed), inside a batch with a second, valid record:
// a bad record fails the whole batch.
TEST(DealDecode, MemberRulesPerKind) {
    const std::optional<Json> absent;
    // The kinds differ even for the same key. extra_price may be null but not 2.5 in
    // get_combo_prod_map, while combogroup_product_mapping_get_app takes a number and refuses
    // null. Whole-number members refuse 1.0, as min and id show, yet combo_price accepts 12
    // without a fraction. Some dates are parsed on reading and refuse words such as "last
    // tuesday". The image value "null" is a text of four letters, not a JSON null.
    struct Case {
        const char* path;
        const char* key;
        std::optional<Json> value;  // nullopt: key removed
        bool ok;
    } cases[] = {
        {"get_combos", "combo_price", Json(12), true},
        {"get_combos", "combo_price", Json("12"), false},
        {"get_combos", "combo_cat_id", absent, true},
        {"get_combos", "created_at", absent, true},
        {"get_combos", "image", Json("null"), true},
        {"get_combos", "updated_at", absent, false},
        {"get_combos", "description", absent, false},
        {"get_combos", "combo_name", Json(5), false},
        {"get_combos", "is_active", Json(nullptr), false},
        {"combogroups_get_app", "min", Json(1.0), false},
        {"combogroups_get_app", "min", Json(0), true},
        {"combogroups_get_app", "created_at", Json("last tuesday"), false},
        {"combogroups_get_app", "updated_at", Json(nullptr), true},
        {"combogroups_get_app", "group_name", absent, false},
        {"combogroup_product_mapping_get_app", "extra_price", Json(2), true},
        {"combogroup_product_mapping_get_app", "extra_price", Json(nullptr), false},
        {"combogroup_product_mapping_get_app", "extra_price", Json("2"), false},
        {"combogroup_product_mapping_get_app", "created_at", Json(5), false},
        {"combogroup_product_mapping_get_app", "created_at", absent, true},
        {"combogroup_product_mapping_get_app", "is_default", Json(2), true},
        {"get_combo_cat_app", "image", Json(5), false},
        {"get_combo_cat_app", "position", Json("1"), false},
        {"get_combo_cat_app", "is_active", absent, true},
        {"get_combo_cat_app", "created_at", Json("soon"), false},
        {"get_combo_cat_app", "cat_name", absent, false},
        {"product_combo_mapping_app", "product_id", Json("121"), false},
        {"product_combo_mapping_app", "combo_id", Json(1.5), false},
        {"product_combo_mapping_app", "created_at", Json(5), false},
        {"product_combo_mapping_app", "id", absent, true},
        {"product_combo_mapping_app", "is_delete", Json(nullptr), true},
        {"get_combo_prod_map", "created_at", absent, false},
        {"get_combo_prod_map", "created_at", Json(nullptr), false},
        {"get_combo_prod_map", "extra_price", Json(2.5), false},
        {"get_combo_prod_map", "extra_price", Json(nullptr), true},
        {"get_combo_prod_map", "min", Json("1"), false},
        {"get_promotion_app", "startdate", Json("not a date"), false},
        {"get_promotion_app", "startdate", absent, false},
        {"get_promotion_app", "enddate", Json(1767225600000), false},
        {"get_promotion_app", "description", absent, true},
        {"get_promotion_app", "promo_type", absent, false},
        {"get_promotion_app", "rule_clause", absent, false},
        {"get_promotion_app", "rule_clause", Json("ten percent"), true},
        {"get_promotion_app", "id", Json(1.0), false},
        {"get_promotion_app", "is_inactive", Json(0.0), false},
        {"get_promotion_rules_app", "product_id", Json("5"), false},
        {"get_promotion_rules_app", "product_ids", Json(5), false},
        {"get_promotion_rules_app", "quantity", Json(1.5), false},
        {"get_promotion_rules_app", "product_id", absent, true},
        {"get_promotion_rules_app", "enddate", Json("never"), false},
        {"get_promotion_rules_app", "startdate", Json(nullptr), false},
        {"down-sync-customer-promotion", "rule_count", Json(1.5), false},
        {"down-sync-customer-promotion", "rule_set", Json(5), false},
        {"down-sync-customer-promotion", "name", Json(3), false},
        {"down-sync-customer-promotion", "expirydate", Json("next year"), false},
        {"down-sync-customer-promotion", "expirydate", Json("2020-01-31"), true},
        {"down-sync-customer-promotion", "expirydate", absent, true},
        {"down-sync-customer-promotion", "enabled", Json("1"), true},
        {"down-sync-customer-promotion", "id", Json("1"), false},
        {"get_surcharge_mobile", "value", Json(12.5), false},
        {"get_surcharge_mobile", "value", absent, true},
        {"get_surcharge_mobile", "label", Json(5), false},
        {"get_surcharge_mobile", "id", Json("1"), false},
        {"get_surcharge_mobile", "is_delete", absent, true},
    };
    for (const auto& c : cases) {
        // Loaded again for each case, so an earlier alteration cannot cause a later failure.
        Json records = simFixture(c.path);
        ASSERT_GE(records.size(), 1u) << c.path;
        Json& first = records[0];
        if (c.value) first[c.key] = *c.value;
        else first.erase(c.key);
        // at throws on a path that is not in the table, so a misspelt path in a case cannot pass
        // unnoticed.
        EXPECT_EQ(decoders().at(c.path)(reply(records)), c.ok)
            << c.path << " " << c.key << " = " << (c.value ? c.value->dump() : "(absent)");
    }
}

// The root members: which may be missing differs by kind.
TEST(DealDecode, RootRulesPerKind) {
    // get_combos needs all three root members, while combogroups_get_app accepts an empty object
    // and get_surcharge_mobile one full of nulls. get_promotion_app can do without lastUpdatedTime
    // and takes it as the number 17, but down-sync-customer-promotion refuses the number 5. A
    // member that may be missing must still have the right kind when present: for
    // combogroups_get_app, data as {} or status as "yes" fails. product_combo_mapping_app accepts
    // an empty record, yet not a missing time.
    struct Case {
        const char* path;
        const char* text;
        bool ok;
    } cases[] = {
        {"get_combos", "", false},
        {"get_combos", "[]", false},
        {"get_combos", R"({"status": true, "data": [], "lastUpdatedTime": "9"})", true},
        {"get_combos", R"({"status": true, "lastUpdatedTime": "9"})", false},
        {"get_combos", R"({"status": true, "data": []})", false},
        {"get_combos", R"({"status": "true", "data": [], "lastUpdatedTime": "9"})", false},
        {"get_combos", R"({"status": true, "data": [1], "lastUpdatedTime": "9"})", false},
        {"combogroups_get_app", "{}", true},
        {"combogroups_get_app", R"({"data": null})", true},
        {"combogroups_get_app", R"({"data": {}})", false},
        {"combogroups_get_app", R"({"status": "yes"})", false},
        {"combogroup_product_mapping_get_app", R"({"status": true, "data": []})", false},
        {"get_combo_cat_app", "{}", true},
        {"get_combo_cat_app", R"({"data": [[]]})", false},
        {"product_combo_mapping_app", R"({"status": true, "data": [{}]})", false},
        {"product_combo_mapping_app", R"({"status": true, "data": [{}], "lastUpdatedTime": "1"})", true},
        {"get_combo_prod_map", R"({"data": [], "lastUpdatedTime": "1"})", false},
        {"get_promotion_app", R"({"status": true, "data": []})", true},
        {"get_promotion_app", R"({"status": true, "data": [], "lastUpdatedTime": 17})", true},
        {"get_promotion_app", R"({"data": [], "lastUpdatedTime": "1"})", false},
        {"get_promotion_rules_app", R"({"status": true, "data": null})", false},
        {"down-sync-customer-promotion", "{}", true},
        {"down-sync-customer-promotion", R"({"lastUpdatedTime": 5})", false},
        {"get_surcharge_mobile", R"({"status": null, "data": null, "lastUpdatedTime": null})", true},
        {"get_surcharge_mobile", R"({"data": ["x"]})", false},
    };
    test::LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(decoders().at(c.path)(c.text), c.ok) << c.path << " " << c.text;
}

TEST(DealDecode, FailureIsLoggedWithKindAndId) {
    test::LogCapture log;
    Json records = simFixture("get_combos");
    // The second record is spoilt, not the first, so the log has to name the record that failed,
    // combo_id 2, along with the key. The price is refused for being text, although it reads as a
    // number.
    records[1]["combo_price"] = "9.50";
    EXPECT_FALSE(combosFromJson(reply(records)));
    EXPECT_TRUE(log.contains(QStringLiteral("ComboObject combo_id 2"))) << log.all().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("combo_price")));
}

// Keys that are missing on reading come back as nulls on writing, and a price of 12 comes back as
// a fraction. The key list also fixes the order in which members are written.
TEST(ComboObjectJson, RoundTripKeepsNullsAndFractions) {
    Json rec = simFixture("get_combos")[0];
    rec["combo_price"] = 12;
    rec.erase("combo_cat_id");
    rec.erase("created_at");
    ComboObject c = ComboObject::fromJson(rec);
    EXPECT_EQ(c.comboPrice, 12.0);
    EXPECT_FALSE(c.combo_cat_id);
    Json out = c.toJson();
    EXPECT_TRUE(out["combo_price"].is_number_float());
    EXPECT_TRUE(out["combo_cat_id"].is_null());
    EXPECT_EQ(out["is_active"], Json(c.isActive));
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"combo_id", "user_id", "combo_name", "startdate", "enddate", "combo_price", "is_delete",
                                              "created_at", "updated_at", "image", "description", "combo_cat_id", "is_active"}));
    // The round trip starts from the written form, since the input lacks the two erased keys that
    // the output holds as null.
    EXPECT_EQ(ComboObject::fromJson(out).toJson(), out);
}

TEST(ComboGroupJson, DateTimesAreInstantsAndMissingDataIsNull) {
    Json rec = simFixture("combogroups_get_app")[0];
    rec["created_at"] = "2026-03-01T09:30:00.000Z";
    rec["updated_at"] = nullptr;
    ComboGroupObject g = ComboGroupObject::fromJson(rec);
    ASSERT_TRUE(g.createdAt);
    // 09:30 UTC on 1 March 2026 in milliseconds; the Z in the text makes the result independent of
    // the machine's zone.
    EXPECT_EQ(g.createdAt->ms(), 1772357400000);
    EXPECT_FALSE(g.updatedAt);
    Json out = g.toJson();
    // The written date is parsed again and compared as an instant, so the test does not depend on
    // its exact spelling.
    EXPECT_EQ(rec::DateTime::parseIso(out["created_at"].get<std::string>())->ms(), 1772357400000);
    EXPECT_TRUE(out["updated_at"].is_null());

    // A list that was not sent stays distinct from an empty one: data has no value and is written
    // as null, not as [].
    auto root = comboGroupFromJson(R"({"status": true})");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->data);
    EXPECT_FALSE(root->lastUpdatedTime);
    EXPECT_EQ(toJson(*root).dump(), R"({"status":true,"data":null,"lastUpdatedTime":null})");
}

// A member left out and one sent as null must end alike: is_active and position at 1, image as an
// empty text. The two copies differ from the demo record in these three keys only.
TEST(ComboCategoryJson, DefaultsApplyToMissingAndNull) {
    Json base = simFixture("get_combo_cat_app")[0];
    Json missing = base, nulls = base;
    for (const char* k : {"is_active", "position", "image"}) {
        missing.erase(k);
        nulls[k] = nullptr;
    }
    for (const Json& j : {missing, nulls}) {
        auto g = ComboCategoryGroupingObject::fromJson(j);
        EXPECT_EQ(g.is_active, 1);
        EXPECT_EQ(g.position, 1);
        EXPECT_EQ(g.image, "");
    }
    // The root gets no such defaults; its missing members stay null.
    EXPECT_EQ(toJson(*comboCategoryFromJson("{}")).dump(), R"({"status":null,"data":null,"lastUpdatedTime":null})");
}

TEST(ProductsComboJson, EmptyRecordIsAllNullAndRoundTrips) {
    auto link = ProductsComboObject::fromJson(Json::object());
    // Joined with "or", so a single member that holds a value is enough to fail the check.
    EXPECT_FALSE(link.id || link.userId || link.comboId || link.productId || link.isDelete || link.createdAt || link.updatedAt);
    Json out = link.toJson();
    EXPECT_EQ(out.dump(),
              R"({"id":null,"user_id":null,"combo_id":null,"product_id":null,"is_delete":null,"created_at":null,"updated_at":null})");
    Json full = simFixture("product_combo_mapping_app")[0];
    EXPECT_EQ(ProductsComboObject::fromJson(full).toJson(), full);
}

TEST(ComboProductMappingJson, NullExtraPriceRoundTrips) {
    Json rec = simFixture("get_combo_prod_map")[1];
    // Guards the demo data: without a null in this record the checks below would say nothing about
    // nulls.
    ASSERT_TRUE(rec["extra_price"].is_null());
    auto m = ComboProductMappingObject::fromJson(rec);
    EXPECT_FALSE(m.extraPrice);
    EXPECT_EQ(m.toJson(), rec);
}

// The braces fill the members by position, so this also fixes their order in the type: the fifth
// and sixth values, 0 and 2, must come out as min and max. Inserting a member in the middle would
// shift the values after it.
TEST(ComboCategoryObjectJson, WritesItsTenKeys) {
    ComboCategoryObject c{1, 2, 3, 4, 0, 2, 0, "a", "b", 1};
    EXPECT_EQ(
        c.toJson().dump(),
        R"({"id":1,"user_id":2,"combo_id":3,"cat_id":4,"min":0,"max":2,"is_delete":0,"created_at":"a","updated_at":"b","allow_same":1})");
}

// The same clock time is given twice. With Z it is read as UTC and gives a fixed number; without
// it, it is read in the machine's zone, so the expected value is computed through Qt's local time
// and the test holds in whatever zone it runs.
TEST(PromotionDates, ZoneDesignatorDecidesUtcOrLocal) {
    Json rec = simFixture("get_promotion_app")[0];
    rec["startdate"] = "2026-03-01T09:30:00Z";
    rec["enddate"] = "2026-03-01T09:30:00";
    auto p = PromotionsObject::fromJson(rec);
    EXPECT_EQ(p.startdate, int64_t{1772357400000});
    EXPECT_EQ(p.enddate, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::LocalTime).toMSecsSinceEpoch());
    Json out = p.toJson();
    EXPECT_TRUE(out["startdate"].is_number_integer());
    // Dates are read as text but written as milliseconds, so the written form cannot be fed back
    // into fromJson, which throws instead.
    EXPECT_THROW(PromotionsObject::fromJson(out), rec::DecodeError);

    auto root = promotionsFromJson(R"({"status": true, "data": [], "lastUpdatedTime": 17})");
    ASSERT_TRUE(root);
    // A number is accepted for the time mark and kept as text.
    EXPECT_EQ(root->lastUpdatedTime, "17");
}

// singleItemValidated belongs to the matching in memory: a true in the input is ignored and the
// key is absent from the output. product_ids stays the text it was, blank after the comma
// included; reading does not split it.
TEST(PromotionRuleJson, MatchingMarkIsNeitherReadNorWritten) {
    Json rec = simFixture("get_promotion_rules_app")[0];
    rec["singleItemValidated"] = true;
    rec["product_ids"] = "5, 7";
    auto r = PromotionRulesObject::fromJson(rec);
    EXPECT_FALSE(r.singleItemValidated);
    EXPECT_EQ(r.productIds, "5, 7");
    Json out = r.toJson();
    EXPECT_FALSE(out.contains("singleItemValidated"));
    EXPECT_TRUE(out["enddate"].is_number_integer());
    EXPECT_EQ(out.begin().key(), "id");
}

// The value must be a number equal to 1, so 1.0 counts while true and "1" do not. None of these
// values is a decoding error; they read as off, just as 2 or a missing key does. A sender that
// switches to true would therefore turn promotions off without a failure.
TEST(CustomerPromotionFlags, OnlyTheNumberOneSwitchesOn) {
    struct Case {
        std::optional<Json> value;
        bool on;
    } cases[] = {{Json(1), true},  {Json(1.0), true}, {Json(true), false},  {Json("1"), false},
                 {Json(0), false}, {Json(2), false},  {std::nullopt, false}};
    for (const auto& c : cases) {
        Json rec = simFixture("down-sync-customer-promotion")[0];
        // Both flags get the same value, so one record per case tests the two of them.
        for (const char* k : {"enabled", "is_delete"}) {
            if (c.value) rec[k] = *c.value;
            else rec.erase(k);
        }
        auto p = CustomerPromotions::fromJson(rec);
        EXPECT_EQ(p.enabled, c.on) << (c.value ? c.value->dump() : "(absent)");
        EXPECT_EQ(p.is_delete, c.on);
    }
}

// A bare date means midnight in the machine's zone, while the form with Z means midnight UTC, here
// 1580428800000. The two agree only where local time equals UTC, so the first expectation goes
// through Qt's local time.
TEST(CustomerPromotionJson, ExpiryDateForms) {
    Json rec = simFixture("down-sync-customer-promotion")[0];
    rec["expirydate"] = "2020-01-31";
    auto local = CustomerPromotions::fromJson(rec);
    EXPECT_EQ(local.expirydate->ms(), QDateTime(QDate(2020, 1, 31), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
    rec["expirydate"] = "2020-01-31T00:00:00Z";
    EXPECT_EQ(CustomerPromotions::fromJson(rec).expirydate->ms(), 1580428800000);
    EXPECT_EQ(CustomerPromotions::fromJson(rec).idd, int64_t{1});
}

// The text is split at commas, blanks around a number are ignored, and a piece that is no number
// is skipped: " 1 ,x,3" gives days 1 and 3. Ranges are not understood, so "1-5" applies on no day.
// Missing or empty text also means no day, not all of them.
TEST(SurchargeDays, WeekdayNumbersSeparatedByCommas) {
    struct Case {
        std::optional<std::string> days;
        std::vector<int> on;
    } cases[] = {
        {"6,7", {6, 7}}, {"6, 7", {6, 7}}, {" 1 ,x,3", {1, 3}}, {"", {}}, {std::nullopt, {}}, {"1-5", {}}, {"1,2,3,4,5", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SurchargeObject s;
        s.activeDays = c.days;
        std::vector<int> on;
        // Tries the days 1 to 7 in turn, so the collected list is in rising order and also shows
        // days that should not apply.
        for (int d = 1; d <= 7; ++d)
            if (s.appliesOn(d)) on.push_back(d);
        EXPECT_EQ(on, c.on) << c.days.value_or("(null)");
    }
}

// The count of nine would catch a member added to the output by mistake, and the check for idn
// makes sure that this one stays out of it.
TEST(SurchargeJson, WritesNineKeysAndOmitsMissingData) {
    auto root = surchargeFromJson(reply(simFixture("get_surcharge_mobile")));
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->data);
    Json out = (*root->data)[0].toJson();
    EXPECT_EQ(out.size(), 9u);
    EXPECT_FALSE(out.contains("idn"));
    // A missing list leaves the data key out altogether here, whereas the combo group root writes
    // it as null.
    EXPECT_EQ(toJson(*surchargeFromJson(R"({"status": true})")).dump(), R"({"status":true,"lastUpdatedTime":null})");
}

}  // namespace
}  // namespace vorn
