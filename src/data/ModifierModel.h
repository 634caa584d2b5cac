#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

// One modifier chosen on a cart line.
struct ModifierModel {
    int64_t id = 0;  // the modifier's database id
    int64_t quantity = 0;
    std::optional<int64_t> categoryId;  // the modifier's group
    std::string name;
    double price = 0;                            // unit price
    std::optional<std::string> ordermodifierId;  // the stored row it was rebuilt from

    // {"id", "quantity", "name", "price"}.
    Json toJson() const;
    // The four members above are required; "categoryId" and "ordermodifierId" are read when present.
    static Result<ModifierModel> fromJson(const Json& j);
};

}  // namespace vorn
