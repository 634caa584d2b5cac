/*
 * Connects to the event server as the back office and issues the tokens that login pages and
 * customer displays use there. A login page first asks for a token for the code it shows, which
 * records the code and the time in codes_. The pairing route then looks that code up, checks its
 * age and emits the login reply under the code as event name. Displays get a token by their id
 * alone, with no record kept here.
 */
#include "DemoPairing.h"

#include <QFile>

#include "BackofficeSim.h"
#include "record/JsonParse.h"

namespace vorn::sim {

// A missing file or content that is not an object gives an empty object, so callers can use
// value() with a default without checking first.
Json demoAccount(const QString& fixtures) {
    QFile f(fixtures + QStringLiteral("/session/account.json"));
    if (!f.open(QIODevice::ReadOnly)) return Json::object();
    const QByteArray text = f.readAll();
    Json j = rec::parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    return j.is_object() ? j : Json::object();
}

namespace {

// Accepts a text of 1 to 8 digits. The number 1234 is refused, because only a text keeps leading
// zeros: "0042" and "42" are different codes and different event names.
bool isCode(const Json& c) {
    if (!c.is_string()) return false;
    const std::string& s = c.get_ref<const std::string&>();
    if (s.empty() || s.size() > 8) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// A display id as the display makes it: 1 to 64 letters and digits.
bool isDisplayId(const Json& d) {
    if (!d.is_string()) return false;
    const std::string& s = d.get_ref<const std::string&>();
    if (s.empty() || s.size() > 64) return false;
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
    return true;
}

// Without a token no auth callback is set. The callback holds its own copy of the token, since it
// can run after this function has returned.
events::SocketIoClient::Options withToken(const std::string& token) {
    events::SocketIoClient::Options o;
    if (!token.empty()) o.auth = [token] { return Json{{"token", token}}; };
    return o;
}

using Reply = BackofficeSim::Reply;

}  // namespace

// The handlers capture `this`, so the object must stay at its address for as long as the simulator
// serves these routes.
DemoPairing::DemoPairing(BackofficeSim& sim, const QUrl& eventServer, EventTokens tokens) : tokens_(std::move(tokens)) {
    const Json acc = demoAccount(sim.fixturesDir());
    std::string own;
    if (tokens_.enabled()) {
        own = EventTokens::fresh();
        // The connection's own token is issued before the client is created, so it is already
        // known when the client presents it.
        tokens_.issue(own, "service");
        const Json access = acc.value("token", Json());
        if (access.is_string() && !access.get<std::string>().empty()) tokens_.issue(access.get<std::string>(), "terminal");
    }
    socket_ = std::make_unique<events::SocketIoClient>(eventServer, withToken(own));
    events::SocketIoClient* socket = socket_.get();
    sim.on(QStringLiteral("POST"), QStringLiteral("/demo/pair"), [this, socket, acc](const BackofficeSim::Request& r) {
        const Json body = r.json();
        const Json code = body.is_object() ? body.value("code", Json()) : Json();
        if (!isCode(code)) return Reply::json({{"status", false}, {"message", "send {\"code\": \"<the code on the screen>\"}"}}, 422);
        // Only the code a login page shows now: a mistyped or an old one must not log some page in later.
        const auto shown = codes_.find(code.get<std::string>());
        if (shown == codes_.end())
            return Reply::json({{"status", false}, {"message", "no login page shows that code; type the four digits on the screen"}}, 404);
        // Exactly 30 seconds still passes. Entries are dropped only after a minute, so in between
        // the code is still found and gets 410, not 404.
        if (now() - shown->second > kCodeShown)
            return Reply::json({{"status", false}, {"message", "that code has expired; type the one the screen shows now"}}, 410);
        Json reply = {{"status", true}, {"user", acc.value("user", Json::object())}, {"token", acc.value("token", "")}};
        if (!socket->emitEvent(code.get<std::string>(), reply))
            return Reply::json({{"status", false}, {"message", "the event server is not connected"}}, 503);
        return Reply::json({{"status", true}, {"message", "login sent under code " + code.get<std::string>()}});
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/pairing_token"), [this](const BackofficeSim::Request& r) {
        const Json body = r.json();
        const Json code = body.is_object() ? body.value("code", Json()) : Json();
        if (!isCode(code)) return Reply::json({{"status", false}, {"message", "send {\"code\": \"<four digits>\"}"}}, 422);
        const auto at = now();
        // Codes older than a minute are dropped before the new one is entered. A code drawn at
        // second 0 is still refused with 409 at second 45, and can be handed out again at second
        // 61. This is the only place that removes entries.
        for (auto it = codes_.begin(); it != codes_.end();)
            it = at - it->second > std::chrono::minutes(1) ? codes_.erase(it) : std::next(it);
        // One listener per code: a second page (or anyone else) asking for a code on show is refused.
        if (!codes_.emplace(code.get<std::string>(), at).second)
            return Reply::json({{"status", false}, {"message", "that code is in use; draw another"}}, 409);
        const std::string token = EventTokens::fresh();
        tokens_.issue(token, "pairing", code.get<std::string>());
        return Reply::json({{"status", true}, {"token", token}});
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/demo/display"), [this](const BackofficeSim::Request& r) {
        const Json body = r.json();
        const Json display = body.is_object() ? body.value("display", Json()) : Json();
        if (!isDisplayId(display)) return Reply::json({{"status", false}, {"message", "send {\"display\": \"<the display's id>\"}"}}, 422);
        // Each request issues a fresh token, also for a display id that was given one before.
        const std::string token = EventTokens::fresh();
        tokens_.issue(token, "display", display.get<std::string>());
        return Reply::json({{"status", true}, {"token", token}});
    });
}

}  // namespace vorn::sim
