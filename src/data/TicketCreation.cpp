/*
 * Turns a cart into a stored ticket with its lines, modifiers and optional prepaid record.
 * Creation runs as a coroutine: the customer and value checks come first, then the double-tap
 * guard, the table choice, the ids and finally one write for everything. Answers are filled into
 * the NewTicket as they arrive, so later steps see the chosen customer, table and guests. All rows
 * are built in memory before the write, and relays start only after it succeeds because they read
 * the rows back from the store. Lines sent for a ticket id of the caller's choice go through the
 * same building, storing and relaying.
 */
#include "data/TicketCreation.h"

#include <cctype>
#include <cmath>

#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "core/Money.h"
#include "data/DataContext.h"
#include "data/RecordRelay.h"
#include "data/TicketPayments.h"
#include "sales/PaymentRecordObject.h"
#include "data/TicketQuestions.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/TableModelObject.h"

namespace vorn {

namespace q = store::q;

namespace {

const QString kArea = QStringLiteral("data");
constexpr int64_t kDoubleTapMs = 1000;

std::string lower(std::string s) {
    // The cast matters: a plain char may be negative for bytes above 127, and tolower is undefined
    // for such values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Error refused(const std::string& why) { return fail(why, Error::Code::Refused); }

}  // namespace

TicketCreation::TicketCreation(DataContext& ctx, RecordRelay& relay) : ctx_(ctx), relay_(relay) {}

QCoro::Task<bool> TicketCreation::customerCheck(NewTicket& t, TicketQuestions& ask) {
    if (!ctx_.pref.get(key::customerInfoMandatory(t.type))) co_return true;
    // A customer already on the ticket passes at once; the name, telephone and address settings
    // are tested only on one picked here.
    if (t.customerId && !t.customerId->empty()) co_return true;
    std::string orderType = t.type;
    std::optional<CustomerObject> picked = co_await ask.pickCustomer(std::move(orderType));
    const bool needName = ctx_.pref.get(key::customerInfoMandatory(t.type, "Name"));
    const bool needPhone = ctx_.pref.get(key::customerInfoMandatory(t.type, "Telephone"));
    const bool needAddress = ctx_.pref.get(key::customerInfoMandatory(t.type, "Address"));
    std::string problem;
    // The first problem found is the one shown: a customer lacking both address and telephone,
    // with both required, is told about the address.
    if (!picked || (needName && picked->name.empty())) problem = "Please select customer to forward";
    else if (needAddress && picked->addressLine1.value_or("").empty()) problem = "Please add Customer Address forward";
    else if (needPhone && picked->tel.empty()) problem = "Please add Customer Telephone forward";
    if (!problem.empty()) {
        std::string title = "Alert";
        co_await ask.alert(std::move(title), std::move(problem));
        co_return false;
    }
    t.customerId = picked->customerId;
    co_return true;
}

namespace {

std::string zeroValueProblem(const Pref& pref, const NewTicket& t) {
    // Online orders are priced by the shop; a free one is still an order.
    if (lower(t.type).find("online") != std::string::npos) return {};
    if (pref.get(key::CAN_PROCESS_ZERO_ORDER)) return {};
    // The total is tested before the lines, so a cart worth nothing gets the cart message even
    // though its lines may be zero too.
    if (toCents(t.subtotal) == 0) return "Sorry we cant process zero value order cart";
    for (const auto& line : t.cart)
        if (toCents(line.tempRate) == 0) return "Sorry we cant process orders with zero value item";
    return {};
}

}  // namespace

// Applies the customer and value rules without asking the user anything: the caller gets the text
// of the refusal, or nothing when both pass. The name, telephone and address settings, the
// double-tap guard and the table choice are not covered here.
std::optional<std::string> TicketCreation::refusalBeforeStore(const NewTicket& t) const {
    if (ctx_.pref.get(key::customerInfoMandatory(t.type)) && !(t.customerId && !t.customerId->empty()))
        return "Please select customer to forward";
    std::string problem = zeroValueProblem(ctx_.pref, t);
    if (!problem.empty()) return problem;
    return std::nullopt;
}

QCoro::Task<bool> TicketCreation::zeroValueCheck(const NewTicket& t, TicketQuestions& ask) {
    std::string problem = zeroValueProblem(ctx_.pref, t);
    if (problem.empty()) co_return true;
    std::string title = "ALERT";
    co_await ask.alert(std::move(title), std::move(problem));
    co_return false;
}

bool TicketCreation::doubleTap(const NewTicket& t) {
    // Two sends of the same cart within a second are one tap landing twice. Kiosk and online orders never
    // come from that button, and two different carts with equal totals are two sales.
    if (t.origin != TicketOrigin::OrderScreen) return false;
    // The key opens with type, table and subtotal in cents, then takes one entry per cart line. A
    // dining cart at table 4 for 12.50 starts with "dining", 4, 1250; -1 fills the place of a
    // missing table.
    Json key = Json::array({t.type, t.tableId.value_or(-1), toCents(t.subtotal)});
    for (const auto& l : t.cart) {
        Json mods = Json::array();
        for (const auto& m : l.modifiers) mods.push_back(Json::array({m.id, m.quantity}));
        key.push_back(Json::array({l.menu.id, l.count, toCents(l.tempRate), std::move(mods)}));
    }
    const int64_t now = ctx_.nowMs();
    // A refused repeat does not renew the time, so the window runs from the last accepted send.
    // The same cart sent at 0, 600 and 1100 ms is accepted, refused and accepted.
    if (key == lastCartKey_ && now - lastCartAt_ < kDoubleTapMs) return true;
    lastCartKey_ = std::move(key);
    lastCartAt_ = now;
    return false;
}

// Prefers a table with "temp" in its name, then takes the first one not marked deleted. With
// neither, the ticket goes on without a table.
std::optional<int64_t> TicketCreation::onlineDineInTable() {
    auto& db = ctx_.db();
    if (auto t = db.query<TableModelObject>().where(q::containsFold(&TableModelObject::name, "temp")).findFirst()) return t->id;
    if (auto t = db.query<TableModelObject>().where(q::eq(&TableModelObject::isDelete, 0)).findFirst()) return t->id;
    return std::nullopt;
}

QCoro::Task<bool> TicketCreation::tableCheck(NewTicket& t, TicketQuestions& ask) {
    // Only a "dining" ticket without a table needs a choice; every other one passes untouched.
    if (t.type != "dining" || t.tableId) co_return true;
    ask.closeOpenDialog();
    const bool onlineShop = t.ticketId && t.ticketId->find("OOT") != std::string::npos;
    // Nobody is asked for such a ticket: the table is looked up, the guests are set to 1, and the
    // check passes even when no table was found.
    if (onlineShop) {
        t.tableId = onlineDineInTable();
        t.guests = 1;
        co_return true;
    }
    std::optional<int64_t> table = co_await ask.pickTable();
    if (!table) {
        std::string title = "Alert", text = "Something went wrong";
        co_await ask.alert(std::move(title), std::move(text));
        co_return false;
    }
    t.tableId = table;
    if (ctx_.pref.get(key::DISABLE_TABLE_COVER)) {
        t.guests = 1;
    } else {
        std::optional<int64_t> guests = co_await ask.askGuests();
        // A guest question that ends without an answer counts as 2 guests.
        t.guests = guests.value_or(2);
    }
    co_return true;
}

QCoro::Task<Result<std::string>> TicketCreation::createTicket(NewTicket t, TicketQuestions& ask) {
    const bool customerOk = co_await customerCheck(t, ask);
    if (!customerOk) co_return refused("customer details missing");
    const bool valueOk = co_await zeroValueCheck(t, ask);
    if (!valueOk) co_return refused("zero value order");
    // The guard holds from here, so a creation stopped at the table choice still blocks its repeat.
    if (doubleTap(t)) co_return refused("the same cart was just sent");
    const bool tableOk = co_await tableCheck(t, ask);
    if (!tableOk) co_return refused("no table chosen");

    // A given id is kept behind the prefix. Otherwise the terminal id and a fresh mark form it:
    // with no prefix, terminal 7 and mark 1700000000000 give "71700000000000".
    const std::string ticketId = t.prefix + (t.ticketId ? *t.ticketId : std::to_string(t.terminalId) + std::to_string(ctx_.ids.nextMs()));
    std::string shortId;
    if (t.shortId) {
        shortId = *t.shortId;
    } else {
        shortId = co_await relay_.getShortId();
    }
    // The questions and the wait for a short number can take a while, and the database may have
    // closed meanwhile.
    if (!ctx_.isOpen()) co_return fail("the database is not open");

    auto editedTerminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!editedTerminal) co_return editedTerminal.error();
    // Built before the write, so a missing setting ends the creation with nothing stored.
    auto rows = makeOrderRows(t.staffId, t.cart, t.terminalId, ticketId, t.userId);
    if (!rows) co_return rows.error();

    const int64_t now = ctx_.nowMs();
    TicketsObject ticket;
    ticket.ticketId = ticketId;
    ticket.tableId = t.tableId;
    ticket.guest = t.guests;
    ticket.userId = t.userId;
    ticket.terminalId = t.terminalId;
    ticket.customerId = t.customerId;
    ticket.ticketType = t.type;
    ticket.ticketStatus = t.status;
    ticket.surcharge = t.surcharge;
    ticket.discount = t.discount;
    ticket.gratuity = 0;
    ticket.subtotal = t.subtotal;
    ticket.paid = 0;
    ticket.createBy = t.staffId;
    ticket.isSync = 0;
    ticket.shortId = shortId;
    ticket.createAt = ticket.updateAt = now;
    ticket.payAt = now;
    ticket.agreedDeliveryTime = t.agreedDeliveryTime;
    ticket.transId = ctx_.newTransId();
    ticket.editedTerminal = *editedTerminal;
    ticket.co_ref_note = t.note;
    ticket.uber_order = t.uberOrder;
    ticket.deliveryTime = t.deliveryTime;
    ticket.deliveryType = t.deliveryType;
    ticket.paymentType = t.paymentType;
    ticket.kioskBufferTime = t.kioskBufferTime;
    ticket.pagerNo = t.pagerNo;
    ticket.marked_as_complete_by_kds = false;
    ticket.trainingMode = ctx_.trainingMode();

    // The ticket, its lines and their modifiers stand or fall together: no reader, relay or crash ever
    // sees a ticket with part of its lines.
    std::optional<PaymentRecordObject> prepaid;
    if (t.prepaid) {
        // Refused ahead of the write, so a NaN or infinite amount leaves neither a ticket nor a
        // payment behind.
        if (!std::isfinite(t.prepaid->amount)) co_return fail("the prepaid amount is not a number", Error::Code::Invalid);
        PaymentRecordObject p;
        // One id per ticket: the ticket and its record are stored together or not at all, never twice.
        p.recordId = TicketPayments::recoveryRecordId(t.terminalId, ticketId, "prepaid");
        p.name = t.prepaid->paymentType;
        p.amount = roundTwoDecimals(t.prepaid->amount);
        p.ticketId = ticketId;
        p.terminalId = t.terminalId;
        p.userId = t.userId;
        p.date = t.prepaid->date > 0 ? t.prepaid->date : now;  // 0: the moment the ticket is stored
        p.customerId = t.customerId;
        p.credit = 1;
        p.refund = 0;
        p.isSync = 0;
        p.reason = "";
        p.trainingMode = ticket.trainingMode;
        // Replaces the 0 set above with the rounded amount, so that the ticket and its payment
        // record agree.
        ticket.paid = p.amount;
        prepaid = std::move(p);
    }

    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        // A new ticket never takes the place of a stored one that holds its id.
        if (Status s = db.putNew(ticket); !s) return s;
        if (prepaid)
            if (Status s = db.putLocal(*prepaid); !s) return s;
        return putOrderRows(*rows);
    });
    if (!st) {
        Log::error(
            kArea,
            QStringLiteral("ticket %1 not stored: %2").arg(QString::fromStdString(ticketId), QString::fromStdString(st.error().message)));
        co_return st.error();
    }
    // The ticket's sender waits on a timer, so the lines, modifiers and payment below reach the
    // link before the ticket does, despite the order of these calls.
    relay_.relayTicketToOtherPos(ticketId);
    relayOrderRows(*rows);
    if (prepaid) relay_.relayPaymentRecordToOtherPos(prepaid->recordId);
    ctx_.reloadTables();
    co_return ticketId;
}

Result<TicketCreation::OrderRows> TicketCreation::makeOrderRows(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId,
                                                                const std::string& ticketId, int64_t userId) {
    auto editedTerminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!editedTerminal) return editedTerminal.error();
    // The modifiers carry the user from the settings, while the lines carry the userId passed in
    // by the caller.
    auto modifierUser = ctx_.wholeSetting(key::USER_ID);
    if (!modifierUser) return modifierUser.error();
    // One fresh mark per call: ids of two calls in one millisecond never meet, so a replacing key never
    // swallows another line.
    const int64_t mark = ctx_.ids.nextMs();
    const std::string head = std::to_string(terminalId) + std::to_string(mark);
    // Every line of one call gets the same batch value, which ties together the lines sent at
    // once.
    const std::string batch = std::to_string(mark * 1000);  // microseconds
    const bool training = ctx_.trainingMode();
    const int64_t now = ctx_.nowMs();
    int index = 0;
    OrderRows rows;
    rows.lines.reserve(lines.size());
    rows.modifiers.reserve(lines.size());
    for (const auto& l : lines) {
        OrderObject o;
        // Lines and modifiers draw on one counter. A line with two modifiers takes 0, 1 and 2
        // behind the common head, and the next line takes 3, so no two rows of a call share a
        // number.
        o.orderId = head + std::to_string(index++);
        o.ticketId = ticketId;
        o.userId = userId;
        o.productId = l.menu.id;
        if (l.tag) o.tagId = l.tag->id;
        o.productCount = l.count;
        o.terminalId = terminalId;
        o.rateOfDiscount = l.rateOfDiscount.value_or(0);
        o.tempRate = l.tempRate;
        o.voidItem = 0;
        o.voidReason = l.voidReason.value_or("");
        o.kitchenNote = l.kitchenNote;
        o.notePrice = l.notePrice;
        o.createBy = staffId;
        o.kotPrint = 0;
        o.sizeId = l.sizeId;
        o.size = l.size;
        o.paidcount = 0;
        o.updateAt = now;
        o.transId = ctx_.newTransId();
        o.editedTerminal = *editedTerminal;
        o.batch = batch;
        o.isSync = 0;
        o.comboId = l.comboId;
        o.promoId = l.promoId;
        o.comboBatchId = l.comboBatch;
        o.customerPromoId = l.customerPromoId;
        o.customerid = l.customerId;
        o.marked_as_complete_by_kds = false;
        o.trainingMode = training;
        std::vector<OrderModifierObject> mods;
        mods.reserve(l.modifiers.size());
        for (const auto& m : l.modifiers) {
            OrderModifierObject r;
            r.ordermodifierId = head + std::to_string(index++);
            r.orderId = o.orderId;
            r.productId = l.menu.id;
            r.modifierId = m.id;
            r.modifierCount = m.quantity;
            r.userId = *modifierUser;
            r.price = m.price;
            r.modifier = m.name;
            r.isSync = 0;
            r.trainingMode = training;
            r.createAt = now;
            mods.push_back(std::move(r));
        }
        // Both lists grow together, with an empty modifier list for a line that has none. Storing
        // and relaying rely on modifiers[i] belonging to lines[i].
        rows.lines.push_back(std::move(o));
        rows.modifiers.push_back(std::move(mods));
    }
    return rows;
}

// Opens no write of its own. Both callers run it inside one, so that a failure halfway through
// does not leave part of the rows stored; the first failure ends the loop and is passed up.
Status TicketCreation::putOrderRows(OrderRows& rows) {
    auto& db = ctx_.db();
    for (size_t i = 0; i < rows.lines.size(); ++i) {
        if (Status st = db.putNew(rows.lines[i]); !st) return st;
        for (auto& m : rows.modifiers[i])
            if (Status st = db.putNew(m); !st) return st;
    }
    return {};
}

void TicketCreation::relayOrderRows(const OrderRows& rows) {
    // Set as soon as relayAll starts. It tells whether the read below really ran the sends, so
    // they are neither lost nor made twice.
    bool relayed = false;
    auto relayAll = [&]() {
        relayed = true;
        for (size_t i = 0; i < rows.lines.size(); ++i) {
            relay_.relayOrderToOtherPos(rows.lines[i].orderId);
            for (const auto& m : rows.modifiers[i]) relay_.relayOrderModifiersToOtherPos(m.ordermodifierId);
        }
    };
    // The rows are read back in one read: on its own, each look-up takes and drops the database's shared
    // lock, which cost a send of 50 lines with their modifiers 150 lock round trips.
    auto& db = ctx_.db();
    if (!db.inTransaction()) (void)db.read(relayAll);
    // Runs the sends directly when a transaction was already open, or when the read ended without
    // calling relayAll.
    if (!relayed) relayAll();
}

Status TicketCreation::createOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                                    int64_t userId) {
    // An empty list of lines still needs the terminal and user settings, but then stores and
    // relays nothing and succeeds.
    auto rows = makeOrderRows(staffId, lines, terminalId, ticketId, userId);
    if (!rows) return rows.error();
    auto& db = ctx_.db();
    if (Status st = db.write([&]() { return putOrderRows(*rows); }); !st) return st;
    relayOrderRows(*rows);
    return {};
}

// Stores a single modifier row exactly as the caller built it, with no id, mark or training flag
// filled in here. A failed store returns its error and relays nothing.
Status TicketCreation::insertData(OrderModifierObject row) {
    if (Status st = ctx_.db().putLocal(row); !st) return st;
    relay_.relayOrderModifiersToOtherPos(row.ordermodifierId);
    return {};
}

}  // namespace vorn
