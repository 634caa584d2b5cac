/*
 * Holds one combo menu tab as a plain value, together with its JSON conversions and the store
 * conditions that select tabs. Both conversions go through rec with the type's schema, so a member
 * added here also needs its entry there.
 */
#pragma once
#include <optional>
#include <string>

#include "deals/DealRoots.h"
#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A menu tab for combos: lists the combos whose `combo_cat_id` is its id.
struct ComboCategoryGroupingObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string catName;
    int64_t is_active = 1;
    std::string image;
    int64_t isDelete = 0;
    int64_t position = 1;
    std::optional<rec::DateTime> createdAt;
    std::optional<rec::DateTime> updatedAt;

    static const rec::Schema<ComboCategoryGroupingObject>& schema();
    VORN_COPY_WITH(ComboCategoryGroupingObject)
    static ComboCategoryGroupingObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ComboCategoryGroupingObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using ComboCategory = deals::NullDataRoot<ComboCategoryGroupingObject>;
Result<ComboCategory> comboCategoryFromJson(std::string_view text);
Json toJson(const ComboCategory& root);

struct ComboCategoryGroupingObjectQueryFilter {
    // Takes no value despite its name: it matches exactly 1, the member's own default, so a fresh
    // tab passes.
    static store::Cond is_activeEqualTo() { return store::q::eq(&ComboCategoryGroupingObject::is_active, int64_t{1}); }
    // Matches exactly 0, so a row with any other value is left out.
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ComboCategoryGroupingObject::isDelete, int64_t{0}); }
    static store::Cond idEqualTo(int64_t v) { return store::q::eq(&ComboCategoryGroupingObject::id, v); }
};

}  // namespace vorn
