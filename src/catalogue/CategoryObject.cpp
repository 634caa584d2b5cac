#include "catalogue/CategoryObject.h"

namespace vorn {

using rec::field;

const rec::Schema<CategoryObject>& CategoryObject::schema() {
    using T = CategoryObject;
    // Rows in the order the JSON form writes them; "cat_id" fills both ids.
    static const rec::Schema<T> s(
        "CategoryObject", "catId", rec::IdKind::Own,
        {
            field(&T::id, "id").readKeys({"cat_id"}).writeAs("id"),
            field(&T::catId, "catId").json("cat_id"),
            field(&T::userId, "userId").json("user_id"),
            field(&T::catName, "catName").json("cat_name"),
            field(&T::catDescription, "catDescription").json("cat_description"),
            field(&T::color, "color").json("color"),
            field(&T::isDelete, "isDelete").json("is_delete"),
            field(&T::createdAt, "createdAt").json("created_at"),
            field(&T::updatedAt, "updatedAt").json("updated_at"),
            field(&T::icons, "icons").json("icons"),
            field(&T::position, "position").json("position"),
            field(&T::image, "image").json("image"),
            field(&T::associatedCategory, "associatedCategory").json("associatedCategory"),
            field(&T::hideFromMenu, "hideFromMenu").json("hide_from_menu"),
            field(&T::is_pos, "is_pos").json("is_pos"),
            field(&T::is_sync, "is_sync").json("is_sync"),
            field(&T::inactive, "inactive").json("inactive").orDefault(int64_t{0}),
            // Stored for the back office's sake; never filled from or written to JSON.
            field(&T::is_online, "is_online"),
            field(&T::inactive_reason, "inactive_reason"),
            field(&T::show_only, "show_only"),
        },
        {
            // The catalogue up-sync looks for changed categories every 30 seconds.
            rec::partialIndex("ix_CategoryObject_unsynced", {"is_sync"}, "\"is_sync\" = 0"),
        });
    return s;
}

const rec::Schema<SubCategoryObject>& SubCategoryObject::schema() {
    using T = SubCategoryObject;
    static const rec::Schema<T> s("SubCategoryObject", "subId", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").readKeys({"sub_id"}).writeAs("id"),
                                      field(&T::subId, "subId").json("sub_id"),
                                      field(&T::categoryId, "categoryId").json("category_id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::subName, "subName").json("sub_name"),
                                      field(&T::subDescription, "subDescription").json("sub_description"),
                                      field(&T::position, "position").json("position").orDefault(int64_t{0}),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

Result<CategoryModel> categoryModelFromJson(std::string_view text) { return rec::decodeRoot<CategoryObject>(text); }
Result<SubCategoryModel> subCategoryModelFromJson(std::string_view text) {
    return rec::decodeRoot<SubCategoryObject>(text);
}

}  // namespace vorn
