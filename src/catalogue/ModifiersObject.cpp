/*
 * Describes how modifiers and modifier groups are stored and exchanged as JSON, and reads the
 * replies that carry them. The tables also set the fallback values, which decide how an incomplete
 * reply sorts and whether it counts as changed. A downloaded group is found again by the back
 * office's id and can then be given the stored row's database id through copyWith.
 */
#include "catalogue/ModifiersObject.h"

#include "core/ParseInteger.h"

namespace vorn {

// The two defaults of is_sync differ: a reply without the member reads as 1, while the stored
// default is 0. Since 0 marks a changed modifier, reading such a reply as 0 would make each
// downloaded modifier look like a local change to send up. price is the one required row, whereas
// a missing cost becomes 0.0. count is held in memory only, so a modifier loaded from the store
// does not bring it back.
const rec::Schema<ModifiersObject>& ModifiersObject::schema() {
    using T = ModifiersObject;
    // Rows in the order the JSON form writes them.
    static const rec::Schema<T> s(
        "ModifiersObject", "id", rec::IdKind::Own,
        {
            VORN_FIELD(T, id).json("id"),
            VORN_FIELD(T, userId).json("user_id"),
            VORN_FIELD(T, modifiersCategoryId).json("modifiers_category_id"),
            VORN_FIELD(T, modifiersName).json("modifiers_name"),
            VORN_FIELD(T, price).json("price").require(),
            VORN_FIELD(T, cost).json("cost").orDefault(0.0),
            VORN_FIELD(T, plus).json("plus"),
            VORN_FIELD(T, isDelete).json("is_delete"),
            VORN_FIELD(T, createdAt).json("created_at"),
            VORN_FIELD(T, updatedAt).json("updated_at"),
            VORN_FIELD(T, position).json("position").orDefault(std::string("0")).storedDefaultValue(std::string("0")),
            VORN_FIELD(T, hideOnline).json("hide_online").storedDefaultValue(int64_t{0}),
            VORN_FIELD(T, is_sync).json("is_sync").orDefault(int64_t{1}).storedDefaultValue(int64_t{0}),
            VORN_FIELD(T, preselect).json("preselect").storedDefaultValue(int64_t{0}),
            VORN_FIELD(T, imageId).json("image_id"),
            VORN_FIELD(T, count).memoryOnly(),
        },
        {
            // The catalogue up-sync looks for changed modifiers every 30 seconds.
            rec::partialIndex("ix_ModifiersObject_unsynced", {"is_sync"}, "\"is_sync\" = 0"),
        });
    return s;
}

// The position is kept as text, and text order would put "10" before "9"; as numbers, 9 comes
// first. Text that is no integer counts as 0, the same as the default "0", so the two cannot be
// told apart here.
int64_t ModifiersObject::positionValue() const { return parseInteger(position).value_or(0); }

// "modicat_id" fills both id and modicatId, but id has no JSON name to be written under, so the
// JSON form carries the number once. drawerOpen has no JSON name at all: a reply never sets it.
const rec::Schema<ModifierCategoryObject>& ModifierCategoryObject::schema() {
    using T = ModifierCategoryObject;
    static const rec::Schema<T> s("ModifierCategoryObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).readKeys({"modicat_id"}),
                                      VORN_FIELD(T, modicatId).json("modicat_id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, modifierscategoriesName).json("modifierscategories_name"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, position).json("position").orDefault(int64_t{0}),
                                      VORN_FIELD(T, minModifier).json("min_modifier"),
                                      VORN_FIELD(T, maxModifier).json("max_modifier"),
                                      VORN_FIELD(T, allowSame).json("allow_same"),
                                      VORN_FIELD(T, isMandatory).json("is_mandatory"),
                                      VORN_FIELD(T, hideOnline).json("hide_online"),
                                      VORN_FIELD(T, drawerOpen),
                                  },
                                  {
                                      // A downloaded group is matched to the stored one by the back office's id.
                                      rec::plainIndex({"modicatId"}),
                                  });
    return s;
}

// Lets a downloaded group take the place of a stored row. A group read with "modicat_id" 7 has id
// 7; copyWith(3) returns a copy with id 3 and modicatId still 7, so it can be matched again later.
// The original is left unchanged.
ModifierCategoryObject ModifierCategoryObject::copyWith(int64_t databaseId) const {
    ModifierCategoryObject c = rec::copyStored(*this);
    c.id = databaseId;
    // Set to 1 whatever the original held, so an earlier value does not survive the copy.
    c.drawerOpen = 1;
    return c;
}

Result<ModifiersRoot> modifiersRootFromJson(std::string_view text) { return rec::decodeRoot<ModifiersObject>(text); }
Result<ModifiersCategoryRoot> modifiersCategoryRootFromJson(std::string_view text) { return rec::decodeRoot<ModifierCategoryObject>(text); }

// decodeReply is given the type of the whole reply, while decodeRoot above is given the type of
// one record and supplies the root itself.
Result<ModifiersRootOne> modifiersRootOneFromJson(std::string_view text) { return rec::decodeReply<ModifiersRootOne>(text); }

}  // namespace vorn
