#include "sales/OrderObject.h"

#include "base/Pref.h"
#include "core/Clock.h"
#include "store/Store.h"

namespace vorn {

using rec::field;
using O = OrderObject;

namespace {

// The local date and time as text: "2024-05-01 17:30:00.000".
rec::Value nowAsBatch() {
    return Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

}  // namespace

const rec::Schema<OrderObject>& OrderObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<O> s(
        "OrderObject", "id", rec::IdKind::Local,
        {
            // Written for the receiver's information; a line read from JSON never carries a database id.
            field(&O::id, "id").writeAs("id").fixed(),
            field(&O::orderId, "orderId").json("order_id").fixed(),
            field(&O::ticketId, "ticketId").json("ticket_id"),
            field(&O::userId, "userId").json("user_id").fixed(),
            field(&O::productId, "productId").json("product_id"),
            field(&O::tagId, "tagId").json("tag_id"),
            field(&O::productCount, "productCount").json("product_count"),
            field(&O::terminalId, "terminalId").json("terminal_id").fixed(),
            field(&O::rateOfDiscount, "rateOfDiscount").json("rate_of_discount").orDefault(0.0),
            field(&O::tempRate, "tempRate").json("temp_rate"),
            field(&O::modifier, "modifier").json("modifier").fixed(),
            field(&O::voidItem, "voidItem").json("void_item"),
            field(&O::voidReason, "voidReason").json("void_reason"),
            field(&O::kitchenNote, "kitchenNote").json("kitchen_note"),
            field(&O::notePrice, "notePrice").json("note_price").orDefault(0.0),
            field(&O::createBy, "createBy").json("create_by"),
            field(&O::createdAt, "createdAt").json("created_at").fixed(),
            field(&O::updatedAt, "updatedAt").json("updated_at").fixed(),
            field(&O::kotPrint, "kotPrint").json("kot_print"),
            field(&O::refund, "refund").json("refund"),
            field(&O::refundReason, "refundReason").json("refund_reason").fixed(),
            field(&O::sizeId, "sizeId").json("size_id"),
            field(&O::size, "size").json("size"),
            field(&O::paidcount, "paidcount").json("paidcount"),
            field(&O::stockUpdate, "stockUpdate").json("stock_update").fixed(),
            field(&O::stockReflection, "stockReflection").json("stock_reflection").fixed(),
            field(&O::updateAt, "updateAt").json("update_at"),
            field(&O::status, "status").json("status").fixed(),
            field(&O::batchId, "batchId").json("batch_id").fixed(),
            field(&O::transId, "transId").json("trans_id"),
            field(&O::customerPromoId, "customerPromoId").json("customerPromoId").fixed(),
            field(&O::customerid, "customerid").json("customerid").fixed(),
            field(&O::editedTerminal, "editedTerminal").json("edited_terminal").orDefaultFrom([] {
                return rec::Value{getCurrentTerminal()};
            }),
            field(&O::batch, "batch").json("batch").orDefaultFrom(nowAsBatch).fixed(),
            field(&O::orderPrepared, "orderPrepared").json("order_prepared").fixed(),
            field(&O::isSync, "isSync").json("is_sync").orDefault(int64_t{1}).fixed(),  // the leading argument
            field(&O::promoId, "promoId").json("promo_id"),
            field(&O::comboId, "comboId").json("combo_id"),
            field(&O::comboBatchId, "comboBatchId").readKeys({"comboBatch", "comboBatchId"}).writeAs("comboBatchId"),
            field(&O::marked_as_complete_by_kds, "marked_as_complete_by_kds").json("marked_as_complete_by_kds").fixed(),
            field(&O::trainingMode, "trainingMode").json("trainingMode").orDefault(false).fixed(),
        },
        {
            rec::uniqueIndex({"orderId"}, true),
            rec::plainIndex({"ticketId"}),
            rec::plainIndex({"customerid"}),
            // Up-sync every few seconds, its confirmation by trans id, the unprinted-line sweep every 30
            // seconds and the kitchen display's time window.
            rec::partialIndex("ix_OrderObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"transId"}),
            rec::plainIndex({"kotPrint", "updateAt"}),
            rec::plainIndex({"updateAt"}),
        });
    return s;
}

OrderObject OrderObject::copyWith(std::optional<int64_t> sync,
                                  std::initializer_list<std::pair<std::string_view, rec::Value>> changes) const {
    OrderObject c = rec::copyWith(*this, changes);
    if (sync) c.isSync = *sync;
    return c;
}

Result<OrderResponseRoot> orderResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<OrderObject>(text);
}

std::optional<OrderObject> OrderObjectByIndex::getByOrderIdSync(store::Store& db, const std::string& orderId) {
    return db.query<OrderObject>().where(store::q::eq("orderId", orderId)).findFirst();
}

}  // namespace vorn
