/*
 * Describes how menu categories and their sub-categories are stored and how they read from and
 * write to JSON. Reply text goes through the two readers at the end into a download root of the
 * record type, and the schema tables say which JSON member fills which field. Both records keep
 * the back office's number in two fields filled from one JSON member, so code that changes one of
 * them by hand has to change the other as well.
 */
#include "catalogue/CategoryObject.h"

namespace vorn {

// A reply with "cat_id" 12 gives id 12 and catId 12, and the JSON form writes the number under
// both "id" and "cat_id". An "id" in the reply is not what fills the field. The last three rows
// have no JSON name, so a category taken through toJson and fromJson loses them; JSON is therefore
// no way to copy a stored category.
const rec::Schema<CategoryObject>& CategoryObject::schema() {
    using T = CategoryObject;
    // Rows in the order the JSON form writes them; "cat_id" fills both ids.
    static const rec::Schema<T> s("CategoryObject", "catId", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).readKeys({"cat_id"}).writeAs("id"),
                                      VORN_FIELD(T, catId).json("cat_id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, catName).json("cat_name"),
                                      VORN_FIELD(T, catDescription).json("cat_description"),
                                      VORN_FIELD(T, color).json("color"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, icons).json("icons"),
                                      VORN_FIELD(T, position).json("position"),
                                      VORN_FIELD(T, image).json("image"),
                                      VORN_FIELD(T, associatedCategory).json("associatedCategory"),
                                      VORN_FIELD(T, hideFromMenu).json("hide_from_menu"),
                                      VORN_FIELD(T, is_pos).json("is_pos"),
                                      VORN_FIELD(T, is_sync).json("is_sync"),
                                      VORN_FIELD(T, inactive).json("inactive").orDefault(int64_t{0}),
                                      // Stored for the back office's sake; never filled from or written to JSON.
                                      VORN_FIELD(T, is_online),
                                      VORN_FIELD(T, inactive_reason),
                                      VORN_FIELD(T, show_only),
                                  },
                                  {
                                      // The catalogue up-sync looks for changed categories every 30 seconds.
                                      rec::partialIndex("ix_CategoryObject_unsynced", {"is_sync"}, "\"is_sync\" = 0"),
                                  });
    return s;
}

// Follows the same pattern as the category: "sub_id" fills both id and subId, and subId is the
// database id. Unlike a category's position, which stays none when the reply has none, a missing
// position here becomes 0. The sub-category then sorts with the others at 0, while such a category
// goes to the end of its list.
const rec::Schema<SubCategoryObject>& SubCategoryObject::schema() {
    using T = SubCategoryObject;
    // The second argument names the member that is the database id, so it has to stay "subId" for
    // as long as rows are looked up by that number.
    static const rec::Schema<T> s("SubCategoryObject", "subId", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).readKeys({"sub_id"}).writeAs("id"),
                                      VORN_FIELD(T, subId).json("sub_id"),
                                      VORN_FIELD(T, categoryId).json("category_id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, subName).json("sub_name"),
                                      VORN_FIELD(T, subDescription).json("sub_description"),
                                      VORN_FIELD(T, position).json("position").orDefault(int64_t{0}),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

// Both readers return a Result, so a caller has to test it before using the model. The template
// argument is the single record type, and the root around it comes from decodeRoot.
Result<CategoryModel> categoryModelFromJson(std::string_view text) { return rec::decodeRoot<CategoryObject>(text); }
Result<SubCategoryModel> subCategoryModelFromJson(std::string_view text) { return rec::decodeRoot<SubCategoryObject>(text); }

}  // namespace vorn
