/*
 * Checks how the deal lookups filter combos, promotions, combo tabs, surcharges and reward lines.
 * The tests store records through ingest, or through updates for order lines, then read them back
 * through data->deals() and compare ids or counts. Exclusions are registered before the lookups
 * that have to respect them. The builders set few fields, so an expected list can be worked out
 * from the test's own data.
 */
#include "DataFixture.h"

#include "catalogue/CategoryAvailability.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class DealLookups : public DataTest {
protected:
    static ComboObject combo(int64_t id, const std::string& name, std::optional<int64_t> tab, int64_t active = 1, int64_t deleted = 0) {
        ComboObject c;
        c.comboId = id;
        c.comboName = name;
        c.combo_cat_id = tab;
        c.isActive = active;
        c.isDelete = deleted;
        return c;
    }
    // The callable picks the id, because record kinds name their key differently (comboId, id).
    // The input order is kept, so comparing the result also checks the order the lookup returned.
    template <class R, class F>
    static std::vector<int64_t> ids(const std::vector<R>& rs, F id) {
        std::vector<int64_t> out;
        for (const auto& r : rs) out.push_back(id(r));
        return out;
    }
    static std::vector<int64_t> comboIds(const std::vector<ComboObject>& cs) {
        return ids(cs, [](const ComboObject& c) { return c.comboId; });
    }
    using Ids = std::vector<int64_t>;
};

TEST_F(DealLookups, ComboPickerByTextAndTab) {
    ASSERT_TRUE(
        data->ingest()
            .take<ComboObject>({combo(1, "Burger Meal", 10), combo(2, "Kids burger", 20, 0), combo(3, "Breakfast", 10),
                                combo(4, "Old burger", 10, 1, 1), combo(5, "Secret burger", 10), combo(6, "Lunch", std::nullopt, 0)})
            .ok());
    exclude("COMBOS", 5);
    exclude("combos", 1);  // another kind's name: the type is compared exactly
    struct Case {
        const char* text;
        std::optional<int64_t> tab;
        bool isHidden;
        Ids ids;
    };
    // The active filter applies when neither text nor tab narrows the search: blank text with
    // isHidden drops the inactive combos 2 and 6, yet tab 20 with isHidden still gives the
    // inactive combo 2. Combo 4 is deleted and combo 5 excluded, so neither appears.
    const std::vector<Case> cases = {
        {"BURGER", std::nullopt, false, {1, 2}},
        {"BURGER", std::nullopt, true, {1, 2}},  // the active filter is only for the whole list
        {"  ", 10, false, {1, 3}},
        {"", std::nullopt, false, {1, 2, 3, 6}},
        {"  ", std::nullopt, true, {1, 3}},  // the kiosk: live combos only
        {"", 20, true, {2}},
        {"burger", 10, false, {1}},
        {" burger", 20, false, {2}},  // the text is not trimmed
        {"burger ", 20, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(comboIds(data->deals().getComboCoreFilteredWithCategory(c.text, c.tab, c.isHidden)), c.ids)
            << "'" << c.text << "' tab " << c.tab.value_or(-1) << (c.isHidden ? " hidden" : "");
}

TEST_F(DealLookups, SingleLookupsReadTheirTextOrRefuseIt) {
    ASSERT_TRUE(data->ingest().take<ComboObject>({combo(7, "Meal", 1, 1, 1)}).ok());
    PromotionsObject inactive;
    inactive.id = 12;
    inactive.isInactive = 1;
    PromotionsObject active;
    active.id = 4;
    PromotionsObject off = inactive;
    off.id = 9;
    ASSERT_TRUE(data->ingest().take<PromotionsObject>({inactive, active, off}).ok());

    // The result has two layers: the outer one tells whether the text could be read, the inner one
    // whether a combo was found. "null" and no text are readable and find nothing, while "7a" is
    // an error.
    EXPECT_EQ(data->deals().comboCoreSingle("7")->value().comboId, 7) << "deleted or not";
    EXPECT_FALSE(data->deals().comboCoreSingle("null")->has_value());
    EXPECT_FALSE(data->deals().comboCoreSingle(std::nullopt)->has_value());
    EXPECT_FALSE(data->deals().comboCoreSingle("7a").ok());
    EXPECT_FALSE(data->deals().getcomboById(7).has_value()) << "only live ones";
    EXPECT_EQ(data->deals().promoCoreSingle("12")->value().id, 12) << "active or not";
    // Unlike the combo lookup, this one treats the text "null" as an error.
    EXPECT_FALSE(data->deals().promoCoreSingle("null").ok());
    // The list lookup drops inactive promotions, so 9 is missing though it was asked for.
    EXPECT_EQ(ids(data->deals().promoCore({4, 9}), [](const PromotionsObject& p) { return p.id; }), (Ids{4}));

    // The group leads to its combo by comboId, 7, not by its own id, 30. That combo is deleted and
    // still found. An empty list has no first group and is an error.
    ComboGroupObject group;
    group.id = 30;
    group.comboId = 7;
    EXPECT_EQ(data->deals().findFirstComboCore({group})->value().comboId, 7);
    EXPECT_FALSE(data->deals().findFirstComboCore({}).ok());
}

TEST_F(DealLookups, ExclusionsOfTabsAndSurcharges) {
    auto tab = [](int64_t id, int64_t active, int64_t deleted) {
        ComboCategoryGroupingObject t;
        t.id = id;
        t.is_active = active;
        t.isDelete = deleted;
        return t;
    };
    ASSERT_TRUE(data->ingest().take<ComboCategoryGroupingObject>({tab(1, 1, 0), tab(2, 0, 0), tab(3, 1, 1), tab(4, 1, 0)}).ok());
    auto surcharge = [](int64_t backOfficeId, int64_t automatic) {
        SurchargeObject s;
        s.id = backOfficeId;
        s.isAutomatic = automatic;
        s.isDelete = 0;
        return s;
    };
    ASSERT_TRUE(
        data->ingest().takeIfAny<SurchargeObject>(std::vector<SurchargeObject>{surcharge(50, 1), surcharge(51, 1), surcharge(52, 0)}).ok());
    exclude("COMBO_CATEGORY", 4);
    // The back office's id is excluded, whatever database id the surcharge was stored under.
    exclude("SURCHARGE", 51);
    auto tabIds = [](const std::vector<ComboCategoryGroupingObject>& ts) {
        return ids(ts, [](const ComboCategoryGroupingObject& t) { return t.id; });
    };
    EXPECT_EQ(tabIds(data->deals().getComboCategoryGrouping()), (Ids{1}));
    // This variant keeps the inactive tab 2, but still drops the deleted tab 3 and the excluded
    // tab 4.
    EXPECT_EQ(tabIds(data->deals().allComboCategoryGroupingAll()), (Ids{1, 2}));
    // 52 is missing because it is not automatic, 51 because it is excluded.
    EXPECT_EQ(ids(data->deals().getSurcharges(), [](const SurchargeObject& s) { return *s.id; }), (Ids{50}));
}

TEST_F(DealLookups, RewardLinesAreCountedPerLine) {
    auto reward = [](const std::string& id, const std::string& customer, std::optional<int64_t> promo) {
        OrderObject o;
        o.orderId = id;
        o.ticketId = "T1";
        o.customerid = customer;
        o.customerPromoId = promo;
        return o;
    };
    // The count is of lines, not tickets: all four share ticket T1. L3 has no promotion and L4
    // belongs to "C1", which differs from "c1" by case, so L1 and L2 remain.
    std::vector<OrderObject> lines = {reward("L1", "c1", 3), reward("L2", "c1", 3), reward("L3", "c1", std::nullopt),
                                      reward("L4", "C1", 3)};
    ASSERT_TRUE(data->updates().insertOrUpdateOrders(lines).ok());
    EXPECT_EQ(data->deals().getfreeOrdersCount("c1"), 2);
    EXPECT_EQ(data->deals().getfreeOrdersCount("nobody"), 0);
}

}  // namespace
