/*
 * Holds one combo as a plain value, with its JSON conversions and the store conditions for finding
 * combos by id, menu tab, name or deletion mark. Each condition is a separate static function that
 * tests one member.
 */
#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A set meal sold at one price, made of choice groups.
struct ComboObject {
    int64_t comboId = 0;
    int64_t userId = 0;
    std::string comboName;
    // Both dates are plain text, not rec::DateTime, so nothing here checks their format.
    std::string startdate;
    std::string enddate;
    double comboPrice = 0;
    int64_t isDelete = 0;
    std::optional<std::string> createdAt;
    std::string updatedAt;
    std::optional<std::string> image;  // null or the text "null": no picture
    std::string description;
    // Holds the id of a ComboCategoryGroupingObject; it may be empty, and combo_cat_idEqualTo
    // takes a plain number, so it cannot ask for that case.
    std::optional<int64_t> combo_cat_id;
    int64_t isActive = 0;

    static const rec::Schema<ComboObject>& schema();
    VORN_COPY_WITH(ComboObject)
    static ComboObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<ComboObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

using Combos = rec::DownloadRoot<ComboObject>;
Result<Combos> combosFromJson(std::string_view text);

struct ComboObjectQueryFilter {
    static store::Cond comboIdEqualTo(int64_t v) { return store::q::eq(&ComboObject::comboId, v); }
    static store::Cond combo_cat_idEqualTo(int64_t v) { return store::q::eq(&ComboObject::combo_cat_id, v); }
    static store::Cond comboNameContains(const std::string& t) { return store::q::containsFold(&ComboObject::comboName, t); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ComboObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
