#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

// One row of the venue's opening hours.
struct Opening {
    std::optional<int64_t> id;
    std::optional<int64_t> userId;
    std::optional<int64_t> day;  // 1 Monday ... 7 Sunday
    std::optional<std::string> type;
    std::optional<std::string> openTime;     // "HH:mm:ss"
    std::optional<std::string> closingTime;  // "HH:mm:ss"
    std::optional<int64_t> isClosed;
    std::optional<Json> order;  // carried along untouched
    std::optional<int64_t> groupId;

    Json toJson() const;
    static Result<Opening> fromJson(const Json& j);
};

}  // namespace vorn
