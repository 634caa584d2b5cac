/*
 * Keeps the state the whole terminal shares: server permissions and lock, theme, terminal list,
 * unprinted tickets and the local link. onInit starts the work: it asks for permissions now or
 * once an account exists, fetches the account configuration and queues the cluster start. The
 * outside is reached through ports_, whose entries may be unset, so each use checks first.
 * Coroutines that touch members after a wait hold a QPointer to the controller, since it may be
 * destroyed meanwhile.
 */
#include "app/GlobalStateController.h"

#include <QCoroTimer>

#include "base/CheckUser.h"
#include "base/Constants.h"
#include "base/ErrorReport.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "app/UiUtil.h"
#include "core/Log.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("global");

// Whether login has stored an account id yet (the declared default stands in for none).
bool hasAccount(const Pref& pref) {
    const std::optional<std::string> id = pref.stored(key::USER_ID);
    return id && !id->empty();
}

// Empty when there is no user id; the node calls take that as a reason to send nothing.
std::string userIdText(const Pref& pref) {
    auto id = UiUtil::getUser(pref);
    return id ? std::to_string(*id) : std::string();
}

// The id is appended as it is, so path must end with the query key and "=".
QString nodeUrl(const char* path, const std::string& id) { return Config::vornNode() + QLatin1String(path) + QString::fromStdString(id); }

QString pingUrl(const Pref& p, const std::string& version) {
    return Constants::PING_ME() + QStringLiteral("?user_id=") + QString::fromStdString(p.get(key::USER_ID)) +
           QStringLiteral("&terminal_id=") + QString::fromStdString(p.get(key::TERMINAL_ID)) +
           QStringLiteral("&os_type=windows&app_version=") + QString::fromStdString(version.empty() ? "0" : version);
}

Json terminalListRequest() { return Json{{"data", ""}}; }

void logWarning(const char* text) { Log::warning(kArea, QString::fromLatin1(text)); }
void logError(const char* what, const std::string& why) { Log::error(kArea, QString::fromLatin1(what) + QString::fromStdString(why)); }

}  // namespace

// Node service calls -------------------------------------------------------------------------------

QCoro::Task<std::optional<Json>> NodeServerCalls::getpermissions() {
    // Without a user the answer is the same as for a failed request: none.
    const std::string user = userIdText(pref_);
    if (user.empty()) co_return std::nullopt;
    const QString url = nodeUrl("permissionRoute/get?res_id=", user);
    NetworkUtil net(pref_);
    const CancelToken token = UiUtil::tokenCheck(std::nullopt);
    co_return co_await net.get(url, token);
}

QCoro::Task<void> NodeServerCalls::acknowledged() {
    const std::string user = userIdText(pref_);
    if (user.empty()) co_return;
    const QString url = nodeUrl("permissionRoute/message_acknowledge?res_id=", user);
    NetworkUtil net(pref_);
    const CancelToken token = UiUtil::tokenCheck(std::nullopt);
    (void)co_await net.get(url, token);
}

QCoro::Task<std::optional<Json>> NodeServerCalls::getConfigurationData(std::string accountId) {
    const QString url = nodeUrl("superAdmin/get_kiosk_theme?res_id=", accountId);
    NetworkUtil net(pref_);
    const CancelToken token = UiUtil::tokenCheck(std::nullopt);
    std::optional<Json> reply = co_await net.get(url, token);
    if (!reply) logWarning("account configuration not fetched");
    co_return reply;
}

// The controller ------------------------------------------------------------------------------------

GlobalStateController::GlobalStateController(Pref& pref, QObject* parent) : QObject(parent), pref_(pref) {
    pingCancelToken = UiUtil::tokenCheck(std::nullopt);
    // The listener captures this, so the destructor has to take it out of the settings, which live
    // longer.
    pref_.setStaffIdListener([this](int64_t id) {
        currentStaffId_ = id;
        Q_EMIT currentStaffIdChanged(id);
    });
    // Parenting a member timer does not delete it twice: members are destroyed before the QObject
    // base deletes its remaining children.
    accountWait_.setParent(this);
    unprintedTimer_.setParent(this);
    connect(&accountWait_, &QTimer::timeout, this, [this]() {
        if (!hasAccount(pref_)) return;
        // Stopped before the fetch, so that the permissions are asked for once and not at each
        // further tick.
        accountWait_.stop();
        responsiveListner();
    });
    connect(&unprintedTimer_, &QTimer::timeout, this, &GlobalStateController::CheckForUnprintedTickets);
}

GlobalStateController::~GlobalStateController() { pref_.setStaffIdListener({}); }

void GlobalStateController::setPendingOnlineOrders(int n) {
    pendingOnlineOrders_ = n;
    Q_EMIT pendingOnlineOrdersChanged(n);
}

void GlobalStateController::setLocalLinkConnected(bool on) {
    localLinkConnected_ = on;
    // A notice dismissed during one outage must not hide the next, so a report of a lost link
    // clears the dismissal.
    if (!on) disconnectNoticeDismissed_ = false;
    Q_EMIT localLinkConnectedChanged(on);
    Q_EMIT changed();
}

void GlobalStateController::dismissDisconnectNotice() {
    disconnectNoticeDismissed_ = true;
    Q_EMIT changed();
}

void GlobalStateController::onInit() {
    listienForResponse();
    getCongigurationData();
    // Runs once control is back in the event loop, after onInit has returned. With this as context
    // the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, [this]() { startCluster(); });
    // Read only now: switching the retry on later takes effect at the next start.
    if (pref_.get(key::AutoReTryForkitchenPrint)) {
        unprintedTimer_.start(timings_.unprintedSweep);
    }
}

// Starts the head's server first and the local link after a pause, and only on a terminal set as
// cluster head. A missing clusterHead port skips just the server; the link still starts.
QCoro::Task<void> GlobalStateController::startCluster() {
    if (!pref_.get(key::CLUSTER_HEAD)) co_return;
    QPointer<GlobalStateController> self(this);
    if (auto head = ports_.clusterHead) co_await head->initServer();
    if (!self) co_return;
    co_await QCoro::sleepFor(timings_.linkStart);
    if (!self) co_return;
    // Looked up after the pause, so a link set in the meantime is used.
    if (auto link = ports_.localLink) {
        link->loacSyncInit();
        link->tryConnectAgain();
    }
}

// Publishes the theme setting twice, now and after timings_.themeReread, so a value stored in
// between is picked up. Both readings emit their signals even if nothing changed.
void GlobalStateController::getTheme() {
    darkTheme_ = pref_.get(key::DARK_THEME);
    Q_EMIT darkThemeChanged(darkTheme_);
    Q_EMIT changed();
    QTimer::singleShot(timings_.themeReread, this, [this]() {
        darkTheme_ = pref_.get(key::DARK_THEME);
        Q_EMIT darkThemeChanged(darkTheme_);
        Q_EMIT changed();
    });
}

QCoro::Task<void> GlobalStateController::setTheme(bool dark) {
    if (Status st = pref_.set(key::DARK_THEME, dark); !st) logError("theme not saved: ", st.error().message);
    // Reads the setting back instead of using the argument, so a failed save does not show a theme
    // that was never stored.
    getTheme();
    co_return;
}

void GlobalStateController::listienForResponse() {
    if (hasAccount(pref_)) {
        responsiveListner();
        return;
    }
    // The timer repeats until the handler in the constructor finds an account.
    accountWait_.start(timings_.accountWait);
}

// Fetches the server's permissions and acts on them in order: store them, start the alert, signal
// the change, apply the lock. A reply without a "data" object changes nothing, so the last
// permissions and lock stay in force when the server cannot be reached.
QCoro::Task<void> GlobalStateController::responsiveListner() {
    auto server = ports_.server;
    if (!server) co_return;
    QPointer<GlobalStateController> self(this);
    std::optional<Json> reply = co_await server->getpermissions();
    if (!self || !reply || !reply->is_object() || !reply->contains("data")) co_return;
    // Refers into reply, which lives in the coroutine frame for the rest of this method.
    const Json& data = (*reply)["data"];
    if (!data.is_object()) co_return;
    serverPermissions_ = data;

    auto msg = data.find("alert_message");
    // The alert is started but not awaited; otherwise an open dialog would hold back the lock
    // below until someone closed it.
    if (msg != data.end() && msg->is_string() && !msg->get<std::string>().empty())
        acknowledgeAlert(QString::fromStdString(msg->get<std::string>()));  // each message its own dialog
    Q_EMIT changed();

    auto lock = data.find("LOCK");
    // A reply without "LOCK" leaves the lock as it was; only an explicit false lifts it.
    if (lock != data.end()) applyLock(*lock);
}

// Shows the message, then prints it and tells the server, in that order, so nothing is
// acknowledged before the dialog has been answered. The ports are read before the wait, so the
// controller is not touched afterwards. Without screens the message is not acknowledged at all.
QCoro::Task<void> GlobalStateController::acknowledgeAlert(QString message) {
    auto screens = ports_.screens;
    if (!screens) co_return;
    auto printer = ports_.printer;
    auto server = ports_.server;
    co_await screens->showAcknowledgeAlert(message);
    if (printer) printer->messagePrint(message);
    if (server) co_await server->acknowledged();
}

void GlobalStateController::applyLock(const Json& lock) {
    if (!lock.is_boolean()) return;  // a malformed lock keeps the previous state
    // Stored before the screens are checked, so the state is right even while no screens are
    // attached.
    serverLocked_ = lock.get<bool>();
    auto screens = ports_.screens;
    if (!screens) return;
    // At most one lock page: a repeated lock leaves the shown one, and an unlock removes it wherever it is.
    if (serverLocked_) showServerLock();
    else if (screens->isServerLockShown()) screens->removeServerLock();
}

void GlobalStateController::showServerLock() {
    if (auto screens = ports_.screens; screens && !screens->isServerLockShown()) screens->openServerLock();
}

QCoro::Task<void> GlobalStateController::getCongigurationData() {
    if (!CheckUser::checkUser(pref_)) co_return;
    auto server = ports_.server;
    if (!server) co_return;
    QPointer<GlobalStateController> self(this);
    std::optional<Json> reply = co_await server->getConfigurationData(userIdText(pref_));
    if (!self || !reply) co_return;
    // A reply without "data" resets the configuration to null, whereas no reply at all keeps the
    // earlier one.
    accountConfiguration_ = reply->is_object() && reply->contains("data") ? (*reply)["data"] : Json();
}

// Pings at once, since the timer first fires only after a full timings_.statusPing interval, and
// then repeats.
void GlobalStateController::refreshTerminals() {
    checkStatus();
    auto timer = std::make_unique<QTimer>(this);
    connect(timer.get(), &QTimer::timeout, this, [this]() {
        Log::info(kArea, QStringLiteral("Refresh Triggered"));
        checkStatus();
    });
    timer->start(timings_.statusPing);
    // The vector owns the timer. Deleting a QObject removes it from its parent, so the parent does
    // not delete it again.
    pingTimers_.push_back(std::move(timer));
}

QCoro::Task<void> GlobalStateController::checkStatus() {
    if (!CheckUser::checkUser(pref_)) co_return;
    // Filled in only when unset, so a version assigned earlier is kept.
    if (!appVersion) appVersion = std::string(VORN_VERSION);
    pingCancelToken = UiUtil::tokenCheck(pingCancelToken);
    const QString url = pingUrl(pref_, *appVersion);
    NetworkUtil net(pref_);
    (void)co_await net.get(url, pingCancelToken);
}

// Fetches the terminal list, caches it and returns it. Each failure returns an empty list but
// leaves the cached one alone, so callers cannot tell a failure from a venue without terminals. If
// the controller is gone when the reply comes, the list is still returned but not cached.
QCoro::Task<std::vector<TerminalObject>> GlobalStateController::loadTerminals() {
    QPointer<GlobalStateController> self(this);
    const QString url = Constants::ALL_TERMINAL();
    NetworkUtil net(pref_);
    Json body = terminalListRequest();
    std::optional<Json> reply = co_await net.post(url, std::move(body));
    if (!reply) co_return std::vector<TerminalObject>{};
    Result<TerminalList> list = terminalListFromJson(*reply);
    if (!list) {
        logError("terminal list unreadable: ", list.error().message);
        co_return std::vector<TerminalObject>{};
    }
    if (!list->status) co_return std::vector<TerminalObject>{};
    if (self) terminals_ = list->data;
    co_return list->data;
}

// Answers from the cached list and reloads it once if the id is not there. An id still unknown
// after that gives an empty name, as does a failed reload.
QCoro::Task<std::string> GlobalStateController::loadOpenedTerminal(int64_t terminalId) {
    auto find = [this, terminalId]() -> std::optional<std::string> {
        for (const auto& t : terminals_)
            if (t.id == terminalId) return t.name;
        return std::nullopt;
    };
    if (auto name = find()) co_return *name;
    QPointer<GlobalStateController> self(this);
    (void)co_await loadTerminals();
    // find uses this, so it must not run again before this check.
    if (!self) co_return std::string();
    co_return find().value_or(std::string());
}

void GlobalStateController::CheckForUnprintedTickets() {
    // Without a ticket port the last list stays and no signal goes out.
    if (!ports_.tickets) return;
    unprintedTickets_ = ports_.tickets->getUnPrintedOrders();
    Q_EMIT unprintedTicketsChanged();
    Q_EMIT changed();
}

void GlobalStateController::closeSocket() {
    if (ports_.localLink) ports_.localLink->closeSocket();
}

}  // namespace vorn
