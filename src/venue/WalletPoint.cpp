/*
 * Ties a wallet-point ratio to its JSON keys and decodes a download whose data may be absent.
 */
#include "venue/WalletPoint.h"

namespace vorn {

const rec::Schema<WalletPoint>& WalletPoint::schema() {
    using T = WalletPoint;
    // The empty braces stand for no indexes; they are needed because the envelope rules come after
    // the index list.
    static const rec::Schema<T> s(
        "WalletPoint", "id", rec::IdKind::Own,
        {
            VORN_FIELD(T, id).json("id"),
            VORN_FIELD(T, restaurantId).json("restaurant_id"),
            VORN_FIELD(T, ratioPoints).json("ratio_points"),
            VORN_FIELD(T, orderType).json("order_type"),
            VORN_FIELD(T, maximumConsumablePoints).json("maximum_consumable_points"),
            VORN_FIELD(T, isDelete).json("is_delete"),
            VORN_FIELD(T, createdAt).json("created_at"),
            VORN_FIELD(T, updatedAt).json("updated_at"),
        },
        {},
        rec::EnvelopeRules{.status = rec::Presence::Optional, .data = rec::Presence::Optional, .lastUpdated = rec::TimeRule::OptionalText});
    return s;
}

// The optional-data decoder matches the schema's `data` rule and the root type named in
// venueKinds().
Result<WalletPointsResponseRoot> walletPointsResponseRootFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<WalletPoint>(text);
}

}  // namespace vorn
