/*
 * Applies what other terminals send over the link to the local database, passes on their print
 * requests, and catches both sides up after a break. install ties each event name to a handler; a
 * stored record then fires TableChangedEvent. The catch-up hangs on last_refresh: live record
 * frames, print requests and a lost link move it on, and linkUp reads it both to ask the others
 * for what was missed and to choose what to resend.
 */
#include "cluster/ClusterExchange.h"

#include <QRandomGenerator>
#include <QTimer>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "cluster/ClusterLink.h"
#include "cluster/ClusterKitchenPort.h"
#include "cluster/RelayedPrintPort.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("cluster");

// Numbers arrive in both forms: linkUp itself sends "me" as an integer and the time as text. A
// float, boolean, null or object gives nullopt.
std::optional<int64_t> wholeNumber(const Json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_string()) return parseInteger(v.get<std::string>());
    return std::nullopt;
}

// A missing or null member counts as an empty list, while any other non-list throws, and the
// exception is not caught here. The whole list is decoded before the caller stores its first
// element.
template <class R>
std::vector<R> decodeList(const Json& data, const char* member) {
    std::vector<R> out;
    auto it = data.find(member);
    if (it == data.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + member + "\" is not a list");
    for (const auto& e : *it) out.push_back(R::fromJson(e));
    return out;
}
}  // namespace

ClusterExchange::ClusterExchange(ClusterLink& link, DatabaseController& data, Pref& pref, const Clock& clock, Options options,
                                 QObject* parent)
    : QObject(parent), link_(link), data_(data), pref_(pref), clock_(clock), opt_(std::move(options)) {
    // bounded(10) excludes 10, so the longest default wait is 9000 ms, below the 10000 ms default
    // of resendAfter, which counts on the answers being in first.
    if (!opt_.answerDelay) opt_.answerDelay = []() { return std::chrono::milliseconds(1000 * QRandomGenerator::global()->bounded(10)); };
    install();
    connect(&link_, &ClusterLink::up, this, &ClusterExchange::linkUp);
    connect(&link_, &ClusterLink::down, this, &ClusterExchange::linkDown);
}

int64_t ClusterExchange::me() const { return getCurrentTerminal(pref_); }

void ClusterExchange::stampRefresh() { pref_.set(key::last_refresh, std::to_string(clock_.nowMs())); }

void ClusterExchange::install() {
    link_.setHandler(
        "I_AM_AWAKE_RESPONSE", [this](const Json& d) { return onAwakeResponse(d); }, true);
    link_.setHandler(
        "I_AM_AWAKE", [this](const Json& d) { return onAwake(d); }, false);

    // Each record frame: stamp the time, store the record by the receive rules, tell the table views. The
    // record is read from the frame's text without a JSON document between.
    auto record = [this]<class R>(const char* event, const char* received, Result<bool> (ReceivedRecords::*store)(R), bool reloadsKitchen) {
        link_.setRecordHandler<R>(
            event,
            [this, received, store, reloadsKitchen](R r) -> Status {
                stampRefresh();
                Log::debug(kArea, QString::fromLatin1(received));
                // A failed store returns before the kitchen reload and the event. The bool inside
                // the Result is not looked at: the event fires whichever it is.
                if (auto stored = (data_.received().*store)(std::move(r)); !stored) return stored.error();
                // A card shows its lines' modifiers too.
                if (reloadsKitchen) kitchenReload();
                data_.databaseEvents().fire(TableChangedEvent{});
                return {};
            },
            true);
    };
    // R is deduced from the parameter of the store method, so the method named here also decides
    // which type the frame's record is read into.
    record("TICKET", "Ticket Received", &ReceivedRecords::updateTicketFromLocalSync, false);
    record("PAYMENT_RECORD", "PAYMENT_RECORD Received", &ReceivedRecords::updatePaymentRecordFromLocalSync, false);
    record("CUSTOMER", "CUSTOMER Received", &ReceivedRecords::updateCustomerFromLocalSync, false);
    record("ATTENDANCE", "ATTENDANCE Received", &ReceivedRecords::updateAttendanceFromLocalSync, false);
    record("ORDER", "ORDER Received", &ReceivedRecords::updateOrderFromLocalSync, true);
    record("ORDER_MODIFIER", "ORDER_MODIFIER Received", &ReceivedRecords::updateOrderModifierFromLocalSync, true);
    link_.setHandler(
        "PAYMENT_SPLIT",
        [this](const Json& d) -> Status {
            stampRefresh();
            Log::debug(kArea, QStringLiteral("PAYMENT_SPLIT Received"));
            if (!d.is_object()) return fail("the split rows are not an object");
            // All rows are decoded first and handed over in one call, unlike the record frames,
            // which carry one record each.
            if (Status st = data_.received().updatepaymentSplitIntoDbFromLocalSync(decodeList<PaymentSplitModel>(d, "data")); !st)
                return st;
            data_.databaseEvents().fire(TableChangedEvent{});
            return {};
        },
        true);
    link_.setHandler(
        "PRINT_DATA", [this](const Json& d) { return onPrintData(d); }, false);
}

void ClusterExchange::kitchenReload() {
    if (kds_) kds_->loadData();
}

void ClusterExchange::linkUp() {
    // Read now: record frames arriving in the next seconds move "last_refresh" on, and the tickets changed
    // here while the link was down would then not be sent.
    const std::string since = pref_.get(key::last_refresh);
    // stampRefresh writes the clock's milliseconds, so "0" means nothing was ever stamped. There
    // is then no point to catch up from, and the terminal neither asks nor resends.
    if (since == "0") return;
    link_.sendDirect("I_AM_AWAKE", Json{{"me", me()}, {"I_AM_AWAKE_UNTIL", since}});
    // since is captured by value, so the later resend starts from the same time as the request
    // above, however far last_refresh has moved by then.
    QTimer::singleShot(opt_.resendAfter, this, [this, since]() { emitMyDataFrom(since); });
}

// Marks where the gap begins. If the link drops at 1000 and nothing stamps after that, the next
// linkUp asks for and resends changes since "1000".
void ClusterExchange::linkDown() { stampRefresh(); }

void ClusterExchange::emitMyDataFrom(const std::string& since) {
    if (pref_.get(key::TRAINING_MODE)) return;
    auto from = parseInteger(since);
    if (!from) return;
    // The same selection onAwake uses to answer others, so both directions of the catch-up cover
    // the same four kinds of record.
    auto c = data_.relay().recordsForHim(*from);
    for (const auto& t : c.tickets) data_.relay().relayTicketToOtherPos(t.ticketId);
    for (const auto& o : c.orders) data_.relay().relayOrderToOtherPos(o.orderId);
    for (const auto& p : c.paymentRecords) data_.relay().relayPaymentRecordToOtherPos(p.recordId);
    for (const auto& m : c.orderModifiers) data_.relay().relayOrderModifiersToOtherPos(m.ordermodifierId);
}

// Fills parts greedily in list order. With partBytes 100 and records counted as 60, 50 and 40, the
// first part holds 60, since 110 would be too much, and the second holds 50 and 40. An answer
// without records still gives one part with four empty lists.
std::vector<Json> ClusterExchange::answerParts(Json answer, size_t partBytes) {
    auto empty = [&answer]() {
        return Json{{"you", answer["you"]},
                    {"ticketsData", Json::array()},
                    {"paymentRecords", Json::array()},
                    {"orderModifiers", Json::array()},
                    {"ordersData", Json::array()}};
    };
    std::vector<Json> parts{empty()};
    size_t bytes = 0;
    for (const char* list : {"ticketsData", "paymentRecords", "orderModifiers", "ordersData"}) {
        for (Json& record : answer[list]) {
            // The extra byte is for the comma between records. The envelope around the lists is
            // not counted, so a frame can run slightly over partBytes.
            const size_t size = rec::dumpJson(record).size() + 1;
            // The bytes > 0 test lets a record larger than partBytes go into a part of its own
            // instead of leaving an empty part before it.
            if (bytes > 0 && bytes + size > partBytes) {
                parts.push_back(empty());
                bytes = 0;
            }
            bytes += size;
            parts.back()[list].push_back(std::move(record));
        }
    }
    return parts;
}

Status ClusterExchange::onAwake(const Json& d) {
    Log::debug(kArea, QStringLiteral("I_AM_AWAKE_UNTIL Received"));
    if (!d.is_object()) return fail("not an object");
    auto since = wholeNumber(d.value("I_AM_AWAKE_UNTIL", Json()));
    if (!since) return fail("\"I_AM_AWAKE_UNTIL\" is not a whole number");
    auto c = data_.relay().recordsForHim(*since);
    // The asker's "me" goes back unread as "you", in whatever JSON type it came; addressedToMe on
    // the asking terminal matches it.
    Json answer{{"you", d.value("me", Json())},
                {"ticketsData", Json::array()},
                {"paymentRecords", Json::array()},
                {"orderModifiers", Json::array()},
                {"ordersData", Json::array()}};
    for (const auto& t : c.tickets) answer["ticketsData"].push_back(t.toJson());
    for (const auto& p : c.paymentRecords) answer["paymentRecords"].push_back(p.toJson());
    for (const auto& m : c.orderModifiers) answer["orderModifiers"].push_back(m.toJson());
    for (const auto& o : c.orders) answer["ordersData"].push_back(o.toJson());
    std::vector<Json> parts = answerParts(std::move(answer), opt_.answerPartBytes);
    // The records were gathered above, before the delay, so changes made while waiting are not in
    // this answer.
    QTimer::singleShot(opt_.answerDelay(), this, [this, parts = std::move(parts)]() {
        for (const Json& part : parts) link_.emitSocketDataForSlaves("I_AM_AWAKE_RESPONSE", part);
    });
    return {};
}

// The head passes an answer to every client but its sender, so each terminal must pick out its
// own. A "you" that is missing or not a whole number matches nobody.
bool ClusterExchange::addressedToMe(const Json& you) const {
    auto n = wholeNumber(you);
    return n && *n == me();
}

Status ClusterExchange::onAwakeResponse(const Json& d) {
    if (!d.is_object()) return fail("not an object");
    if (addressedToMe(d.value("you", Json()))) {
        // The lines and payments before their tickets, as the relay sends them: a ticket merges with the
        // lines it was made with in view.
        for (auto& o : decodeList<OrderObject>(d, "ordersData")) {
            // The first record that fails ends the handling of this part: those before it stay
            // stored, the rest are skipped and no event fires.
            if (auto r = data_.received().updateOrderFromLocalSync(std::move(o)); !r) return r.error();
            kitchenReload();
        }
        for (auto& m : decodeList<OrderModifierObject>(d, "orderModifiers"))
            if (auto r = data_.received().updateOrderModifierFromLocalSync(std::move(m)); !r) return r.error();
        for (auto& p : decodeList<PaymentRecordObject>(d, "paymentRecords"))
            if (auto r = data_.received().updatePaymentRecordFromLocalSync(std::move(p)); !r) return r.error();
        for (auto& t : decodeList<TicketsObject>(d, "ticketsData"))
            if (auto r = data_.received().updateTicketFromLocalSync(std::move(t)); !r) return r.error();
    }
    data_.databaseEvents().fire(TableChangedEvent{});
    return {};
}

// Each known TYPE has its fields checked before the printer is looked at, so a malformed request
// fails even with no printer set. A well-formed one without a printer, or an unknown TYPE, returns
// success and prints nothing.
Status ClusterExchange::onPrintData(const Json& d) {
    stampRefresh();
    Log::debug(kArea, QStringLiteral("PRINT_DATA Received"));
    if (!d.is_object()) return fail("not an object");
    const Json type = d.value("TYPE", Json());
    auto text = [&d](const char* k) -> std::optional<std::string> {
        auto it = d.find(k);
        if (it == d.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    // Only a real JSON boolean counts; "true" as text or 1 is treated as missing and refuses the
    // request.
    auto flag = [&d](const char* k) -> std::optional<bool> {
        auto it = d.find(k);
        if (it == d.end() || !it->is_boolean()) return std::nullopt;
        return it->get<bool>();
    };
    if (type == "KITCHEN") {
        auto ticketId = text("TICKET_ID");
        auto reprint = flag("reprintKot");
        auto online = flag("fromOnlineOrder");
        auto from = text("PRINTED_FROM");
        if (!ticketId || !reprint || !online || !from)
            return fail("a kitchen request needs TICKET_ID, reprintKot, fromOnlineOrder and PRINTED_FROM");
        // online comes before reprint here, the reverse of the order they are read in. Both are
        // bools, so swapping them would still compile.
        if (printer_) printer_->printRelayedKitchen(*ticketId, *online, *reprint, *from);
    } else if (type == "RECEIPT") {
        auto ticketId = text("TICKET_ID");
        if (!ticketId) return fail("a receipt request needs TICKET_ID");
        // The request carries only an id; the receipt is printed from this terminal's own copy of
        // the ticket. An id not found here prints nothing and is not an error.
        auto ticket = data_.tickets().getTicketById(*ticketId);
        if (ticket && printer_) printer_->printReceipt(*ticket);
    } else if (type == "REPORT") {
        auto it = d.find("receipt");
        if (it == d.end() || !it->is_array()) return fail("a report request needs its receipt bytes");
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(it->size()));
        for (const auto& b : *it) {
            // Elements must be integers from 0 to 255: 200 becomes one byte, while 256, -1 or 1.5
            // refuses the whole report, so a partial one is never printed.
            if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255) return fail("the receipt bytes are not bytes");
            bytes.append(static_cast<char>(b.get<int64_t>()));
        }
        if (printer_) printer_->reportPrint(std::move(bytes));
    }
    return {};
}

}  // namespace vorn
