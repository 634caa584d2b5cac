/*
 * Checks how deal records survive the store and what the deal queries pick from it. Records come
 * either from the demo fixtures, wrapped as a download reply and run through the real decoders, or
 * from small hand-made JSON. Tests put them in db, which the base fixture opens afresh for each
 * test, and read them back by id, as a whole kind, or through a query in deals. The rules under
 * test are which key makes two records the same one, and how deleted, inactive or absent values
 * decide what a query returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DealFixtures.h"
#include "deals/ComboCategoryObject.h"
#include "deals/ComboProductMappingObject.h"

namespace vorn {
namespace {

using test::reply;
using test::simFixture;

// Wraps the fixture in a reply so that the records pass through the same envelope decoding as a
// download. A failed decode is recorded without stopping the test, and the caller gets an empty
// vector.
template <class R, class Root>
std::vector<R> decoded(Result<Root> (*decode)(std::string_view), const char* path) {
    auto root = decode(reply(simFixture(path)));
    EXPECT_TRUE(root) << path;
    return root ? test::recordsOf(*root) : std::vector<R>{};
}

class DealStore : public test::DealStoreTest {};

// Kinds whose stored copy writes the same JSON as the decoded record.
TEST_F(DealStore, StoredRecordsReadBackAsDecoded) {
    // Takes the records by value because putAll writes assigned ids into them, and idOf can be
    // asked only after that. An ASSERT in here leaves the lambda alone, so the kinds that follow
    // are still checked.
    auto same = [&](auto records, auto idOf) {
        using R = typename decltype(records)::value_type;
        ASSERT_TRUE(db->putAll(records));  // writes the assigned ids back
        for (const auto& r : records) {
            auto back = db->get<R>(idOf(r));
            ASSERT_TRUE(back) << R::schema().kind;
            // Comparing the JSON text form covers every field the record writes, without naming
            // them kind by kind.
            EXPECT_EQ(back->toJson(), r.toJson()) << R::schema().kind;
        }
    };
    same(decoded<ComboObject>(combosFromJson, "get_combos"), [](const ComboObject& c) { return c.comboId; });
    same(decoded<ComboGroupProductObject>(comboGroupProductsFromJson, "combogroup_product_mapping_get_app"),
         [](const auto& r) { return r.id; });
    // The id is optional and the fourth link of the fixture arrives without one; the dereference
    // works because putAll has filled it in by then.
    same(decoded<ProductsComboObject>(productsComboFromJson, "product_combo_mapping_app"), [](const auto& r) { return *r.id; });
    same(decoded<ComboProductMappingObject>(comboProductMappingFromJson, "get_combo_prod_map"), [](const auto& r) { return r.id; });
    same(decoded<PromotionsObject>(promotionsFromJson, "get_promotion_app"), [](const auto& r) { return r.id; });
    same(decoded<PromotionRulesObject>(promotionRulesFromJson, "get_promotion_rules_app"), [](const auto& r) { return r.id; });
    // A surcharge is fetched by idn, not by id: its id may be absent and stays absent after
    // storing.
    same(decoded<SurchargeObject>(surchargeFromJson, "get_surcharge_mobile"), [](const auto& r) { return *r.idn; });
    // These values are matched by position, so a change to the order of the record's members
    // changes what they mean here.
    same(std::vector<ComboCategoryObject>{{7, 1, 2, 3, 0, 1, 0, "a", "b", 0}}, [](const auto& r) { return r.id; });
}

// These kinds carry date-times, which come back marked as local time. They are therefore compared
// by instant and not by their JSON.
TEST_F(DealStore, DateTimesReadBackAsTheSameInstantInLocalTime) {
    auto groups = decoded<ComboGroupObject>(comboGroupFromJson, "combogroups_get_app");
    auto tabs = decoded<ComboCategoryGroupingObject>(comboCategoryFromJson, "get_combo_cat_app");
    auto promos = decoded<CustomerPromotions>(customerPromotionsDownSyncFromJson, "down-sync-customer-promotion");
    // A fixed UTC moment gives the test a known instant that has to survive the change to local
    // time.
    promos[0].expirydate = rec::DateTime::parseIso("2030-05-01T12:00:00Z");
    putAll(groups);
    putAll(tabs);
    putAll(promos);
    auto g = db->get<ComboGroupObject>(groups[0].id);
    ASSERT_TRUE(g && g->createdAt);
    EXPECT_EQ(g->createdAt->usec, groups[0].createdAt->usec);
    // The stored copy keeps the instant but not the UTC mark, so code that reads it back must not
    // expect the original zone.
    EXPECT_FALSE(g->createdAt->utc);
    EXPECT_EQ(g->groupName, groups[0].groupName);
    auto t = db->get<ComboCategoryGroupingObject>(tabs[0].id);
    EXPECT_EQ(t->updatedAt->usec, tabs[0].updatedAt->usec);
    auto p = all<CustomerPromotions>();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].expirydate->ms(), promos[0].expirydate->ms());
    EXPECT_EQ(p[0].rule_set, promos[0].rule_set);
    EXPECT_FALSE(p[0].description == std::nullopt);
}

// Storing NaN must give an absent price. The record keeps its default product and group, which the
// lookup with 0 and 0 finds: an absent price reads as 0.0, while a record that was not found would
// give no value at all.
TEST_F(DealStore, NanExtraPriceReadsBackAsNull) {
    ComboGroupProductObject gp;
    gp.id = 1;
    gp.extraPricee = std::nan("");
    putAll(std::vector{gp});
    EXPECT_FALSE(db->get<ComboGroupProductObject>(1)->extraPricee);
    EXPECT_EQ(deals::comboExtraPrice(*db, 0, 0), 0.0);
}

// A download repeated, or a record sent again in a later download, leaves one stored copy: the later one.
TEST_F(DealStore, SecondDownloadReplacesInsteadOfAdding) {
    // One kind of record with the means to store it, count it and read back the changed field. The
    // functions hide the record type, so one loop can run all kinds.
    struct Case {
        const char* name;
        std::function<void(const Json& record)> store;  // decodes a one-record batch and stores it
        std::function<size_t()> count;
        Json first, second;  // same record, second with a changed value
        std::function<Json()> storedValue;
        Json expected;
    };
    // Turns a decoder into a function that stores one record. The decoder is captured by copy
    // because the returned lambda outlives this call.
    auto storeAs = [this](auto decode) {
        return [this, decode](const Json& rec) {
            // Json::array makes the one-element list explicit; plain braces around a Json value
            // could be read as the value itself.
            auto root = decode(reply(Json::array({rec})));
            ASSERT_TRUE(root);
            auto data = test::recordsOf(*root);
            ASSERT_TRUE(db->putAll(data));
        };
    };
    Json surcharge = simFixture("get_surcharge_mobile")[0];
    surcharge["id"] = 7;
    Json linkWithId = simFixture("product_combo_mapping_app")[0];
    Json linkNoId = simFixture("product_combo_mapping_app")[3];
    // The case below needs a link without an id, so a reordered fixture stops the test here
    // instead of testing the wrong key.
    ASSERT_FALSE(linkNoId.contains("id"));
    Json custPromo = simFixture("down-sync-customer-promotion")[0];
    Json combo = simFixture("get_combos")[0];
    // Works on its own copy of the record, so the first version stays as it was and the two differ
    // in one field.
    auto changed = [](Json j, const char* key, Json v) {
        j[key] = std::move(v);
        return j;
    };
    std::vector<Case> cases = {
        {"surcharge by id", storeAs(surchargeFromJson), [&] { return all<SurchargeObject>().size(); }, surcharge,
         changed(surcharge, "value", 12), [&] { return Json(*all<SurchargeObject>()[0].value); }, 12},
        {"link by id", storeAs(productsComboFromJson), [&] { return all<ProductsComboObject>().size(); }, linkWithId,
         changed(linkWithId, "is_delete", 1), [&] { return Json(*all<ProductsComboObject>()[0].isDelete); }, 1},
        {"link without id by its pair", storeAs(productsComboFromJson), [&] { return all<ProductsComboObject>().size(); }, linkNoId,
         changed(linkNoId, "is_delete", 1), [&] { return Json(*all<ProductsComboObject>()[0].isDelete); }, 1},
        {"customer promotion by id", storeAs(customerPromotionsDownSyncFromJson), [&] { return all<CustomerPromotions>().size(); },
         custPromo, changed(custPromo, "rule_count", 5), [&] { return Json(*all<CustomerPromotions>()[0].rule_count); }, 5},
        {"combo by id", storeAs(combosFromJson), [&] { return all<ComboObject>().size(); }, combo, changed(combo, "combo_price", 23.5),
         [&] { return Json(all<ComboObject>()[0].comboPrice); }, 23.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts cover a whole kind and two cases store links, so a record left from the first
        // of them would spoil the count of the second.
        ASSERT_TRUE(db->clearAll());
        c.store(c.first);
        c.store(c.first);
        EXPECT_EQ(c.count(), 1u);
        c.store(c.second);
        EXPECT_EQ(c.count(), 1u);
        // The count alone would also pass if the later record were dropped. For the combo, the
        // stored price must now be 23.5.
        EXPECT_EQ(c.storedValue(), c.expected);
    }
}

// An id decides first and the pair is used only when there is none. Two links of one pair with
// different ids therefore both stay.
TEST_F(DealStore, LinksWithAnIdAreStoredByIdAndLinksWithoutOneByTheirPair) {
    Json live = simFixture("product_combo_mapping_app")[0];
    live["is_delete"] = 0;
    Json deleted = live;
    deleted["id"] = 99;  // an older link of the same pair, deleted at the back office
    deleted["is_delete"] = 1;
    // Both go in as one batch, with the deleted link last. Matching by pair here would let link 99
    // overwrite the live one.
    putAll(std::vector{ProductsComboObject::fromJson(live), ProductsComboObject::fromJson(deleted)});
    ASSERT_EQ(all<ProductsComboObject>().size(), 2u);
    auto liveLinks = deals::liveLinksOfProduct(*db, live["product_id"].get<int64_t>());
    ASSERT_EQ(liveLinks.size(), 1u);  // the deleted one did not erase it
    EXPECT_EQ(liveLinks[0].id, live["id"].get<int64_t>());
    // Without an id, the pair finds the stored link (the first of the pair) and takes its place.
    Json noId = live;
    noId.erase("id");
    putAll(std::vector{ProductsComboObject::fromJson(noId)});
    EXPECT_EQ(all<ProductsComboObject>().size(), 2u);
    // Links without a pair are kept apart: nothing is known to match them.
    putAll(std::vector{ProductsComboObject::fromJson(Json::object()), ProductsComboObject::fromJson(Json::object())});
    // Two links were stored and two empty ones join them, which makes four.
    EXPECT_EQ(all<ProductsComboObject>().size(), 4u);
    // A missing product must not be read as product 0.
    EXPECT_TRUE(deals::liveLinksOfProduct(*db, 0).empty());
}

TEST_F(DealStore, ComboExtraPriceLookup) {
    auto gp = [](int64_t id, int64_t product, int64_t group, std::optional<double> price, int64_t del) {
        ComboGroupProductObject r;
        r.id = id;
        r.productId = product;
        r.groupId = group;
        r.extraPricee = price;
        r.isDelete = del;
        return r;
    };
    // Id 9 is put in before id 3, so the lower id cannot win just by having been stored first.
    putAll(std::vector{gp(9, 121, 11, 4.0, 0), gp(3, 121, 11, 2.5, 0), gp(4, 122, 11, std::nullopt, 0), gp(5, 127, 11, 1.25, 1),
                       gp(6, 121, 12, 7.0, 0)});
    struct Case {
        int64_t product, group;
        std::optional<double> price;
    } cases[] = {
        {121, 11, 2.5},           // two records of the pair: the lower id
        {122, 11, 0.0},           // no price counts as none
        {127, 11, 1.25},          // deleted, yet still priced
        {121, 12, 7.0},           // the same product in another group
        {130, 11, std::nullopt},  // not in the group
    };
    // The optionals are compared whole, because 0.0 (in the group, no extra price) and no value
    // (not in the group) are different answers.
    for (const auto& c : cases) EXPECT_EQ(deals::comboExtraPrice(*db, c.product, c.group), c.price) << c.product << "/" << c.group;
    auto live = deals::liveProductsOfGroup(*db, 11);
    // Group 11 has four records and the list drops the deleted one, id 5, leaving 3, 4 and 9 in
    // that order. The price lookup above still answers for the deleted record.
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].id, 3);
}

TEST_F(DealStore, ComboQueries) {
    auto combos = decoded<ComboObject>(combosFromJson, "get_combos");
    combos[1].isDelete = 1;
    putAll(combos);
    EXPECT_TRUE(deals::liveCombo(*db, 1));
    EXPECT_FALSE(deals::liveCombo(*db, 2));
    // Deletion is only a mark: the plain get still returns the combo that liveCombo hides.
    EXPECT_TRUE(db->get<ComboObject>(2));
    // The odd capitals show that the name search ignores case.
    auto byName = db->query<ComboObject>().where(ComboObjectQueryFilter::comboNameContains("breakFAST")).findAll();
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[0].comboId, 1);
    EXPECT_EQ(db->query<ComboObject>().where(ComboObjectQueryFilter::combo_cat_idEqualTo(1)).count(), 2);

    ComboGroupObject g9, g4, g5;
    g9.id = 9, g9.comboId = 1;
    g4.id = 4, g4.comboId = 1;
    g5.id = 5, g5.comboId = 1, g5.isDelete = 1;
    // Stored as 9, 4, 5 and expected as 4, 9: the query sorts by id and leaves the deleted group 5
    // out.
    putAll(std::vector{g9, g4, g5});
    auto groups = deals::liveGroupsOfCombo(*db, 1);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, 4);
    EXPECT_EQ(groups[1].id, 9);

    auto tabs = decoded<ComboCategoryGroupingObject>(comboCategoryFromJson, "get_combo_cat_app");
    // A copy of the first tab under a new id, so being deleted is what keeps it out of the lists
    // below.
    ComboCategoryGroupingObject gone = tabs[0];
    gone.id = 3, gone.isDelete = 1;
    tabs.push_back(gone);
    putAll(tabs);
    auto ids = [](const std::vector<ComboCategoryGroupingObject>& v) {
        std::vector<int64_t> out;
        for (const auto& t : v) out.push_back(t.id);
        return out;
    };
    EXPECT_EQ(ids(deals::comboTabs(*db, false)), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(ids(deals::comboTabs(*db, true)), (std::vector<int64_t>{1}));
    // The last argument lists ids to leave out: without tab 1, only tab 2 remains.
    EXPECT_EQ(ids(deals::comboTabs(*db, false, {1})), (std::vector<int64_t>{2}));
}

TEST_F(DealStore, LinksOfAProduct) {
    std::vector<ProductsComboObject> links;
    // Links 1 to 4 share product 5 and differ in is_delete. A null there does not count as 0, so
    // link 3 is not live; link 5 is live but belongs to another product.
    for (Json j : {Json{{"id", 1}, {"product_id", 5}, {"combo_id", 1}, {"is_delete", 0}},
                   Json{{"id", 2}, {"product_id", 5}, {"combo_id", 2}, {"is_delete", 0}},
                   Json{{"id", 3}, {"product_id", 5}, {"combo_id", 3}, {"is_delete", nullptr}},
                   Json{{"id", 4}, {"product_id", 5}, {"combo_id", 4}, {"is_delete", 1}},
                   Json{{"id", 5}, {"product_id", 6}, {"combo_id", 1}, {"is_delete", 0}}})
        links.push_back(ProductsComboObject::fromJson(j));
    putAll(links);
    auto live = deals::liveLinksOfProduct(*db, 5);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].comboId, int64_t{1});
    EXPECT_EQ(live[1].comboId, int64_t{2});
}

TEST_F(DealStore, PromotionQueries) {
    auto rules = decoded<PromotionRulesObject>(promotionRulesFromJson, "get_promotion_rules_app");
    rules[0].isDelete = 1;    // promotion 1 loses its only rule
    rules[1].isInactive = 1;  // not tested by any query
    putAll(rules);
    auto live = deals::liveRules(*db);
    // Two rules were marked but only one is missing: a deleted rule drops out, an inactive one
    // stays.
    EXPECT_EQ(live.size(), rules.size() - 1);
    EXPECT_TRUE(deals::liveRulesOfPromotion(*db, 1).empty());
    EXPECT_EQ(deals::liveRulesOfPromotion(*db, 2).size(), 1u);
    EXPECT_EQ(deals::liveRulesOfPromotion(*db, 5).size(), 3u);

    auto promos = decoded<PromotionsObject>(promotionsFromJson, "get_promotion_app");
    promos[3].isInactive = 1;  // promotion 4
    promos[4].isDelete = 1;    // promotion 5: deleted yet active
    putAll(promos);
    auto ids = [](const std::vector<PromotionsObject>& v) {
        std::vector<int64_t> out;
        for (const auto& p : v) out.push_back(p.id);
        return out;
    };
    // The list restricts the result to its ids. Of 2, 4 and 5, promotion 4 goes because it is
    // inactive, while 5 stays although it is deleted.
    EXPECT_EQ(ids(deals::activePromotions(*db, {2, 4, 5})), (std::vector<int64_t>{2, 5}));
    // An empty list means no restriction, not an empty result, so everything but the inactive
    // promotion 4 comes back.
    EXPECT_EQ(ids(deals::activePromotions(*db, {})), (std::vector<int64_t>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(db->get<PromotionsObject>(4)->promoType, promoType::GROUPED_DISCOUNT);
}

// Here a missing is_delete counts as live (id 4), unlike a null one on a link. The boolean true of
// id 2 does not count as enabled; the number 1 does.
TEST_F(DealStore, LiveCustomerPromotions) {
    std::vector<CustomerPromotions> promos;
    for (Json j : {Json{{"id", 1}, {"enabled", 1}, {"is_delete", 0}, {"expirydate", "2001-01-01"}},
                   Json{{"id", 2}, {"enabled", true}, {"is_delete", 0}}, Json{{"id", 3}, {"enabled", 1}, {"is_delete", 1}},
                   Json{{"id", 4}, {"enabled", 1}}})
        promos.push_back(CustomerPromotions::fromJson(j));
    putAll(promos);
    auto live = deals::liveCustomerPromotions(*db);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].idd, int64_t{1});  // expired long ago, still live
    EXPECT_EQ(live[1].idd, int64_t{4});
}

TEST_F(DealStore, AutomaticSurcharges) {
    std::vector<SurchargeObject> list;
    // Id 4 is not automatic and id 5 has no is_delete, which keeps a surcharge out. That leaves
    // ids 1, 2 and 3 and the one without an id: four in all, or two once 1 and 3 are excluded.
    for (Json j : {Json{{"id", 1}, {"value", 10}, {"is_automatic", 1}, {"is_delete", 0}, {"active_days", "6,7"}},
                   Json{{"id", 2}, {"value", 5}, {"is_automatic", 1}, {"is_delete", 0}, {"active_days", "5, 6"}},
                   Json{{"id", 3}, {"is_automatic", 1}, {"is_delete", 0}, {"active_days", "1"}},
                   Json{{"id", 4}, {"value", 9}, {"is_automatic", 0}, {"is_delete", 0}, {"active_days", "2"}},
                   Json{{"id", 5}, {"value", 9}, {"is_automatic", 1}, {"active_days", "2"}},
                   Json{{"value", 8}, {"is_automatic", 1}, {"is_delete", 0}, {"active_days", "3"}}})
        list.push_back(SurchargeObject::fromJson(j));
    putAll(list);
    EXPECT_EQ(deals::automaticSurcharges(*db).size(), 4u);
    EXPECT_EQ(deals::automaticSurcharges(*db, {1, 3}).size(), 2u);
    // Both 1 and 2 cover day 6 and the first one applies; with 1 excluded, 2 takes over, its "5,
    // 6" matching despite the space. Excluding an id leaves the surcharge without one in place, as
    // day 3 shows.
    struct Case {
        int weekday;
        std::vector<int64_t> excluded;
        std::optional<int64_t> id;  // of the surcharge that applies
        std::optional<int64_t> value;
    } cases[] = {
        {6, {}, 1, 10},
        {6, {1}, 2, 5},
        {5, {}, 2, 5},
        {1, {}, 3, std::nullopt},
        {2, {}, std::nullopt, std::nullopt},
        {3, {1}, std::nullopt, 8},
        {4, {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto s = deals::weekdaySurcharge(*db, c.weekday, c.excluded);
        // Either field may be absent on a surcharge that does apply: day 1 gives one without a
        // value, day 3 one without an id. Only when both are absent is no surcharge expected.
        bool expectOne = c.id || c.value;
        ASSERT_EQ(s.has_value(), expectOne) << "weekday " << c.weekday;
        if (s) {
            EXPECT_EQ(s->id, c.id) << "weekday " << c.weekday;
            EXPECT_EQ(s->value, c.value);
        }
    }
}

}  // namespace
}  // namespace vorn
