#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn::customerdisplay {

// A modifier of a cart line as the terminal writes it.
struct Modifier {
    std::optional<int64_t> id;
    std::optional<int64_t> quantity;
    std::optional<std::string> name;
    double price = 0;

    static Result<Modifier> fromJson(const Json& j);
};

}  // namespace vorn::customerdisplay
