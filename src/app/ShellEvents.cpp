/*
 * Connects the cloud event channel to the rest of the program in both directions. Incoming notices
 * become sync downloads whose outcome goes no further than the log, and incoming remote commands
 * become navigation, sign-out, export or closing through the services given at construction.
 * Outgoing print jobs and "data changed" texts are handed to the channel. The print relay reports
 * a refusal to its caller as a Status, while the downloads return nothing.
 */
#include "app/ShellEvents.h"

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Log.h"
#include "events/EventController.h"
#include "sync/Sync.h"
#include "sync/SyncController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("events");
}

QCoro::Task<void> ShellNoticeDownloads::fullSync() {
    QCoro::Task<bool> running = sync_.sync();
    const bool ran = co_await running;
    if (!ran)
        Log::info(kArea, QStringLiteral("the full sync a notice asked for did not run (another one runs, or no terminal is logged in)"));
}

QCoro::Task<void> ShellNoticeDownloads::download(std::string member) {
    // Copied before the member name is moved into the download, because the warning below still
    // needs it.
    const QString name = QString::fromStdString(member);
    QCoro::Task<Status> running = controller_.downSync(std::move(member));
    Status st = co_await running;
    if (!st)
        Log::warning(kArea, QStringLiteral("%1 asked for by a notice failed: %2").arg(name, QString::fromStdString(st.error().message)));
}

QCoro::Task<void> ShellNoticeDownloads::downSync() {
    QCoro::Task<bool> running = sync_.downSync(false);
    const bool ran = co_await running;
    (void)ran;  // not logged in: nothing to fetch
}

QCoro::Task<void> ShellMaintenance::totalRefresh() {
    QString route = s_.syncRoute;
    // Nothing is erased here: the sync page gets these arguments and does the work, and this task
    // ends when that page returns its result.
    Json args = Json{{"force", true}, {"dropTables", true}};
    QCoro::Task<RouteResult> shown = s_.nav.push(std::move(route), std::move(args));
    RouteResult done = co_await shown;
    (void)done;  // the sync says itself how it went, a refusal included
}

void ShellMaintenance::killApp() {
    // Closed while a card payment has no outcome, the payment could be taken and never recorded: the
    // terminal stays open and says why.
    if (Status settled = s_.sync.cardPaymentSettled("close the program", "The program stays open."); !settled) {
        // The refusal goes both to the log and to the person at the terminal, since the command
        // came from elsewhere.
        Log::warning(kArea, QString::fromStdString("the back office's close was refused: " + settled.error().message));
        std::string text = settled.error().message, title = "Not closed";
        // This function is no coroutine and cannot wait for the alert. A QCoro task starts at once
        // and runs on after its Task object is gone, so the dialog still shows.
        QCoro::Task<void> told = s_.dialogs.showAlert(std::move(text), std::move(title));
        (void)told;
        return;
    }
    Log::info(kArea, QStringLiteral("closed by the back office"));
    if (s_.quit) s_.quit();
}

QCoro::Task<void> ShellMaintenance::logOut() {
    // What is needed after the sign-out is copied to locals first, so nothing after the wait reads
    // this object's members.
    Navigator* nav = &s_.nav;
    Dialogs* dialogs = &s_.dialogs;
    const QString login = s_.loginRoute;
    QCoro::Task<Status> out = s_.sync.logout();
    Status st = co_await out;
    if (!st) {
        Log::warning(kArea, QString::fromStdString("the back office's sign-out was refused: " + st.error().message));
        std::string text = st.error().message, title = "Sign out";
        co_await dialogs->showAlert(std::move(text), std::move(title));
        // A refused sign-out leaves the open pages as they are; only a successful one replaces
        // them with the login page.
        co_return;
    }
    nav->replaceAll(login);
}

QCoro::Task<void> ShellMaintenance::exportDatabase() {
    if (!s_.exportDatabase) co_return;
    // The copy lives in this coroutine's frame until the export ends. A lambda coroutine reads its
    // captures from the function object, which must therefore outlive the task.
    std::function<QCoro::Task<void>()> run = s_.exportDatabase;
    QCoro::Task<void> sent = run();
    co_await sent;
}

void ShellMaintenance::checkUpdate() {
    if (s_.checkUpdate) s_.checkUpdate();
}

Status ChannelPrintRelay::emitOn(const std::string& event, const Json& data, const char* what) {
    // The name "NONE" counts as no name. For a relay job it gives "no event names the relay
    // master" with the code Invalid, while channel trouble below gives Network, so a caller can
    // tell a missing setup from a lost connection.
    if (event.empty() || event == "NONE") return fail(std::string("no event names the ") + what, Error::Code::Invalid);
    // Looked up for each job, so the relay can be built before the channel is opened.
    events::EventController* channel = channel_ ? channel_() : nullptr;
    if (!channel || !channel->socket().isConnected())
        return fail("the cloud event channel is not connected; check the network and try again", Error::Code::Network);
    if (!channel->socket().emitEvent(event, data)) return fail("the cloud event channel did not take the job", Error::Code::Network);
    return {};
}

Status ChannelPrintRelay::firePrintEvent(const std::string& event, const Json& data) { return emitOn(event, data, "relay master"); }

Status ChannelPrintRelay::relatToMainPos(const std::string& event, const Json& data) {
    return emitOn(event, data, "terminal that owns the printer");
}

void ShellSyncPush::fireEvent(const std::string& text) { channel_.fireEvent(text); }

}  // namespace vorn
