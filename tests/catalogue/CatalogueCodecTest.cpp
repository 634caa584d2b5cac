/*
 * Pins down how catalogue records are read from the back office's JSON and written back. Fixture
 * builders supply a good item of each kind, and the tests spoil, drop or replace single keys to
 * see what a decoder accepts, which default fills a gap and which form a value takes. The decode
 * table works on whole downloads as text, while the other tests mostly call fromJson and toJson on
 * single objects. The encode tests fix the exact order of the written keys, so a new or moved key
 * in a writer has to be matched here. The last test covers copying a modifier group.
 */
#include <cmath>
#include <functional>

#include "CatalogueFixture.h"

namespace vorn::test {
namespace {

using Decode = std::function<bool(const std::string&)>;
// The parsers return different result types; wrapping each one down to its ok() lets them share a
// single table. The function is captured by copy, so the wrapper can outlive the argument.
template <class Fn>
Decode via(Fn fn) {
    return [fn](const std::string& text) { return fn(text).ok(); };
}

// One download and whether its decoder must accept it. The root stays a Json value so that cases
// can be built by edits, and becomes text only when it is checked.
struct DecodeCase {
    const char* name;
    Decode decode;
    Json root;
    bool ok;
};

// A batch is accepted or refused as a whole: in the bad second item case a sound first category
// does not save the download. Rules differ from type to type, so a case for one decoder says
// nothing about another: a null description is refused for a category but accepted for a
// sub-category.
TEST(CatalogueDecode, BatchesDecodeOrFailWhole) {
    // Wraps a single item in a download, so that the item is the only thing a case varies. Cases
    // about the envelope edit the result or call downloadOf with a mark of their own.
    auto one = [](Json item) { return downloadOf({std::move(item)}); };
    const Decode cat = via(categoryModelFromJson), sub = via(subCategoryModelFromJson), avail = via(categoryAvailablityFromJson),
                 excl = via(dataExclusionsFromJson), mod = via(modifiersRootFromJson), grp = via(modifiersCategoryRootFromJson),
                 pmc = via(proModiCatFromJson), pm = via(productModifierMappingFromJson),
                 direct = via(productModifierDirectMappingFromJson), size = via(sizesResponseRootFromJson),
                 sizeEx = via(sizeExcludedModifiersFromJson), tags = via(productTagsFromJson), notes = via(qucikNoteFromJson),
                 files = via(filesRootFromJson);
    // Many cases come in pairs that mark a boundary. An integer price passes and a null one fails;
    // a group may lack its position but not hold it as text, whereas a modifier's position may not
    // be a number. A numeric mark passes for tags and fails for notes, and tags may lack the mark
    // where files may not.
    const std::vector<DecodeCase> cases = {
        {"category complete", cat, one(categoryItem()), true},
        {"category color null", cat, one(with(categoryItem(), "color", nullptr)), true},
        {"category description null", cat, one(with(categoryItem(), "cat_description", nullptr)), false},
        {"category without cat_id", cat, one(without(categoryItem(), "cat_id")), false},
        {"category date no ISO text", cat, one(with(categoryItem(), "created_at", "yesterday")), false},
        {"category position as text", cat, one(with(categoryItem(), "position", "2")), false},
        {"category bad second item", cat, downloadOf({categoryItem(1), with(categoryItem(2), "user_id", 1.5)}), false},
        {"category status not boolean", cat, with(one(categoryItem()), "status", 1), false},
        {"category data not a list", cat, with(one(categoryItem()), "data", Json::object()), false},
        {"category mark not text", cat, with(one(categoryItem()), "lastUpdatedTime", 5), false},
        {"sub-category description null", sub, one(with(subCategoryItem(), "sub_description", nullptr)), true},
        {"sub-category name null", sub, one(with(subCategoryItem(), "sub_name", nullptr)), false},
        {"window group null", avail, one(availabilityItem()), true},
        {"window without start", avail, one(without(availabilityItem(), "start")), false},
        {"window date no ISO text", avail, one(with(availabilityItem(), "updated_at", "2026-13-01")), false},
        {"exclusion master null", excl, one(with(exclusionItem(), "master_id", nullptr)), false},
        {"modifier price integer", mod, one(with(modifierItem(), "price", 5)), true},
        {"modifier price null", mod, one(with(modifierItem(), "price", nullptr)), false},
        {"modifier hide_online null", mod, one(with(modifierItem(), "hide_online", nullptr)), false},
        {"modifier preselect missing", mod, one(without(modifierItem(), "preselect")), false},
        {"modifier position a number", mod, one(with(modifierItem(), "position", 3)), false},
        {"group position a text", grp, one(with(groupItem(), "position", "1")), false},
        {"group without position", grp, one(without(groupItem(), "position")), true},
        {"group allow_same missing", grp, one(without(groupItem(), "allow_same")), false},
        {"group link created null", pmc, one(with(proModiCatItem(), "created_at", nullptr)), false},
        {"group link time no ISO", pmc, one(with(proModiCatItem(), "updated_at", "soon")), false},
        {"category link without forced count", pm, one(without(productModifierItem(), "forced_count")), false},
        {"direct link without group", direct, one(without(directItem(), "mod_cat_id")), false},
        {"size integers", size, one(sizeItem()), true},
        {"size without multiplier", size, one(without(sizeItem(), "multiplier")), false},
        {"size multiplier null", size, one(with(sizeItem(), "multiplier", nullptr)), false},
        {"size amount null", size, one(with(sizeItem(), "size_amount", nullptr)), false},
        {"size amount digits text", size, one(with(sizeItem(), "size_amount", "12")), false},
        {"size exclusion misspelt key", sizeEx, one(with(without(sizeExcludedItem(), "modfier_id"), "modifier_id", 305)), false},
        {"tag product id text", tags, one(tagItem()), true},
        {"tag product id number", tags, one(with(tagItem(), "product_id", 12)), false},
        {"tags mark a number", tags, downloadOf({tagItem()}, 5), true},
        {"tags without mark", tags, without(downloadOf({tagItem()}), "lastUpdatedTime"), true},
        {"note date with blank", notes, one(noteItem()), true},
        {"note date no date", notes, one(with(noteItem(), "created_at", "soon")), false},
        {"note without created", notes, one(without(noteItem(), "created_at")), false},
        {"notes mark a number", notes, downloadOf({noteItem()}, 5), false},
        {"file id alone", files, one(fileItem()), true},
        {"file url a number", files, one(with(fileItem(), "url", 4)), false},
        {"files without mark", files, without(downloadOf({fileItem()}), "lastUpdatedTime"), false},
    };
    // The item is dumped to text first, so the parser is tested along with the decoding; the name
    // tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(c.decode(c.root.dump()), c.ok) << c.name;
    // Text that is not JSON must come back as a failed result, not as an exception, which would
    // end the test.
    EXPECT_FALSE(cat("{not json")) << "malformed text";
}

TEST(CatalogueDecode, DefaultsAndConversions) {
    // The keys are removed, not set to null. A missing inactive becomes 0, while a missing
    // position stays empty, so a reader can tell no position from position 0.
    auto c = CategoryObject::fromJson(without(without(categoryItem(), "inactive"), "position"));
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.catId, 7);
    EXPECT_EQ(c.inactive, 0);
    EXPECT_FALSE(c.position);
    EXPECT_FALSE(c.is_online || c.inactive_reason || c.show_only);
    EXPECT_TRUE(c.createdAt.utc);
    // For a category a missing is_sync stays unknown; for a modifier, below, it becomes 1.
    EXPECT_EQ(CategoryObject::fromJson(without(categoryItem(), "is_sync")).is_sync, std::nullopt);

    // Unlike the category's position, a missing one here becomes 0.
    EXPECT_EQ(SubCategoryObject::fromJson(without(subCategoryItem(), "position")).position, 0);

    // Three keys are missing and the price is the integer 5. The price is read as 5.0, the cost
    // falls to 0.0, and the position falls to the text "0", since a modifier keeps its position as
    // text.
    auto m = ModifiersObject::fromJson(without(without(without(with(modifierItem(), "price", 5), "cost"), "position"), "is_sync"));
    EXPECT_EQ(m.price, 5.0);
    EXPECT_EQ(m.cost, 0.0);
    EXPECT_EQ(m.position, "0");
    EXPECT_EQ(m.is_sync, 1);
    EXPECT_EQ(m.count, 0);

    // A group fills both id and modicatId from the download, 12 in each. They may part later,
    // which the encode test makes use of.
    auto g = ModifierCategoryObject::fromJson(without(groupItem(), "position"));
    EXPECT_EQ(g.id, 12);
    EXPECT_EQ(g.modicatId, 12);
    EXPECT_EQ(g.drawerOpen, 1);
    EXPECT_EQ(g.position, 0);

    // The fixture holds whole numbers; they are read as doubles and must also be written as
    // floating numbers, so 12 goes out as 12.0.
    auto s = SizesObject::fromJson(sizeItem());
    EXPECT_EQ(s.sizeAmount, 12.0);
    EXPECT_EQ(s.multiplier, 1.0);
    EXPECT_TRUE(s.toJson()["size_amount"].is_number_float());
    EXPECT_TRUE(s.toJson()["multiplier"].is_number_float());

    EXPECT_EQ(ProductTagObject::fromJson(tagItem()).isDelete, 0);
    auto f = FilesObject::fromJson(fileItem());
    EXPECT_EQ(f.id, 3);
    // Everything but the id may be missing from a file, and what is missing stays empty instead of
    // taking a default.
    EXPECT_FALSE(f.url || f.isDelete || f.userId);
    auto n = QuickNoteRoot::fromJson(noteItem());
    // ASSERT, because the next lines look inside the optional date.
    ASSERT_TRUE(n.createdAt);
    EXPECT_FALSE(n.createdAt->utc);  // no zone: local time
    EXPECT_TRUE(n.updatedAt->utc);

    // The reply for a single modifier holds one object under data, not a list. The two refusals
    // below show that both status and data must be there.
    auto reply = modifiersRootOneFromJson(R"({"status":true,"data":)" + modifierItem().dump() + "}");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply->data.id, 301);
    EXPECT_FALSE(modifiersRootOneFromJson(R"({"status":true})").ok());
    EXPECT_FALSE(modifiersRootOneFromJson(R"({"data":)" + modifierItem().dump() + "}").ok());
}

// Lists the keys in the order the object yields them. That is the writer's order only while Json
// keeps insertion order; a type that sorts its keys would fail the lists below.
std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// Whole key lists are compared, so a missing, extra, renamed or moved key fails. Odd spellings
// such as modfiercat_id and modfier_id are part of the written form and must stay as they are.
TEST(CatalogueEncode, WritesEveryKeyInWriterOrder) {
    struct Case {
        const char* name;
        Json written;
        std::vector<std::string> keys;
    };
    SelfKioskImage own;
    // Only the path is set, so the label and id written below come from the type's own defaults.
    own.imagePath = "/pics/a.png";
    const std::vector<Case> cases = {
        {"category",
         CategoryObject::fromJson(categoryItem()).toJson(),
         {"id", "cat_id", "user_id", "cat_name", "cat_description", "color", "is_delete", "created_at", "updated_at", "icons", "position",
          "image", "associatedCategory", "hide_from_menu", "is_pos", "is_sync", "inactive"}},
        {"sub-category",
         SubCategoryObject::fromJson(subCategoryItem()).toJson(),
         {"id", "sub_id", "category_id", "user_id", "sub_name", "sub_description", "position", "is_delete", "created_at", "updated_at"}},
        {"window",
         CategoryAvailability::fromJson(availabilityItem()).toJson(),
         {"id", "user_id", "cat_id", "day", "is_active", "start", "end", "is_delete", "created_at", "updated_at", "group_id"}},
        {"exclusion",
         DataExlusionObject::fromJson(exclusionItem()).toJson(),
         {"id", "master_id", "user_id", "type", "excluded_id", "is_delete", "created_at", "updated_at"}},
        {"modifier",
         ModifiersObject::fromJson(modifierItem()).toJson(),
         {"id", "user_id", "modifiers_category_id", "modifiers_name", "price", "cost", "plus", "is_delete", "created_at", "updated_at",
          "position", "hide_online", "is_sync", "preselect", "image_id"}},
        {"group",
         ModifierCategoryObject::fromJson(groupItem()).toJson(),
         {"modicat_id", "user_id", "modifierscategories_name", "is_delete", "created_at", "updated_at", "position", "min_modifier",
          "max_modifier", "allow_same", "is_mandatory", "hide_online"}},
        {"group link",
         ProModiCatObject::fromJson(proModiCatItem()).toJson(),
         {"id", "user_id", "product_id", "modfiercat_id", "is_delete", "created_at", "updated_at"}},
        {"category link",
         ProductModifierObject::fromJson(productModifierItem()).toJson(),
         {"id", "user_id", "product_id", "modifierscategories_id", "forced_count", "created_at", "updated_at", "is_delete"}},
        {"direct link",
         ProductModifierDirectMappingObject::fromJson(directItem()).toJson(),
         {"id", "user_id", "product_id", "modfier_id", "is_delete", "created_at", "updated_at", "mod_cat_id"}},
        {"size",
         SizesObject::fromJson(sizeItem()).toJson(),
         {"id", "product_id", "size_name", "size_amount", "created_at", "updated_at", "user_id", "multiplier", "is_delete"}},
        {"size exclusion",
         SizeExcludedModifiersObject::fromJson(sizeExcludedItem()).toJson(),
         {"id", "user_id", "product_id", "size_id", "modfier_id", "is_delete", "created_at", "updated_at"}},
        {"tag", ProductTagObject::fromJson(tagItem()).toJson(), {"product_id", "id", "tag", "user_id", "is_delete"}},
        {"note", QuickNoteRoot::fromJson(noteItem()).toJson(), {"id", "user_id", "note", "created_at", "updated_at", "is_delete"}},
        {"file",
         FilesObject::fromJson(fileItem()).toJson(),
         {"id", "user_id", "type", "url", "label", "extension", "is_delete", "created_at", "updated_at"}},
        {"kiosk picture",
         KioskImage::fromJson(Json::object()).toJson(),
         {"id", "user_id", "path", "type", "metadata", "is_delete", "created_at", "updated_at"}},
        {"own kiosk picture", own.toJson(), {"id", "imagePath", "label"}},
    };
    // The kiosk picture row starts from an empty object, so its keys must be written even when
    // nothing was read for them.
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.written), c.keys) << c.name;

    // Values that change form on the way out.
    EXPECT_EQ(ProModiCatObject::fromJson(proModiCatItem()).toJson()["created_at"], "2026-11-01T08:00:00.123Z");
    // The default label, since own was given only a path.
    EXPECT_EQ(own.toJson()["label"], "Order here");
    auto g = ModifierCategoryObject::fromJson(groupItem());
    // Moves the id away from modicatId, which stays 12; while both were 12 the check could not
    // tell which of them is written.
    g.id = 40;
    EXPECT_EQ(g.toJson()["modicat_id"], 12) << "the back office's id, not the database id";
    // These two go out as the numbers 1 and 0.
    EXPECT_EQ(g.toJson()["is_mandatory"], 1);
    EXPECT_EQ(g.toJson()["allow_same"], 0);
}

// What toJson writes must be enough to rebuild the modifier. The count is the exception: it is not
// among the written keys, so 3 comes back as 0.
TEST(CatalogueEncode, ModifierToJsonDecodesToEqualModifier) {
    // A null cost is accepted, unlike a null price, and reads as 0.0, so the written form holds a
    // number and the second reading gives the same.
    auto m = ModifiersObject::fromJson(with(modifierItem(), "cost", nullptr));
    m.count = 3;
    auto back = ModifiersObject::fromJson(m.toJson());
    EXPECT_EQ(back.count, 0);
    EXPECT_EQ(back.cost, 0.0);
    // Comparing the two written forms covers each key the writer puts out without naming them one
    // by one.
    EXPECT_EQ(back.toJson(), m.toJson());
}

TEST(CatalogueCopy, GroupCopyTakesTheGivenIdAndOpensItsPanel) {
    auto g = ModifierCategoryObject::fromJson(groupItem());
    // Closed beforehand, so the 1 expected of the copy cannot simply have been carried over from
    // the group.
    g.drawerOpen = 0;
    auto c = g.copyWith(40);
    EXPECT_EQ(c.id, 40);
    EXPECT_EQ(c.drawerOpen, 1);
    // The two fields meant to differ are set back, so that comparing the rows shows that the other
    // stored columns were copied unchanged. A field toRow does not write is not covered.
    c.id = g.id;
    c.drawerOpen = g.drawerOpen;
    EXPECT_EQ(store::toRow(c), store::toRow(g));
}

}  // namespace
}  // namespace vorn::test
