#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"

namespace vorn {

// A product tied to a combo with item bounds; downloaded and kept, applied by no rule.
struct ComboProductMappingObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t comboId = 0;
    int64_t productId = 0;
    int64_t min = 0;
    int64_t max = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;
    int64_t allowSame = 0;
    std::optional<int64_t> extraPrice;

    static const rec::Schema<ComboProductMappingObject>& schema();
    VORN_COPY_WITH(ComboProductMappingObject)
    static ComboProductMappingObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ComboProductMappingObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using ComboProductMapping = rec::DownloadRoot<ComboProductMappingObject>;
Result<ComboProductMapping> comboProductMappingFromJson(std::string_view text);

}  // namespace vorn
