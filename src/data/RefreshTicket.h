#pragma once
#include <vector>

#include "core/Result.h"
#include "sales/OrderObject.h"

namespace vorn {

// The back office's reload of one ticket's lines.
struct RefreshTicket {
    bool status = false;
    std::vector<OrderObject> orders;

    Json toJson() const;
    // {"status": bool, "orders": [order lines]}.
    static Result<RefreshTicket> fromJson(const Json& j);
};

}  // namespace vorn
