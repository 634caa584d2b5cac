#include "sales/OrderModifierObject.h"

#include "core/Clock.h"
#include "store/Store.h"

namespace vorn {

using rec::field;
using M = OrderModifierObject;

const rec::Schema<OrderModifierObject>& OrderModifierObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<M> s(
        "OrderModifierObject", "id", rec::IdKind::Local,
        {
            field(&M::id, "id").json("id").fixed(),
            field(&M::ordermodifierId, "ordermodifierId").json("ordermodifier_id"),
            field(&M::orderId, "orderId").json("order_id").fixed(),
            field(&M::productId, "productId").json("product_id").fixed(),
            field(&M::modifierId, "modifierId").json("modifier_id"),
            field(&M::modifierCount, "modifierCount").json("modifier_count"),
            field(&M::userId, "userId").json("user_id").fixed(),
            field(&M::price, "price").json("price"),
            field(&M::modifier, "modifier").json("modifier"),
            field(&M::createdAt, "createdAt").json("created_at").fixed(),
            field(&M::updatedAt, "updatedAt").json("updated_at").fixed(),
            field(&M::isSync, "isSync").json("is_sync").orDefault(int64_t{1}),
            field(&M::trainingMode, "trainingMode").json("trainingMode").orDefault(false).fixed(),
            field(&M::createAt, "createAt").json("createAt").orDefaultFrom([] {
                return rec::Value{Clock::instance().nowMs()};
            }).fixed(),
        },
        {
            rec::uniqueIndex({"ordermodifierId"}, true),
            rec::plainIndex({"orderId"}),
            rec::partialIndex("ix_OrderModifierObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"createAt"}),
        });
    return s;
}

Result<OrderModifierRoot> orderModifierRootFromJson(std::string_view text) {
    return rec::decodeRoot<OrderModifierObject>(text);
}

std::optional<OrderModifierObject> OrderModifierObjectByIndex::getByOrdermodifierIdSync(store::Store& db,
                                                                                        const std::string& key) {
    return db.query<OrderModifierObject>().where(store::q::eq("ordermodifierId", key)).findFirst();
}

}  // namespace vorn
