#include "venue/WalletPoint.h"

namespace vorn {

using rec::field;

const rec::Schema<WalletPoint>& WalletPoint::schema() {
    using T = WalletPoint;
    static const rec::Schema<T> s(
        "WalletPoint", "id", rec::IdKind::Own,
        {
            field(&T::id, "id").json("id"),
            field(&T::restaurantId, "restaurantId").json("restaurant_id"),
            field(&T::ratioPoints, "ratioPoints").json("ratio_points"),
            field(&T::orderType, "orderType").json("order_type"),
            field(&T::maximumConsumablePoints, "maximumConsumablePoints").json("maximum_consumable_points"),
            field(&T::isDelete, "isDelete").json("is_delete"),
            field(&T::createdAt, "createdAt").json("created_at"),
            field(&T::updatedAt, "updatedAt").json("updated_at"),
        },
        {}, rec::RootRules{.statusOptional = true, .lastUpdatedOptional = true, .dataOptional = true});
    return s;
}

Result<WalletPointsResponseRoot> walletPointsResponseRootFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<WalletPoint>(text);
}

}  // namespace vorn
