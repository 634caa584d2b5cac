/*
 * Holds a wallet-point ratio as a plain record in which everything but the id may be absent.
 */
#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"

namespace vorn {

// A wallet-point ratio of the back office, stored as sent and not interpreted here.
struct WalletPoint {
    int64_t id = 0;
    std::optional<int64_t> restaurantId;
    std::optional<int64_t> ratioPoints;
    std::optional<std::string> orderType;
    std::optional<int64_t> maximumConsumablePoints;
    // Has three states: none, 0 and another number. A test for `isDelete == 0` is false for none,
    // so code that treats none as not deleted must say so, for example with value_or(0).
    std::optional<int64_t> isDelete;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;

    static const rec::Schema<WalletPoint>& schema();
    VORN_COPY_WITH(WalletPoint)
    static WalletPoint fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<WalletPoint>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    bool operator==(const WalletPoint&) const = default;
};

using WalletPointsResponseRoot = rec::OptionalDataRoot<WalletPoint>;
Result<WalletPointsResponseRoot> walletPointsResponseRootFromJson(std::string_view text);

}  // namespace vorn
