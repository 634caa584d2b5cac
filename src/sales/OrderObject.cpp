/*
 * Maps one order line between its C++ members, its JSON keys and its stored row, with one schema
 * as the shared source for all three. The fromJson and toJson of the type, the decoding of a whole
 * download and the store's queries all work on that schema, so a new member needs a row here
 * before it is read, written or kept. Two defaults, the editing terminal and the batch time, come
 * from the decode context, which therefore has to be handed down from the caller of the root
 * decoder. Lookup by order id leans on the unique index declared with the fields.
 */
#include "sales/OrderObject.h"

#include "store/Store.h"

namespace vorn {

using O = OrderObject;

namespace {

// The local date and time as text: "2024-05-01 17:30:00.000".
rec::Value nowAsBatch(const rec::DecodeContext& c) { return c.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString(); }

}  // namespace

// Built on the first call and shared by every later one; C++ makes that first build thread-safe. A
// line received without is_sync gets 1, while a line made in code starts at the member's 0, which
// is the value isSyncEqualTo looks for, so a received line is not mistaken for one still to be
// sent. The partial index carries the same condition and has to change together with that filter.
// Keep updated_at and update_at apart: the first is optional text, the second the number that the
// time indexes and updateAtBetween use. comboBatchId is read under two keys but written under one.
const rec::Schema<OrderObject>& OrderObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<O> s("OrderObject", "id", rec::IdKind::Local,
                                  {
                                      // Written for the receiver's information; a line read from JSON never carries a database id.
                                      VORN_FIELD(O, id).writeAs("id").fixed(),
                                      VORN_FIELD(O, orderId).json("order_id").fixed(),
                                      VORN_FIELD(O, ticketId).json("ticket_id"),
                                      VORN_FIELD(O, userId).json("user_id").fixed(),
                                      VORN_FIELD(O, productId).json("product_id"),
                                      VORN_FIELD(O, tagId).json("tag_id"),
                                      VORN_FIELD(O, productCount).json("product_count"),
                                      VORN_FIELD(O, terminalId).json("terminal_id").fixed(),
                                      VORN_FIELD(O, rateOfDiscount).json("rate_of_discount").orDefault(0.0),
                                      VORN_FIELD(O, tempRate).json("temp_rate"),
                                      VORN_FIELD(O, modifier).json("modifier").fixed(),
                                      VORN_FIELD(O, voidItem).json("void_item"),
                                      VORN_FIELD(O, voidReason).json("void_reason"),
                                      VORN_FIELD(O, kitchenNote).json("kitchen_note"),
                                      VORN_FIELD(O, notePrice).json("note_price").orDefault(0.0),
                                      VORN_FIELD(O, createBy).json("create_by"),
                                      VORN_FIELD(O, createdAt).json("created_at").fixed(),
                                      VORN_FIELD(O, updatedAt).json("updated_at").fixed(),
                                      VORN_FIELD(O, kotPrint).json("kot_print"),
                                      VORN_FIELD(O, refund).json("refund"),
                                      VORN_FIELD(O, refundReason).json("refund_reason").fixed(),
                                      VORN_FIELD(O, sizeId).json("size_id"),
                                      VORN_FIELD(O, size).json("size"),
                                      VORN_FIELD(O, paidcount).json("paidcount"),
                                      VORN_FIELD(O, stockUpdate).json("stock_update").fixed(),
                                      VORN_FIELD(O, stockReflection).json("stock_reflection").fixed(),
                                      VORN_FIELD(O, updateAt).json("update_at"),
                                      VORN_FIELD(O, status).json("status").fixed(),
                                      VORN_FIELD(O, batchId).json("batch_id").fixed(),
                                      VORN_FIELD(O, transId).json("trans_id"),
                                      VORN_FIELD(O, customerPromoId).json("customerPromoId").fixed(),
                                      VORN_FIELD(O, customerid).json("customerid").fixed(),
                                      VORN_FIELD(O, editedTerminal).json("edited_terminal").orDefaultFrom([](const rec::DecodeContext& c) {
                                          // Worked out for each decode, because the schema is
                                          // built once and a plain default would freeze one
                                          // terminal's number for the whole run. Read with a
                                          // context whose terminalId is 7, a line without
                                          // edited_terminal gets editedTerminal 7.
                                          return rec::Value{c.terminalId};
                                      }),
                                      VORN_FIELD(O, batch).json("batch").orDefaultFrom(nowAsBatch).fixed(),
                                      VORN_FIELD(O, orderPrepared).json("order_prepared").fixed(),
                                      VORN_FIELD(O, isSync).json("is_sync").orDefault(int64_t{1}).fixed(),  // the leading argument
                                      VORN_FIELD(O, promoId).json("promo_id"),
                                      VORN_FIELD(O, comboId).json("combo_id"),
                                      VORN_FIELD(O, comboBatchId).readKeys({"comboBatch", "comboBatchId"}).writeAs("comboBatchId"),
                                      VORN_FIELD(O, marked_as_complete_by_kds).json("marked_as_complete_by_kds").fixed(),
                                      VORN_FIELD(O, trainingMode).json("trainingMode").orDefault(false).fixed(),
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

// The context matters here: edited_terminal and batch take their defaults from it, so a caller
// that leaves it out gets the terminal id and clock of a default-built DecodeContext. Text that
// can't be decoded is reported through the Result.
Result<OrderResponseRoot> orderResponseRootFromJson(std::string_view text, const rec::DecodeContext& ctx) {
    return rec::decodeRoot<OrderObject>(text, ctx);
}

// Gives an empty optional when no line has this id, so callers must test it before use. The result
// is a copy of the row; changing it does not change the store.
std::optional<OrderObject> OrderObjectByIndex::getByOrderIdSync(store::Store& db, const std::string& orderId) {
    // The unique index on orderId allows one match at most, so taking the first result loses
    // nothing and needs no sort order.
    return db.query<OrderObject>().where(store::q::eq(&OrderObject::orderId, orderId)).findFirst();
}

}  // namespace vorn
