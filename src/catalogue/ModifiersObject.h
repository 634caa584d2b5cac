#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// An add-on of an order line with a price of its own; belongs to one modifier group.
struct ModifiersObject {
    int64_t id = 0;
    std::optional<int64_t> userId;
    std::optional<int64_t> modifiersCategoryId;  // the group's modicatId
    std::string modifiersName;
    std::optional<double> price;
    std::optional<double> cost;
    std::optional<int64_t> plus;
    std::optional<int64_t> isDelete;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::string position = "0";  // a sort key held as text, compared as an integer
    int64_t hideOnline = 0;
    int64_t is_sync = 0;
    int64_t preselect = 0;
    std::optional<int64_t> imageId;
    // Memory only: how often the kiosk customer picked it for the open line.
    int64_t count = 0;

    static const rec::Schema<ModifiersObject>& schema();
    VORN_COPY_WITH(ModifiersObject)
    static ModifiersObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<ModifiersObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    // `position` read as an integer; a text that is no integer counts as 0.
    int64_t positionValue() const;
};

// A modifier group with its selection rules. The database id `id` and the back office's `modicatId` start
// equal; a group downloaded again keeps the database id it was first stored under.
struct ModifierCategoryObject {
    int64_t id = 0;
    int64_t modicatId = 0;
    int64_t userId = 0;
    std::string modifierscategoriesName;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;
    int64_t position = 0;
    std::optional<int64_t> minModifier;
    std::optional<int64_t> maxModifier;
    int64_t allowSame = 0;
    int64_t isMandatory = 0;
    int64_t hideOnline = 0;
    // The kiosk's expanded state of the group's panel; open after every decode and copy.
    int64_t drawerOpen = 1;

    static const rec::Schema<ModifierCategoryObject>& schema();
    static ModifierCategoryObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ModifierCategoryObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
    // The same group under another database id, its panel open.
    ModifierCategoryObject copyWith(int64_t databaseId) const;
};

using ModifiersRoot = rec::DownloadRoot<ModifiersObject>;
using ModifiersCategoryRoot = rec::DownloadRoot<ModifierCategoryObject>;
Result<ModifiersRoot> modifiersRootFromJson(std::string_view text);
Result<ModifiersCategoryRoot> modifiersCategoryRootFromJson(std::string_view text);

// The reply of the single-modifier fetch: {"status": bool, "data": {...}}, both required.
inline constexpr rec::EnvelopeRules kModifierReply{.lastUpdated = rec::TimeRule::None};
using ModifiersRootOne = rec::Envelope<ModifiersObject, kModifierReply>;
Result<ModifiersRootOne> modifiersRootOneFromJson(std::string_view text);

struct ModifiersObjectQueryFilter {
    static store::Cond is_syncEqualTo() { return store::q::eq(&ModifiersObject::is_sync, int64_t{0}); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ModifiersObject::isDelete, int64_t{0}); }
    static store::Cond modifiersCategoryIdEqualTo(int64_t v) { return store::q::eq(&ModifiersObject::modifiersCategoryId, v); }
    static store::Cond idEqualTo(int64_t v) { return store::q::eq(&ModifiersObject::id, v); }
};

struct ModifierCategoryObjectQueryFilter {
    static store::Cond modicatIdEqualTo(int64_t v) { return store::q::eq(&ModifierCategoryObject::modicatId, v); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ModifierCategoryObject::isDelete, int64_t{0}); }
    static store::Cond idEqualTo(int64_t v) { return store::q::eq(&ModifierCategoryObject::id, v); }
};

}  // namespace vorn
