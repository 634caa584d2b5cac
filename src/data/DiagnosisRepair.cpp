/*
 * Reads one ticket with everything that hangs on it for support, and writes a corrected copy back.
 * A correction is first decoded in full, then checked against what is stored, then written in one
 * transaction, and only after that announced to the other terminals. The ticket id ties the steps
 * together: lines, payment records and the customer are accepted only as far as they belong to
 * that ticket. The ids of the written rows are gathered during the transaction, because the relays
 * afterwards work from ids.
 */
#include "data/DiagnosisRepair.h"

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/ParseInteger.h"
#include "data/ChangeStamps.h"
#include "data/DatabaseController.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/SalesQueries.h"
#include "store/Store.h"
#include "venue/VenueQueries.h"

namespace vorn {

namespace {

// Absent and present-but-empty texts count as the same thing here.
bool empty(const std::optional<std::string>& s) { return !s || s->empty(); }

// Takes over a given value but lets a missing one leave the stored value alone, so a patch cannot
// clear such a field. For texts "" counts as missing; for other types only absence does, so a
// given 0 does overwrite.
template <class T>
void keepUnlessEmpty(std::optional<T>& stored, const std::optional<T>& given) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!empty(given)) stored = given;
    } else {
        if (given) stored = given;
    }
}

// Record decoders report bad input by throwing; this turns the exception into a Decode error that
// names the part, so callers handle one kind of failure.
template <class R>
Result<R> decodeRecord(const Json& j, const char* what) {
    try {
        return R::fromJson(j);
    } catch (const std::exception& x) {
        return fail(std::string(what) + " is unreadable: " + x.what(), Error::Code::Decode);
    }
}

}  // namespace

// Stops at the first part that is missing or unreadable and returns its error, so a caller gets a
// complete patch or none. All three required parts are looked for before any is decoded.
Result<DiagnosisPatch> DiagnosisPatch::fromJson(const Json& request) {
    if (!request.is_object()) return fail("the patch is no map", Error::Code::Decode);
    for (const char* part : {"tickets", "orders", "paymentRecord"})
        if (!request.contains(part)) return fail(std::string("the patch has no \"") + part + "\"", Error::Code::Decode);
    DiagnosisPatch out;
    Result<TicketsObject> ticket = decodeRecord<TicketsObject>(request["tickets"], "the ticket");
    if (!ticket) return ticket.error();
    out.ticket = std::move(*ticket);
    // Everything in apply is looked up and compared by this id, so a patch without it could not be
    // tied to a ticket.
    if (out.ticket.ticketId.empty()) return fail("the patched ticket has no ticket id", Error::Code::Decode);
    if (!request["orders"].is_array()) return fail("the patch's \"orders\" is no list", Error::Code::Decode);
    for (const Json& l : request["orders"]) {
        // This decoder already returns a Result, so it needs no decodeRecord around it; the error
        // is only prefixed to say that a line was at fault.
        Result<OrderModel> line = OrderModel::fromJson(l);
        if (!line) return fail("a patched line is unreadable: " + line.error().message, Error::Code::Decode);
        out.lines.push_back(std::move(*line));
    }
    if (!request["paymentRecord"].is_array()) return fail("the patch's \"paymentRecord\" is no list", Error::Code::Decode);
    for (const Json& p : request["paymentRecord"]) {
        Result<PaymentRecordObject> record = decodeRecord<PaymentRecordObject>(p, "a patched payment record");
        if (!record) return record.error();
        out.payments.push_back(std::move(*record));
    }
    // The customer is the one optional part: absent or null leaves it empty, but one that is
    // present and unreadable fails the whole patch.
    if (auto c = request.find("customer"); c != request.end() && !c->is_null()) {
        Result<CustomerObject> customer = decodeRecord<CustomerObject>(*c, "the patched customer");
        if (!customer) return customer.error();
        out.customer = std::move(*customer);
    }
    return out;
}

Json DiagnosisRepair::wholeTicket(const std::string& ticketId) {
    store::Store& db = data_.store();
    Json out = Json::object();
    const std::optional<TicketsObject> ticket = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
    Json customer = nullptr;
    if (ticket) {
        Json t = ticket->toJson();
        // Names, telephone numbers and addresses stay on the terminal: the support side has the account.
        for (const char* personal : {"customer", "customer_name", "customerName"}) t.erase(personal);
        out["tickets"] = std::move(t);
        // Only the two ids leave the terminal. The customer stays null when the ticket names none
        // or when the one it names is not stored here.
        if (ticket->customerId)
            if (std::optional<CustomerObject> c = venue::getByCustomerIdSync(db, ticket->customerId))
                customer = Json{{"id", c->id ? Json(*c->id) : Json(nullptr)}, {"customer_id", c->customerId}};
    } else {
        out["tickets"] = nullptr;
    }
    out["customer"] = std::move(customer);
    // Payments and lines are read by ticket id even when the ticket itself was not found, so rows
    // left without their ticket still show up in the view.
    Json payments = Json::array();
    for (const auto& p : db.query<PaymentRecordObject>().where(PaymentRecordObjectQueryFilter::ticketIdEqualTo(ticketId)).findAll())
        payments.push_back(p.toJson());
    out["paymentRecordsByTicketId"] = std::move(payments);
    Json lines = Json::array();
    for (const auto& l : data_.tickets().getTickets(ticketId)) lines.push_back(l.toJson(&db));
    out["getOrders"] = std::move(lines);
    return out;
}

// All refusals come before the transaction, and the relays come after it. The patch is taken by
// value because a customer that is not the ticket's is dropped from it below.
Status DiagnosisRepair::apply(DiagnosisPatch patch) {
    store::Store& db = data_.store();
    const std::string ticketId = patch.ticket.ticketId;
    const std::optional<TicketsObject> stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
    const std::string terminal = pref_.get(key::TERMINAL_ID);
    const std::optional<int64_t> number = parseInteger(terminal);
    // The terminal's number as the locks write it: a text that is no number counts as 1.
    const int64_t me = number.value_or(1);
    // Checked before the terminal id itself is judged: with the id "abc", `me` is 1, and a ticket
    // locked by 1 is refused as open here rather than for the bad id.
    if (stored && stored->locked_by && *stored->locked_by == me)
        return fail("ticket " + ticketId + " is open on this terminal; close it there and send the correction again", Error::Code::Refused);
    if (!number) return fail("this terminal's id \"" + terminal + "\" is no number", Error::Code::Invalid);
    // A correction rewrites the one ticket it names: a payment record or a customer of another ticket in it
    // would be overwritten and uploaded as that ticket's, so the whole correction is refused.
    for (const PaymentRecordObject& p : patch.payments) {
        // A record with no ticket id reads as "" and is refused like one of another ticket.
        if (p.ticketId.value_or("") != ticketId)
            return fail("payment record " + p.recordId + " is not one of ticket " + ticketId + "; nothing was stored",
                        Error::Code::Refused);
        // The patch may claim the right ticket while its record id is already stored under
        // another, so the stored row is checked too. A record id not stored here passes and is
        // added.
        if (auto held = PaymentRecordObjectByIndex::getByRecordIdSync(db, p.recordId); held && held->ticketId.value_or("") != ticketId)
            return fail("payment record " + p.recordId + " belongs to ticket " + held->ticketId.value_or("") + ", not to " + ticketId +
                            "; nothing was stored",
                        Error::Code::Refused);
    }
    // A customer is this ticket's only when the ticket names it; another one is left as it is, like a
    // customer this terminal does not hold.
    const std::optional<std::string> ownCustomer = stored && stored->customerId ? stored->customerId : patch.ticket.customerId;
    if (patch.customer && ownCustomer != patch.customer->customerId) patch.customer.reset();
    // One stamp for the whole correction. Its transaction id comes from the id source (never the same
    // mark twice) with a tail the data service's own stamps never use.
    ChangeStamp stamp{std::to_string(ids_.nextMs()) + "999", *number, clock_.nowMs()};

    // Filled inside the transaction and read after it, so that only rows really written are
    // relayed.
    std::vector<std::string> lines, modifiers, payments;
    std::optional<std::string> customer;
    Status st = db.write([&]() -> Status {
        TicketsObject t = patch.ticket;
        applyChangeStamp(t, stamp);
        if (Status s = db.putReceived(t); !s) return s;

        // Walks the stored lines and looks for each in the patch, not the other way round. A patch
        // line with an unknown id therefore adds nothing, and a stored line the patch leaves out
        // stays untouched.
        for (OrderObject o : sales::getOrdersByTicketId(db, ticketId)) {
            auto given = std::find_if(patch.lines.begin(), patch.lines.end(), [&](const OrderModel& l) { return l.id == o.orderId; });
            if (given == patch.lines.end()) continue;
            const OrderModel& l = *given;
            // From here to the refund, the patch's value is taken as it is, even zero or empty; a
            // missing refund is stored as 0. The fields after that change only when the patch has
            // something for them.
            o.productCount = l.count;
            o.productId = l.menu.id;
            o.tempRate = l.tempRate;
            o.voidItem = l.voidItem;
            o.kotPrint = l.printKot;
            o.createBy = l.createBy;
            o.paidcount = l.paidCount;
            o.refund = l.refund.value_or(0);
            if (l.rateOfDiscount) o.rateOfDiscount = *l.rateOfDiscount;
            keepUnlessEmpty(o.kitchenNote, l.kitchenNote);
            keepUnlessEmpty(o.notePrice, l.notePrice);
            keepUnlessEmpty(o.voidReason, l.voidReason);
            keepUnlessEmpty(o.size, l.size);
            keepUnlessEmpty(o.sizeId, l.sizeId);
            keepUnlessEmpty(o.promoId, l.promoId);
            keepUnlessEmpty(o.comboId, l.comboId);
            keepUnlessEmpty(o.comboBatchId, l.comboBatch);
            if (l.tag && l.tag->id) o.tagId = *l.tag->id;
            applyChangeStamp(o, stamp);
            if (Status s = db.putLocal(o); !s) return s;
            lines.push_back(o.orderId);

            // Modifier rows are matched by modifier id within this line only; a patch modifier
            // without a stored row is passed over.
            auto rows = db.query<OrderModifierObject>().where(OrderModifierObjectQueryFilter::orderIdEqualTo(o.orderId)).findAll();
            for (const ModifierModel& m : l.modifiers) {
                for (OrderModifierObject& row : rows) {
                    if (row.modifierId != m.id) continue;
                    row.modifierCount = m.quantity;
                    row.price = m.price;
                    row.modifier = m.name;
                    // Set before the id is collected below, so the relay uses the id the row now
                    // has.
                    if (!empty(m.ordermodifierId)) row.ordermodifierId = *m.ordermodifierId;
                    row.isSync = 0;
                    if (Status s = db.putLocal(row); !s) return s;
                    modifiers.push_back(row.ordermodifierId);
                }
            }
        }

        if (patch.customer) {
            if (std::optional<CustomerObject> known = venue::getByCustomerIdSync(db, patch.customer->customerId)) {
                CustomerObject c = *patch.customer;
                // Keeps the write on the row found here, whatever database id the patch carries.
                c.id = known->id;
                c.isSync = 0;
                if (Status s = db.putLocal(c); !s) return s;
                customer = c.customerId;
            }
        }

        for (PaymentRecordObject p : patch.payments) {
            p.isSync = 0;
            // By its record id: an id that names another record here never overwrites that one.
            if (Status s = db.putReceived(p); !s) return s;
            payments.push_back(p.recordId);
        }
        return {};
    });
    // The lists may already hold ids when a later write fails; leaving here keeps those from being
    // relayed.
    if (!st) return st;
    RecordRelay& relay = data_.relay();
    relay.relayTicketToOtherPos(ticketId);
    for (const auto& id : lines) relay.relayOrderToOtherPos(id);
    for (const auto& id : modifiers) relay.relayOrderModifiersToOtherPos(id);
    if (customer) relay.relayCustomerToOtherPos(*customer);
    for (const auto& id : payments) relay.relayPaymentRecordToOtherPos(id);
    return {};
}

}  // namespace vorn
