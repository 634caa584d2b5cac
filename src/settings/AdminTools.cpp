/*
 * Carries out the administration actions as coroutines that ask, wait and then report. Those that
 * need the services after a wait copy them into their own frame first, so they do not reach
 * through this object for them. The sync, cluster and kitchen ports are fetched through a callback
 * when needed and may be absent. Both erasing actions pass through mayErase() before they touch
 * anything, and actions that alter what the page shows emit changed().
 */
#include "settings/AdminTools.h"

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "session/SessionRoutes.h"
#include "settings/LanScan.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("settings");
}  // namespace

AdminToolsState::AdminToolsState(SettingsServices services, QObject* parent) : QObject(parent), s_(std::move(services)) {}

AdminToolsState::~AdminToolsState() {
    *alive_ = false;
    // The alive flag falls before the scan is stopped, so a scanForHead() that resumes afterwards
    // finds it false and leaves the members alone.
    stopScan();
}

std::vector<QString> AdminToolsState::rowTitles() {
    return {QStringLiteral("Force Logout from Vorn App"),
            QStringLiteral("Override Default Tax"),
            QStringLiteral("Enable Local Server POS Sync"),
            QStringLiteral("Make Cluster Head"),
            QStringLiteral("Reupload Data To Server"),
            QStringLiteral("Local Sync Url"),
            QStringLiteral("Venue Key"),
            QStringLiteral("Cloud Sync Interval When Local POS Server Enabled"),
            QStringLiteral("Export Raw Data"),
            QStringLiteral("Check Sync Status"),
            QStringLiteral("Force Sync Data from Cloud"),
            QStringLiteral("Clear POS Data"),
            QStringLiteral("Reinitiate Token with Server"),
            QStringLiteral("Terminal Flavor"),
            QStringLiteral("Force Clear KDS Orders"),
            QStringLiteral("Void All Unpaid Tickets")};
}

std::vector<std::pair<std::string, QString>> AdminToolsState::flavourChoices() {
    std::vector<std::pair<std::string, QString>> out;
    for (Flavor f : Config::allFlavors()) {
        if (f == Flavor::BRAMO) continue;
        const std::string name = Config::flavorName(f);
        // The first value keeps the name as stored, the second is for reading only: a name like
        // "A_B" is shown as "A B".
        out.emplace_back(name, QString::fromStdString(name).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    return out;
}

// Asked first, then the staff PIN with "Settings", then nothing may wait for upload.
QCoro::Task<bool> AdminToolsState::mayErase(std::string what, std::string question) {
    // The dialogs and the PIN can outlast this object. The shared flag and the copied services
    // stay valid in the coroutine's frame, and the flag is read after each wait that has further
    // work behind it; a destroyed object counts as a refusal.
    std::shared_ptr<bool> alive = alive_;
    SettingsServices s = s_;
    RouteResult sure = co_await s.dialogs.confirmAlert(question);
    if (!*alive || !answeredTrue(sure)) co_return false;
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Settings");
    std::string purpose = what;
    const bool allowed = co_await s.gate.validateLockScreenPin(force, permission, false, purpose);
    if (!*alive || !allowed) co_return false;
    // An unset callback gives empty ports, which the next test treats like a sync service that has
    // not started: the answer is no, because nobody can say whether sales still wait.
    SettingsPorts ports = s.ports ? s.ports() : SettingsPorts{};
    if (!ports.sync) {
        s.dialogs.errorAlert("The sync service is not running yet, so it cannot tell whether sales wait for upload. Nothing was erased.");
        co_return false;
    }
    // Uploads every kind that waits and refuses while a card payment is unsettled or anything still waits.
    QCoro::Task<Status> asked = ports.sync->readyToErase(what);
    // This check comes last, after the time spent on the question and the PIN, so its answer is
    // fresh when the caller starts erasing.
    Status ready = co_await asked;
    if (!*alive) co_return false;
    if (!ready) {
        std::string text = ready.error().message;
        std::string title = "Nothing erased";
        co_await s.dialogs.showAlert(text, title);
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> AdminToolsState::forceLogout() {
    SettingsServices s = s_;
    std::string what = "sign out", question = "Sign this terminal out and erase its settings and local data?";
    const bool go = co_await mayErase(what, question);
    if (!go) co_return;
    // No test for an unset callback is needed: mayErase() returns true only after this callback
    // has delivered a sync service.
    SettingsPorts ports = s.ports();
    Status out = co_await ports.sync->logout();
    // A failed sign-out leaves the user on the present page with the reason; the login page
    // replaces the pages only after success.
    if (!out) {
        std::string text = out.error().message, title = "Not signed out";
        co_await s.dialogs.showAlert(text, title);
        co_return;
    }
    s.nav.replaceAll(routes::kLogin);
}

QCoro::Task<void> AdminToolsState::clearPosData() {
    SettingsServices s = s_;
    std::string what = "clear its data", question = "Erase every order and record stored on this terminal? The settings stay.";
    const bool go = co_await mayErase(what, question);
    if (!go) co_return;
    // Looked up after the waits in mayErase(), so the controller is the one in use now. Without
    // one the action ends with no message.
    DatabaseController* data = s.data ? s.data() : nullptr;
    if (!data) co_return;
    const int loading = s.dialogs.loadingAlert();
    Status st = data->deleteDb();
    // Closed before the result is examined, so that neither the alert nor the home page appears
    // with the loading dialog still open.
    s.nav.close(loading);
    if (!st) {
        std::string text = "The local data could not be erased: " + st.error().message, title = "Not cleared";
        co_await s.dialogs.showAlert(text, title);
        co_return;
    }
    s.nav.replaceAll(routes::kHome);
}

QCoro::Task<void> AdminToolsState::reinitToken() {
    SettingsServices s = s_;
    SettingsPorts ports = s.ports ? s.ports() : SettingsPorts{};
    if (!ports.sync) co_return;
    const bool stored = co_await ports.sync->reinitToken();
    // The result is only yes or no, so the toast for a failure gives general advice instead of a
    // cause.
    s.dialogs.toast(stored ? "The server token was renewed." : "The server token was not renewed: check the network and try again.");
}

QCoro::Task<void> AdminToolsState::forceSync() {
    SettingsServices s = s_;
    SettingsPorts ports = s.ports ? s.ports() : SettingsPorts{};
    if (!ports.sync) co_return;
    const int loading = s.dialogs.showLoadingDialog("Downloading everything again");
    const bool ran = co_await ports.sync->forceSync();
    s.nav.close(loading);
    // A false result does not tell the two causes apart, which is why the text names both.
    if (!ran) {
        std::string text = "The full download did not run: this terminal is not signed in, or sales still wait for upload.", title = "Sync";
        co_await s.dialogs.showAlert(text, title);
    }
}

QCoro::Task<void> AdminToolsState::forceClearKds() {
    SettingsServices s = s_;
    std::vector<DialogButton> buttons = {DialogButton("Cancel", Json(false), "cancel"), DialogButton("Confirm", Json(true), "confirm")};
    std::string title = "Are you sure", text = "Would you like to clear all ?";
    RouteResult sure = co_await s.dialogs.message(title, text, buttons);
    // An answer that answeredTrue() does not accept ends the action before the ports are even
    // fetched.
    if (!answeredTrue(sure)) co_return;
    SettingsPorts ports = s.ports ? s.ports() : SettingsPorts{};
    if (ports.kitchen) co_await ports.kitchen->clearAll();
}

QCoro::Task<void> AdminToolsState::voidAllUnpaid() {
    SettingsServices s = s_;
    // The staff PIN with "Void Order" is the only step in front of the voiding here; unlike the
    // erasing tools, no separate question comes first.
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Void Order");
    std::string purpose = "void all unpaid tickets";
    const bool allowed = co_await s.gate.validateLockScreenPin(force, permission, false, purpose);
    if (!allowed) co_return;
    DatabaseController* data = s.data ? s.data() : nullptr;
    if (!data) co_return;
    const bool done = co_await data->voids().voidAllUnpaidTickets();
    (void)done;
}

void AdminToolsState::localSyncStored(bool on) {
    SettingsPorts ports = s_.ports ? s_.ports() : SettingsPorts{};
    // Only switching on reconnects. The restart notice and the changed signal follow in both
    // directions.
    if (on && ports.cluster) ports.cluster->reconnect();
    s_.dialogs.show(Dialogs::formFor("showAlert", "You need to restart the app to take the changed effect", "Alert"));
    Q_EMIT changed();
}

void AdminToolsState::clusterHeadStored(bool on) {
    SettingsPorts ports = s_.ports ? s_.ports() : SettingsPorts{};
    if (on && ports.cluster) {
        Status st = ports.cluster->startHead();
        // A head that fails to start is reported, and changed() is still emitted so that listeners
        // read the state again.
        if (!st) s_.dialogs.errorAlert("The cluster head did not start: " + st.error().message);
    }
    Q_EMIT changed();
}

// The scan object is kept after it ends, so its presence alone does not mean that a scan is
// running.
bool AdminToolsState::scanning() const { return scan_ && scan_->running(); }

void AdminToolsState::stopScan() {
    if (scan_) scan_->stop();
}

QCoro::Task<void> AdminToolsState::scanForHead() {
    // A second call during a scan does nothing; otherwise the assignment below would destroy the
    // LanScan that the first call is still waiting on.
    if (scanning()) co_return;
    std::shared_ptr<bool> alive = alive_;
    SettingsServices s = s_;
    scan_ = std::make_unique<LanScan>(LanScan::Options{});
    LanScan* scan = scan_.get();
    const int loading = s.dialogs.showLoadingDialog("Looking for the cluster head");
    std::optional<QString> head = co_await scan->run();
    // The dialog is closed through the copied services before the flag is tested, so it goes away
    // even when this object has been destroyed meanwhile.
    s.nav.close(loading);
    if (!*alive) co_return;
    if (!head) {
        s.dialogs.toast("No cluster head answered on this network; the address stays as it was.");
        co_return;
    }
    // A candidate only: the link goes on to a head only once it has proved the venue key.
    s.pref.set(key::local_sync_endpoint, "ws://" + head->toStdString() + ":3456");
    Q_EMIT changed();
}

bool AdminToolsState::isHead() const { return s_.pref.get(key::CLUSTER_HEAD); }

QCoro::Task<std::optional<std::string>> AdminToolsState::revealKey() {
    SettingsPorts ports = s_.ports ? s_.ports() : SettingsPorts{};
    // An empty result stands for a cluster that is not running as well as for a key the cluster
    // did not give out.
    if (!ports.cluster) co_return std::nullopt;
    std::optional<std::string> key = co_await ports.cluster->revealKey();
    co_return key;
}

Status AdminToolsState::enterKey(const std::string& typed) {
    SettingsPorts ports = s_.ports ? s_.ports() : SettingsPorts{};
    if (!ports.cluster) return fail("the cluster is not running yet", Error::Code::Invalid);
    Status st = ports.cluster->enterKey(typed);
    // A refused key goes back to the caller with its error; the link is not reconnected and no
    // change is announced. Only an accepted key makes the cluster connect again.
    if (!st) return st;
    ports.cluster->reconnect();
    Q_EMIT changed();
    return st;
}

void AdminToolsState::stepInterval(int delta) {
    const auto now = parseInteger(s_.pref.get(key::SYNC_DURATION));
    // A stored value that is not a number counts as 5, so a step of +1 stores 6.
    const int64_t next = (now ? *now : 5) + delta;
    // From 1, a step of -1 gives 0: the setting stays at 1 and no signal is sent.
    if (next < 1) return;
    s_.pref.set(key::SYNC_DURATION, std::to_string(next));
    Q_EMIT changed();
}

}  // namespace vorn
