/*
 * Locks tickets to a terminal and divides stored order lines for split bills and partial voids.
 * The writes made here follow one path: read the stored rows, change copies of them, put them in a
 * write transaction, and tell the other terminals by id once it has succeeded. The stored row, not
 * the caller's copy, decides whether a change may go ahead. Money is divided in whole cents, with
 * one side taking what rounding leaves over, so the parts add up to the amount before. Splitting
 * off a line takes two calls, one storing the new line and one setting the units left on the old.
 */
#include "data/TicketLocks.h"

#include <algorithm>
#include <cmath>

#include "base/Pref.h"
#include "core/Money.h"
#include "core/MoneySplit.h"
#include "data/ChangeStamps.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DataContext.h"
#include "data/RecordRelay.h"
#include "data/TableViewsPort.h"
#include "data/TicketOperations.h"
#include "data/TicketUpdates.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "store/Store.h"

namespace vorn {

// Both directions run through here. Only the ticket id of the given ticket is used; the rest comes
// from the stored row. An unknown ticket, or a release of a lock this terminal does not hold, ends
// as success with nothing written or relayed.
Status TicketLocks::setLock(const TicketsObject& given, bool lock) {
    auto& db = ctx_.db();
    const int64_t me = ctx_.currentTerminal();
    bool written = false;
    // Read in the write: a payment booked since the caller read the ticket stays on it.
    Status st = db.write([&]() -> Status {
        // Set again inside the body, so the flag tells of the latest run should the body run more
        // than once.
        written = false;
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, given.ticketId);
        if (!stored) return {};
        // A ticket without a lock also differs from this terminal's number, so releasing it stops
        // here too, before the operation is checked.
        if (!lock && stored->locked_by != me) return {};
        if (Status may = allowOperation(*stored, TicketOperation::Lock); !may) return may;
        TicketsObject t = *stored;
        t.locked_by = lock ? std::optional<int64_t>(me) : std::nullopt;
        // Marks the row as not yet uploaded. The change time set below always moves forward: with
        // the clock at 1000 and a stored time of 1005 it becomes 1006.
        t.isSync = 0;
        // Only the lock moves. The transaction id names the sale as it stands, so a lock, whichever clock
        // made it, never outranks a tender or an edit another terminal made on that sale; the change time
        // orders the locks, past the copy this terminal holds.
        t.updateAt = std::max(ctx_.nowMs(), stored->updateAt + 1);
        written = true;
        return db.putLocal(t);
    });
    if (!st) return st;
    // Relayed only after the write has succeeded and only when a row changed, so a refused or idle
    // call sends nothing.
    if (written) relay_.relayTicketToOtherPos(given.ticketId);
    return {};
}

Status TicketLocks::lockTicket(const TicketsObject& ticket) { return setLock(ticket, true); }
Status TicketLocks::unLockTicket(const TicketsObject& ticket) { return setLock(ticket, false); }

// The count is the number of units the line ends with, not a difference: to take 2 units off a
// line of 5, pass 3. Only the id is read from the given line, so other edits in that model are not
// stored.
Status TicketLocks::createNewOrderUpdate(const OrderModel& line, double count) {
    if (!line.id) return fail("the line has no order id", Error::Code::Invalid);
    auto stored = OrderObjectByIndex::getByOrderIdSync(ctx_.db(), *line.id);
    if (!stored) return fail("order " + *line.id + " is not stored", Error::Code::NotFound);
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    OrderObject o = *stored;
    o.productCount = count;
    o.isSync = 0;
    o.transId = stamp->transId;
    o.editedTerminal = stamp->editedTerminal;
    o.updateAt = stamp->updateAt;
    return updates_.updateOrder(o);
}

// Stores the new line only and leaves the source's count as it is, so the caller pairs it with
// createNewOrderUpdate: for 2 of 5 units, split off 2 here and set the source to 3 there. Without
// that second call the ticket would hold 7 units.
Result<std::optional<OrderModel>> TicketLocks::splitOff(const OrderModel& line, double count, bool voided) {
    if (!line.id) return fail("the line has no order id", Error::Code::Invalid);
    auto& db = ctx_.db();
    auto stored = OrderObjectByIndex::getByOrderIdSync(db, *line.id);
    // A line that is not stored gives an empty value and not an error, so callers must check the
    // value as well as the result.
    if (!stored) return std::optional<OrderModel>{};
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const bool training = ctx_.trainingMode();
    // A fresh mark: a split made in the same millisecond as another never takes that one's ids.
    const std::string head = std::to_string(stored->terminalId) + std::to_string(ctx_.ids.nextMs());

    // Built field by field instead of copied, so a field not named here keeps its default. A new
    // order field that must survive a split has to be added here.
    OrderObject o;
    o.orderId = head;
    o.ticketId = stored->ticketId;
    o.userId = stored->userId;
    o.productId = stored->productId;
    o.terminalId = stored->terminalId;
    o.tempRate = stored->tempRate;
    o.createBy = stored->createBy;
    o.sizeId = stored->sizeId;
    o.size = stored->size;
    o.batch = stored->batch;
    o.voidReason = stored->voidReason;
    // A voided line takes its note, note price and discount from the caller's line and starts with
    // its kitchen print mark cleared. Otherwise these come from the stored row, print mark
    // included.
    if (voided) {
        o.voidItem = 1;
        o.kitchenNote = line.kitchenNote.value_or("");
        o.notePrice = line.notePrice;
        o.rateOfDiscount = line.rateOfDiscount.value_or(0);
        o.kotPrint = 0;
    } else {
        o.voidItem = 0;
        o.tagId = stored->tagId;
        o.kitchenNote = stored->kitchenNote;
        o.notePrice = stored->notePrice;
        o.rateOfDiscount = stored->rateOfDiscount;
        o.kotPrint = stored->kotPrint;
        o.marked_as_complete_by_kds = false;
    }
    o.productCount = count;
    o.paidcount = 0;
    o.isSync = 0;
    o.updateAt = stamp->updateAt;
    o.transId = stamp->transId;
    o.editedTerminal = stamp->editedTerminal;
    o.trainingMode = training;

    // The model handed back follows the caller's line, with the new id and count, so the caller
    // can go on working with it without reading the store.
    OrderModel made;
    made.id = o.orderId;
    made.count = count;
    made.refund = 0;
    made.voidItem = line.voidItem;
    made.voidReason = line.voidReason;
    made.kitchenNote = line.kitchenNote;
    made.batch = line.batch;
    made.notePrice = line.notePrice;
    made.rateOfDiscount = line.rateOfDiscount;
    made.tempRate = line.tempRate;
    made.menu = line.menu;
    made.printKot = line.printKot;
    made.createBy = line.createBy;
    made.tag = line.tag;
    made.size = line.size;
    made.sizeId = line.sizeId;
    made.paidCount = line.paidCount;
    made.modifiers = line.modifiers;

    std::vector<OrderModifierObject> rows;
    for (size_t i = 0; i < line.modifiers.size(); ++i) {
        const auto& m = line.modifiers[i];
        OrderModifierObject r;
        r.ordermodifierId = head + std::to_string(i);
        r.orderId = o.orderId;
        r.productId = line.menu.id;
        r.modifierId = m.id;
        r.modifierCount = m.quantity;
        r.price = m.price;
        r.modifier = m.name;
        r.userId = stored->userId;
        r.isSync = 0;
        r.trainingMode = training;
        r.createAt = stamp->updateAt;
        // The new line's modifiers name the new rows, so a later change of one never reaches the source line.
        made.modifiers[i].ordermodifierId = r.ordermodifierId;
        rows.push_back(std::move(r));
    }
    // The line and its modifiers are written together, so a failure on a modifier leaves no line
    // without its extras.
    Status st = db.write([&]() -> Status {
        if (Status s = db.putLocal(o); !s) return s;
        for (auto& r : rows)
            if (Status s = db.putLocal(r); !s) return s;
        return {};
    });
    if (!st) return st.error();
    if (!voided) Log::debug(QStringLiteral("data"), QStringLiteral("Order update new order relay to slaves"));
    relay_.relayOrderToOtherPos(o.orderId);
    for (const auto& r : rows) relay_.relayOrderModifiersToOtherPos(r.ordermodifierId);
    return std::optional<OrderModel>(std::move(made));
}

Result<std::optional<OrderModel>> TicketLocks::createNewOrder(const OrderModel& line, double count) { return splitOff(line, count, false); }

Result<std::optional<OrderModel>> TicketLocks::createNewVoidOrder(const OrderModel& line, double count) {
    return splitOff(line, count, true);
}

namespace {

using M = OrderModifierObject;

// A stored line and its modifiers under the one money rule.
AmountLine amountOf(const OrderObject& o, const std::vector<M>& mods) {
    AmountLine a;
    a.count = o.productCount;
    a.voidItem = o.voidItem;
    a.notePrice = o.notePrice;
    a.rateOfDiscount = o.rateOfDiscount;
    a.tempRate = o.tempRate;
    for (const auto& m : mods) a.modifiers.push_back(ModifierAmount{m.price, m.modifierCount});
    return a;
}

// Quantities are compared in hundredths of a unit, as the selection counts them.
int64_t hundredths(double units) { return std::llround(units * 100); }

// Added to whatever note is there, so a line split twice carries it twice.
const char* kSplitSuffix = "/-Splitted";

}  // namespace

// Works in three steps: the selection is checked before anything is opened, all rows are read and
// written in one transaction, and the relays follow. Any failure inside the body returns an error,
// and the ids gathered so far are then not relayed.
Result<std::pair<std::string, double>> TicketLocks::splitBill(const std::string& sourceTicketId, TicketsObject newTicket,
                                                              const std::vector<std::pair<OrderModel, double>>& selection) {
    if (selection.empty()) return fail("nothing is selected to split off", Error::Code::Invalid);
    // Finiteness is tested first because rounding NaN or infinity to an integer has no defined
    // result. A quantity such as 0.004 rounds to 0 hundredths and is refused.
    for (const auto& [line, units] : selection)
        if (!line.id || !std::isfinite(units) || hundredths(units) <= 0)
            return fail("a selected quantity must be a number above 0 of a stored line", Error::Code::Invalid);
    // The id source never hands out a mark twice, so the new ticket cannot take another's id.
    if (newTicket.ticketId.empty()) newTicket.ticketId = std::to_string(ctx_.currentTerminal()) + std::to_string(ctx_.ids.nextMs());
    if (!newTicket.transId || newTicket.transId->empty()) newTicket.transId = ctx_.newTransId();
    auto& db = ctx_.db();
    const bool training = ctx_.trainingMode();
    std::vector<std::string> orders, modifiers;
    int64_t movedCents = 0;
    Status st = db.write([&]() -> Status {
        // The lists name the rows to relay after the write, and start empty on each run of the
        // body so no id is listed twice.
        orders.clear();
        modifiers.clear();
        auto source = TicketsObjectByIndex::getByTicketIdSync(db, sourceTicketId);
        if (!source) return fail("no ticket " + sourceTicketId + " is stored", Error::Code::NotFound);
        if (TicketsObjectByIndex::getByTicketIdSync(db, newTicket.ticketId))
            return fail("ticket " + newTicket.ticketId + " is stored already", Error::Code::Conflict);
        std::vector<AmountLine> moved;
        for (const auto& [line, units] : selection) {
            auto stored = OrderObjectByIndex::getByOrderIdSync(db, *line.id);
            if (!stored || stored->ticketId != sourceTicketId)
                return fail("line " + *line.id + " is not on ticket " + sourceTicketId, Error::Code::NotFound);
            OrderObject o = *stored;
            auto mods = db.query<M>().where(store::q::eq(&M::orderId, o.orderId)).tryFindAll();
            if (!mods) return mods.error();
            // Paid units stay behind: of 3 units with 1 paid, at most 2 can be selected. This also
            // means the whole-line move below is reached only when no units are paid.
            if (hundredths(units) > hundredths(o.productCount - static_cast<double>(o.paidcount)))
                return fail("line " + o.orderId + " has fewer unpaid units than selected", Error::Code::Invalid);
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            // The whole line changes ticket under its own order id. Its modifiers are found by
            // that id, so they follow without being written.
            if (hundredths(units) == hundredths(o.productCount)) {
                o.ticketId = newTicket.ticketId;
                applyChangeStamp(o, *stamp);
                if (Status s = db.putLocal(o); !s) return s;
                orders.push_back(o.orderId);
                moved.push_back(amountOf(o, *mods));
                continue;
            }
            // Part of the line: a copy with the selected units and its share of the modifiers.
            OrderObject part = o;
            // The copy was taken before the stored line is reduced, so it still has the full note
            // price. Without this reset it would carry the row id of the source line.
            part.id.reset();
            part.orderId = std::to_string(o.terminalId) + std::to_string(ctx_.ids.nextMs());
            part.ticketId = newTicket.ticketId;
            part.productCount = units;
            part.paidcount = 0;
            part.trainingMode = training;
            applyChangeStamp(part, *stamp);
            o.productCount -= units;
            o.notePrice = 0;  // the note's price goes with the units split off, as the selection charged it
            applyChangeStamp(o, *stamp);
            std::vector<M> partMods;
            for (size_t i = 0; i < mods->size(); ++i) {
                M& m = (*mods)[i];
                const int64_t cents = toCents(m.price);
                // Divides by the count as first read, since o.productCount has already been
                // reduced above. For 1 unit of 3 and a modifier of 1.00, the share is 33 cents and
                // 67 stay on the source.
                const int64_t share = std::llround(static_cast<double>(cents) * units / stored->productCount);
                M copy = m;
                copy.id.reset();
                copy.ordermodifierId = part.orderId + std::to_string(i);
                copy.orderId = part.orderId;
                copy.price = fromCents(share);
                copy.isSync = 0;
                copy.trainingMode = training;
                copy.createAt = stamp->updateAt;
                // Found by subtraction and not by a second rounding, so the two prices add up to
                // the old one exactly.
                m.price = fromCents(cents - share);
                m.isSync = 0;
                if (Status s = db.putLocal(m); !s) return s;
                if (Status s = db.putLocal(copy); !s) return s;
                modifiers.push_back(m.ordermodifierId);
                modifiers.push_back(copy.ordermodifierId);
                partMods.push_back(copy);
            }
            if (Status s = db.putLocal(o); !s) return s;
            if (Status s = db.putLocal(part); !s) return s;
            orders.push_back(o.orderId);
            orders.push_back(part.orderId);
            moved.push_back(amountOf(part, partMods));
        }
        // Only the units that moved are counted, with the divided modifier prices. The result
        // replaces any subtotal the caller put in the new ticket.
        movedCents = toCents(linesTotal(moved));
        newTicket.subtotal = fromCents(movedCents);
        if (Status s = db.putLocal(newTicket); !s) return s;
        auto stamp = ctx_.stamp();
        if (!stamp) return stamp.error();
        TicketsObject t = *source;
        // Subtracted in cents to keep binary fractions out of the stored amount: 20.00 less 7.50
        // gives 12.50.
        t.subtotal = fromCents(toCents(source->subtotal) - movedCents);
        applyChangeStamp(t, *stamp);
        return db.putLocal(t);
    });
    if (!st) return st.error();
    relay_.relayTicketToOtherPos(newTicket.ticketId);
    relay_.relayTicketToOtherPos(sourceTicketId);
    for (const auto& id : orders) relay_.relayOrderToOtherPos(id);
    for (const auto& id : modifiers) relay_.relayOrderModifiersToOtherPos(id);
    ctx_.reloadTables();
    return std::pair<std::string, double>(newTicket.ticketId, fromCents(movedCents));
}

// The stored line stays as the last part and the others are new rows. With one part there are no
// copies: the line keeps its count and rate, and gets the note suffix and a new change stamp.
Status TicketLocks::splitLine(const std::string& orderId, int64_t parts) {
    if (parts < 1) return fail("a line splits into one part or more", Error::Code::Invalid);
    auto& db = ctx_.db();
    const bool training = ctx_.trainingMode();
    std::vector<std::string> orders, modifiers;
    std::string ticketId;
    Status st = db.write([&]() -> Status {
        orders.clear();
        modifiers.clear();
        auto stored = OrderObjectByIndex::getByOrderIdSync(db, orderId);
        if (!stored) return fail("order " + orderId + " is not stored", Error::Code::NotFound);
        // The parts are copied from the stored row with its paid count, so the split starts only
        // from a line with none paid.
        if (stored->paidcount > 0) return fail("part of line " + orderId + " is paid already", Error::Code::Conflict);
        ticketId = stored->ticketId;
        auto mods = db.query<M>().where(store::q::eq(&M::orderId, orderId)).tryFindAll();
        if (!mods) return mods.error();
        auto stamp = ctx_.stamp();
        if (!stamp) return stamp.error();
        const auto noteShares = splitCents(toCents(stored->notePrice.value_or(0)), parts);
        // Indexed by modifier first, then by part.
        std::vector<std::vector<int64_t>> modShares;
        for (const auto& m : *mods) modShares.push_back(splitCents(toCents(m.price), parts));
        // The unit-price part of a share rarely divides the cents: the stored line's unit price takes the
        // remainder, so the split lines add up to the line they were, cent for cent.
        const double shareCount = stored->productCount / static_cast<double>(parts);
        const double keep = 1 - stored->rateOfDiscount / 100;
        // A line of 1 unit at 10.00 in 3 parts: the whole is 1000 cents, a share 333, and the last
        // part 1000 - 666 = 334. Its rate becomes 3.34 / (1/3) = 10.02, while the copies keep
        // 10.00.
        const int64_t wholeCents = toCents(stored->tempRate * stored->productCount * keep);
        const int64_t shareCents = toCents(stored->tempRate * shareCount * keep);
        const int64_t lastCents = wholeCents - shareCents * (parts - 1);
        // The rate changes only when the last share differs. The second test avoids dividing by
        // zero, as with a discount of 100, where keep is 0.
        const double lastRate =
            shareCents != lastCents && shareCount * keep != 0 ? fromCents(lastCents) / (shareCount * keep) : stored->tempRate;
        // One mark serves all copies, and the part number keeps their ids apart, as in 35000-0 and
        // 35000-1.
        const std::string head = std::to_string(stored->terminalId) + std::to_string(ctx_.ids.nextMs());
        // The stored line takes the last share; the copies the ones before it.
        for (int64_t k = 0; k < parts; ++k) {
            const bool last = k + 1 == parts;
            OrderObject o = *stored;
            if (!last) {
                o.id.reset();
                o.orderId = head + "-" + std::to_string(k);
                o.trainingMode = training;
            }
            o.productCount = shareCount;
            if (last) o.tempRate = lastRate;
            // A line without a note price stays without one, instead of getting a stored zero.
            if (stored->notePrice) o.notePrice = fromCents(noteShares[static_cast<size_t>(k)]);
            o.kitchenNote = stored->kitchenNote.value_or("") + kSplitSuffix;
            applyChangeStamp(o, *stamp);
            if (Status s = db.putLocal(o); !s) return s;
            orders.push_back(o.orderId);
            for (size_t i = 0; i < mods->size(); ++i) {
                M m = (*mods)[i];
                m.price = fromCents(modShares[i][static_cast<size_t>(k)]);
                m.isSync = 0;
                // The last part's modifiers keep their rows and ids and change only in price.
                // Those of a copy become new rows that point to the copy's order id.
                if (!last) {
                    m.id.reset();
                    m.ordermodifierId = o.orderId + std::to_string(i);
                    m.orderId = o.orderId;
                    m.trainingMode = training;
                    m.createAt = stamp->updateAt;
                }
                if (Status s = db.putLocal(m); !s) return s;
                modifiers.push_back(m.ordermodifierId);
            }
        }
        return {};
    });
    if (!st) return st;
    // Done after the transaction, so other terminals hear only of parts that were stored together.
    for (const auto& id : orders) relay_.relayOrderToOtherPos(id);
    for (const auto& id : modifiers) relay_.relayOrderModifiersToOtherPos(id);
    ctx_.reloadTables();
    return {};
}

std::optional<TicketsObject> TicketLocks::getlastTicket() {
    // Last means the highest row id, not the latest change time or ticket id. The result is empty
    // when no ticket is stored.
    return ctx_.db().query<TicketsObject>().sortByDesc(&TicketsObject::id).findFirst();
}

}  // namespace vorn
