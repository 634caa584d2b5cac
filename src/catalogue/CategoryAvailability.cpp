/*
 * Maps two kinds of downloaded record, a category's weekly opening windows and this terminal's
 * exclusions, between their JSON members and their C++ fields. Reply text enters through the two
 * readers at the end, which pass the record type to rec::decodeRoot, and each type's schema()
 * holds the table of names. exclusionKeyName is the link from the enum to the stored rows: the
 * text it returns is what an exclusion's type must equal.
 */
#include "catalogue/CategoryAvailability.h"

namespace vorn {

const rec::Schema<CategoryAvailability>& CategoryAvailability::schema() {
    using T = CategoryAvailability;
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference. Being a function-local static, it is also initialised just once when several
    // threads make the first call together.
    static const rec::Schema<T> s("CategoryAvailability", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, catId).json("cat_id"),
                                      VORN_FIELD(T, day).json("day"),
                                      VORN_FIELD(T, isActive).json("is_active"),
                                      VORN_FIELD(T, start).json("start"),
                                      VORN_FIELD(T, end).json("end"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, groupId).json("group_id"),
                                  });
    return s;
}

const rec::Schema<DataExlusionObject>& DataExlusionObject::schema() {
    using T = DataExlusionObject;
    // The id and index columns are given by C++ member name ("userId"), not by JSON name
    // ("user_id"), so renaming a member means changing these strings too.
    static const rec::Schema<T> s("DataExlusionObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, masterId).json("master_id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, type).json("type"),
                                      VORN_FIELD(T, excludedId).json("excluded_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  },
                                  {
                                      rec::plainIndex({"userId"}),
                                      // Every list asks for the live exclusions of one kind.
                                      rec::plainIndex({"type", "isDelete"}),
                                  });
    return s;
}

// The spellings are data, not labels: change one and the exclusions already stored under the old
// text stop matching, so their items come back into the lists. The results are string literals,
// which the caller must not free. With no default case, a compiler can warn when a new kind has no
// name here.
const char* exclusionKeyName(exclusionKeys k) {
    switch (k) {
        case exclusionKeys::CATEGORY:
            return "CATEGORY";
        case exclusionKeys::SUB_CATEGORY:
            return "SUB_CATEGORY";
        case exclusionKeys::PRODUCT:
            return "PRODUCT";
        case exclusionKeys::MODIFIERS:
            return "MODIFIERS";
        case exclusionKeys::MODIFIER_CATEGORY:
            return "MODIFIER_CATEGORY";
        case exclusionKeys::COMBOS:
            return "COMBOS";
        case exclusionKeys::COMBO_CATEGORY:
            return "COMBO_CATEGORY";
        case exclusionKeys::SURCHARGE:
            return "SURCHARGE";
    }
    // Reached only by a value that is no enumerator, such as 8 cast to the enum, whose own values
    // run from 0 to 7.
    return "";
}

// The result type is the whole downloaded reply, not one window; its name differs from the
// record's by a single missing letter.
Result<CategoryAvailablity> categoryAvailablityFromJson(std::string_view text) { return rec::decodeRoot<CategoryAvailability>(text); }
Result<DataExclusions> dataExclusionsFromJson(std::string_view text) { return rec::decodeRoot<DataExlusionObject>(text); }

}  // namespace vorn
