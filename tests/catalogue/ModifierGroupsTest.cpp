/*
 * Checks which modifier groups, modifiers and sizes are offered for a product. Groups reach a
 * product through its category, through links of its own, or through direct links to single
 * modifiers; getModifierGroups merges these and drops deleted, excluded and, on the kiosk,
 * online-hidden entries. OfferedGroups stores one set of rows in which nearly every row stands for
 * one rule, so changing a row can alter several expected lists. The size test at the end uses its
 * own rows and a setting with hidden names.
 */
#include "CatalogueFixture.h"
#include "base/Pref.h"

namespace vorn::test {
namespace {

ModifierCategoryObject group(int64_t id, int64_t position, int64_t deleted = 0, int64_t hideOnline = 0) {
    ModifierCategoryObject g;
    g.id = g.modicatId = id;
    g.modifierscategoriesName = "group " + std::to_string(id);
    g.position = position;
    g.isDelete = deleted;
    g.hideOnline = hideOnline;
    return g;
}
// Position is text, and modifiers are ordered by it as text, so "10" comes before "9".
ModifiersObject modifier(int64_t id, int64_t groupId, std::string position = "0", int64_t deleted = 0, int64_t hideOnline = 0) {
    ModifiersObject m;
    m.id = id;
    m.modifiersCategoryId = groupId;
    m.modifiersName = "modifier " + std::to_string(id);
    m.price = 1.0;
    m.position = std::move(position);
    m.isDelete = deleted;
    m.hideOnline = hideOnline;
    return m;
}

// Product 50 in category 7, with every kind of link, exclusions and one size that excludes modifiers.
class OfferedGroups : public CatalogueStore {
protected:
    void SetUp() override {
        CatalogueStore::SetUp();
        // Positions set the order of the linked groups: 202 (1), 201 (2), 203 (3). Group 203 is
        // hidden online and 205 is deleted. Group 209 is deleted as well, yet it is offered
        // through direct links.
        putAll(std::vector<ModifierCategoryObject>{group(201, 2), group(202, 1), group(203, 3, 0, 1), group(204, 0), group(205, 0, 1),
                                                   group(206, 0), group(207, 0), group(208, 0), group(209, 0, 1), group(210, 0)});
        // Group 201 holds the ordering and filter cases: 302 is hidden online, 304 is deleted and
        // 305 is excluded below. Modifier 320 is deleted but still offered, because a direct link
        // names it.
        putAll(std::vector<ModifiersObject>{modifier(301, 201, "10"), modifier(302, 201, "9", 0, 1), modifier(303, 201, "x"),
                                            modifier(304, 201, "1", 1), modifier(305, 201, "2"), modifier(306, 202), modifier(307, 203),
                                            modifier(308, 204), modifier(309, 205), modifier(310, 206), modifier(311, 207),
                                            modifier(320, 209, "0", 1), modifier(321, 209), modifier(322, 209), modifier(323, 206),
                                            modifier(324, 210)});
        auto link = [](int64_t id, int64_t product, int64_t groupId, int64_t deleted = 0) {
            ProModiCatObject l;
            l.id = id;
            l.productId = product;
            l.modfiercatId = groupId;
            l.isDelete = deleted;
            return l;
        };
        // Product 50 keeps only 201 from these: 204 is excluded, 205 is a deleted group, link 4 is
        // itself deleted and link 5 belongs to product 51.
        putAll(std::vector<ProModiCatObject>{link(1, 50, 201), link(2, 50, 204), link(3, 50, 205), link(4, 50, 206, 1), link(5, 51, 207)});
        auto catLink = [](int64_t id, int64_t category, int64_t groupId, int64_t forced) {
            ProductModifierObject l;
            l.id = id;
            // In these rows productId holds a category id. Row 4 below therefore links group 207
            // to category 50, not to product 50, and the group is not offered.
            l.productId = category;
            l.modifierscategoriesId = groupId;
            l.forcedCount = forced;
            return l;
        };
        // Group 201 is also linked to the product itself, and that link wins: the group appears
        // once, without the count of 5 given here. Group 208 has no modifiers and does not appear.
        putAll(std::vector<ProductModifierObject>{catLink(1, 7, 202, 2), catLink(2, 7, 203, 1), catLink(3, 7, 201, 5),
                                                  catLink(4, 50, 207, 1), catLink(5, 7, 208, 0)});
        auto direct = [](int64_t id, int64_t modifierId, int64_t groupId, int64_t deleted = 0) {
            ProductModifierDirectMappingObject l;
            l.id = id;
            l.productId = 50;
            l.modfierId = modifierId;
            l.modCatId = groupId;
            l.isDelete = deleted;
            return l;
        };
        // The group comes from the link, not from the modifier: 323 belongs to group 206 but is
        // offered under 201. Modifier 322 and group 210 are excluded below, and link 6 is deleted.
        putAll(std::vector<ProductModifierDirectMappingObject>{direct(1, 320, 209), direct(2, 323, 201), direct(3, 321, 209),
                                                               direct(4, 322, 209), direct(5, 324, 210), direct(6, 311, 207, 1)});
        auto sizeEx = [](int64_t id, int64_t modifierId, int64_t deleted = 0) {
            SizeExcludedModifiersObject x;
            x.id = id;
            x.productId = 999;  // not consulted
            x.sizeId = 900;
            x.modfierId = modifierId;
            x.isDelete = deleted;
            return x;
        };
        // Size 900 takes away 301 and 321; the exclusion of 303 is deleted and has no effect.
        putAll(std::vector<SizeExcludedModifiersObject>{sizeEx(1, 301), sizeEx(2, 321), sizeEx(3, 303, 1)});
        exclude("MODIFIERS", 305);
        exclude("MODIFIERS", 322);
        exclude("MODIFIER_CATEGORY", 204);
        exclude("MODIFIER_CATEGORY", 210);
    }

    // "group:count:modifiers" for each offered group, in order.
    std::vector<std::string> offered(std::optional<int64_t> category, std::optional<int64_t> size, bool kiosk) {
        // The product is fixed at 50, and "-" stands for a group without a count. Modifiers are
        // listed in the order returned, so the expected strings check order as well as content.
        std::vector<std::string> out;
        for (const auto& g : getModifierGroups(*db, category, 50, size, kiosk)) {
            std::string s = std::to_string(g.category.id) + ":" + (g.count ? std::to_string(*g.count) : "-") + ":";
            for (size_t i = 0; i < g.modifier.size(); ++i) s += (i ? "," : "") + std::to_string(g.modifier[i].id);
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(OfferedGroups, AssemblesEveryLinkKind) {
    struct Case {
        const char* name;
        std::optional<int64_t> category, size;
        bool kiosk;
        std::vector<std::string> groups;
    };
    // Linked groups come first, by position, then the directly linked ones in link order, which is
    // why 201 can appear twice. Within 201 the modifiers run by descending text position: "x",
    // "9", "10" gives 303, 302, 301. The kiosk loses 302 and group 203. Without a category, or in
    // one that has no links, 202 and 203 disappear but the product's own links remain.
    const std::vector<Case> cases = {
        {"order screen", 7, std::nullopt, false, {"202:2:306", "201:-:303,302,301", "203:1:307", "209:-:320,321", "201:-:323"}},
        {"kiosk", 7, std::nullopt, true, {"202:2:306", "201:-:303,301", "209:-:320,321", "201:-:323"}},
        {"in size 900", 7, 900, false, {"202:2:306", "201:-:303,302", "203:1:307", "209:-:320", "201:-:323"}},
        {"no category", std::nullopt, std::nullopt, false, {"201:-:303,302,301", "209:-:320,321", "201:-:323"}},
        {"another category", 8, std::nullopt, false, {"201:-:303,302,301", "209:-:320,321", "201:-:323"}},
    };
    for (const auto& c : cases) EXPECT_EQ(offered(c.category, c.size, c.kiosk), c.groups) << c.name;
}

TEST_F(OfferedGroups, GroupListsOfTheirOwn) {
    auto ids = [](const std::vector<ModifiersObject>& ms) {
        std::vector<int64_t> out;
        for (const auto& m : ms) out.push_back(m.id);
        return out;
    };
    EXPECT_EQ(ids(getModifiersByCategoryId(*db, 201)), (std::vector<int64_t>{301, 302, 303})) << "live, not excluded, by position as text";
    EXPECT_TRUE(getModifierCategoriesByCategoryId(*db, 203));
    EXPECT_FALSE(getModifierCategoriesByCategoryId(*db, 204)) << "excluded";
    EXPECT_FALSE(getModifierCategoriesByCategoryId(*db, 205)) << "deleted";
    // Only category link 4 carries 50 in its productId; the product's other links are kept in
    // collections of their own.
    EXPECT_EQ(getProductModifierMapping(*db, 50).size(), 1u);
    // Two of the three rows are live, and they are found although their product is 999.
    EXPECT_EQ(getAllExcludedSizeObjectsBySizeId(*db, 900).size(), 2u);
}

TEST_F(CatalogueStore, SizesOfAProductLessTheHiddenNames) {
    auto size = [](int64_t id, int64_t product, std::string name, int64_t deleted = 0) {
        SizesObject s;
        s.id = id;
        s.productId = product;
        s.sizeName = std::move(name);
        s.sizeAmount = 4.5;
        s.is_delete = deleted;
        return s;
    };
    putAll(std::vector<SizesObject>{size(1, 106, "Small"), size(2, 106, "Large"), size(3, 106, "Kids"), size(4, 106, "Huge", 1),
                                    size(5, 107, "Small")});
    struct Case {
        std::optional<std::string> setting;
        std::vector<int64_t> ids;
    };
    // Only the size name is lower-cased before it is compared with the comma-separated entries.
    // "LARGE" therefore never matches "large", and "small, large" hides only Small because its
    // second entry starts with a space. Size 4 is deleted and size 5 belongs to another product,
    // so neither is ever listed.
    const std::vector<Case> cases = {
        {std::nullopt, {1, 2, 3}}, {"large", {1, 3}}, {"LARGE,Kids", {1, 2, 3}},  // entries are not lower-cased
        {"small, large", {2, 3}},                                                 // nor trimmed
        {"small,large,kids", {}},
    };
    for (const auto& c : cases) {
        // New preferences for each case, so that the unset case really has no setting.
        auto pref = Pref::inMemory();
        if (c.setting) {
            ASSERT_TRUE(pref->setPref("SIZES_TO_HIDE", *c.setting).ok());
        }
        std::vector<int64_t> got;
        for (const auto& s : getSizeByProduct(*db, *pref, 106)) got.push_back(s.id);
        EXPECT_EQ(got, c.ids) << c.setting.value_or("(unset)");
    }
}

}  // namespace
}  // namespace vorn::test
