/*
 * Reads a notice text, decides which download it calls for and runs that download so that bursts
 * collapse into few runs. fireSync() turns the meaning into a key and a function to run, and
 * coalesced() decides by the key's slot whether to start it, join a run that is about to start or
 * ask for one more. Slots, run counts and the reload counter sit in a shared State that suspended
 * coroutines hold on to. Waiting and running are not exclusive across keys: an order download and
 * a payment download may overlap.
 */
#include "events/DataChangeNotices.h"

#include <QUrl>
#include <QUrlQuery>
#include <qcoro/qcorotimer.h>

#include "base/BaseSettings.h"
#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/RefreshTicket.h"

namespace vorn::events {

namespace {

const QString kArea = QStringLiteral("events");

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string withoutAll(std::string text, const std::string& word) {
    // The search goes on from the place of the cut, so repeated words go too: "TICKETUPDATE55"
    // becomes "55".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
    return text;
}

// The reload of one ticket's lines from the back office, stored over the local copies.
QCoro::Task<void> reload(const Pref* pref, DatabaseController* data, std::string ticketId, uint64_t token) {
    // Asking, parsing and storing can each fail. A failure is logged and ends the reload without a
    // retry, and nothing is passed to the database unless the whole reply was readable.
    QUrl url(Constants::TICKETS_RELOAD());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ticket_id"), qs(ticketId));
    url.setQuery(query);
    NetworkUtil client(*pref);
    QString address = url.toString(QUrl::FullyEncoded);
    QCoro::Task<std::optional<Json>> asked = client.get(std::move(address), CancelToken{token});
    std::optional<Json> reply = co_await asked;
    if (!reply) {
        Log::warning(kArea, QStringLiteral("ticket %1 could not be reloaded from the back office").arg(qs(ticketId)));
        co_return;
    }
    Result<RefreshTicket> lines = RefreshTicket::fromJson(*reply);
    if (!lines) {
        Log::warning(kArea, QStringLiteral("the reload of ticket %1 is unreadable: %2").arg(qs(ticketId), qs(lines.error().message)));
        co_return;
    }
    if (Status st = data->updates().refreshTicket(*lines); !st)
        Log::error(kArea, QStringLiteral("the reloaded lines of ticket %1 were not stored: %2").arg(qs(ticketId), qs(st.error().message)));
}

}  // namespace

NoticeMeaning meaningOf(const std::string& notice) {
    using A = NoticeMeaning::Action;
    auto has = [&](const char* word) { return notice.find(word) != std::string::npos; };
    // The order of the tests decides when a notice holds several words: one with both "TICKETS"
    // and "ORDERS" counts as Tickets.
    if (has("TICKETUPDATE")) return {A::TicketReload, withoutAll(notice, "TICKETUPDATE")};
    if (has("FORCEPUSH")) return {A::FullSync, {}};
    if (has("TICKETS")) return {A::Tickets, {}};
    if (has("ORDERS")) return {A::Orders, {}};
    if (has("MODIFIERS")) return {A::Modifiers, {}};
    if (has("CUSTOMERS")) return {A::Customers, {}};
    if (has("PAYMENTS")) return {A::Payments, {}};
    if (has("ATTENDANCE")) return {A::Attendance, {}};
    const size_t prefix = notice.find("PREFIX");
    if (prefix == std::string::npos) return {A::Ignored, {}};
    // What stands before the word is the sender: "T7PREFIX" gives "T7", and a notice that starts
    // with "PREFIX" gives an empty detail.
    return {A::Upload, notice.substr(0, prefix)};
}

struct DataChangeNotices::State {
    struct Slot {
        // gathering covers the wait before a run and running the run itself, so the two are not
        // set together. again is set only by a notice that arrives during a run.
        bool gathering = false;
        bool running = false;
        bool again = false;
    };
    std::map<std::string, Slot> slots;
    std::map<std::string, int> runs;
    uint64_t reloadToken = 0;
};

DataChangeNotices::DataChangeNotices(Services s) : s_(s), state_(std::make_shared<State>()) {}
DataChangeNotices::~DataChangeNotices() = default;

const std::map<std::string, int>& DataChangeNotices::runs() const { return state_->runs; }

// key and run are taken by value so that they live in this coroutine. The coroutine lambdas behind
// run read their captures from it while they are suspended.
QCoro::Task<void> DataChangeNotices::coalesced(std::string key, std::function<QCoro::Task<void>()> run) {
    // This share keeps the slots alive across the waits below, and with them the reference taken
    // next.
    std::shared_ptr<State> state = state_;
    State::Slot& slot = state->slots[key];  // map nodes stay where they are
    if (slot.gathering) co_return;          // the run about to start takes it
    if (slot.running) {
        // The run under way may have asked before this change was made: one more run after it, whatever
        // the number of notices meanwhile.
        slot.again = true;
        co_return;
    }
    // Read before the first wait, so the loop below uses no member of this object.
    const std::chrono::milliseconds gather = s_.gather;
    // Example: three "ORDERS" notices within the gather time make one run, and the second and
    // third calls return at once. Two more during that run set again, which makes one further run,
    // so runs["ORDERS"] ends at 2.
    do {
        // The notices of one burst arrive one by one; a short wait lets one run take them all.
        slot.again = false;
        slot.gathering = true;
        if (gather.count() > 0) co_await QCoro::sleepFor(gather);
        slot.gathering = false;
        slot.running = true;
        ++state->runs[key];
        QCoro::Task<void> once = run();
        co_await once;
        // Nothing suspends between here and setting gathering for the next round, so no notice can
        // find the slot idle and start a second loop.
        slot.running = false;
    } while (slot.again);
}

QCoro::Task<void> DataChangeNotices::fireSync(std::string notice) {
    using A = NoticeMeaning::Action;
    Log::info(kArea, QStringLiteral("Event received ") + qs(notice));
    const NoticeMeaning m = meaningOf(notice);
    NoticeDownloads* downloads = &s_.downloads;
    // The returned function holds the download's name and a pointer to the service, not this
    // object; the service has to outlive the run.
    auto one = [downloads](std::string member) {
        return [downloads, member]() -> QCoro::Task<void> {
            QCoro::Task<void> ran = downloads->download(member);
            co_await ran;
        };
    };
    std::function<QCoro::Task<void>()> run;
    std::string key;
    switch (m.action) {
        case A::TicketReload: {
            if (m.detail.empty()) {
                Log::warning(kArea, QStringLiteral("a ticket reload notice without a ticket id was ignored"));
                co_return;
            }
            // The id is part of the key, so reloads of different tickets do not absorb each other,
            // while repeated notices for one ticket do.
            key = "TICKETUPDATE " + m.detail;
            const Pref* pref = &s_.pref;
            DatabaseController* data = &s_.data;
            std::shared_ptr<State> state = state_;
            std::string id = m.detail;
            // The counter goes up when the run starts, not when the notice arrives, so a repeated
            // run also asks under a number of its own.
            run = [pref, data, state, id]() { return reload(pref, data, id, ++state->reloadToken); };
            break;
        }
        case A::FullSync:
            key = "FORCEPUSH";
            run = [downloads]() { return downloads->fullSync(); };
            break;
        case A::Tickets:
            key = "TICKETS";
            // The second download starts only after the first is over, and both count as one run
            // of "TICKETS".
            run = [downloads]() -> QCoro::Task<void> {
                QCoro::Task<void> first = downloads->download("ticketDownSync");
                co_await first;
                QCoro::Task<void> later = downloads->download("ticketDownSyncLater");
                co_await later;
            };
            break;
        case A::Orders:
            key = "ORDERS";
            run = one("orderDownSync");
            break;
        case A::Modifiers:
            key = "MODIFIERS";
            run = one("orderModifierDownSync");
            break;
        case A::Customers:
            key = "CUSTOMERS";
            run = one("customerDownSync");
            break;
        case A::Payments:
            key = "PAYMENTS";
            run = one("paymentRecordDownSync");
            break;
        case A::Attendance:
            key = "ATTENDANCE";
            run = one("attendanceDownSync");
            break;
        case A::Upload: {
            // The terminal's own notice comes back to it from the event service.
            const std::string self = s_.pref.contains(key::TERMINAL_ID) ? s_.pref.get(key::TERMINAL_ID) : std::string();
            // With no terminal id stored, self is empty, and a notice without a sender is dropped
            // here as well.
            if (m.detail == self) co_return;
            Log::info(kArea, QStringLiteral("Downsync Push received"));
            // The sender is left out of the key: uploads from T2 and T3 in one burst lead to a
            // single down-sync.
            key = "PREFIX";
            run = [downloads]() { return downloads->downSync(); };
            break;
        }
        case A::Ignored:
            co_return;
    }
    QCoro::Task<void> done = coalesced(std::move(key), std::move(run));
    co_await done;
}

}  // namespace vorn::events
