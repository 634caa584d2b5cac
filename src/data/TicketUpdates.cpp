/*
 * Writes changes to stored tickets, lines and modifiers and passes them on to the other terminals.
 * Many ticket changes go through changeTicket and single-line edits through changeLine; both read
 * the row again inside the write, ask allowOperation, apply the caller's function, then stamp and
 * store the result. Where lines change as well, they are stored before deriveFigures runs, because
 * the ticket's figures are read from them in the same transaction. Relays follow a successful
 * write, so a failed one is never announced. Some plain writers towards the end neither check nor
 * stamp and leave that to their caller.
 */
#include "data/TicketUpdates.h"

#include <algorithm>

#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "core/IdSource.h"
#include "data/DataContext.h"
#include "data/KitchenDoneMarks.h"
#include "data/KitchenPrintPort.h"
#include "data/OpenTicket.h"
#include "data/CartAmounts.h"
#include "data/ChangeOrder.h"
#include "data/RecordRelay.h"
#include "data/TicketCreation.h"
#include "data/TicketOperations.h"
#include "data/TicketQueries.h"
#include "sales/PaymentRecordObject.h"
#include <cmath>
#include "sales/OrderModifierObject.h"
#include "sales/SalesQueries.h"
#include "store/Store.h"

namespace vorn {

namespace {

// Records which transaction and terminal changed the row and when, and sets isSync to 0 so the
// change still counts as one to upload. The two kitchen mark methods set the ticket's fields by
// hand because they do not want this whole set.
void applyStamp(TicketsObject& t, const ChangeStamp& s) {
    t.transId = s.transId;
    t.editedTerminal = s.editedTerminal;
    t.updateAt = s.updateAt;
    t.isSync = 0;
}

// The loops here that write several lines take a new stamp for each line rather than sharing one.
void applyStamp(OrderObject& o, const ChangeStamp& s) {
    o.transId = s.transId;
    o.editedTerminal = s.editedTerminal;
    o.updateAt = s.updateAt;
    o.isSync = 0;
}

}  // namespace

// Read from the settings on each call, so a changed setting holds from the next operation on;
// callers fetch it before their write begins.
OperationRules TicketUpdates::rules() const { return OperationRules{ctx_.pref.get(key::ALLOW_VOID_IN_PAID_TICKET)}; }

// The common path of the single-ticket changes. fn edits a copy and may refuse with an error, in
// which case nothing is stored; the flags in how choose whether figures, stamp, payAt, relay and
// table reload follow. fn runs inside the transaction, so what it reads there belongs to the same
// state as the ticket.
Status TicketUpdates::changeTicket(const std::string& ticketId, TicketOperation op, TicketChange how,
                                   const std::function<Status(TicketsObject&)>& fn) {
    auto& db = ctx_.db();
    const OperationRules table = rules();
    TicketQueries queries(ctx_);
    std::optional<ChangeStamp> stamp;
    if (how.stamped) {
        // Taken before the write, so a failing stamp stops the change before the store is touched.
        auto s = ctx_.stamp();
        if (!s) return s.error();
        stamp = *s;
    }
    bool written = false;
    Status st = db.write([&]() -> Status {
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        // A ticket that is not stored counts as success with nothing done; written stays false,
        // which keeps the relay from announcing it.
        if (!stored) return {};
        if (Status may = allowOperation(*stored, op, table); !may) return may;
        TicketsObject t = *stored;
        if (Status s = fn(t); !s) return s;
        // After fn, so the figures reflect the values it just set, such as a new discount; before
        // the stamp, so the stamp covers the row as it will be stored.
        if (how.derive) deriveFigures(db, queries, t);
        if (stamp) applyStamp(t, *stamp);
        if (how.payAtNow) t.payAt = ctx_.nowMs();
        written = true;
        return db.putLocal(t);
    });
    if (!st) return st;
    if (written && how.relay) relay_.relayTicketToOtherPos(ticketId);
    if (how.reload) ctx_.reloadTables();
    return {};
}

// Adds lines to a ticket and updates its details in one transaction. Values left out keep what is
// stored. When the ticket itself is not stored, the lines are still written and relayed, and no
// ticket row is made.
Status TicketUpdates::updateTicket(std::optional<std::string> note, int64_t staffId, std::optional<std::string> customerId,
                                   std::optional<int64_t> guest, const std::vector<OrderModel>& newLines, std::optional<int64_t> tableId,
                                   int64_t terminalId, const std::string& ticketId, int64_t userId) {
    auto& db = ctx_.db();
    const OperationRules table = rules();
    TicketQueries queries(ctx_);
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    // Built before the write: lines that cannot be turned into rows end the call with nothing
    // stored.
    auto rows = creation_.makeOrderRows(staffId, newLines, terminalId, ticketId, userId);
    if (!rows) return rows.error();
    bool ticketWritten = false;
    Status st = db.write([&]() -> Status {
        std::optional<TicketsObject> stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (stored)
            if (Status may = allowOperation(*stored, TicketOperation::AddLines, table); !may) return may;
        // The lines first: the ticket's subtotal is theirs, another terminal's lines added meanwhile included.
        if (Status s = creation_.putOrderRows(*rows); !s) return s;
        if (stored) {
            TicketsObject t = *stored;
            if (tableId) t.tableId = tableId;
            if (customerId) t.customerId = customerId;
            if (guest) t.guest = guest;
            if (note) t.co_ref_note = note;
            // New lines mean new work for the kitchen, so a ticket already marked done there must
            // show as open again. A call that only changes the table or the note leaves the marks
            // alone.
            if (!newLines.empty()) {
                t.marked_as_complete_by_kds = false;
                t.writeKds.clear();
            }
            deriveFigures(db, queries, t);
            applyStamp(t, *stamp);
            if (Status s = db.putLocal(t); !s) return s;
            ticketWritten = true;
        }
        return {};
    });
    if (!st) return st;
    if (ticketWritten) relay_.relayTicketToOtherPos(ticketId);
    creation_.relayOrderRows(*rows);
    ctx_.reloadTables();
    return {};
}

// Sets only the percentages given: a discount of 10 on a ticket with a gratuity of 5 leaves the
// gratuity at 5. The figures are derived afterwards, and payAt moves to now.
Status TicketUpdates::adjustTicket(const std::string& ticketId, const Adjustment& change) {
    // NaN or infinity would spread into every amount worked from the percentage, so it is refused
    // before anything is read or written.
    for (const auto& v : {change.discount, change.gratuity, change.surcharge})
        if (v && !std::isfinite(*v)) return fail("a percentage is not a number", Error::Code::Invalid);
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    return changeTicket(ticketId, TicketOperation::Adjust, {.payAtNow = true}, [&](TicketsObject& t) -> Status {
        if (change.discount) t.discount = *change.discount;
        if (change.discountReason) t.discountReason = change.discountReason;
        if (change.gratuity) t.gratuity = *change.gratuity;
        if (change.surcharge) t.surcharge = *change.surcharge;
        t.terminalId = *terminal;
        return {};
    });
}

// Puts the ticket on hold; without a customer id the one already on the ticket stays.
Status TicketUpdates::holdTicket(const std::string& ticketId, std::optional<std::string> customerId) {
    return changeTicket(ticketId, TicketOperation::Hold, {.payAtNow = true}, [&](TicketsObject& t) -> Status {
        if (customerId) t.customerId = customerId;
        t.ticketStatus = std::string("HOLD");
        return {};
    });
}

// Without a customer id this does not clear the customer: it only moves the ticket to this
// terminal, and stamps and relays it.
Status TicketUpdates::updateTicketCustomer(std::optional<std::string> customerId, const std::string& ticketId) {
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    return changeTicket(ticketId, TicketOperation::SetCustomer, {}, [&](TicketsObject& t) -> Status {
        if (customerId) t.customerId = customerId;
        t.terminalId = *terminal;
        return {};
    });
}

Status TicketUpdates::updateTicketTicketTypeAndTableIdAndSeatCount(std::optional<int64_t> guest, std::optional<int64_t> tableId,
                                                                   const std::string& ticketId, const std::string& ticketType) {
    return changeTicket(ticketId, TicketOperation::SetTable, {}, [&](TicketsObject& t) -> Status {
        if (guest) t.guest = guest;
        // Set even when empty, so a ticket changed to a type without a table gives its table up; a
        // missing guest count, by contrast, keeps the old one.
        t.tableId = tableId;
        t.ticketType = ticketType;
        return {};
    });
}

// Changes the status only; it moves no lines or payment records, which mergeTickets does together
// with the status.
Status TicketUpdates::mergedTicket(const std::string& ticketId) {
    return changeTicket(ticketId, TicketOperation::MoveLines, {.payAtNow = true}, [](TicketsObject& t) -> Status {
        t.ticketStatus = "MERGED";
        return {};
    });
}

// Joins the tickets into the first id of the list, in one transaction. The order inside matters:
// the paid sums are worked first, then the records and lines move, and the target's figures are
// derived last, when everything is on it. One ticket that is missing or may not be changed stops
// the whole merge.
Status TicketUpdates::mergeTickets(const std::vector<std::string>& ticketIds) {
    // An id given twice would have its paid money counted twice, so repeats are dropped; the order
    // stays, since the first id is the target.
    std::vector<std::string> ids;
    for (const auto& id : ticketIds)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    if (ids.empty()) return fail("no ticket to merge", Error::Code::Invalid);
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    auto& db = ctx_.db();
    const std::string& target = ids.front();
    const OperationRules table = rules();
    TicketQueries queries(ctx_);
    std::vector<std::string> movedLines, movedRecords;
    Status st = db.write([&]() -> Status {
        // Emptied at the start, so that a repeated run of the body would not leave an id in the
        // relay lists twice.
        movedLines.clear();
        movedRecords.clear();
        std::vector<TicketsObject> tickets;
        for (const auto& id : ids) {
            auto stored = TicketsObjectByIndex::getByTicketIdSync(db, id);
            if (!stored) return fail("ticket " + id + " is not stored", Error::Code::NotFound);
            if (Status may = allowOperation(*stored, TicketOperation::MoveLines, table); !may) return may;
            tickets.push_back(std::move(*stored));
        }
        // The money taken on the others goes with their lines, so the merged ticket's records are what it was
        // paid; what each counted beyond its records here goes with it too.
        int64_t paidCents = 0;
        // Worked on copies, and before any record moves, while each ticket still owns its own
        // money. With 20.00 paid on the target and 15.50 on another, the sum is 2000 + 1550 = 3550
        // cents and the target starts from 35.50.
        for (const auto& t : tickets) {
            TicketsObject copy = t;
            paidCents += deriveFigures(db, queries, copy).paidCents;
        }
        tickets.front().paid = fromCents(paidCents);
        // Starts at 1 because the target's records carry its id already.
        for (size_t i = 1; i < tickets.size(); ++i)
            for (auto& r :
                 db.query<PaymentRecordObject>().where(store::q::eq(&PaymentRecordObject::ticketId, tickets[i].ticketId)).findAll()) {
                r.ticketId = target;
                r.isSync = 0;
                if (Status s = db.putLocal(r); !s) return s;
                movedRecords.push_back(r.recordId);
            }
        // This loop includes the target's own lines: they keep their ticket but are stamped and
        // relayed again like the moved ones.
        for (const auto& t : tickets)
            for (auto& o : db.query<OrderObject>().where(OrderObjectQueryFilter::ticketIdEqualTo(t.ticketId)).findAll()) {
                auto stamp = ctx_.stamp();
                if (!stamp) return stamp.error();
                o.ticketId = target;
                applyStamp(o, *stamp);
                if (Status s = db.putLocal(o); !s) return s;
                movedLines.push_back(o.orderId);
            }
        const int64_t now = ctx_.nowMs();
        for (size_t i = 0; i < tickets.size(); ++i) {
            TicketsObject& t = tickets[i];
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            // Only the target keeps figures. The others become MERGED with zero subtotal and paid
            // total, so their amounts are not counted a second time beside the target's.
            if (i == 0) {
                deriveFigures(db, queries, t);
                if (!t.discountReason) t.discountReason = std::string();
                t.terminalId = *terminal;
            } else {
                t.ticketStatus = std::string("MERGED");
                t.subtotal = 0;
                t.paid = 0;
            }
            applyStamp(t, *stamp);
            t.payAt = now;
            if (Status s = db.putLocal(t); !s) return s;
        }
        return {};
    });
    if (!st) return st;
    // Lines and records are relayed before the tickets whose figures rest on them.
    for (const auto& id : movedLines) relay_.relayOrderToOtherPos(id);
    for (const auto& id : movedRecords) relay_.relayPaymentRecordToOtherPos(id);
    for (const auto& id : ids) relay_.relayTicketToOtherPos(id);
    ctx_.reloadTables();
    return {};
}

// Moves chosen lines between two stored tickets in one transaction. Both tickets must allow the
// move, and a line that is not stored or not on the source ends it with nothing stored. Payment
// records stay where they are, unlike in mergeTickets.
Status TicketUpdates::moveLines(const std::vector<std::string>& orderIds, const std::string& sourceTicketId,
                                const std::string& targetTicketId) {
    if (orderIds.empty()) return fail("no line to move", Error::Code::Invalid);
    if (sourceTicketId == targetTicketId) return fail("the lines are on that ticket already", Error::Code::Invalid);
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    auto& db = ctx_.db();
    TicketQueries queries(ctx_);
    const OperationRules table = rules();
    std::vector<std::string> moved;
    Status st = db.write([&]() -> Status {
        std::vector<TicketsObject> both;
        for (const auto& id : {sourceTicketId, targetTicketId}) {
            auto stored = TicketsObjectByIndex::getByTicketIdSync(db, id);
            if (!stored) return fail("ticket " + id + " is not stored", Error::Code::NotFound);
            if (Status may = allowOperation(*stored, TicketOperation::MoveLines, table); !may) return may;
            both.push_back(std::move(*stored));
        }
        for (const auto& orderId : orderIds) {
            auto stored = OrderObjectByIndex::getByOrderIdSync(db, orderId);
            if (!stored || stored->ticketId != sourceTicketId)
                return fail("order line " + orderId + " is not on ticket " + sourceTicketId, Error::Code::NotFound);
            if (std::find(moved.begin(), moved.end(), orderId) != moved.end()) continue;
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            OrderObject o = *stored;
            o.ticketId = targetTicketId;
            applyStamp(o, *stamp);
            if (Status s = db.putLocal(o); !s) return s;
            moved.push_back(orderId);
        }
        // One time for both tickets, so source and target show the same payAt for the one move.
        const int64_t now = ctx_.nowMs();
        for (TicketsObject& t : both) {
            // The lines as the transaction sees them now: the moved ones already on the target.
            const bool empty = queries.getTickets(t.ticketId).empty();
            if (empty) t.subtotal = 0;
            deriveFigures(db, queries, t);
            if (empty) t.ticketStatus = std::string("MERGED");
            t.terminalId = *terminal;
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            applyStamp(t, *stamp);
            t.payAt = now;
            if (Status s = db.putLocal(t); !s) return s;
        }
        return {};
    });
    if (!st) return st;
    for (const auto& id : moved) relay_.relayOrderToOtherPos(id);
    relay_.relayTicketToOtherPos(sourceTicketId);
    relay_.relayTicketToOtherPos(targetTicketId);
    ctx_.reloadTables();
    return {};
}

// Sets the online order's state, not ticketStatus. The strings are taken by value because the
// coroutine must own them across the co_await. An unknown ticket is reported in a dialog and then
// answered as success, so a caller cannot tell it from the returned status.
QCoro::Task<Status> TicketUpdates::changeTicketStatus(std::string ticketId, std::string orderState) {
    if (!TicketsObjectByIndex::getByTicketIdSync(ctx_.db(), ticketId)) {
        std::string text = "Ticket not found";
        co_await ctx_.dialogs.alertAlert(std::move(text));
        co_return Status{};
    }
    // Only the state changes, so the amounts are not worked again.
    co_return changeTicket(ticketId, TicketOperation::OnlineState, {.payAtNow = true, .derive = false}, [&](TicketsObject& t) -> Status {
        t.order_state = orderState;
        return {};
    });
}

// Takes just the ticket id and writeKds from the given ticket; its other fields are ignored, so an
// old copy on a kitchen display cannot undo a sale's changes. The common stamp is switched off
// because applyStamp would replace transId and set isSync to 0.
Status TicketUpdates::updateTicketNew(const TicketsObject& ticket) {
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    auto& db = ctx_.db();
    return changeTicket(ticket.ticketId, TicketOperation::KitchenMark, {.stamped = false, .reload = false, .derive = false},
                        [&](TicketsObject& t) -> Status {
                            t.writeKds = ticket.writeKds;
                            // A stamp of its own, so the other terminals tell this display's mark from the copy they hold: the
                            // editing terminal names whose mark changed, and the time moves just past the ticket's own change
                            // and its lines' as this display holds them, so a line sent later clears the mark on every terminal.
                            // The transaction id stays, as the sale itself did not change; nor is the mark uploaded.
                            auto lines = db.query<OrderObject>().where(store::q::eq(&OrderObject::ticketId, t.ticketId)).tryFindAll();
                            if (!lines) return lines.error();
                            const auto version = transIdStamp(t.transId);
                            t.editedTerminal = stamp->editedTerminal;
                            // Example: a ticket updated at 1000 with 1005 in its transaction id
                            // and a newest line at 1003 gets 1006. Without a readable time in the
                            // transaction id, 0 stands in and the other two decide.
                            t.updateAt = std::max({t.updateAt, version ? version->first : 0, latestLineStampMs(*lines)}) + 1;
                            return {};
                        });
}

// Takes the kitchen's done marks off a ticket before its lines are made again, and stamps the
// ticket and its live lines in one transaction. The relays follow the commit, the ticket first and
// then the lines.
Status TicketUpdates::clearKitchenMarks(const std::string& ticketId) {
    auto& db = ctx_.db();
    std::vector<std::string> restamped;
    Status st = db.write([&]() -> Status {
        restamped.clear();
        auto stamp = ctx_.stamp();
        if (!stamp) return stamp.error();
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (!stored) return {};
        if (Status may = allowOperation(*stored, TicketOperation::KitchenMark); !may) return may;
        TicketsObject t = *stored;
        t.writeKds.clear();
        t.marked_as_complete_by_kds = false;
        t.transId = stamp->transId;
        t.editedTerminal = stamp->editedTerminal;
        // Must end above the stored time even when this terminal's clock is behind or equal: a
        // stamp of 5000 on a ticket at 5000 gives 5001, and a stamp of 5200 is used as it is.
        t.updateAt = std::max(stamp->updateAt, t.updateAt + 1);
        if (Status s = db.putLocal(t); !s) return s;
        // The lines go to the kitchen again: stamped anew, they tell every terminal that a display's mark
        // made before the reprint no longer stands, even one still on its way.
        auto lines = db.query<OrderObject>().where(store::q::eq(&OrderObject::ticketId, ticketId)).tryFindAll();
        if (!lines) return lines.error();
        for (OrderObject o : *lines) {
            // Voided lines are not made again, so they keep their old stamp and are not relayed.
            if (o.voidItem == 1) continue;
            auto lineStamp = ctx_.stamp();
            if (!lineStamp) return lineStamp.error();
            applyStamp(o, *lineStamp);
            if (Status s = db.putLocal(o); !s) return s;
            restamped.push_back(o.orderId);
        }
        return {};
    });
    if (!st) return st;
    relay_.relayTicketToOtherPos(ticketId);
    for (const auto& id : restamped) relay_.relayOrderToOtherPos(id);
    return {};
}

// Stores the ticket as it was fetched: no rule is asked, no stamp is put on and nothing is
// relayed, as this is not a change made on this terminal.
Status TicketUpdates::storeFetchedTicket(const TicketsObject& ticket) {
    auto& db = ctx_.db();
    TicketsObject fetched = ticket;
    return db.write([&]() { return db.putNew(fetched); });
}

// Brings a ticket's figures into line after one of its lines changed. It must run inside the
// caller's write, after the line is stored. changed receives the ticket id only when the ticket
// was rewritten, and tells the caller to relay it.
Status TicketUpdates::followLines(store::Store& db, TicketQueries& queries, const TicketsObject& stored,
                                  std::optional<std::string>& changed) {
    TicketsObject t = stored;
    deriveFigures(db, queries, t);
    // Compared in cents, so tiny floating-point differences do not cause a new stamp and a relay.
    // An edit that leaves both amounts alone leaves the ticket row untouched.
    if (toCents(t.subtotal) == toCents(stored.subtotal) && toCents(t.paid) == toCents(stored.paid)) return {};
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    applyStamp(t, *stamp);
    if (Status s = db.putLocal(t); !s) return s;
    changed = t.ticketId;
    return {};
}

// The common path of the single-line edits: unlike changeTicket, a missing line is an error here.
// fn changes a copy of the stored row, the line is stored, and then the ticket follows through
// followLines in the same transaction.
Status TicketUpdates::changeLine(const std::string& orderId, const std::function<void(OrderObject&)>& fn) {
    auto& db = ctx_.db();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const OperationRules table = rules();
    TicketQueries queries(ctx_);
    std::optional<std::string> ticketChanged;
    Status st = db.write([&]() -> Status {
        ticketChanged.reset();
        auto stored = OrderObjectByIndex::getByOrderIdSync(db, orderId);
        if (!stored) return fail("no order line " + orderId + " is stored", Error::Code::NotFound);
        // The screen that asked may hold the ticket as it was before another terminal settled it.
        auto ticket = TicketsObjectByIndex::getByTicketIdSync(db, stored->ticketId);
        // A line whose ticket is not stored may still be edited; there is then no status to ask
        // about and no figures to bring up to date.
        if (ticket)
            if (Status may = allowOperation(*ticket, TicketOperation::EditLine, table); !may) return may;
        OrderObject o = *stored;
        fn(o);
        applyStamp(o, *stamp);
        if (Status s = db.putLocal(o); !s) return s;
        if (!ticket) return {};
        return followLines(db, queries, *ticket, ticketChanged);
    });
    if (!st) return st;
    relay_.relayOrderToOtherPos(orderId);
    if (ticketChanged) relay_.relayTicketToOtherPos(*ticketChanged);
    return {};
}

Status TicketUpdates::changeOrder(const std::string& orderId, const std::string& targetTicketId) {
    return changeLine(orderId, [&](OrderObject& o) { o.ticketId = targetTicketId; });
}

// Writes the line's own price; a line without an order id has no stored row to change, so the call
// succeeds and does nothing.
Status TicketUpdates::changePrice(const std::optional<std::string>& orderId, double unitPrice) {
    if (!orderId) return {};
    return changeLine(*orderId, [&](OrderObject& o) { o.tempRate = unitPrice; });
}

Status TicketUpdates::discountOrder(const std::string& orderId, double percent) {
    return changeLine(orderId, [&](OrderObject& o) { o.rateOfDiscount = percent; });
}

// A line without a discount is written as 0 per cent, which takes an earlier discount off.
Status TicketUpdates::orderUpdateDiscount(const OrderModel& line) {
    if (!line.id) return {};
    const double percent = line.rateOfDiscount.value_or(0);
    if (Status st = changeLine(*line.id, [&](OrderObject& o) { o.rateOfDiscount = percent; }); !st) return st;
    // Sent a second time, as the other terminals have always been sent this change.
    relay_.relayOrderToOtherPos(*line.id);
    return {};
}

// Marks the lines as printed in one transaction. Lines without an id or no longer stored are
// skipped, and only those really written are relayed. The ticket row is not touched, as printing
// changes no amount.
Status TicketUpdates::setOrderPrinted(const std::vector<OrderModel>& lines) {
    auto& db = ctx_.db();
    std::vector<std::string> printed;
    Status st = db.write([&]() -> Status {
        for (const auto& l : lines) {
            if (!l.id) continue;
            auto stored = OrderObjectByIndex::getByOrderIdSync(db, *l.id);
            if (!stored) continue;
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            OrderObject o = *stored;
            o.kotPrint = 1;
            applyStamp(o, *stamp);
            if (Status s = db.putLocal(o); !s) return s;
            printed.push_back(o.orderId);
        }
        return {};
    });
    if (!st) return st;
    for (const auto& id : printed) relay_.relayOrderToOtherPos(id);
    return {};
}

// Stores and relays the row exactly as given: no rule is asked, no stamp is set and the ticket's
// figures do not follow, so the caller must have seen to these.
Status TicketUpdates::updateOrder(OrderObject line) {
    auto& db = ctx_.db();
    if (Status st = db.write([&]() { return db.putLocal(line); }); !st) return st;
    relay_.relayOrderToOtherPos(line.orderId);
    return {};
}

// Rewrites a line already sent, together with its modifiers. The new rows are prepared first, then
// line, modifiers and ticket figures are stored in one transaction. Fields not set here, such as
// the kitchen note, paid count and void mark, keep their stored values.
Status TicketUpdates::updateSentLine(const OrderModel& line, int64_t userId) {
    if (!line.id || line.id->empty()) return fail("the line has no order id", Error::Code::Invalid);
    auto& db = ctx_.db();
    auto stored = OrderObjectByIndex::getByOrderIdSync(db, *line.id);
    if (!stored) return fail("order " + *line.id + " is not stored", Error::Code::NotFound);
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const int64_t now = ctx_.nowMs();
    // The rows take their ticket's mark: a real sale edited while training is on stays real.
    const auto owner = TicketsObjectByIndex::getByTicketIdSync(db, stored->ticketId);
    const bool training = owner ? owner->trainingMode : stored->trainingMode;

    OrderObject o = *stored;
    o.size = line.size;
    o.sizeId = line.sizeId;
    o.productCount = line.count;
    o.rateOfDiscount = line.rateOfDiscount.value_or(0);
    o.tempRate = line.tempRate;
    applyStamp(o, *stamp);

    // Each modifier keeps the row it had (matched by modifier id), so no terminal ever holds two rows for it.
    std::vector<OrderModifierObject> old =
        db.query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, o.orderId)).findAll();
    // Marks rows already matched, so a modifier that appears twice on the line takes two different
    // stored rows instead of the same one twice.
    std::vector<bool> used(old.size(), false);
    std::vector<OrderModifierObject> rows;
    const std::string head = std::to_string(ctx_.currentTerminal()) + std::to_string(ctx_.ids.nextMs());
    int index = 0;
    for (const ModifierModel& m : line.modifiers) {
        OrderModifierObject r;
        // Rows with a count of 0 can match as well, so a modifier taken off earlier and put back
        // gets its old row and id again.
        for (size_t i = 0; i < old.size(); ++i) {
            if (used[i] || old[i].modifierId != m.id) continue;
            used[i] = true;
            r = old[i];
            break;
        }
        // Only an unmatched modifier needs an id: terminal, millisecond mark and position joined
        // as text. Terminal 2, mark 5000 and position 1 give "250001". The position counts matched
        // modifiers too, so it stays distinct within the line.
        if (r.ordermodifierId.empty()) r.ordermodifierId = head + std::to_string(index);
        ++index;
        r.orderId = o.orderId;
        r.productId = line.menu.id;
        r.modifierId = m.id;
        r.modifierCount = m.quantity;
        r.userId = userId;
        r.price = m.price;
        r.modifier = m.name;
        r.isSync = 0;
        r.trainingMode = training;
        r.createAt = now;
        rows.push_back(std::move(r));
    }
    // Modifiers no longer on the line are set to 0 rather than deleted, because a missing row
    // could not be relayed and the other terminals would keep theirs. Rows already at 0 need no
    // second notice.
    for (size_t i = 0; i < old.size(); ++i) {
        if (used[i] || old[i].modifierCount == 0) continue;
        OrderModifierObject r = old[i];
        r.modifierCount = 0;
        r.isSync = 0;
        r.createAt = now;
        rows.push_back(std::move(r));
    }
    const OperationRules table = rules();
    TicketQueries queries(ctx_);
    std::optional<std::string> ticketChanged;
    Status st = db.write([&]() -> Status {
        ticketChanged.reset();
        // Read again in the write: the ticket may have been paid on another terminal since the screen loaded.
        auto ticket = TicketsObjectByIndex::getByTicketIdSync(db, o.ticketId);
        if (ticket)
            if (Status may = allowOperation(*ticket, TicketOperation::EditSentLine, table); !may) return may;
        if (Status s = db.putLocal(o); !s) return s;
        for (auto& r : rows)
            if (Status s = db.putLocal(r); !s) return s;
        if (!ticket) return {};
        return followLines(db, queries, *ticket, ticketChanged);
    });
    if (!st) return st;
    relay_.relayOrderToOtherPos(o.orderId);
    for (const auto& r : rows) relay_.relayOrderModifiersToOtherPos(r.ordermodifierId);
    if (ticketChanged) relay_.relayTicketToOtherPos(*ticketChanged);
    return {};
}

// Writes the lines afresh from the cart. Each row starts blank rather than from the stored one, so
// void mark, paid count and kitchen done mark are reset and the line counts as printed. The ticket
// row is neither checked nor recalculated here.
Status TicketUpdates::UpdateOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                                   int64_t userId) {
    // Checked for the whole list first, so one bad line stops the call before any is written, and
    // the ids can be used below without a further test.
    for (const auto& l : lines)
        if (!l.id || l.id->empty()) return fail("a line to rewrite has no order id", Error::Code::Invalid);
    auto& db = ctx_.db();
    const bool training = ctx_.trainingMode();
    Status st = db.write([&]() -> Status {
        for (const auto& l : lines) {
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            OrderObject o;
            // Taking over the database id makes the write replace the stored row; without it the
            // same order id would be written as a new row.
            if (auto stored = OrderObjectByIndex::getByOrderIdSync(db, *l.id)) o.id = stored->id;
            o.orderId = *l.id;
            o.ticketId = ticketId;
            o.userId = userId;
            o.terminalId = terminalId;
            o.createBy = staffId;
            o.productId = l.menu.id;
            if (l.tag) o.tagId = l.tag->id;
            o.productCount = l.count;
            o.rateOfDiscount = l.rateOfDiscount.value_or(0);
            o.tempRate = l.tempRate;
            o.kitchenNote = l.kitchenNote;
            o.notePrice = l.notePrice;
            o.size = l.size;
            o.sizeId = l.sizeId;
            o.batch = l.batch;
            o.comboId = l.comboId;
            o.comboBatchId = l.comboBatch;
            o.voidItem = 0;
            o.voidReason = l.voidReason.value_or("");
            o.kotPrint = 1;
            o.paidcount = 0;
            o.marked_as_complete_by_kds = false;
            o.trainingMode = training;
            applyStamp(o, *stamp);
            if (Status s = db.putLocal(o); !s) return s;
        }
        return {};
    });
    if (!st) return st;
    for (const auto& l : lines) relay_.relayOrderToOtherPos(*l.id);
    return {};
}

// Changes one modifier's price; a modifier that is not stored counts as success and nothing is
// relayed. The ticket's subtotal is not worked again here.
Status TicketUpdates::updateOrderModifier(const std::string& ordermodifierId, double price) {
    auto stored = OrderModifierObjectByIndex::getByOrdermodifierIdSync(ctx_.db(), ordermodifierId);
    if (!stored) return {};
    OrderModifierObject m = *stored;
    m.price = price;
    // A split changes what the ticket charges for the modifier: the back office must hear of it.
    m.isSync = 0;
    if (Status st = updateOrderModifierS(m); !st) return st;
    relay_.relayOrderModifiersToOtherPos(ordermodifierId);
    return {};
}

// Stores the row without relaying it; updateOrderModifier adds the relay.
Status TicketUpdates::updateOrderModifierS(OrderModifierObject row) {
    auto& db = ctx_.db();
    return db.write([&]() { return db.putLocal(row); });
}

// Stores lines that came from elsewhere through putReceived, not putLocal, and puts no stamp of
// this terminal on them. All are stored or none, and they are passed on after that.
Status TicketUpdates::insertOrUpdateOrders(std::vector<OrderObject> lines) {
    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        for (auto& l : lines)
            if (Status s = db.putReceived(l); !s) return s;
        return {};
    });
    if (!st) return st;
    for (const auto& l : lines) relay_.relayOrderToOtherPos(l.orderId);
    return {};
}

// The tables are reloaded even when storing failed; the status returned is that of the lines.
Status TicketUpdates::refreshTicket(const RefreshTicket& reply) {
    Status st = insertOrUpdateOrders(reply.orders);
    ctx_.reloadTables();
    return st;
}

// The done marks are kept by KitchenDoneMarks; nothing is stamped or relayed from here.
Status TicketUpdates::markOrderAsCompleted(bool flag, const std::string& orderId) {
    return KitchenDoneMarks::mark(ctx_.db(), ctx_.pref, orderId, flag, ctx_.nowMs());
}

bool TicketUpdates::isOrderCompleted(const std::string& orderId) { return KitchenDoneMarks::isDone(ctx_.db(), ctx_.pref, orderId); }

std::unordered_set<std::string> TicketUpdates::completedOrders() { return KitchenDoneMarks::all(ctx_.db()); }

// The limit is on the same millisecond clock that markOrderAsCompleted uses for its marks.
Result<int64_t> TicketUpdates::pruneCompletedOrders(int64_t before) { return KitchenDoneMarks::pruneBefore(ctx_.db(), before); }

// Lists the tickets with unprinted lines and, when the retry setting is on and a kitchen printer
// port is present, sends each to the kitchen again. So calling it can print, not just read.
std::vector<std::optional<TicketsObject>> TicketUpdates::getUnPrintedOrders() {
    auto& db = ctx_.db();
    // Lines carry their change time in milliseconds.
    const std::vector<std::string> ids = sales::getUnprintedTicketIds(db, ctx_.nowMs());
    const bool retry = ctx_.pref.get(key::AutoReTryForkitchenPrint);
    std::vector<std::optional<TicketsObject>> out;
    out.reserve(ids.size());
    for (const auto& id : ids) {
        if (retry && ctx_.kitchen) ctx_.kitchen->printToKitchen(id, true);
        // An id whose ticket is not stored gives an empty entry rather than being left out, so
        // callers must test each one before use.
        out.push_back(TicketsObjectByIndex::getByTicketIdSync(db, id));
    }
    return out;
}

}  // namespace vorn
