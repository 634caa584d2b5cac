#include "catalogue/CategoryAvailability.h"

namespace vorn {

using rec::field;

const rec::Schema<CategoryAvailability>& CategoryAvailability::schema() {
    using T = CategoryAvailability;
    static const rec::Schema<T> s("CategoryAvailability", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::catId, "catId").json("cat_id"),
                                      field(&T::day, "day").json("day"),
                                      field(&T::isActive, "isActive").json("is_active"),
                                      field(&T::start, "start").json("start"),
                                      field(&T::end, "end").json("end"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::groupId, "groupId").json("group_id"),
                                  });
    return s;
}

const rec::Schema<DataExlusionObject>& DataExlusionObject::schema() {
    using T = DataExlusionObject;
    static const rec::Schema<T> s("DataExlusionObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::masterId, "masterId").json("master_id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::type, "type").json("type"),
                                      field(&T::excludedId, "excludedId").json("excluded_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  },
                                  {
                                      rec::plainIndex({"userId"}),
                                      // Every list asks for the live exclusions of one kind.
                                      rec::plainIndex({"type", "isDelete"}),
                                  });
    return s;
}

const char* exclusionKeyName(exclusionKeys k) {
    switch (k) {
        case exclusionKeys::CATEGORY: return "CATEGORY";
        case exclusionKeys::SUB_CATEGORY: return "SUB_CATEGORY";
        case exclusionKeys::PRODUCT: return "PRODUCT";
        case exclusionKeys::MODIFIERS: return "MODIFIERS";
        case exclusionKeys::MODIFIER_CATEGORY: return "MODIFIER_CATEGORY";
        case exclusionKeys::COMBOS: return "COMBOS";
        case exclusionKeys::COMBO_CATEGORY: return "COMBO_CATEGORY";
        case exclusionKeys::SURCHARGE: return "SURCHARGE";
    }
    return "";
}

Result<CategoryAvailablity> categoryAvailablityFromJson(std::string_view text) {
    return rec::decodeRoot<CategoryAvailability>(text);
}
Result<DataExclusions> dataExclusionsFromJson(std::string_view text) {
    return rec::decodeRoot<DataExlusionObject>(text);
}

}  // namespace vorn
