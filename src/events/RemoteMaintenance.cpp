/*
 * Lets the back office run commands on this terminal, read or correct one of its tickets, and ask
 * for an update check or a database copy, over the event channel. The constructor leaves
 * registerAll with the channel, which runs it when listening starts. Commands, diagnosis and
 * export act only if the payload names this account and terminal. A command tells or asks the
 * staff, waits out its delay and calls the port; a diagnosis goes to repair_. The shared flag
 * alive_ keeps late handlers and waiting commands off a destroyed object.
 */
#include "events/RemoteMaintenance.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "events/EventController.h"

namespace vorn::events {

namespace {

const QString kArea = QStringLiteral("events");
QString qs(const std::string& s) { return QString::fromStdString(s); }

struct Command {
    std::string name;
    std::string question;  // asked unless silent
    std::string notice;    // shown instead when silent
};

// The match is exact and case-sensitive. The result points into a static table, so command can
// keep it across its waits.
const Command* commandNamed(const std::string& text) {
    static const Command commands[] = {
        {"TOTAL_REFRESH", "Force refresh is triggered in 3 sec would you to cancel ?",
         "The back office is reloading this terminal's data from the server"},
        {"KILL_APP", "Force close is triggered in 3 sec would you to cancel ?", "The back office is closing this program"},
        {"LOG_OUT", "Force logout is triggered in 3 sec would you to cancel ?", "The back office is signing this terminal out"},
    };
    for (const auto& c : commands)
        if (c.name == text) return &c;
    return nullptr;
}

// Accepts the id as text or as an integer: with "7" stored, both "7" and 7 match, while 7.0 does
// not. An empty stored value matches nothing, so a terminal without an account is addressed by no
// payload.
bool names(const Json& payload, const char* member, const std::string& stored) {
    if (stored.empty()) return false;
    auto it = payload.find(member);
    if (it == payload.end()) return false;
    if (it->is_string()) return it->get<std::string>() == stored;
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>()) == stored;
    return false;
}

void ignored(const char* what) {
    Log::warning(kArea, QStringLiteral("%1 ignored: it does not name this account and terminal").arg(QLatin1String(what)));
}

std::string withoutAll(std::string text, const std::string& word) {
    // Searches again from the cut, so "KILL_APPNO_PROMPT" becomes "KILL_APP". `word` must not be
    // empty, or the loop would not end.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
    return text;
}

}  // namespace

// Carries all the commands, not just the refresh. The parts are joined without a separator:
// account 12 with terminal 3 and account 1 with terminal 23 both give "123TOTAL_REFRESH", so the
// ids in the payload decide.
std::string RemoteMaintenance::commandEvent(const Pref& pref) { return EventNames::U(pref) + EventNames::C(pref) + "TOTAL_REFRESH"; }
std::string RemoteMaintenance::diagnosisEvent(const Pref& pref) { return EventNames::U(pref) + EventNames::C(pref) + "DIAGANOSIS"; }
std::string RemoteMaintenance::responseEvent(const Pref& pref) { return EventNames::U(pref) + EventNames::C(pref) + "DIAGANOSIS_RESPONSE"; }
// Has no terminal number, so all terminals of the account listen on the same name and
// addressedHere picks one.
std::string RemoteMaintenance::exportEvent(const Pref& pref) { return "file_export" + EventNames::U(pref); }

bool RemoteMaintenance::addressedHere(const Json& payload, const Pref& pref) {
    return payload.is_object() && names(payload, "user_id", EventNames::U(pref)) && names(payload, "terminal_id", EventNames::T(pref));
}

RemoteMaintenance::RemoteMaintenance(EventController& channel, Services s, Options options)
    : channel_(channel), pref_(s.pref), dialogs_(s.dialogs), port_(s.port), opt_(options), repair_(s.data, s.ids, s.pref, s.clock) {
    // The channel offers no way to take a routine back, so the lambda holds its own share of the
    // flag and can still read it after this object is gone.
    std::shared_ptr<bool> alive = alive_;
    channel.addRegistration([this, alive](EventController& c) {
        if (*alive) registerAll(c);
    });
}

RemoteMaintenance::~RemoteMaintenance() { *alive_ = false; }

void RemoteMaintenance::registerAll(EventController& c) {
    std::shared_ptr<bool> alive = alive_;
    c.listen(commandEvent(pref_), [this, alive](const SioEvent& e) {
        Log::info(kArea, QStringLiteral("Socket data total refresh hit"));
        if (!*alive) return;
        const Json& payload = e.data();
        if (!addressedHere(payload, pref_)) return ignored("remote command");
        auto text = payload.find("command");
        if (text == payload.end() || !text->is_string()) return;
        // command takes the text by value, since it goes on running after the event and its
        // payload are gone.
        QCoro::Task<void> run = command(text->get<std::string>());
        (void)run;
    });
    c.listen(diagnosisEvent(pref_), [this, alive](const SioEvent& e) {
        if (!*alive) return;
        if (!addressedHere(e.data(), pref_)) return ignored("diagnosis request");
        diagnosis(e.data());
    });
    auto update = [this, alive](const SioEvent&) {
        if (*alive) port_.checkUpdate();
    };
    c.listen("update_app", update);
    c.listen("update_app" + EventNames::U(pref_), update);
    c.listen(exportEvent(pref_), [this, alive](const SioEvent& e) {
        if (!*alive) return;
        // The copy holds every sale of the terminal: only the one named uploads it.
        if (!addressedHere(e.data(), pref_)) return ignored("database export");
        QCoro::Task<void> upload = port_.exportDatabase();
        (void)upload;
    });
}

QCoro::Task<void> RemoteMaintenance::command(std::string text) {
    const bool silent = text.find("NO_PROMPT") != std::string::npos;
    const Command* c = commandNamed(withoutAll(text, "NO_PROMPT"));
    if (!c) co_return;
    Log::info(kArea, QStringLiteral("remote command %1%2").arg(qs(c->name), silent ? QStringLiteral(" (no question)") : QString()));
    // From the first wait on, this object may be gone, so the code after it uses only locals such
    // as these.
    std::shared_ptr<bool> alive = alive_;
    MaintenancePort* port = &port_;
    const std::chrono::milliseconds delay = opt_.commandDelay;
    if (silent) {
        // What staff see changes under their hands: they are told, even when nobody may stop it.
        dialogs_.snackbar("Alert", c->notice);
        co_await QCoro::sleepFor(delay);
    } else {
        DialogForm form;
        form.kind = kQuestion;
        form.title = "Back office";
        form.text = c->question;
        form.buttons = {DialogButton("Cancel", Json("cancel"), "cancel")};
        form.dismissible = false;
        Navigator* nav = &dialogs_.navigator();
        QCoro::Task<RouteResult> asked = dialogs_.ask(std::move(form));
        // Read straight after ask, while the question is the navigator's current entry; the timer
        // needs the id to close that one and no other.
        const int id = nav->currentId();
        // Shared, because the timer can still fire after Cancel has ended this coroutine.
        auto fired = std::make_shared<bool>(false);
        QTimer::singleShot(delay, nav, [nav, id, fired]() {
            *fired = true;
            if (nav->isOpen(id)) nav->close(id, Json("run"));
        });
        RouteResult answer = co_await asked;
        // Only an explicit Cancel stops the command; "run" from the timer or a dialog closed
        // without an answer lets it go on.
        if (answer && *answer == Json("cancel")) {
            Log::info(kArea, QStringLiteral("remote command %1 cancelled at the terminal").arg(qs(c->name)));
            co_return;
        }
        // Closed early by something else: the command still waits for its time.
        while (!*fired) co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    }
    if (!*alive) co_return;
    if (c->name == "TOTAL_REFRESH") {
        QCoro::Task<void> refreshed = port->totalRefresh();
        co_await refreshed;
    } else if (c->name == "KILL_APP") {
        port->killApp();
    } else {
        QCoro::Task<void> out = port->logOut();
        co_await out;
    }
}

void RemoteMaintenance::diagnosis(const Json& request) {
    if (!request.is_object() || !request.contains("type") || !request["type"].is_string()) return;
    const std::string type = request["type"].get<std::string>();
    if (type == "WHOLE_TICKET") {
        // A missing id becomes null and fails the string test below.
        const Json& id = request.contains("ticket_id") ? request["ticket_id"] : Json();
        if (!id.is_string()) return;
        const std::string ticketId = id.get<std::string>();
        Json answer = repair_.wholeTicket(ticketId);
        // The answer's records stay out of the log: only what was sent.
        Log::info(kArea, QStringLiteral("diagnosis: ticket %1 sent (%2 lines, %3 payment records%4)")
                             .arg(qs(ticketId))
                             .arg(answer["getOrders"].size())
                             .arg(answer["paymentRecordsByTicketId"].size())
                             .arg(answer["tickets"].is_null() ? QStringLiteral(", no such ticket") : QString()));
        // Also sent when no such ticket exists, so the asker still gets a reply.
        channel_.socket().emitEvent(responseEvent(pref_), answer);
        return;
    }
    if (type != "WHOLE_TICKET_PATCH") return;
    Result<DiagnosisPatch> patch = DiagnosisPatch::fromJson(request);
    if (!patch) {
        Log::warning(kArea, QStringLiteral("diagnosis: a correction was not applied: %1").arg(qs(patch.error().message)));
        return;
    }
    // Copied now, because apply takes the patch by move and the id is still needed for the log and
    // onPatched.
    const std::string ticketId = patch->ticket.ticketId;
    if (Status st = repair_.apply(std::move(*patch)); !st) {
        Log::warning(
            kArea, QStringLiteral("diagnosis: the correction of ticket %1 was not applied: %2").arg(qs(ticketId), qs(st.error().message)));
        return;
    }
    Log::info(kArea, QStringLiteral("diagnosis: ticket %1 corrected").arg(qs(ticketId)));
    if (onPatched) onPatched(ticketId);
}

}  // namespace vorn::events
