/*
 * Signs an account in and opens the terminal page. The login call posts the credentials and checks
 * the reply step by step; a good reply goes to makeLoggedIn, which fills the settings and then
 * replaces the page, while a bad one ends in an alert. The demo tap feeds the same path with the
 * demo account.
 */
#include "app/LoginState.h"

#include <QPointer>

#include "app/AppServices.h"
#include "app/HomeCheck.h"
#include "app/Pref.h"
#include "app/SessionRecords.h"
#include "core/Clock.h"

namespace vorn {

LoginState::LoginState(AppServices& app, QObject* parent) : QObject(parent), app_(app) {}

void LoginState::setBusy(bool b) {
    busy_ = b;
    Q_EMIT changed();
}

void LoginState::toggleObscure() {
    obscure_ = !obscure_;
    Q_EMIT changed();
}

// The last decimal digit: account 1047 gives "7", and so does 207, so the code is not unique.
std::string LoginState::shortCode(int64_t accountId) {
    const std::string s = std::to_string(accountId);
    return s.substr(s.size() - 1);
}

QCoro::Task<void> LoginState::login(std::string email, std::string password) {
    QPointer<LoginState> self(this);
    setBusy(true);
    Json body = Json::object();
    body["email"] = email;
    body["password"] = password;
    auto reply = co_await app_.http.post(BackOfficeHttp::endpoint(QStringLiteral("login")), std::move(body));
    // The page may be destroyed while the request is out; no member may be touched after this
    // await without the check.
    if (!self) co_return;
    std::string failure;
    if (!reply) {
        failure = reply.error().message;
    } else if (!reply->is_object() || !reply->contains("status") || !(*reply)["status"].is_boolean()) {
        failure = "the reply is not a login reply";
    } else if (!(*reply)["status"].get<bool>()) {
        // A refused login gets its own message and leaves here, apart from the system errors
        // collected in failure.
        setBusy(false);
        co_await app_.dialogs.showAlert("Incorrect credentials", "Warning..");
        co_return;
    } else if (auto parsed = Login::fromMap(*reply); !parsed) {
        failure = parsed.error().message;
    } else {
        // Busy stays set on this path, so demo taps start no second login while the page is being
        // replaced.
        co_await makeLoggedIn(*reply);
        co_return;
    }
    setBusy(false);
    co_await app_.dialogs.showAlert("System error  " + failure, "Alert..");
}

QCoro::Task<void> LoginState::makeLoggedIn(Json reply) {
    QPointer<LoginState> self(this);
    Json terminal = reply.is_object() && reply.contains("terminal") ? reply["terminal"] : Json(nullptr);
    auto parsed = Login::fromMap(reply);
    if (!parsed) co_return;
    const User& user = parsed->user;
    // A missing main terminal only warns: once the alert is closed the login continues and
    // MAIN_TERMINAL is stored as the text "null".
    if (!user.mainTerminal) co_await app_.dialogs.alertAlert("Set main terminal and login again..!");
    Pref& p = app_.pref;
    p.setPrefBool("USER_LOGGED", true);
    p.setPref("USER_DATA", user.toJson().dump());
    p.setPref("MAIN_TERMINAL", user.mainTerminal ? std::to_string(*user.mainTerminal) : "null");
    p.setPref("USER_NAME", user.name);
    p.setPref("USER_ID", std::to_string(user.id));
    p.setPref("TOKEN", parsed->token);
    p.setPrefBool("COMPLETE_DATA_DOWNSYNC", true);
    p.setPref("terminal_short_code", shortCode(user.id));
    p.setPrefBool("FIRST_LOGIN", true);
    // The login page may already be gone (the pairing payload can arrive late); the terminal page opens anyway.
    Json args = Json::object();
    args["terminal"] = terminal;
    app_.nav.replace(routes::kTerminal, std::move(args));
}

Flavor LoginState::selectedFlavor() const {
    // An unknown stored name falls back to VORN, as a missing one does.
    return flavor::fromName(app_.pref.getPrefDef("SELECTED_FLAVOR", "VORN")).value_or(Flavor::VORN);
}

void LoginState::chooseFlavor(Flavor f) {
    flavor::setActive(f);
    app_.pref.setPref("SELECTED_FLAVOR", flavor::name(f));
    Q_EMIT changed();
}

bool LoginState::backPressed() {
    const int64_t now = Clock::instance().nowMs();
    // A second press up to and including 2000 ms after the first returns true; at 2001 ms it
    // counts as a new first press.
    if (!lastBack_ || now - *lastBack_ > 2000) {
        lastBack_ = now;
        app_.dialogs.toast("Press again to exit the app");
        return false;
    }
    return true;
}

std::string LoginState::demoEmail() const { return app_.pref.getPrefDef("DEMO_LOGIN_EMAIL", "demo@vorn.local"); }
std::string LoginState::demoPassword() const { return app_.pref.getPrefDef("DEMO_LOGIN_PASSWORD", "vorn-demo-2468"); }

void LoginState::demoTap() {
    // The tap is counted before busy is checked, so taps during a login still advance the counter.
    // The login runs on unawaited.
    if (demoTaps_.tap() && !busy_) login(demoEmail(), demoPassword());
}

}  // namespace vorn
