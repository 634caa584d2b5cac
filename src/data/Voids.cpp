/*
 * Voids and restores tickets and order lines, books refunds and clears training records. Ticket
 * and line changes share one pattern: inside a single write the stored row is read again,
 * allowOperation judges it where the operation has a rule, and the changed copy gets a change
 * stamp and goes in through putLocal. Only after the write has succeeded are the changed ids
 * relayed to the other terminals. Line edits on a ticket end in followLines, which brings the
 * ticket's figures back in step with its lines.
 */
#include "data/Voids.h"

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/ChangeStamps.h"
#include "data/DataContext.h"
#include "data/OpenTicket.h"
#include "data/DataSettings.h"
#include "data/TicketOperations.h"
#include "data/RecordRelay.h"
#include "data/TicketPayments.h"
#include "data/TicketQueries.h"
#include "sales/OrderModifierObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/SalesQueries.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

namespace {

const QString kArea = QStringLiteral("data");

// Both helpers answer NotFound with the id in the message, so every path below reports a missing
// row alike.
Error noTicket(const std::string& id) { return fail("no ticket " + id + " is stored", Error::Code::NotFound); }
Error noLine(const std::string& id) { return fail("no order line " + id + " is stored", Error::Code::NotFound); }

}  // namespace

// Voiding and unvoiding are the same walk over the ticket and its lines, told apart by the flag.
// Voiding passes over lines that are already voided; unvoiding takes every line, those voided on
// their own included.
Status Voids::changeTicketAndLines(const std::string& ticketId, bool voiding, const std::string& reason) {
    auto& db = ctx_.db();
    const OperationRules table = rules();
    // Taken before the write, so a failing stamp ends the call with nothing touched.
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    std::vector<std::string> changedLines;
    Status st = db.write([&]() -> Status {
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (!stored) return noTicket(ticketId);
        if (Status may = allowOperation(*stored, voiding ? TicketOperation::Void : TicketOperation::Unvoid, table); !may) return may;
        TicketsObject t = *stored;
        // The status before the void is not kept, so a restored ticket is UNPAID. The reason for a
        // ticket's void is written on the ticket, not on its lines.
        t.ticketStatus = voiding ? "VOID" : "UNPAID";
        t.voidReason = voiding ? std::optional<std::string>(reason) : std::nullopt;
        applyChangeStamp(t, *stamp);
        if (Status s = db.putLocal(t); !s) return s;
        for (OrderObject o : sales::getOrdersByTicketId(db, ticketId)) {
            // A line voided on its own keeps the reason it was given.
            if (voiding && o.voidItem == 1) continue;
            o.voidItem = voiding ? 1 : 0;
            o.voidReason = "";
            o.kotPrint = 0;
            // Each row its own stamp: the back office accepts rows by it.
            auto lineStamp = ctx_.stamp();
            if (!lineStamp) return lineStamp.error();
            applyChangeStamp(o, *lineStamp);
            if (Status s = db.putLocal(o); !s) return s;
            changedLines.push_back(o.orderId);
        }
        return {};
    });
    if (!st) return st;
    // The ticket is relayed before its lines, and only lines that were really written are sent.
    relay_.relayTicketToOtherPos(ticketId);
    for (const auto& id : changedLines) relay_.relayOrderToOtherPos(id);
    ctx_.reloadTables();
    return {};
}

Status Voids::voidTicket(const std::string& ticketId, const std::string& reason) { return changeTicketAndLines(ticketId, true, reason); }

Status Voids::UnvoidTicket(const std::string& ticketId) { return changeTicketAndLines(ticketId, false, {}); }

// Must run inside the caller's write and after the lines are stored, because the figures are
// derived from the database. Subtotal and paid are compared in cents, so 0.1 + 0.2 against 0.3 is
// no change. When neither moved, the ticket is not stamped or stored, and `changed` stays as it
// was, which tells the caller not to relay the ticket.
Status Voids::followLines(const TicketsObject& stored, std::optional<std::string>& changed) {
    TicketsObject t = stored;
    deriveFigures(ctx_.db(), queries_, t);
    if (toCents(t.subtotal) == toCents(stored.subtotal) && toCents(t.paid) == toCents(stored.paid)) return {};
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    applyChangeStamp(t, *stamp);
    if (Status s = ctx_.db().putLocal(t); !s) return s;
    changed = t.ticketId;
    return {};
}

// Read anew on each call, so a changed setting applies to the next operation. Only the void and
// unvoid of a whole ticket pass these rules; the line edits and the refund use allowOperation
// without them.
OperationRules Voids::rules() const { return OperationRules{ctx_.pref.get(key::ALLOW_VOID_IN_PAID_TICKET)}; }

// Applies `fn` to a copy of the stored line. With `openTicketOnly` the ticket must allow line
// edits and its figures follow the change; without it the ticket is neither checked nor touched. A
// line whose ticket is not stored is changed all the same, with no figures to follow.
Status Voids::changeLine(const std::string& orderId, bool openTicketOnly, const std::function<void(OrderObject&)>& fn) {
    auto& db = ctx_.db();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    std::optional<std::string> ticketChanged;
    Status st = db.write([&]() -> Status {
        ticketChanged.reset();
        auto stored = OrderObjectByIndex::getByOrderIdSync(db, orderId);
        if (!stored) return noLine(orderId);
        std::optional<TicketsObject> ticket;
        if (openTicketOnly) {
            ticket = TicketsObjectByIndex::getByTicketIdSync(db, stored->ticketId);
            if (ticket)
                if (Status may = allowOperation(*ticket, TicketOperation::EditLine); !may) return may;
        }
        OrderObject o = *stored;
        fn(o);
        // Stamped after `fn`, so the stamp covers the finished change.
        applyChangeStamp(o, *stamp);
        if (Status s = db.putLocal(o); !s) return s;
        if (ticket) return followLines(*ticket, ticketChanged);
        return {};
    });
    if (!st) return st;
    relay_.relayOrderToOtherPos(orderId);
    if (ticketChanged) relay_.relayTicketToOtherPos(*ticketChanged);
    return {};
}

// No id means nothing to do and counts as success. Unlike a ticket's void, the reason is written
// on the line itself.
Status Voids::voidOrder(const std::optional<std::string>& orderId, const std::string& reason) {
    if (!orderId) return {};
    return changeLine(*orderId, true, [&](OrderObject& o) {
        o.voidItem = 1;
        o.voidReason = reason;
        o.kotPrint = 0;
    });
}

// Voids picked units of several lines in one write. A pick of all units voids the line in place; a
// smaller one splits it: 2 of 5 units leaves 3 on the original line and puts 2 on a new, voided
// line.
Status Voids::voidLines(const std::string& ticketId, const std::vector<VoidPick>& picks, const std::string& reason) {
    if (picks.empty()) return fail("no line picked to void", Error::Code::Invalid);
    auto& db = ctx_.db();
    const bool training = ctx_.trainingMode();
    std::vector<std::string> changedLines, newModifiers;
    std::optional<std::string> ticketChanged;
    Status st = db.write([&]() -> Status {
        // The results live outside the lambda, so each run of it starts them empty and only its
        // own ids can be relayed.
        ticketChanged.reset();
        changedLines.clear();
        newModifiers.clear();
        auto ticket = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (!ticket) return noTicket(ticketId);
        if (Status may = allowOperation(*ticket, TicketOperation::EditLine); !may) return may;
        // Every pick is checked against what is stored before the first write.
        std::vector<OrderObject> lines;
        for (const VoidPick& p : picks) {
            auto stored = OrderObjectByIndex::getByOrderIdSync(db, p.orderId);
            if (!stored || stored->ticketId != ticketId) return noLine(p.orderId);
            if (stored->voidItem == 1) return fail("order line " + p.orderId + " is already voided", Error::Code::Conflict);
            // NaN makes both comparisons false and would pass them, hence the separate test for a
            // finite number.
            if (!std::isfinite(p.units) || p.units <= 0 || p.units > stored->productCount)
                return fail("order line " + p.orderId + " holds no such number of units", Error::Code::Invalid);
            // Each pick is checked against the stored count alone. Two picks of 2 units on a line
            // of 3 would both pass, yet together take 4.
            for (const auto& l : lines)
                if (l.orderId == p.orderId) return fail("order line " + p.orderId + " is picked twice", Error::Code::Invalid);
            lines.push_back(*stored);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            OrderObject o = lines[i];
            const double units = picks[i].units;
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            // Exact equality is meant: the caller passes the line's own count to void it whole,
            // and then no second row is made.
            if (units == o.productCount) {
                o.voidItem = 1;
                o.voidReason = reason;
                o.kotPrint = 0;
                applyChangeStamp(o, *stamp);
                if (Status s = db.putLocal(o); !s) return s;
                changedLines.push_back(o.orderId);
                continue;
            }
            // Copied before the count goes down, so the new line takes over price, product and the
            // other fields unchanged.
            OrderObject copy = o;
            o.productCount -= units;
            applyChangeStamp(o, *stamp);
            if (Status s = db.putLocal(o); !s) return s;
            changedLines.push_back(o.orderId);

            // A fresh mark: a copy made in the same millisecond as another never takes that one's ids.
            const std::string head = std::to_string(o.terminalId) + std::to_string(ctx_.ids.nextMs());
            // The new line is a row of its own and needs a stamp apart from the original's.
            auto copyStamp = ctx_.stamp();
            if (!copyStamp) return copyStamp.error();
            // Without a database id the copy is stored as a new row; with the old id it would
            // replace the reduced original.
            copy.id.reset();
            copy.orderId = head;
            copy.productCount = units;
            copy.voidItem = 1;
            copy.voidReason = reason;
            copy.kotPrint = 0;
            // Payments and refunds already counted stay with the original line; the voided part
            // starts at none.
            copy.paidcount = 0;
            copy.refund = 0;
            copy.marked_as_complete_by_kds = false;
            copy.trainingMode = training;
            applyChangeStamp(copy, *copyStamp);
            if (Status s = db.putLocal(copy); !s) return s;
            changedLines.push_back(copy.orderId);
            // The modifiers are copied, not moved, because both parts of the split line need their
            // own set.
            auto rows = db.query<OrderModifierObject>().where(OrderModifierObjectQueryFilter::orderIdEqualTo(o.orderId)).findAll();
            for (size_t m = 0; m < rows.size(); ++m) {
                OrderModifierObject r = rows[m];
                r.id.reset();
                // The position is appended to the new line's id. With terminal 7 and mark
                // 1700000000000 the line is 71700000000000, and its modifiers are 717000000000000
                // and 717000000000001.
                r.ordermodifierId = head + std::to_string(m);
                r.orderId = copy.orderId;
                r.isSync = 0;
                // Modifier rows get no change stamp here; they are marked for upload and dated by
                // the stamp of their new line.
                r.createAt = copyStamp->updateAt;
                r.trainingMode = training;
                if (Status s = db.putLocal(r); !s) return s;
                newModifiers.push_back(r.ordermodifierId);
            }
        }
        // Called once after the last pick, so the ticket is stamped and relayed at most once
        // however many lines were voided.
        return followLines(*ticket, ticketChanged);
    });
    if (!st) return st;
    for (const auto& id : changedLines) relay_.relayOrderToOtherPos(id);
    for (const auto& id : newModifiers) relay_.relayOrderModifiersToOtherPos(id);
    if (ticketChanged) relay_.relayTicketToOtherPos(*ticketChanged);
    return {};
}

// Takes the same checks and figure update as voiding a line. A line split off by voidLines stays a
// row of its own and is not merged back into the original.
Status Voids::UnvoidOrder(const std::optional<std::string>& orderId) {
    if (!orderId) return {};
    return changeLine(*orderId, true, [](OrderObject& o) {
        o.voidItem = 0;
        o.voidReason = "";
        o.kotPrint = 0;
    });
}

// Each ticket is voided in its own write, and a failure does not stop the rest. If the second of
// three fails, the first and third are voided and the second's error is returned.
Status Voids::confirmVoid() {
    std::optional<Error> firstError;
    for (const TicketsObject& t : queries_.getAllUnpaidTickets())
        if (Status st = voidTicket(t.ticketId, "end shift trigger"); !st && !firstError) firstError = st.error();
    if (firstError) return *firstError;
    return {};
}

// The result is true on every path, also when the user declines or a void fails; what happened is
// told in the notice alone. Nothing is voided before the question is answered.
QCoro::Task<bool> Voids::voidAllUnpaidTickets() {
    std::string question = "Would you like to confirm void all unapid tickets?";
    RouteResult answer = co_await ctx_.dialogs.confirmAlert(std::move(question));
    if (!answeredTrue(answer)) co_return true;
    Status voided = confirmVoid();
    std::string notice = "All tickets are force void";
    if (!voided) {
        Log::error(kArea, QString::fromStdString("void of all open tickets: " + voided.error().message));
        notice = "Some tickets could not be voided: " + voided.error().message;
    }
    co_await ctx_.dialogs.alertAlert(std::move(notice));
    co_return true;
}

// The money and the units are given separately: `amount` lowers what is paid on the ticket, the
// lists only set the refund counts of lines. `byLine` wins over `lines`, and when both are empty
// every line of the ticket is refunded whole. Returns the ticket's database id.
Result<int64_t> Voids::refundTickets(const TicketsObject& ticket, const std::vector<std::pair<OrderModel, int64_t>>& byLine,
                                     const std::vector<OrderModel>& lines, double amount, const std::string& paymentType) {
    if (!std::isfinite(amount) || amount < 0) return fail("a refund must be an amount of 0 or more", Error::Code::Invalid);
    for (const auto& [line, units] : byLine)
        if (units < 0) return fail("refunded units cannot be negative", Error::Code::Invalid);
    // The settings and the ticket's stamp are fetched before the write, so a missing one refuses
    // the refund while nothing is stored.
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    auto staff = ctx_.wholeSetting(key::STAFF_ID);
    if (!staff) return staff.error();
    auto user = ctx_.wholeSetting(key::USER_ID);
    if (!user) return user.error();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const int64_t now = ctx_.nowMs();

    PaymentRecordObject record;
    record.recordId = payments_.newRecordId(*terminal);
    record.name = paymentType;
    // Stored as a negative amount, so a payment of 20 and a refund of 5 add up to the 15 still
    // paid.
    record.amount = -amount;
    record.ticketId = ticket.ticketId;
    record.terminalId = *terminal;
    record.userId = *user;
    record.date = now;
    record.credit = 0;
    record.refund = 1;
    record.isSync = 0;
    record.reason = "";
    record.trainingMode = ctx_.trainingMode();

    auto& db = ctx_.db();
    int64_t storedId = 0;
    std::vector<std::string> changedLines;
    Status st = db.write([&]() -> Status {
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticket.ticketId);
        if (!stored) return noTicket(ticket.ticketId);
        if (Status may = allowOperation(*stored, TicketOperation::Refund); !may) return may;
        // The caller's ticket serves only for its id; status and paid amount come from the stored
        // row, which may have changed since the screen read it.
        TicketsObject t = *stored;
        // In cents: a ticket paid 0.1 + 0.2 is wholly refunded by 0.3.
        const int64_t left = toCents(t.paid) - toCents(amount);
        // Two refunds from two screens must not give back more than was taken.
        if (left < 0)
            return fail(
                "the refund of " + moneyText(amount) + " is more than the " + moneyText(t.paid) + " still paid on ticket " + t.ticketId,
                Error::Code::Refused);
        // With 20.00 paid, a refund of 5.00 leaves 1500 cents and the status as it was; a refund
        // of 20.00 leaves 0 and closes the ticket as REFUND.
        if (left == 0) t.ticketStatus = "REFUND";
        t.paid = fromCents(left);
        t.payBy = *staff;
        t.terminalId = *terminal;
        applyChangeStamp(t, *stamp);
        t.payAt = now;
        if (Status s = db.putLocal(t); !s) return s;
        storedId = t.id.value_or(0);

        // `units` works out the wanted count from the stored line, and the line's own units cap
        // it: where the cap is 3 and 2 are already refunded, 2 more asks for 4 and stores 3. A
        // line that is not stored is passed over without an error.
        auto refundLine = [&](const std::string& orderId, const std::function<int64_t(const OrderObject&)>& units) -> Status {
            auto line = OrderObjectByIndex::getByOrderIdSync(db, orderId);
            if (!line) return {};
            OrderObject o = *line;
            // A voided line charged nothing and goes back with nothing; no line goes back more than once.
            if (o.voidItem == 1) return {};
            o.refund = std::min(units(o), refundUnits(o.productCount));
            // Each row its own stamp: the back office accepts rows by it.
            auto lineStamp = ctx_.stamp();
            if (!lineStamp) return lineStamp.error();
            applyChangeStamp(o, *lineStamp);
            if (Status s = db.putLocal(o); !s) return s;
            changedLines.push_back(o.orderId);
            return {};
        };
        if (!byLine.empty()) {
            for (const auto& [line, units] : byLine) {
                if (!line.id) continue;
                // These units come on top of what the line has already refunded.
                const int64_t more = units;
                if (Status s = refundLine(*line.id, [more](const OrderObject& o) { return o.refund.value_or(0) + more; }); !s) return s;
            }
        } else if (!lines.empty()) {
            for (const auto& line : lines) {
                if (!line.id) continue;
                // Here the count replaces the earlier one: the line is taken as refunded for the
                // whole count the caller holds.
                const int64_t whole = refundUnits(line.count);
                if (Status s = refundLine(*line.id, [whole](const OrderObject&) { return whole; }); !s) return s;
            }
        } else {
            for (const OrderObject& o : sales::getOrdersByTicketId(db, ticket.ticketId))
                if (Status s = refundLine(o.orderId, [](const OrderObject& l) { return refundUnits(l.productCount); }); !s) return s;
        }
        // The payment record goes in by the same write as the ticket's lowered paid amount, so the
        // two stay in step.
        return db.putLocal(record);
    });
    if (!st) return st.error();
    relay_.relayTicketToOtherPos(ticket.ticketId);
    for (const auto& id : changedLines) relay_.relayOrderToOtherPos(id);
    relay_.relayPaymentRecordToOtherPos(record.recordId);
    ctx_.reloadTables();
    return storedId;
}

// The fraction is cut off toward zero, so 2.9 becomes 2. The finite test must come first, because
// converting NaN or infinity to an integer is undefined.
Status Voids::setOrderRefund(const std::string& orderId, double units) {
    if (!std::isfinite(units)) return fail("refunded units must be a number", Error::Code::Invalid);
    const auto whole = static_cast<int64_t>(std::trunc(units));
    return setOrderRefundCount(orderId, whole);
}

// Replaces the line's refund count, it does not add to it, and leaves the ticket's paid amount
// alone.
Status Voids::setOrderRefundCount(const std::string& orderId, int64_t units) {
    // A refund is taken on a settled ticket.
    return changeLine(orderId, false, [units](OrderObject& o) { o.refund = units; });
}

// Removes the rows themselves instead of flagging them, for all four kinds in one write. The first
// failing removal ends it with that error, and the table views then keep what they show. Nothing
// is relayed to other terminals.
Status Voids::deleteTrainingData() {
    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        if (auto n = db.removeWhere<TicketsObject>(q::eq(&TicketsObject::trainingMode, true)); !n) return n.error();
        if (auto n = db.removeWhere<OrderObject>(q::eq(&OrderObject::trainingMode, true)); !n) return n.error();
        if (auto n = db.removeWhere<PaymentRecordObject>(q::eq(&PaymentRecordObject::trainingMode, true)); !n) return n.error();
        if (auto n = db.removeWhere<OrderModifierObject>(q::eq(&OrderModifierObject::trainingMode, true)); !n) return n.error();
        return {};
    });
    if (!st) return st;
    ctx_.reloadTables();
    return {};
}

}  // namespace vorn
