/*
 * Maps order modifiers between JSON, stored rows and the struct, decodes a whole reply of them and
 * finds one by its text key. All three paths rest on the schema table: it names the JSON keys,
 * supplies defaults from constants or from the decode context, and declares the indexes.
 */
#include "sales/OrderModifierObject.h"

#include "store/Store.h"

namespace vorn {

using M = OrderModifierObject;

// createAt and createdAt are two members with two keys, createAt and created_at. The default for
// createAt comes from the context's nowMs(), so the result of a decode can depend on the context
// as well as on the text. isSync has the JSON default 1, while the partial index covers rows with
// 0.
const rec::Schema<OrderModifierObject>& OrderModifierObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<M> s("OrderModifierObject", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(M, id).json("id").fixed(),
                                      VORN_FIELD(M, ordermodifierId).json("ordermodifier_id"),
                                      VORN_FIELD(M, orderId).json("order_id").fixed(),
                                      VORN_FIELD(M, productId).json("product_id").fixed(),
                                      VORN_FIELD(M, modifierId).json("modifier_id"),
                                      VORN_FIELD(M, modifierCount).json("modifier_count"),
                                      VORN_FIELD(M, userId).json("user_id").fixed(),
                                      VORN_FIELD(M, price).json("price"),
                                      VORN_FIELD(M, modifier).json("modifier"),
                                      VORN_FIELD(M, createdAt).json("created_at").fixed(),
                                      VORN_FIELD(M, updatedAt).json("updated_at").fixed(),
                                      VORN_FIELD(M, isSync).json("is_sync").orDefault(int64_t{1}),
                                      VORN_FIELD(M, trainingMode).json("trainingMode").orDefault(false).fixed(),
                                      VORN_FIELD(M, createAt)
                                          .json("createAt")
                                          .orDefaultFrom([](const rec::DecodeContext& c) { return rec::Value{c.nowMs()}; })
                                          .fixed(),
                                  },
                                  {
                                      rec::uniqueIndex({"ordermodifierId"}, true),
                                      rec::plainIndex({"orderId"}),
                                      rec::partialIndex("ix_OrderModifierObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                                      rec::plainIndex({"createAt"}),
                                  });
    return s;
}

// Pass a context whose nowMs() suits the rows, since it supplies createAt where the default
// applies.
Result<OrderModifierRoot> orderModifierRootFromJson(std::string_view text, const rec::DecodeContext& ctx) {
    return rec::decodeRoot<OrderModifierObject>(text, ctx);
}

// The key is ordermodifierId, which has a unique index, so findFirst has at most one row to
// return.
std::optional<OrderModifierObject> OrderModifierObjectByIndex::getByOrdermodifierIdSync(store::Store& db, const std::string& key) {
    return db.query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::ordermodifierId, key)).findFirst();
}

}  // namespace vorn
