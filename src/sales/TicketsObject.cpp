/*
 * Maps tickets between members, JSON and the store, refuses impossible figures and tells whether a
 * ticket still has unprinted lines. The schema is assembled in steps: first the fields and
 * indexes, then the check on the figures, then a second JSON form for invoices that is derived
 * from the default one. Only after that is it frozen as the shared constant that decoding, writing
 * and queries use. The unprinted test goes beyond the ticket itself and counts its order lines in
 * the store.
 */
#include "sales/TicketsObject.h"

#include "core/Clock.h"
#include "sales/OrderObject.h"
#include "store/Store.h"

namespace vorn {

using rec::ReadRule;
using rec::WriteRule;
using T = TicketsObject;

namespace {

// Returns the schema by value, since the check and the invoice writer have to be added before
// schema() makes it constant. Row order matters twice: it is the order of the default JSON, and
// whatever stands above marked_as_complete_by_kds also enters the invoice form. Some keys differ
// from their members, such as deliver_type for deliveryType, and must stay as the other side
// spells them. co_ref_note has a second spelling as its fallback.
rec::Schema<T> makeSchema() {
    // Rows in the order the JSON form writes them.
    rec::Schema<T> s("TicketsObject", "id", rec::IdKind::Local,
                     {
                         // The sender's local id travels along; a receiver never uses it.
                         VORN_FIELD(T, id).writeAs("id").fixed(),
                         VORN_FIELD(T, ticketId).json("ticket_id").fixed(),
                         VORN_FIELD(T, tableId).json("table_id"),
                         VORN_FIELD(T, guest).json("guest"),
                         VORN_FIELD(T, userId).json("user_id").fixed(),
                         VORN_FIELD(T, terminalId).json("terminal_id"),
                         VORN_FIELD(T, customerId).json("customer_id"),
                         VORN_FIELD(T, tagId).json("tag_id").read(ReadRule::AnyToText).fixed(),
                         VORN_FIELD(T, ticketType).json("ticket_type"),
                         VORN_FIELD(T, ticketStatus).json("ticket_status"),
                         VORN_FIELD(T, surcharge).json("surcharge"),
                         VORN_FIELD(T, discount).json("discount"),
                         VORN_FIELD(T, gratuity).json("gratuity"),
                         VORN_FIELD(T, subtotal).json("subtotal"),
                         VORN_FIELD(T, paid).json("paid"),
                         VORN_FIELD(T, shortId).json("short_id").orDefault(std::string{}).fixed(),
                         VORN_FIELD(T, createBy).json("create_by").fixed(),
                         VORN_FIELD(T, isSync).json("is_sync"),
                         VORN_FIELD(T, createdAt).json("created_at").fixed(),
                         VORN_FIELD(T, updatedAt).json("updated_at").fixed(),
                         VORN_FIELD(T, createAt).json("create_at").fixed(),
                         VORN_FIELD(T, payAt).json("pay_at"),
                         VORN_FIELD(T, payBy).json("pay_by"),
                         VORN_FIELD(T, updateAt).json("update_at"),
                         VORN_FIELD(T, transId).json("trans_id"),
                         VORN_FIELD(T, editedTerminal).json("edited_terminal").orDefault(int64_t{1}),
                         VORN_FIELD(T, discountReason).json("discount_reason"),
                         VORN_FIELD(T, voidReason).json("void_reason"),
                         VORN_FIELD(T, co_ref_note).json("co_ref_note").fallback("co_ref-note"),
                         VORN_FIELD(T, deliveryTime).json("delivery_time").orDefault(int64_t{0}).fixed(),
                         VORN_FIELD(T, deliveryType).json("deliver_type").fixed(),
                         VORN_FIELD(T, order_state).json("order_state"),
                         VORN_FIELD(T, paymentType).json("payment_type").fixed(),
                         VORN_FIELD(T, agreedDeliveryTime).json("agreed_delivery_time").fixed(),
                         VORN_FIELD(T, kioskBufferTime).json("kiosk_buffer_time").fixed(),
                         VORN_FIELD(T, pagerNo).json("pager_no").fixed(),
                         VORN_FIELD(T, uber_order).json("uber_order").orDefault(false).fixed(),
                         VORN_FIELD(T, marked_as_complete_by_kds).json("marked_as_complete_by_kds").read(ReadRule::IntOrBool).fixed(),
                         VORN_FIELD(T, readKds).json("readKds").read(ReadRule::SplitComma).writeRule(WriteRule::JoinComma).fixed(),
                         VORN_FIELD(T, writeKds).json("writeKds").read(ReadRule::SplitComma).writeRule(WriteRule::JoinComma),
                         VORN_FIELD(T, trainingMode).json("trainingMode").orDefault(false).fixed(),
                         VORN_FIELD(T, locked_by).json("locked_by").fixed(),
                         VORN_FIELD(T, onlineStatus).memoryOnly().fixed(),
                         VORN_FIELD(T, customerName).memoryOnly().fixed(),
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
                     rec::EnvelopeRules{.lastUpdated = rec::TimeRule::AnyToText});

    // A ticket's figures are sums of what was sold and paid: never below zero (refunds and cash-outs are
    // payment records of their own, with their sign), never past any sale.
    s.check = [](const T& t) -> std::string {
        // Zero and kMostOfAnySale themselves pass. The first figure out of range ends the check,
        // so a ticket with both wrong reports the subtotal alone.
        for (const auto& [name, v] : {std::pair<const char*, double>{"subtotal", t.subtotal}, {"paid", t.paid}})
            if (v < 0 || v > TicketsObject::kMostOfAnySale)
                return "\"" + std::string(name) + "\" " + rec::dumpJson(Json(v)) + " is no ticket's figure";
        // Empty text means the ticket is accepted; any other text is the reason for refusing it.
        return {};
    };

    // The invoice form: the first keys up to the kitchen-display flag, then the cart lines, the lists as
    // arrays, the customer's name and the lock; no training flag.
    std::vector<rec::WriteEntry<T>> invoice;
    // Walks the default form so that the invoice keeps its keys and order without a second list to
    // maintain. e.field is a position in s.fields, which gives the member's name to pair with the
    // JSON key, for example ticket_id with ticketId.
    for (const auto& e : s.defaultWriter) {
        invoice.push_back(rec::put<T>(e.key, s.fields[e.field].name));
        // Tested after the push, so the flag itself is still included. The stop hangs on this
        // key's exact text: if the key were renamed above, the loop would run on, bring in the
        // training flag and write readKds, writeKds and locked_by a second time.
        if (e.key == "marked_as_complete_by_kds") break;
    }
    // The cart lines are no field of the schema, so the default form leaves them out and they are
    // computed from the ticket in memory.
    invoice.push_back(rec::computed<T>("orders", [](const T& t) { return Json(t.orders); }));
    // Computed rather than put, because the field's own write rule would join the list into one
    // comma-separated text.
    invoice.push_back(rec::computed<T>("readKds", [](const T& t) { return Json(t.readKds); }));
    invoice.push_back(rec::computed<T>("writeKds", [](const T& t) { return Json(t.writeKds); }));
    // customerName is memory-only and has no JSON key in its row, so the key is given here.
    invoice.push_back(rec::put<T>("customer_name", "customerName"));
    invoice.push_back(rec::put<T>("locked_by", "locked_by"));
    // Stored under a name, beside the default form, which stays unchanged. The list is moved from
    // and must not be used after this.
    s.writer("invoice", std::move(invoice));
    return s;
}

}  // namespace

const rec::Schema<TicketsObject>& TicketsObject::schema() {
    static const rec::Schema<T> s = makeSchema();
    return s;
}

// True when the grace time is over and at least one line still has kotPrint 0. A ticket without
// lines counts zero and gives false.
bool TicketsObject::isNotPrinted(store::Store& db, const Clock& clock) const {
    constexpr int64_t kGraceMs = 120000;
    // Comes before the query so that a fresh ticket costs no store access. With createAt at
    // 1,000,000 the answer is false up to and including 1,120,000, and the lines are counted from
    // 1,120,001 on.
    if (clock.nowMs() <= createAt + kGraceMs) return false;
    return db.query<OrderObject>()
               .where(OrderObjectQueryFilter::ticketIdEqualTo(ticketId) && OrderObjectQueryFilter::kotPrintEqualTo())
               .count() > 0;
}

// Takes no context, as the defaults in this schema are constants.
Result<TicketsResponseRoot> ticketsResponseRootFromJson(std::string_view text) { return rec::decodeRoot<TicketsObject>(text); }

// An empty optional means no such ticket; the unique index rules out a second match.
std::optional<TicketsObject> TicketsObjectByIndex::getByTicketIdSync(store::Store& db, const std::string& ticketId) {
    return db.query<TicketsObject>().where(store::q::eq(&TicketsObject::ticketId, ticketId)).findFirst();
}

// The id is taken by value so that the coroutine owns its copy and a caller's temporary can't
// dangle. The store is held by reference and must outlive the task.
QCoro::Task<std::optional<TicketsObject>> TicketsObjectByIndex::getByTicketId(store::Store& db, std::string ticketId) {
    // Nothing is awaited, so the query runs in one go and blocks its thread just as the Sync form
    // does.
    co_return getByTicketIdSync(db, ticketId);
}

}  // namespace vorn
