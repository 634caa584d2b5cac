#include "session/TerminalRegistrationState.h"
#include "session/SessionSettings.h"
#include "data/DataSettings.h"

#include <QPointer>

#include "session/AppServices.h"
#include "session/LoginState.h"
#include "session/SessionRoutes.h"
#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "session/HomeCheck.h"
#include "access/PinRequest.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "kds/KdsRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "online/OnlineRoutes.h"
#include "order/OrderRoutes.h"
#include "shifts/ShiftRoutes.h"
#include "tables/TableRoutes.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("terminal");
}

TerminalRegistrationState::TerminalRegistrationState(AppServices& app, QObject* parent) : QObject(parent), app_(app) {}

void TerminalRegistrationState::setName(std::string n) {
    name = std::move(n);
    Q_EMIT changed();
}

void TerminalRegistrationState::toggleManualMode() {
    manual_ = !manual_;
    Q_EMIT changed();
}

void TerminalRegistrationState::showToast(const std::string& text) { app_.dialogs.snackbar("", text); }

QCoro::Task<void> TerminalRegistrationState::open(Json args) {
    QPointer<TerminalRegistrationState> self(this);
    QString id = app_.deviceId ? app_.deviceId() : QString();
    if (!id.isEmpty()) deviceId_ = id.toStdString();
    if (args.is_object()) {
        auto t = args.find("terminal");
        if (t != args.end() && t->is_string() && !t->get<std::string>().empty()) {
            std::string given = t->get<std::string>();
            co_await registerTerminal(std::move(given));
            co_return;
        }
    }
    co_await loadData();
    if (!self || !list_) co_return;
    for (const auto& t : list_->data)
        if (t.deviceId == deviceId_) {
            std::string bound = t.name;
            co_await registerTerminal(std::move(bound));
            co_return;
        }
}

QCoro::Task<void> TerminalRegistrationState::loadData() {
    QPointer<TerminalRegistrationState> self(this);
    loading_ = true;
    Q_EMIT changed();
    Json body = Json::object();
    body["data"] = std::string();
    NetworkUtil net(app_.pref);
    const QString url = Constants::ALL_TERMINAL();
    std::optional<Json> payload = std::move(body);
    Result<Json> reply = co_await net.postWithReason(url, std::move(payload));
    if (!self) co_return;
    std::optional<TerminalList> got;
    loadError_.reset();
    if (reply) {
        if (auto parsed = terminalListFromJson(*reply); parsed && parsed->status) got = std::move(*parsed);
        else if (!parsed) {
            Log::warning(kArea, QString::fromStdString(parsed.error().message));
            loadError_ = "the back office's terminal list cannot be read (" + parsed.error().message + ")";
        }
    } else {
        // An unreachable back office is not an account without terminals: the page says which it is.
        loadError_ = reply.error().message + ". " + whatToDo(reply.error());
    }
    if (got) list_ = std::move(got);
    else if (list_) list_->data.clear();
    loading_ = false;
    Q_EMIT changed();
}

std::vector<TerminalObject> TerminalRegistrationState::offered() const {
    std::vector<TerminalObject> out;
    if (!list_) return out;
    for (const auto& t : list_->data) {
        const bool bound = t.deviceId.has_value();
        const bool mine = t.deviceId == deviceId_;
        if (!manual_ ? (!bound || mine) : (!deviceId_ || bound)) out.push_back(t);
    }
    return out;
}

std::vector<TerminalObject> TerminalRegistrationState::filterData(const std::string& text) const {
    std::vector<TerminalObject> out;
    if (text.empty() || !list_) return out;
    for (const auto& t : list_->data)
        if (t.name.find(text) != std::string::npos) out.push_back(t);
    return out;
}

void TerminalRegistrationState::pressRegister() {
    if (name.empty()) {
        showToast("Please enter a name");
        return;
    }
    registerTerminal(name);
}

QCoro::Task<void> TerminalRegistrationState::registerTerminal(std::string terminalName) {
    QPointer<TerminalRegistrationState> self(this);
    if (registering_) co_return;
    registering_ = true;
    Q_EMIT changed();
    DialogForm grace;
    grace.kind = "registration";
    grace.text = "Logging in as \n " + terminalName;
    grace.buttons.resize(1);
    grace.buttons[0].label = "Cancel";
    grace.buttons[0].answer = Json(false);
    grace.buttons[0].role = "cancel";
    grace.dismissible = false;
    grace.autoCloseMs = app_.registrationGraceMs;
    grace.countdown = "Registering in %1 s";
    grace.textSize = 31;
    RouteResult answer = co_await app_.dialogs.ask(grace);
    if (!self) co_return;
    if (answer) {  // "Cancel": nothing is sent
        registering_ = false;
        Q_EMIT changed();
        co_return;
    }
    // "12abc" names no account: it is sent as 0, like any other text that is no number.
    const int64_t userId = parseInteger(app_.pref.get(key::USER_ID)).value_or(0);
    Json body = Json::object();
    body["name"] = terminalName;
    body["user_id"] = userId;
    body["device_id"] = deviceId_ ? Json(*deviceId_) : Json(nullptr);
    NetworkUtil net(app_.pref);
    const QString url = Constants::TERMINAL_API();
    std::optional<Json> payload = std::move(body);
    Result<Json> reply = co_await net.postWithReason(url, std::move(payload));
    if (!self) co_return;
    registering_ = false;
    Q_EMIT changed();
    Result<Terminal> parsed = reply ? rec::decodeReply<Terminal>(*reply) : Result<Terminal>(reply.error());
    if (!parsed) {
        Log::warning(kArea, QString::fromStdString("registration failed: " + parsed.error().message));
        const std::string why = reply ? "the back office's reply cannot be read (" + parsed.error().message + ")"
                                      : reply.error().message + ". " + whatToDo(reply.error());
        showToast("Something went wrong\n" + why);
        co_return;
    }
    if (!parsed->status) {
        auto m = reply->find("message");
        if (m != reply->end() && m->is_string()) {
            std::string message = m->get<std::string>();
            co_await app_.dialogs.alertAlert(std::move(message));
        }
        if (!self) co_return;
    }
    if (!parsed->status || !parsed->data) {
        showToast("Something went wrong");
        co_return;
    }
    const TerminalData& t = *parsed->data;
    Pref& p = app_.pref;
    p.set(key::TERMINAL_ID, std::to_string(t.id));
    p.set(key::TERMINAL_DATA, t.toJson().dump());
    p.set(key::termoinal_name, t.name);
    p.set(key::TERMINAL_LOGGED, true);
    // Every terminal of an account gets the same prefix from the login; without the venue link two
    // terminals would then print the same order numbers.
    if (t.shortCode && !t.shortCode->empty()) p.set(key::terminal_short_code, *t.shortCode);
    // Signed in now: the channel listens under this terminal's names at once, not at the next check.
    if (app_.startEvents) app_.startEvents();

    // The sync dialog is closed even when this object went during the download.
    AppServices& app = app_;
    const int syncDialog = app.dialogs.showLoadingDialog("Syncing");
    Status st = co_await app.download.run();
    app.nav.close(syncDialog);
    if (!self) co_return;
    if (!st) showToast("Sync failed: " + st.error().message);
    requestPermission();
    if (app_.duties) app_.duties->fetchPermissions();
}

QCoro::Task<void> TerminalRegistrationState::requestPermission() {
    Navigator& nav = app_.nav;
    while (true) {
        QString route = QString::fromLatin1(kLockRoute);
        Json args = PinRequest{}.toJson();
        RouteResult r = co_await nav.push(std::move(route), std::move(args));
        if (answeredTrue(r)) break;
        // The pad was taken away by a sign-out or a fresh start: nobody waits for this PIN any more.
        if (!r && startedOverOn(nav.names())) co_return;
    }
    // The page may have gone while the PIN was asked; the first screen is the flavour's home, with nothing
    // beneath it for a back key to uncover.
    nav.replaceAll(firstRoute());
}

QString TerminalRegistrationState::firstRoute() {
    if (Config::isRetail()) return routes::kRetailOrder;
    if (Config::appFlavor() == Flavor::KIOSK) return routes::kKiosk;
    if (Config::onlineOrdering()) return routes::kOnlineOrders;
    if (Config::timeSheet()) return routes::kAttendance;
    // A kitchen display has no table screen to serve; it opens its own screen, as at every later start.
    if (Config::isKDS()) return routes::kKds;
    return routes::kTable;
}

}  // namespace vorn
