#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One product that may be taken in one combo group, with what it adds to the combo price.
struct ComboGroupProductObject {
    int64_t id = 0;
    int64_t productId = 0;
    int64_t groupId = 0;
    int64_t isDelete = 0;
    int64_t isDefault = 0;  // 1: preselected on the order screen
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    int64_t userId = 0;
    std::optional<double> extraPricee;  // null counts as 0

    static const rec::Schema<ComboGroupProductObject>& schema();
    VORN_COPY_WITH(ComboGroupProductObject)
    static ComboGroupProductObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ComboGroupProductObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using ComboGroupProducts = rec::DownloadRoot<ComboGroupProductObject>;
Result<ComboGroupProducts> comboGroupProductsFromJson(std::string_view text);

struct ComboGroupProductObjectQueryFilter {
    static store::Cond groupIdEqualTo(int64_t v) { return store::q::eq(&ComboGroupProductObject::groupId, v); }
    static store::Cond productIdEqualTo(int64_t v) { return store::q::eq(&ComboGroupProductObject::productId, v); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ComboGroupProductObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
