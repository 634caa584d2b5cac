/*
 * Answers the calls a terminal makes to sign in and register itself, from one in-memory session.
 * The account and the terminal list are read from the fixtures once, at installation, and the
 * handlers share them through one shared pointer. Login hands out the account's token; the token
 * check, registration and user data calls then expect it back in a bearer header. A registration
 * binds a device to a terminal by name, adding the terminal if needed, so later list replies here
 * show it. Nothing is written back to the fixtures.
 */
#include <QDir>
#include <QFile>
#include <cctype>
#include <memory>
#include <set>

#include "BackofficeSim.h"
#include "DemoOnlineOrders.h"
#include "core/Log.h"

namespace vorn::sim {

namespace {

// The demo account and its terminals; registrations change the terminals for as long as the simulator runs.
struct Session {
    Json account;
    Json terminals = Json::array();
    // Floor for the ids of new terminals; installation raises it above the highest fixture id, so
    // 250 in the fixture makes the next one 251, while ids up to 99 leave it at 100.
    int64_t nextTerminalId = 100;
};

// A file that can't be opened gives an empty object and broken JSON gives null, without throwing;
// the caller checks for the type it needs and falls back to an empty value.
Json loadJson(const QString& dir, const QString& name) {
    QFile f(QDir(dir).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return Json::object();
    QByteArray text = f.readAll();
    Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (j.is_discarded()) {
        Log::error(QStringLiteral("sim"), name + QStringLiteral(" is not JSON"));
        return Json();
    }
    return j;
}

// The empty-token test matters when the account has no token: the expected header would then be
// just "Bearer ", and a request carrying that would match.
bool authorised(const Session& s, const BackofficeSim::Request& r) {
    return r.header("Authorization") == QByteArray("Bearer ") + QByteArray::fromStdString(s.account.value("token", "")) &&
           !s.account.value("token", "").empty();
}

BackofficeSim::Reply refused(const std::string& message, int status) {
    return BackofficeSim::Reply::json(Json{{"status", false}, {"message", message}}, status);
}

// A new terminal's order-number prefix: the first letter of its name no other terminal has, else the first
// free letter, so two terminals without the venue link never print the same numbers.
std::string freeShortCode(const Json& terminals, const std::string& name) {
    std::set<std::string> taken;
    for (const auto& t : terminals)
        if (t.value("short_code", Json()).is_string()) taken.insert(t["short_code"].get<std::string>());
    std::string letters;
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c))) letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // With "B" taken, "Bar 2" gives the candidates B, A, R and then the alphabet, so the result is
    // "A"; the space and the digit are dropped.
    letters += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char c : letters)
        if (!taken.count(std::string(1, c))) return std::string(1, c);
    // Reached when all 26 letters are taken: a list of 26 terminals gives "27".
    return std::to_string(terminals.size() + 1);
}

std::string nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

}  // namespace

void installSessionRoutes(BackofficeSim& sim) {
    auto s = std::make_shared<Session>();
    s->account = loadJson(sim.fixturesDir(), QStringLiteral("session/account.json"));
    if (!s->account.is_object()) s->account = Json::object();
    // The account's terminals are the shell fixture's list; registrations bind and add to it.
    s->terminals = loadJson(sim.fixturesDir(), QStringLiteral("shell/terminals.json"));
    if (!s->terminals.is_array()) s->terminals = Json::array();
    for (const auto& t : s->terminals)
        if (t.contains("id") && t["id"].is_number_integer()) s->nextTerminalId = std::max(s->nextTerminalId, t["id"].get<int64_t>() + 1);

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/login"), [s](const BackofficeSim::Request& r) {
        Json body = r.json();
        // Without an account email no login can match. The type tests come first, so a missing
        // member is refused before anything is compared.
        const bool match = body.is_object() && !s->account.value("email", "").empty() && body.value("email", Json()).is_string() &&
                           body.value("password", Json()).is_string() && body["email"] == s->account["email"] &&
                           body["password"] == s->account["password"];
        if (!match) return refused("Invalid credentials", 401);
        Json reply = Json::object();
        reply["status"] = true;
        reply["user"] = s->account["user"];
        reply["token"] = s->account["token"];
        return BackofficeSim::Reply::json(reply);
    });

    // The token check a paired login makes before it stores anything.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/verify_token"), [s](const BackofficeSim::Request& r) {
        if (!authorised(*s, r)) return refused("Unauthenticated", 401);
        return BackofficeSim::Reply::json(Json{{"status", true}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/getallterminal"), [s](const BackofficeSim::Request&) {
        return BackofficeSim::Reply::json(Json{{"status", true}, {"data", s->terminals}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/terminal"), [s, &sim](const BackofficeSim::Request& r) {
        if (!authorised(*s, r)) return refused("Unauthenticated", 401);
        Json body = r.json();
        if (!body.is_object() || !body.value("name", Json()).is_string() || body["name"].get<std::string>().empty())
            return refused("The name field is required.", 422);
        const Json device = body.value("device_id", Json());
        Json* found = nullptr;
        for (auto& t : s->terminals)
            if (t["name"] == body["name"]) found = &t;
        // A terminal bound to another device stays with it, and the refusal goes out as HTTP 200,
        // so the caller has to read "status". The same device may register again, and an unbound
        // terminal accepts any.
        if (found && !(*found)["device_id"].is_null() && (*found)["device_id"] != device)
            return refused("This terminal is already in use on another device.", 200);
        if (!found) {
            Json t = Json::object();
            t["id"] = s->nextTerminalId++;
            t["user_id"] = s->account["user"].value("id", 0);
            t["name"] = body["name"];
            t["short_code"] = freeShortCode(s->terminals, body["name"].get<std::string>());
            t["fcm_id"] = nullptr;
            t["device_id"] = nullptr;
            t["created_at"] = nowText();
            t["updated_at"] = nowText();
            s->terminals.push_back(t);
            // The pointer is taken only after the push, because growing the array can move its
            // elements.
            found = &s->terminals.back();
        }
        (*found)["device_id"] = device;
        (*found)["updated_at"] = nowText();
        // The same short record serves as the reply and as the registered-terminal entry, which
        // the permission route reads to add this id to its kiosk terminals.
        Json data = Json::object();
        data["name"] = (*found)["name"];
        data["user_id"] = (*found)["user_id"];
        data["updated_at"] = (*found)["updated_at"];
        data["created_at"] = (*found)["created_at"];
        data["id"] = (*found)["id"];
        if (found->contains("short_code")) data["short_code"] = (*found)["short_code"];
        // The demo's pushed online orders go to the terminals registered here.
        sim.upsert(QString::fromLatin1(kRegisteredTerminals), Json::array({data}), "id");
        return BackofficeSim::Reply::json(Json{{"status", true}, {"data", data}});
    });

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/user_data"), [s](const BackofficeSim::Request& r) {
        if (!authorised(*s, r)) return refused("Unauthenticated", 401);
        Json user = Json::object();
        user["id"] = s->account["user"].value("id", 0);
        user["master_id"] = nullptr;
        return BackofficeSim::Reply::json(Json{{"status", true}, {"user", user}});
    });
}

}  // namespace vorn::sim
