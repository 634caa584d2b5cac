#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn::customerdisplay {

// The product of a cart line, as far as the display uses it: its name is shown, its photo beside the line,
// and its account id tells the display whose images to fetch. The price members must be numbers.
struct Menu {
    std::optional<int64_t> id;
    std::optional<int64_t> categoryId;
    std::optional<int64_t> userId;
    std::optional<std::string> name;
    std::optional<std::string> description;
    double salePrice = 0;
    std::optional<std::string> photo;
    double cost = 0;

    static Result<Menu> fromJson(const Json& j);
};

}  // namespace vorn::customerdisplay
