#pragma once
#include <optional>
#include <vector>

#include "core/Result.h"
#include "data/Opening.h"

namespace vorn {

// The venue's opening hours as the back office answers them.
struct OpeningHours {
    std::vector<Opening> opening;
    std::optional<bool> status;

    Json toJson() const;
    // A reply without "Opening" does not decode, so the booking day view then has no hours.
    static Result<OpeningHours> fromJson(const Json& j);
};

}  // namespace vorn
