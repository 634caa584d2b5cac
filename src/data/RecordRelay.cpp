/*
 * Sends stored records to the other terminals through the context's relay port, and collects what
 * a returning terminal has missed. Each sender takes an id, reads the record back from the store
 * and emits its JSON under a fixed event name; an id that finds no record sends nothing. The
 * ticket and split-payment senders wait on a timer first, while the others send at once. The
 * catch-up settles its set of tickets first and then gathers lines, modifiers and payments from
 * that set. Short ticket numbers are asked for over the same port, with a local counter as the
 * fallback.
 */
#include "data/RecordRelay.h"

#include <QTimer>
#include <set>

#include "data/DataSettings.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DataContext.h"
#include "data/RelayPort.h"
#include "sales/AttendanceObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/VenueQueries.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("data");

// A record's JSON text as dumping its JSON value writes it, without building the value: a terminal relays
// every change. A damaged stored text is replaced and the record named in the log, so the relay goes on.
template <class R>
std::string relayedText(const R& r) {
    bool replaced = false;
    std::string out;
    rec::appendJsonText(r, out, replaced);
    // The id is reached through the schema in two steps: idIndex picks an entry of storedFields,
    // and that entry is the position in fields.
    if (replaced)
        rec::logReplacedText(R::schema().kind, rec::describe(R::schema().fields[R::schema().storedFields[R::schema().idIndex]].get(r)));
    return out;
}
}  // namespace

void RecordRelay::relayTicketToOtherPos(const std::string& ticketId) {
    if (ctx_.trainingMode()) return;
    // The id is captured by value because the caller's string may be gone when the timer fires.
    // Passing `this` as the context drops the call if the relay is destroyed first.
    QTimer::singleShot(ctx_.timing.ticketRelayDelayMs, this, [this, ticketId]() {
        // The database may have closed during the delay, so this comes before any use of
        // ctx_.db().
        if (!ctx_.isOpen()) return;
        if (auto t = TicketsObjectByIndex::getByTicketIdSync(ctx_.db(), ticketId))
            ctx_.relay.emitSocketTextForSlaves("TICKET", relayedText(*t));
    });
}

void RecordRelay::relayOrderToOtherPos(const std::string& orderId) {
    if (ctx_.trainingMode()) return;
    if (auto o = OrderObjectByIndex::getByOrderIdSync(ctx_.db(), orderId)) ctx_.relay.emitSocketTextForSlaves("ORDER", relayedText(*o));
}

void RecordRelay::relayOrderModifiersToOtherPos(const std::string& ordermodifierId) {
    if (ctx_.trainingMode()) return;
    if (auto m = OrderModifierObjectByIndex::getByOrdermodifierIdSync(ctx_.db(), ordermodifierId))
        ctx_.relay.emitSocketTextForSlaves("ORDER_MODIFIER", relayedText(*m));
}

void RecordRelay::relayPaymentRecordToOtherPos(const std::string& recordId) {
    if (ctx_.trainingMode()) return;
    if (auto p = PaymentRecordObjectByIndex::getByRecordIdSync(ctx_.db(), recordId))
        ctx_.relay.emitSocketTextForSlaves("PAYMENT_RECORD", relayedText(*p));
}

void RecordRelay::relayCustomerToOtherPos(const std::string& customerId) {
    if (auto c = venue::getByCustomerIdSync(ctx_.db(), customerId)) ctx_.relay.emitSocketTextForSlaves("CUSTOMER", relayedText(*c));
}

void RecordRelay::relayAttendenceToOtherPos(const std::string& attendanceId) {
    if (auto a = AttendanceObjectByIndex::getByAttendanceIdSync(ctx_.db(), attendanceId))
        ctx_.relay.emitSocketTextForSlaves("ATTENDANCE", relayedText(*a));
}

void RecordRelay::relaySplitPaymentToOtherPos(const std::string& ticketId) {
    if (ctx_.trainingMode()) return;
    QTimer::singleShot(ctx_.timing.ticketRelayDelayMs, this, [this, ticketId]() {
        if (!ctx_.isOpen()) return;
        const auto rows = ctx_.db().query<PaymentSplitModel>().where(store::q::eq(&PaymentSplitModel::ticket_id, ticketId)).findAll();
        if (rows.empty()) return;
        Json list = Json::array();
        for (const auto& r : rows) list.push_back(r.toJson());
        ctx_.relay.emitSocketDataForSlaves("PAYMENT_SPLIT", Json{{"data", std::move(list)}});
    });
}

std::vector<TicketsObject> RecordRelay::getTicketsForHim(int64_t since) {
    using T = TicketsObject;
    // Both conditions must hold. A ticket last edited here at 1000 is left out for since = 999 + 1
    // and included for since = 999.
    return ctx_.db()
        .query<T>()
        .where(store::q::eq(&T::editedTerminal, ctx_.currentTerminal()) && store::q::gt(&T::updateAt, since))
        .findAll();
}

RecordRelay::CatchUp RecordRelay::recordsForHim(int64_t since) {
    CatchUp out;
    auto& db = ctx_.db();
    out.tickets = getTicketsForHim(since);
    // A line or tender made here on a ticket that another terminal changed last goes too: the other
    // terminal's later copy of the ticket does not hold it when its frame was lost, and no one else sends it.
    std::set<std::string> held;
    for (const auto& t : out.tickets) held.insert(t.ticketId);
    // Adds a ticket at most once, however many of its lines or payments ask for it. An empty
    // ticket id, or one with no stored ticket, adds nothing.
    auto add = [&](const std::optional<std::string>& ticketId) {
        if (!ticketId || held.count(*ticketId)) return;
        if (auto t = TicketsObjectByIndex::getByTicketIdSync(db, *ticketId)) {
            held.insert(*ticketId);
            out.tickets.push_back(std::move(*t));
        }
    };
    const int64_t me = ctx_.currentTerminal();
    using O = OrderObject;
    using P = PaymentRecordObject;
    for (const auto& l : db.query<O>().where(store::q::eq(&O::editedTerminal, me) && store::q::gt(&O::updateAt, since)).findAll())
        add(l.ticketId);
    // Payments are matched by the terminal that took them and their date, unlike lines, which go
    // by last editor and update time.
    for (const auto& p : db.query<P>().where(store::q::eq(&P::terminalId, me) && store::q::gt(&P::date, since)).findAll()) add(p.ticketId);
    // A chosen ticket goes with all its lines and payments, including older ones and those made on
    // other terminals.
    for (const auto& t : out.tickets) {
        auto lines = db.query<OrderObject>().where(store::q::eq(&OrderObject::ticketId, t.ticketId)).findAll();
        auto pays = db.query<PaymentRecordObject>().where(store::q::eq(&PaymentRecordObject::ticketId, t.ticketId)).findAll();
        for (auto& l : lines) {
            auto mods = db.query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, l.orderId)).findAll();
            for (auto& m : mods) out.orderModifiers.push_back(std::move(m));
            // The line is moved away only after its orderId has served the modifier query.
            out.orders.push_back(std::move(l));
        }
        for (auto& p : pays) out.paymentRecords.push_back(std::move(p));
    }
    return out;
}

// Short code "A" and counter 12 give "#A12". When the counter cannot be saved, the error is logged
// and the number part stays empty, giving "#A".
std::string RecordRelay::localShortId() {
    std::string number;
    if (auto n = ctx_.pref.getBatchId(ctx_.clock)) number = std::to_string(*n);
    else Log::error(kArea, QStringLiteral("the day's ticket counter cannot be saved"));
    std::string out = "#";
    out += ctx_.pref.get(key::terminal_short_code);
    out += number;
    return out;
}

QCoro::Task<std::string> RecordRelay::getShortId() {
    if (!ctx_.localSync()) co_return localShortId();
    // The request time names the answer; a fresh mark keeps two requests of one millisecond apart.
    const int64_t requestedAt = ctx_.ids.nextMs();
    Completion<std::optional<std::string>> answer;
    // The pending answer is registered before the request goes out, so that even a quick reply
    // finds it waiting.
    ctx_.relay.addPendingShortId(requestedAt, answer);
    ctx_.relay.emitSocketDataForSlaves("GET_ME_SHORT_ID", Json{{"RequestedAt", requestedAt}});
    // Completes the answer with nothing, so the coroutine does not wait forever on a silent head.
    QTimer::singleShot(ctx_.timing.shortIdTimeoutMs, this, [answer]() { answer.complete(std::nullopt); });
    std::optional<std::string> number = co_await answer.wait();
    // The head's number is returned as it came; no "#" or short code is put in front here.
    if (number) co_return *number;
    Log::warning(kArea, QStringLiteral("no short number from the cluster head in time; using this terminal's own"));
    co_return localShortId();
}

}  // namespace vorn
