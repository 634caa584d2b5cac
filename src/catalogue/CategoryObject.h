#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A top-level group of the menu: a tab of the order screen and the kiosk, and the unit kitchen printers
// route by. The back office's id is kept twice: as the database id `catId` and as the plain `id`.
struct CategoryObject {
    int64_t id = 0;
    int64_t catId = 0;
    int64_t userId = 0;
    std::string catName;
    std::string catDescription;
    std::optional<std::string> color;
    int64_t isDelete = 0;
    rec::DateTime createdAt;
    rec::DateTime updatedAt;
    std::optional<std::string> icons;
    std::optional<int64_t> position;
    std::optional<std::string> image;
    std::optional<std::string> associatedCategory;
    std::optional<int64_t> hideFromMenu;
    std::optional<int64_t> is_online;
    std::optional<int64_t> is_pos;
    std::optional<int64_t> inactive;
    std::optional<int64_t> inactive_reason;
    std::optional<int64_t> show_only;
    std::optional<int64_t> is_sync;

    static const rec::Schema<CategoryObject>& schema();
    VORN_COPY_WITH(CategoryObject)
    static CategoryObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<CategoryObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// A split of one category; products point to at most one.
struct SubCategoryObject {
    int64_t id = 0;
    int64_t subId = 0;
    int64_t categoryId = 0;
    int64_t userId = 0;
    std::string subName;
    std::optional<std::string> subDescription;
    int64_t isDelete = 0;
    std::optional<int64_t> position;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<SubCategoryObject>& schema();
    VORN_COPY_WITH(SubCategoryObject)
    static SubCategoryObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<SubCategoryObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using CategoryModel = rec::DownloadRoot<CategoryObject>;
using SubCategoryModel = rec::DownloadRoot<SubCategoryObject>;
Result<CategoryModel> categoryModelFromJson(std::string_view text);
Result<SubCategoryModel> subCategoryModelFromJson(std::string_view text);

struct CategoryObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&CategoryObject::isDelete, int64_t{0}); }
    static store::Cond hideFromMenuEqualTo() { return store::q::eq(&CategoryObject::hideFromMenu, int64_t{0}); }
    static store::Cond catIdEqualTo(int64_t v) { return store::q::eq(&CategoryObject::catId, v); }
    static store::Cond catNameIsNotEmpty() { return store::q::gt(&CategoryObject::catName, std::string{}); }
    // Delivery-platform categories, whose lines print on every kitchen printer.
    static store::Cond catNameEndsWith() { return store::q::endsWith(&CategoryObject::catName, "UBER"); }
    static store::Cond is_syncEqualTo() { return store::q::eq(&CategoryObject::is_sync, int64_t{0}); }
};

struct SubCategoryObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&SubCategoryObject::isDelete, int64_t{0}); }
    static store::Cond categoryIdEqualTo(int64_t v) { return store::q::eq(&SubCategoryObject::categoryId, v); }
    static store::Cond subIdEqualTo(int64_t v) { return store::q::eq(&SubCategoryObject::subId, v); }
};

}  // namespace vorn
