#include "data/ReceivedRecords.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <string>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/ChangeOrder.h"
#include "data/DataContext.h"
#include "data/TicketOperations.h"
#include "data/TicketQueries.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/VenueQueries.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("data");

void logRefused(const char* kind, const std::string& key, const char* why) {
    Log::debug(kArea,
               QStringLiteral("received %1 %2 not stored: %3").arg(QLatin1String(kind), QString::fromStdString(key), QLatin1String(why)));
}

bool tooFarAhead(const DataContext& ctx, int64_t stamp, const char* kind, const std::string& key) {
    const int64_t ahead = stamp - ctx.clock.nowMs();
    if (ahead <= ReceivedRecords::kClockMargin) return false;
    Log::warning(kArea, QStringLiteral("received %1 %2 not stored: stamped %3 s ahead of this terminal's clock")
                            .arg(QLatin1String(kind), QString::fromStdString(key))
                            .arg(ahead / 1000));
    return true;
}

// Whether a received copy is older than the stored one: a line by its change order, as tickets are, so a
// terminal whose clock runs behind still orders an edit it made after seeing the other's; the rest by time.
bool olderThan(const OrderObject& received, const OrderObject& stored) { return changeOrderOf(received) < changeOrderOf(stored); }
template <class R>
bool olderThan(const R& received, const R& stored) {
    return received.updateAt < stored.updateAt;
}

// What a received copy of a ticket or line has seen: stamps made here afterwards order after it.
template <class R>
void observe(DataContext& ctx, const R& r) {
    const auto version = transIdStamp(r.transId);
    ctx.observeStamp(std::max(r.updateAt, version ? version->first : 0));
}

// The figures of a ticket as what is stored here makes them: its subtotal from its stored live lines and its
// paid total from its stored payment records, through the money model. A ticket none of whose lines is
// stored yet keeps its subtotal, and so does a voided one. A paid copy that met lines its tenders never covered (a line added on one
// terminal while the ticket was paid on another) is open again for what is owed: the tenders stand, and
// the rest is asked for. Copies merge on every terminal alike, so each works the same figures out of the
// same records. Whether a figure moved.
bool figuresFromStored(DataContext& ctx, TicketsObject& t) {
    const int64_t subtotalBefore = toCents(t.subtotal), paidBefore = toCents(t.paid);
    TicketQueries queries(ctx);
    const TicketMoney m = deriveFigures(ctx.db(), queries, t);
    // A voided ticket keeps the subtotal it was voided at, as its void leaves it.
    if (t.ticketStatus == "VOID") t.subtotal = fromCents(subtotalBefore);
    // The tenders, refunds apart: a refund leaves a paid ticket paid.
    using P = PaymentRecordObject;
    int64_t tenderedCents = 0;
    for (const P& r : ctx.db().query<P>().where(store::q::eq(&P::ticketId, t.ticketId)).findAll())
        if (r.amount > 0) tenderedCents += toCents(r.amount);
    const bool reopened = t.ticketStatus == "PAID" && tenderedCents > 0 && cashRoundedCents(m.totalCents - tenderedCents) > 0;
    if (reopened) t.ticketStatus = std::string("UNPAID");
    return reopened || toCents(t.subtotal) != subtotalBefore || toCents(t.paid) != paidBefore;
}

// Inside a write that stored a line, modifier or payment record of the ticket: the stored ticket's figures
// follow it. Whether the ticket changed.
Result<bool> followTicket(DataContext& ctx, const std::optional<std::string>& ticketId) {
    if (!ticketId) return false;
    auto stored = TicketsObjectByIndex::getByTicketIdSync(ctx.db(), *ticketId);
    if (!stored) return false;
    TicketsObject t = *stored;
    if (!figuresFromStored(ctx, t)) return false;
    t.isSync = 0;  // the figures worked out here go up
    if (Status put = ctx.db().putLocal(t); !put) return put.error();
    return true;
}

// Stores `received` unless the stored copy with the same key is newer. `stored` finds that copy.
// `ticketOf` names the ticket whose figures follow the stored record (none: no ticket's).
template <class R, class Find>
Result<bool> storeUnlessOlder(DataContext& ctx, R& received, const char* kind, const std::string& key, Find stored,
                              const std::function<std::optional<std::string>()>& ticketOf = {}) {
    if (tooFarAhead(ctx, received.updateAt, kind, key)) return false;
    auto& db = ctx.db();
    bool written = false, ticketChanged = false;
    Status st = db.write([&]() -> Status {
        if (auto s = stored(db); s && olderThan(received, *s)) {
            logRefused(kind, key, "older than the stored copy");
            return {};
        }
        if (Status put = db.putReceived(received); !put) return put;
        written = true;
        if (!ticketOf) return {};
        auto followed = followTicket(ctx, ticketOf());
        if (!followed) return followed.error();
        ticketChanged = *followed;
        return {};
    });
    if (!st) return st.error();
    if (ticketChanged) ctx.reloadTables();
    return written;
}

template <class R>
Result<bool> storeReceived(DataContext& ctx, R& received, const std::function<std::optional<std::string>()>& ticketOf) {
    auto& db = ctx.db();
    bool ticketChanged = false;
    Status st = db.write([&]() -> Status {
        if (Status put = db.putReceived(received); !put) return put;
        auto followed = followTicket(ctx, ticketOf());
        if (!followed) return followed.error();
        ticketChanged = *followed;
        return {};
    });
    if (!st) return st.error();
    if (ticketChanged) ctx.reloadTables();
    return true;
}
}  // namespace

bool ReceivedRecords::replacesTicket(const TicketsObject& stored, const TicketsObject& received) {
    const std::string status = received.ticketStatus.value_or("");
    const std::string was = stored.ticketStatus.value_or("");
    // A paid copy outranks an unpaid one whichever was stamped later: the unpaid copy was made without the
    // payment in view, and the terminal that holds it takes the paid one just the same, so both end alike.
    if (status == "PAID" && was == "UNPAID") return true;
    const ChangeOrder now = changeOrderOf(received), before = changeOrderOf(stored);
    if (now < before) return false;
    // Money handed back here and not yet sent outlasts a paid copy from elsewhere, as on download.
    if (status == "PAID" && (was == "VOID" || was == "REFUND") && stored.isSync == int64_t{0}) return false;
    if (was != "PAID") return true;
    // A paid ticket goes back to open only through a frame that is clearly newer; never to "UNPAID".
    if (status == "UNPAID") return false;
    static const std::set<std::string> reopening = {"HOLD", "LATER", "VOID"};
    if (reopening.count(status)) return now > before;
    return true;
}

namespace {
bool holdsMark(const TicketsObject& t, const std::string& mark) {
    return std::find(t.writeKds.begin(), t.writeKds.end(), mark) != t.writeKds.end();
}
void setMark(TicketsObject& t, const std::string& mark, bool done) {
    std::erase(t.writeKds, mark);
    if (done) t.writeKds.push_back(mark);
}
}  // namespace

std::optional<TicketsObject> ReceivedRecords::mergedTicket(const TicketsObject& stored, const TicketsObject& received, int64_t thisTerminal,
                                                           const std::vector<OrderObject>& lines) {
    // The sale (everything but the lock and the kitchen marks) is one copy's or the other's. The same
    // transaction id is the same sale: only a lock or a kitchen mark changed since.
    const bool sameSale = stored.transId && !stored.transId->empty() && stored.transId == received.transId;
    const bool receivedSale = !sameSale && replacesTicket(stored, received);
    TicketsObject out = receivedSale ? received : stored;
    const TicketsObject& other = receivedSale ? stored : received;
    bool took = false;

    // The lock is the one of the copy changed last; at the same time the higher terminal's, so that two
    // terminals holding the same two copies keep the same lock. Of one sale, the copy changed last also
    // names the terminal that changed it.
    auto lockOrder = [](const TicketsObject& t) { return std::tuple(t.updateAt, t.editedTerminal, t.locked_by.value_or(0)); };
    const bool otherLater = lockOrder(other) > lockOrder(out);
    if (otherLater && other.locked_by != out.locked_by) {
        out.locked_by = other.locked_by;
        took = true;
    }
    const int64_t editor = other.editedTerminal;
    if (sameSale && otherLater) out.editedTerminal = editor;

    // Each kitchen display speaks for its own mark alone: the other copy's editor's mark stands as that
    // copy has it, unless the kept copy is that terminal's own later word, or a copy of this terminal's
    // own mark comes back from elsewhere (this terminal holds its latest). Across two sales a mark also
    // gives way to any line sent after the display made it (new lines and reprints stamp lines anew).
    const std::string mark = std::to_string(editor);
    const bool echo = &other == &received && editor == thisTerminal;
    bool speaks = !echo && (sameSale || editor != out.editedTerminal);
    if (speaks && !sameSale)
        for (const auto& l : lines)
            if (l.voidItem != 1 && lineStampMs(l) >= other.updateAt) speaks = false;
    if (speaks && holdsMark(other, mark) != holdsMark(out, mark)) {
        setMark(out, mark, holdsMark(other, mark));
        took = true;
    }
    // The wire form of an empty list reads back as one empty text, which names no display.
    std::erase(out.writeKds, std::string());
    if (took) out.updateAt = std::max(out.updateAt, other.updateAt);
    if (sameSale) out.updateAt = std::max(out.updateAt, received.updateAt);
    // Nothing of the received copy changes the stored one.
    if (!receivedSale && out.toJson() == stored.toJson()) return std::nullopt;
    return out;
}

Result<bool> ReceivedRecords::updateTicketFromLocalSync(TicketsObject ticket) {
    if (tooFarAhead(ctx_, ticket.updateAt, "ticket", ticket.ticketId)) return false;
    observe(ctx_, ticket);
    auto& db = ctx_.db();
    bool written = false;
    const int64_t me = ctx_.currentTerminal();
    Status st = db.write([&]() -> Status {
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticket.ticketId);
        if (!stored) {
            if (figuresFromStored(ctx_, ticket)) ticket.isSync = 0;
            if (Status put = db.putReceived(ticket); !put) return put;
            written = true;
            return {};
        }
        auto lines = db.query<OrderObject>().where(store::q::eq(&OrderObject::ticketId, ticket.ticketId)).tryFindAll();
        if (!lines) return lines.error();
        std::optional<TicketsObject> merged = mergedTicket(*stored, ticket, me, *lines);
        if (!merged) logRefused("ticket", ticket.ticketId, "the stored copy is newer or paid");
        TicketsObject out = merged ? *merged : *stored;
        // The merged copy's figures are worked out again from the lines and records held here: each copy
        // counted only what its terminal held when it was made.
        if (figuresFromStored(ctx_, out)) out.isSync = 0;
        else if (!merged) return {};
        out.id = stored->id;
        if (Status put = db.putLocal(out); !put) return put;
        written = true;
        return {};
    });
    if (!st) return st.error();
    if (written) ctx_.reloadTables();
    return written;
}

Result<bool> ReceivedRecords::updateOrderFromLocalSync(OrderObject line) {
    observe(ctx_, line);
    return storeUnlessOlder(
        ctx_, line, "line", line.orderId, [&](store::Store& db) { return OrderObjectByIndex::getByOrderIdSync(db, line.orderId); },
        [&]() { return std::optional<std::string>(line.ticketId); });
}

Result<bool> ReceivedRecords::updateOrderModifierFromLocalSync(OrderModifierObject row) {
    // A modifier row carries no change time: the last one received stands. Its line's ticket follows it.
    return storeReceived(ctx_, row, [&]() -> std::optional<std::string> {
        auto line = OrderObjectByIndex::getByOrderIdSync(ctx_.db(), row.orderId);
        if (!line) return std::nullopt;
        return line->ticketId;
    });
}

Result<bool> ReceivedRecords::updatePaymentRecordFromLocalSync(PaymentRecordObject record) {
    // Nor does a payment record, which is written once and changed only by its sync flag. Its ticket's paid
    // total and status follow it.
    return storeReceived(ctx_, record, [&]() { return record.ticketId; });
}

Result<bool> ReceivedRecords::updateAttendanceFromLocalSync(AttendanceObject record) {
    return storeUnlessOlder(ctx_, record, "attendance", record.attendanceId,
                            [&](store::Store& db) { return AttendanceObjectByIndex::getByAttendanceIdSync(db, record.attendanceId); });
}

Result<bool> ReceivedRecords::updateCustomerFromLocalSync(CustomerObject customer) {
    if (customer.updateAt && tooFarAhead(ctx_, *customer.updateAt, "customer", customer.customerId)) return false;
    auto& db = ctx_.db();
    bool written = false;
    Status st = db.write([&]() -> Status {
        auto stored = venue::getByCustomerIdSync(db, customer.customerId);
        if (stored && stored->updateAt && customer.updateAt && *customer.updateAt < *stored->updateAt) {
            logRefused("customer", customer.customerId, "older than the stored copy");
            return {};
        }
        // The sender's id names one of its own rows; ours is the stored customer's, or a new one.
        customer.id = stored ? stored->id : std::nullopt;
        if (Status put = db.put(customer); !put) return put;
        written = true;
        return {};
    });
    if (!st) return st.error();
    return written;
}

Status ReceivedRecords::updatepaymentSplitIntoDbFromLocalSync(std::vector<PaymentSplitModel> rows) {
    if (rows.empty()) return {};
    // The rows of each ticket named, in the order the sender listed them.
    std::vector<std::string> tickets;
    for (auto& r : rows) {
        r.id.reset();
        r.selected = false;
        if (std::find(tickets.begin(), tickets.end(), r.ticket_id) == tickets.end()) tickets.push_back(r.ticket_id);
    }
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        for (const std::string& ticketId : tickets) {
            // Parts change only while the ticket can still be paid here: a late frame must not reopen the
            // split of a ticket this terminal has closed, nor leave parts of a ticket it does not hold.
            auto ticket = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
            if (!ticket) {
                logRefused("split parts of ticket", ticketId, "the ticket is not stored here");
                continue;
            }
            if (ticket->ticketStatus != "UNPAID" && ticket->ticketStatus != "HOLD" && ticket->ticketStatus != "LATER") {
                logRefused("split parts of ticket", ticketId, "the ticket is no longer open");
                continue;
            }
            auto removed = db.removeWhere<PaymentSplitModel>(store::q::eq(&PaymentSplitModel::ticket_id, ticketId));
            if (!removed) return removed.error();
            for (auto& r : rows)
                if (r.ticket_id == ticketId)
                    if (Status s = db.putLocal(r); !s) return s;
        }
        return {};
    });
}

}  // namespace vorn
