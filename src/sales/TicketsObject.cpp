#include "sales/TicketsObject.h"

#include "core/Clock.h"
#include "sales/OrderObject.h"
#include "store/Store.h"

namespace vorn {

using rec::field;
using rec::ReadRule;
using rec::WriteRule;
using T = TicketsObject;

namespace {

rec::Schema<T> makeSchema() {
    // Rows in the order the JSON form writes them.
    rec::Schema<T> s(
        "TicketsObject", "id", rec::IdKind::Local,
        {
            // The sender's local id travels along; a receiver never uses it.
            field(&T::id, "id").writeAs("id").fixed(),
            field(&T::ticketId, "ticketId").json("ticket_id").fixed(),
            field(&T::tableId, "tableId").json("table_id"),
            field(&T::guest, "guest").json("guest"),
            field(&T::userId, "userId").json("user_id").fixed(),
            field(&T::terminalId, "terminalId").json("terminal_id"),
            field(&T::customerId, "customerId").json("customer_id"),
            field(&T::tagId, "tagId").json("tag_id").read(ReadRule::AnyToText).fixed(),
            field(&T::ticketType, "ticketType").json("ticket_type"),
            field(&T::ticketStatus, "ticketStatus").json("ticket_status"),
            field(&T::surcharge, "surcharge").json("surcharge"),
            field(&T::discount, "discount").json("discount"),
            field(&T::gratuity, "gratuity").json("gratuity"),
            field(&T::subtotal, "subtotal").json("subtotal"),
            field(&T::paid, "paid").json("paid"),
            field(&T::shortId, "shortId").json("short_id").orDefault(std::string{}).fixed(),
            field(&T::createBy, "createBy").json("create_by").fixed(),
            field(&T::isSync, "isSync").json("is_sync"),
            field(&T::createdAt, "createdAt").json("created_at").fixed(),
            field(&T::updatedAt, "updatedAt").json("updated_at").fixed(),
            field(&T::createAt, "createAt").json("create_at").fixed(),
            field(&T::payAt, "payAt").json("pay_at"),
            field(&T::payBy, "payBy").json("pay_by"),
            field(&T::updateAt, "updateAt").json("update_at"),
            field(&T::transId, "transId").json("trans_id"),
            field(&T::editedTerminal, "editedTerminal").json("edited_terminal").orDefault(int64_t{1}),
            field(&T::discountReason, "discountReason").json("discount_reason"),
            field(&T::voidReason, "voidReason").json("void_reason"),
            field(&T::co_ref_note, "co_ref_note").json("co_ref_note").fallback("co_ref-note"),
            field(&T::deliveryTime, "deliveryTime").json("delivery_time").orDefault(int64_t{0}).fixed(),
            field(&T::deliveryType, "deliveryType").json("deliver_type").fixed(),
            field(&T::order_state, "order_state").json("order_state"),
            field(&T::paymentType, "paymentType").json("payment_type").fixed(),
            field(&T::agreedDeliveryTime, "agreedDeliveryTime").json("agreed_delivery_time").fixed(),
            field(&T::kioskBufferTime, "kioskBufferTime").json("kiosk_buffer_time").fixed(),
            field(&T::pagerNo, "pagerNo").json("pager_no").fixed(),
            field(&T::uber_order, "uber_order").json("uber_order").orDefault(false).fixed(),
            field(&T::marked_as_complete_by_kds, "marked_as_complete_by_kds")
                .json("marked_as_complete_by_kds")
                .read(ReadRule::IntOrBool)
                .fixed(),
            field(&T::readKds, "readKds").json("readKds").read(ReadRule::SplitComma).writeRule(WriteRule::JoinComma).fixed(),
            field(&T::writeKds, "writeKds").json("writeKds").read(ReadRule::SplitComma).writeRule(WriteRule::JoinComma),
            field(&T::trainingMode, "trainingMode").json("trainingMode").orDefault(false).fixed(),
            field(&T::locked_by, "locked_by").json("locked_by").fixed(),
            field(&T::onlineStatus, "onlineStatus").memoryOnly().fixed(),
            field(&T::customerName, "customerName").memoryOnly().fixed(),
        },
        {
            rec::uniqueIndex({"ticketId"}, true),
            // The up-sync asks for unsent tickets every few seconds.
            rec::partialIndex("ix_TicketsObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"ticketStatus"}),
            rec::plainIndex({"createAt"}),
            rec::plainIndex({"payAt"}),
            rec::plainIndex({"updateAt"}),
            rec::plainIndex({"transId"}),
        },
        rec::RootRules{.lastUpdatedAnyToText = true});

    // The invoice form: the first keys up to the kitchen-display flag, then the cart lines, the lists as
    // arrays, the customer's name and the lock; no training flag.
    std::vector<rec::WriteEntry<T>> invoice;
    for (const auto& e : s.defaultWriter) {
        invoice.push_back(rec::put<T>(e.key, s.fields[e.field].name));
        if (e.key == "marked_as_complete_by_kds") break;
    }
    invoice.push_back(rec::computed<T>("orders", [](const T& t) { return Json(t.orders); }));
    invoice.push_back(rec::computed<T>("readKds", [](const T& t) { return Json(t.readKds); }));
    invoice.push_back(rec::computed<T>("writeKds", [](const T& t) { return Json(t.writeKds); }));
    invoice.push_back(rec::put<T>("customer_name", "customerName"));
    invoice.push_back(rec::put<T>("locked_by", "locked_by"));
    s.writer("invoice", std::move(invoice));
    return s;
}

}  // namespace

const rec::Schema<TicketsObject>& TicketsObject::schema() {
    static const rec::Schema<T> s = makeSchema();
    return s;
}

bool TicketsObject::isNotPrinted(store::Store& db) const {
    constexpr int64_t kGraceMs = 120000;
    if (Clock::instance().nowMs() <= createAt + kGraceMs) return false;
    return db.query<OrderObject>()
               .where(OrderObjectQueryFilter::ticketIdEqualTo(ticketId) && OrderObjectQueryFilter::kotPrintEqualTo())
               .count() > 0;
}

Result<TicketsResponseRoot> ticketsResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<TicketsObject>(text);
}

std::optional<TicketsObject> TicketsObjectByIndex::getByTicketIdSync(store::Store& db, const std::string& ticketId) {
    return db.query<TicketsObject>().where(store::q::eq("ticketId", ticketId)).findFirst();
}

QCoro::Task<std::optional<TicketsObject>> TicketsObjectByIndex::getByTicketId(store::Store& db, std::string ticketId) {
    co_return getByTicketIdSync(db, ticketId);
}

}  // namespace vorn
