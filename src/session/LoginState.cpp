/*
 * Turns an e-mail and password into a stored login and hands over to the terminal page. login()
 * posts the credentials, sorts the reply into failure, refusal or acceptance, and passes an
 * accepted one to makeLoggedIn(), which saves it to disk before it navigates. The busy flag is
 * raised before the request and lowered on the failure paths; on success it stays up while the
 * page is replaced. Both coroutines can outlive this object, so they check a QPointer before
 * touching members after a wait. The flavour choice, the double back press and the demo login work
 * from the same settings and clock.
 */
#include "session/LoginState.h"

#include <QPointer>

#include "core/Log.h"
#include <algorithm>
#include <cctype>

#include "session/AppServices.h"
#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "session/HomeCheck.h"
#include "session/SessionSettings.h"
#include "events/Login.h"
#include "core/Clock.h"

namespace vorn {

// The sentence is appended after the error's own message and ". ", here and on the terminal page,
// so it has to stand as a complete sentence. Codes without a case of their own get the
// connectivity advice.
std::string whatToDo(const Error& e) {
    switch (e.code) {
        case Error::Code::Timeout:
            return "The back office may be busy or the network slow: try again in a moment.";
        case Error::Code::Decode:
            return "The back-office address may be wrong, or the service is down: check the address and try again.";
        default:
            return "Check that this terminal is online and the back office is running, then try again.";
    }
}

LoginState::LoginState(AppServices& app, QObject* parent) : QObject(parent), app_(app), demoTaps_(4, app.clock) {}

void LoginState::setBusy(bool b) {
    busy_ = b;
    Q_EMIT changed();
}

void LoginState::toggleObscure() {
    obscure_ = !obscure_;
    Q_EMIT changed();
}

QCoro::Task<void> LoginState::login(std::string email, std::string password) {
    QPointer<LoginState> self(this);
    // An empty field is refused here: the back office would only answer "Incorrect credentials".
    const auto blank = [](const std::string& t) {
        // all_of is true for an empty range, so "" counts as blank just like "   ". The unsigned
        // char matters: isspace is undefined for negative values, which bytes of non-ASCII text
        // can be.
        return std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    };
    if (blank(email) || blank(password)) {
        std::string content = blank(email) && blank(password) ? "Enter the e-mail and the password of the account."
                              : blank(email)                  ? "Enter the e-mail of the account."
                                                              : "Enter the password of the account.";
        std::string title = "Login";
        co_await app_.dialogs.showAlert(std::move(content), std::move(title));
        co_return;
    }
    setBusy(true);
    Json body = Json::object();
    body["email"] = email;
    body["password"] = password;
    NetworkUtil net(app_.pref);
    const QString url = Constants::LOGIN_API();
    std::optional<Json> payload = std::move(body);
    Result<Json> reply = co_await net.postWithReason(url, std::move(payload));
    // The page may have been destroyed during the request; from here on members are used again.
    if (!self) co_return;
    std::string failure;
    // The order of the tests matters: each branch relies on the earlier ones having ruled out a
    // missing reply, a non-object or a non-boolean status. Branches that only fill failure meet at
    // the shared alert at the end; the others return by themselves.
    if (!reply) {
        failure = reply.error().message + ". " + whatToDo(reply.error());
    } else if (!reply->is_object() || !reply->contains("status") || !(*reply)["status"].is_boolean()) {
        failure = "the back office's reply is not a login reply (no \"status\" true or false)";
    } else if (!(*reply)["status"].get<bool>()) {
        setBusy(false);
        std::string content = "Incorrect credentials", title = "Warning..";
        co_await app_.dialogs.showAlert(std::move(content), std::move(title));
        co_return;
    } else if (auto parsed = events::Login::fromMap(*reply); !parsed) {
        failure = "the back office's login reply cannot be read: " + parsed.error().message;
    } else {
        Json accepted = *reply;
        co_await makeLoggedIn(std::move(accepted));
        co_return;
    }
    setBusy(false);
    std::string content = "System error  " + failure, title = "Alert..";
    co_await app_.dialogs.showAlert(std::move(content), std::move(title));
}

QCoro::Task<void> LoginState::makeLoggedIn(Json reply) {
    // Held here: this object may be gone when the notice below is answered, and the login goes on without it.
    AppServices& app = app_;
    QPointer<LoginState> self(this);
    // Null when the reply names no terminal; the terminal page registers at once only for a
    // non-empty string and otherwise loads the list.
    Json terminal = reply.is_object() && reply.contains("terminal") ? reply["terminal"] : Json(nullptr);
    auto parsed = events::Login::fromMap(reply);
    if (!parsed) co_return;
    const events::User& user = parsed->user;
    // Only a notice: once it is answered, the login is stored all the same.
    if (!user.mainTerminal) {
        std::string notice = "Set main terminal and login again..!";
        co_await app.dialogs.alertAlert(std::move(notice));
    }
    // A failed store skips the write to disk, and either failure ends in the same branch below.
    Status stored = parsed->store(app.pref);
    if (stored) {
        // The login must be on disk before a terminal is registered for it.
        Status durable = co_await app.pref.persist();
        stored = durable;
    }
    if (!stored) {
        // Going on would register a terminal for an account this terminal does not hold.
        Log::error(QStringLiteral("login"), QStringLiteral("login not saved: %1").arg(QString::fromStdString(stored.error().message)));
        if (self) setBusy(false);
        std::string content = "System error  the login could not be saved", title = "Alert..";
        co_await app.dialogs.showAlert(std::move(content), std::move(title));
        co_return;
    }
    // The login page may already be gone (the pairing payload can arrive late); the terminal page opens anyway.
    Json args = Json::object();
    args["terminal"] = terminal;
    app.nav.replace(routes::kTerminal, std::move(args));
}

std::vector<Flavor> LoginState::choosable() {
    std::vector<Flavor> out;
    for (Flavor f : Config::allFlavors())
        if (f != Flavor::BRAMO) out.push_back(f);
    return out;
}

// For display only: selectedFlavor() looks up the unchanged flavorName() spelling.
std::string LoginState::label(Flavor f) {
    std::string s = Config::flavorName(f);
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

// A stored name that matches no flavour falls back to VORN.
Flavor LoginState::selectedFlavor() const { return Config::flavorByName(app_.pref.get(key::SELECTED_FLAVOR)).value_or(Flavor::VORN); }

void LoginState::chooseFlavor(Flavor f) {
    Config::setAppFlavor(f);
    app_.pref.set(key::SELECTED_FLAVOR, Config::flavorName(f));
    Q_EMIT changed();
}

bool LoginState::backPressed() {
    const int64_t now = app_.clock.nowMs();
    // With a first press at 10000 ms, one at 12000 still closes (2000 is not above 2000); one at
    // 12001 counts as a new first press.
    if (!lastBack_ || now - *lastBack_ > 2000) {
        lastBack_ = now;
        app_.dialogs.toast("Press again to exit the app");
        return false;
    }
    return true;
}

std::string LoginState::demoEmail() const { return app_.pref.get(key::DEMO_LOGIN_EMAIL); }
std::string LoginState::demoPassword() const { return app_.pref.get(key::DEMO_LOGIN_PASSWORD); }

void LoginState::demoTap() {
    // The tap is counted before busy_ is tested, so taps during a running login still register
    // with the counter.
    if (demoTaps_.tap() && !busy_) login(demoEmail(), demoPassword());
}

}  // namespace vorn
