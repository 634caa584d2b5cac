#pragma once
#include <optional>
#include <string>
#include <vector>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A weekly window in which a category is offered on the kiosk.
struct CategoryAvailability {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t catId = 0;
    int64_t day = 0;  // 1 = Monday ... 7 = Sunday
    int64_t isActive = 0;
    std::string start;  // "HH:mm:ss"
    std::string end;
    int64_t isDelete = 0;
    rec::DateTime createdAt;
    rec::DateTime updatedAt;
    std::optional<int64_t> groupId;

    static const rec::Schema<CategoryAvailability>& schema();
    VORN_COPY_WITH(CategoryAvailability)
    static CategoryAvailability fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<CategoryAvailability>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

// One item of a given kind that this terminal leaves out of every list of that kind.
struct DataExlusionObject {
    int64_t id = 0;
    int64_t masterId = 0;
    int64_t userId = 0;
    std::string type;  // an exclusionKeys name, compared exactly
    int64_t excludedId = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<DataExlusionObject>& schema();
    VORN_COPY_WITH(DataExlusionObject)
    static DataExlusionObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<DataExlusionObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

// The kinds of data exclusion; each value's name is the text stored in DataExlusionObject::type.
enum class exclusionKeys { CATEGORY, SUB_CATEGORY, PRODUCT, MODIFIER_CATEGORY, MODIFIERS, COMBOS, COMBO_CATEGORY, SURCHARGE };
const char* exclusionKeyName(exclusionKeys k);

using CategoryAvailablity = rec::DownloadRoot<CategoryAvailability>;
using DataExclusions = rec::DownloadRoot<DataExlusionObject>;
Result<CategoryAvailablity> categoryAvailablityFromJson(std::string_view text);
Result<DataExclusions> dataExclusionsFromJson(std::string_view text);

struct CategoryAvailabilityQueryFilter {
    static store::Cond catIdEqualTo(int64_t v) { return store::q::eq(&CategoryAvailability::catId, v); }
    static store::Cond dayEqualTo(int64_t v) { return store::q::eq(&CategoryAvailability::day, v); }
    static store::Cond isActiveEqualTo() { return store::q::eq(&CategoryAvailability::isActive, int64_t{1}); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&CategoryAvailability::isDelete, int64_t{0}); }
};

struct DataExlusionObjectQueryFilter {
    static store::Cond typeEqualTo(const std::string& t) { return store::q::eq(&DataExlusionObject::type, t); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&DataExlusionObject::isDelete, int64_t{0}); }
};
struct DataExlusionObjectQueryProperty {
    static constexpr auto excludedIdProperty() { return &DataExlusionObject::excludedId; }
};

}  // namespace vorn
