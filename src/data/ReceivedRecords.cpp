#include "data/ReceivedRecords.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/Clock.h"
#include "core/Log.h"
#include "data/DataContext.h"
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

// Stores `received` unless the stored copy with the same key is newer. `stored` finds that copy.
template <class R, class Find>
Result<bool> storeUnlessOlder(DataContext& ctx, R& received, const char* kind, const std::string& key, Find stored) {
    if (tooFarAhead(ctx, received.updateAt, kind, key)) return false;
    auto& db = ctx.db();
    bool written = false;
    Status st = db.write([&]() -> Status {
        if (auto s = stored(db); s && received.updateAt < s->updateAt) {
            logRefused(kind, key, "older than the stored copy");
            return {};
        }
        if (Status put = db.putReceived(received); !put) return put;
        written = true;
        return {};
    });
    if (!st) return st.error();
    return written;
}

template <class R>
Result<bool> storeReceived(DataContext& ctx, R& received) {
    auto& db = ctx.db();
    Status st = db.write([&]() { return db.putReceived(received); });
    if (!st) return st.error();
    return true;
}
}  // namespace

bool ReceivedRecords::replacesTicket(const TicketsObject& stored, const TicketsObject& received) {
    if (received.updateAt < stored.updateAt) return false;
    const std::string status = received.ticketStatus.value_or("");
    const std::string was = stored.ticketStatus.value_or("");
    // Money handed back here and not yet sent outlasts a paid copy from elsewhere, as on download.
    if (status == "PAID" && (was == "VOID" || was == "REFUND") && stored.isSync == int64_t{0}) return false;
    if (was != "PAID") return true;
    // A paid ticket goes back to open only through a frame that is clearly newer; never to "UNPAID".
    if (status == "UNPAID") return false;
    static const std::set<std::string> reopening = {"HOLD", "LATER", "VOID"};
    if (reopening.count(status)) return received.updateAt > stored.updateAt;
    return true;
}

std::optional<TicketsObject> ReceivedRecords::mergedKitchenMark(const TicketsObject& stored, const TicketsObject& received,
                                                                int64_t thisTerminal) {
    if (!stored.transId || stored.transId != received.transId) return std::nullopt;
    // The same sale: only kitchen marks changed since. The sender speaks for its own mark alone, so marks
    // that other displays made meanwhile (this one's among them) stay.
    TicketsObject out = stored;
    const int64_t sender = received.editedTerminal;
    if (sender != thisTerminal) {
        const std::string mark = std::to_string(sender);
        const bool done = std::find(received.writeKds.begin(), received.writeKds.end(), mark) != received.writeKds.end();
        std::erase(out.writeKds, mark);
        if (done) out.writeKds.push_back(mark);
    }
    out.updateAt = std::max(stored.updateAt, received.updateAt);
    return out;
}

Result<bool> ReceivedRecords::updateTicketFromLocalSync(TicketsObject ticket) {
    if (tooFarAhead(ctx_, ticket.updateAt, "ticket", ticket.ticketId)) return false;
    auto& db = ctx_.db();
    bool written = false;
    const int64_t me = ctx_.currentTerminal();
    Status st = db.write([&]() -> Status {
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticket.ticketId);
        if (stored) {
            if (std::optional<TicketsObject> merged = mergedKitchenMark(*stored, ticket, me)) {
                if (merged->writeKds == stored->writeKds && merged->updateAt == stored->updateAt) return {};
                if (Status put = db.putLocal(*merged); !put) return put;
                written = true;
                return {};
            }
        }
        if (stored && !replacesTicket(*stored, ticket)) {
            logRefused("ticket", ticket.ticketId, "the stored copy is newer or paid");
            return {};
        }
        if (Status put = db.putReceived(ticket); !put) return put;
        written = true;
        return {};
    });
    if (!st) return st.error();
    if (written) ctx_.reloadTables();
    return written;
}

Result<bool> ReceivedRecords::updateOrderFromLocalSync(OrderObject line) {
    return storeUnlessOlder(ctx_, line, "line", line.orderId,
                            [&](store::Store& db) { return OrderObjectByIndex::getByOrderIdSync(db, line.orderId); });
}

Result<bool> ReceivedRecords::updateOrderModifierFromLocalSync(OrderModifierObject row) {
    // A modifier row carries no change time: the last one received stands.
    return storeReceived(ctx_, row);
}

Result<bool> ReceivedRecords::updatePaymentRecordFromLocalSync(PaymentRecordObject record) {
    // Nor does a payment record, which is written once and changed only by its sync flag.
    return storeReceived(ctx_, record);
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
