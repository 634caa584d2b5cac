#include "data/TicketLocks.h"

#include "base/Pref.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DataContext.h"
#include "data/RecordRelay.h"
#include "data/TableViewsPort.h"
#include "data/TicketUpdates.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "store/Store.h"

namespace vorn {

Status TicketLocks::setLock(const TicketsObject& given, bool lock) {
    auto& db = ctx_.db();
    auto stored = TicketsObjectByIndex::getByTicketIdSync(db, given.ticketId);
    if (!stored) return {};
    const int64_t me = ctx_.currentTerminal();
    if (!lock && stored->locked_by != me) return {};
    TicketsObject t = *stored;
    t.locked_by = lock ? std::optional<int64_t>(me) : std::nullopt;
    t.isSync = 0;
    t.updateAt = ctx_.nowMs();
    t.transId = std::to_string(t.updateAt);
    if (Status st = db.write([&]() { return db.putLocal(t); }); !st) return st;
    relay_.relayTicketToOtherPos(t.ticketId);
    return {};
}

Status TicketLocks::lockTicket(const TicketsObject& ticket) { return setLock(ticket, true); }
Status TicketLocks::unLockTicket(const TicketsObject& ticket) { return setLock(ticket, false); }

QCoro::Task<Status> TicketLocks::addTicket(TicketsObject ticket) {
    auto& db = ctx_.db();
    Status st = db.write([&]() { return db.putLocal(ticket); });
    if (!st) co_return st;
    relay_.relayTicketToOtherPos(ticket.ticketId);
    if (ctx_.tableViews) co_await ctx_.tableViews->reloadTables();
    co_return Status{};
}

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

Result<std::optional<OrderModel>> TicketLocks::splitOff(const OrderModel& line, double count, bool voided) {
    if (!line.id) return fail("the line has no order id", Error::Code::Invalid);
    auto& db = ctx_.db();
    auto stored = OrderObjectByIndex::getByOrderIdSync(db, *line.id);
    if (!stored) return std::optional<OrderModel>{};
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const bool training = ctx_.trainingMode();
    // A fresh mark: a split made in the same millisecond as another never takes that one's ids.
    const std::string head = std::to_string(stored->terminalId) + std::to_string(ctx_.ids.nextMs());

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

std::optional<TicketsObject> TicketLocks::getlastTicket() {
    return ctx_.db().query<TicketsObject>().sortByDesc(&TicketsObject::id).findFirst();
}

}  // namespace vorn
