#pragma once
#include <QCoroTask>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vorn {
class DatabaseController;
class Pref;
}  // namespace vorn

namespace vorn::events {

// The downloads a data-change notice asks for, run by the cloud sync (the shell implements it).
class NoticeDownloads {
public:
    virtual ~NoticeDownloads() = default;
    // The full sync with its defaults: no reset of the last-sync times, no drop of the database.
    virtual QCoro::Task<void> fullSync() = 0;
    // One download of the per-kind family by its operation's name ("orderDownSync", ...).
    virtual QCoro::Task<void> download(std::string member) = 0;
    // Another terminal uploaded: what waits here goes up, then the aggregate down-sync.
    virtual QCoro::Task<void> downSync() = 0;
};

// What a notice asks for, decided by the first word it holds in this order.
struct NoticeMeaning {
    enum class Action { TicketReload, FullSync, Tickets, Orders, Modifiers, Customers, Payments, Attendance, Upload, Ignored };
    Action action = Action::Ignored;
    std::string detail;  // the ticket id of a reload; the sending terminal of an upload notice
};
NoticeMeaning meaningOf(const std::string& notice);

// Turns the notices that arrive on the account's event into downloads. Notices come in bursts (every
// terminal's up-sync tells every other one, the back office repeats itself), so one download of a kind
// serves all the notices of that kind that arrive while it runs: they leave one more run behind it, never
// one run each.
class DataChangeNotices {
public:
    struct Services {
        const Pref& pref;
        DatabaseController& data;
        NoticeDownloads& downloads;
        // How long a notice waits for the rest of its burst before its download starts.
        std::chrono::milliseconds gather{500};
    };
    explicit DataChangeNotices(Services s);
    ~DataChangeNotices();

    // Completes once the download this notice asked for is over, or at once when a running one takes it.
    QCoro::Task<void> fireSync(std::string notice);

    // How many downloads ran for each key ("FORCEPUSH", "TICKETS", "TICKETUPDATE <id>", ...).
    const std::map<std::string, int>& runs() const;

private:
    struct State;
    QCoro::Task<void> reloadTicket(std::string ticketId);
    QCoro::Task<void> coalesced(std::string key, std::function<QCoro::Task<void>()> run);

    Services s_;
    std::shared_ptr<State> state_;
};

}  // namespace vorn::events
