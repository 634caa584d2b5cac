#pragma once
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/Result.h"
#include "data/DiagnosisRepair.h"
#include "record/Value.h"

namespace vorn {
class Clock;
class DatabaseController;
class Dialogs;
class IdSource;
class Pref;
}  // namespace vorn

namespace vorn::events {

class EventController;

// What the back office's remote commands do on this terminal, run by the shell's services.
class MaintenancePort {
public:
    virtual ~MaintenancePort() = default;
    // The data rebuilt from the back office: what waits goes up first; refused, with the reason on
    // screen and nothing erased, while records still wait.
    virtual QCoro::Task<void> totalRefresh() = 0;
    virtual void killApp() = 0;
    // Signs out through the sync's guard (uploads first, refuses while sales wait) and shows the login.
    virtual QCoro::Task<void> logOut() = 0;
    // A copy of the database for support, uploaded to the back office.
    virtual QCoro::Task<void> exportDatabase() = 0;
    virtual void checkUpdate() = 0;
};

// The back office acting on this terminal from afar: rebuild its data, close, sign out, read one ticket
// whole, write a corrected copy of it, upload a copy of the database, look for an update. Each command
// waits a few seconds and says what is about to happen, so staff are never surprised; the question can be
// cancelled, the silent form ("NO_PROMPT") only shows a notice.
//
// Every command names the account and the terminal it is for, and one that does not name this terminal's
// does nothing: the event names alone are easily guessed. The commands are maps:
//   {"command": "LOG_OUT", "user_id": "42", "terminal_id": "3"}           (optionally "...NO_PROMPT")
//   {"type": "WHOLE_TICKET", "ticket_id": ..., "user_id": ..., "terminal_id": ...}
//   {"user_id": ..., "terminal_id": ...}                                    on the database export event
class RemoteMaintenance {
public:
    struct Options {
        std::chrono::milliseconds commandDelay{3000};
    };
    // Registers its listeners with every start of `channel`.
    struct Services {
        const Pref& pref;
        const Clock& clock;
        IdSource& ids;
        DatabaseController& data;
        Dialogs& dialogs;
        MaintenancePort& port;
    };
    RemoteMaintenance(EventController& channel, Services services, Options options);
    RemoteMaintenance(EventController& channel, Services services) : RemoteMaintenance(channel, services, Options{}) {}
    ~RemoteMaintenance();

    static std::string commandEvent(const Pref& pref);    // U + C + "TOTAL_REFRESH"
    static std::string diagnosisEvent(const Pref& pref);  // U + C + "DIAGANOSIS"
    static std::string responseEvent(const Pref& pref);   // U + C + "DIAGANOSIS_RESPONSE"
    static std::string exportEvent(const Pref& pref);     // "file_export" + U

    // Whether a command's payload names this account ("USER_ID") and this terminal ("TERMINAL_ID"), each
    // as text or as a whole number.
    static bool addressedHere(const Json& payload, const Pref& pref);

    // One command text; completes once it ran or was cancelled (or at once when it is none).
    QCoro::Task<void> command(std::string text);
    // One diagnosis request (already found addressed here); the answer to a read goes out on the response
    // event.
    void diagnosis(const Json& request);

    DiagnosisRepair& repair() { return repair_; }
    // After a correction was stored (the table views reload).
    std::function<void(const std::string& ticketId)> onPatched;

    // The dialog kind of the command's question.
    static constexpr const char* kQuestion = "remoteCommand";

private:
    void registerAll(EventController& channel);

    EventController& channel_;
    const Pref& pref_;
    Dialogs& dialogs_;
    MaintenancePort& port_;
    Options opt_;
    DiagnosisRepair repair_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorn::events
