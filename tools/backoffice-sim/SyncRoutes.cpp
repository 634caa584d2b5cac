#include <QDir>
#include <QFile>
#include <memory>

#include "BackofficeSim.h"
#include "core/ParseInteger.h"
#include "data/RecordKinds.h"

namespace vorn::sim {

namespace {

using Reply = BackofficeSim::Reply;
using Request = BackofficeSim::Request;

Reply refused(const std::string& message, int status = 400) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

// The JSON key that names a record of the kind (its replacing unique key, else its id).
std::string recordKeyOf(const std::string& kindName) {
    const store::Kind* k = data::kindNamed(kindName);
    return k ? k->recordKey : "id";
}

// Where a kind's uploads are kept: under its download (so the other terminals get it), else its name.
QString keptUnder(const store::Kind& k) { return QString::fromStdString(k.path.empty() ? k.name : k.path); }

// What the back office holds is uploaded: a terminal that downloads it must not send it back.
Json asKept(Json r) {
    r["is_sync"] = 1;
    return r;
}

// Whether `list` of {"data": [...]} holds only objects that name themselves by `key`; `why` says what not.
bool recordList(const Json& list, const std::string& key, std::string& why) {
    if (!list.is_array()) {
        why = "expected a list of records";
        return false;
    }
    for (const auto& rec : list)
        if (!rec.is_object() || !rec.contains(key) || rec[key].is_null()) {
            why = "every record needs \"" + key + "\"";
            return false;
        }
    return true;
}

Json loadAccount(const QString& dir) {
    QFile f(QDir(dir).filePath(QStringLiteral("session/account.json")));
    if (!f.open(QIODevice::ReadOnly)) return Json::object();
    const QByteArray text = f.readAll();
    Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    return j.is_object() ? j : Json::object();
}

// Each terminal's copy of its settings, with the mark of its last change.
struct Settings {
    std::map<std::string, std::pair<int64_t, Json>> byTerminal;
};

}  // namespace

void installSyncRoutes(BackofficeSim& sim) {
    const QString get = QStringLiteral("GET"), post = QStringLiteral("POST");

    // The aggregate upload: every list is kept under its kind; the tickets and lines are confirmed by the
    // transaction ids they carried.
    sim.on(post, QStringLiteral("/api/up-sync"), [&sim](const Request& r) {
        Json body = r.json();
        if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) return refused("\"data\" must be an object");
        Json& data = body["data"];
        std::vector<std::pair<const store::Kind*, Json*>> lists;
        for (const store::Kind* k : data::recordKinds()) {
            if (!k->upload || k->upload->member.empty()) continue;
            const std::string& member = k->upload->member;
            if (!data.contains(member)) continue;
            std::string why;
            if (!recordList(data[member], k->recordKey, why)) return refused(member + ": " + why);
            lists.emplace_back(k, &data[member]);
        }
        Json reply = Json::object();
        reply["status"] = true;
        reply["message"] = "synced";
        for (auto& [k, list] : lists) {
            if (!k->upload->confirmedBy.empty()) {
                Json ids = Json::array();
                for (const auto& rec : *list)
                    if (rec.contains("trans_id") && !rec["trans_id"].is_null()) ids.push_back(rec["trans_id"]);
                reply[k->upload->confirmedBy] = std::move(ids);
            }
            Json kept = Json::array();
            for (auto& rec : *list) kept.push_back(asKept(std::move(rec)));
            // A terminal's newer copy replaces the kept one; an older copy that arrives late (from a terminal
            // that was offline) leaves it alone.
            sim.upsert(keptUnder(*k), std::move(kept), k->recordKey, "update_at");
        }
        return Reply::json(reply);
    });

    // The sales-side records changed after the mark, in one reply.
    sim.on(get, QStringLiteral("/api/down-sync"), [&sim](const Request& r) {
        const int64_t mark = BackofficeSim::markOf(r.query.queryItemValue(QStringLiteral("timestamp"), QUrl::FullyDecoded));
        Json data = Json::object();
        data["payment_record"] = sim.recordsAfter(QStringLiteral("paymentrecord"), mark);
        data["ticket"] = sim.recordsAfter(QStringLiteral("ticket"), mark);
        data["orders"] = sim.recordsAfter(QStringLiteral("orders"), mark);
        data["ordermodifier"] = sim.recordsAfter(QStringLiteral("ordermodifier"), mark);
        data["attendance"] = sim.recordsAfter(QStringLiteral("attendance"), mark);
        data["printer"] = sim.recordsAfter(QStringLiteral("printer"), mark);
        data["customer"] = sim.recordsAfter(QStringLiteral("customers"), mark);
        data["open_drawer"] = sim.recordsAfter(QStringLiteral("DrawerObject"), mark);
        Json j = Json::object();
        j["status"] = true;
        j["data"] = std::move(data);
        j["lastUpdatedTime"] = std::to_string(sim.stamp());
        return Reply::json(j);
    });

    // Uploads of one kind's list {"data": [...]}, kept under the kind's download.
    auto keepList = [&sim](QString kind, std::string recordKind) {
        return [&sim, kind, recordKind](const Request& r) {
            Json body = r.json();
            if (!body.is_object() || !body.contains("data")) return refused("\"data\" must be a list");
            const std::string key = recordKeyOf(recordKind);
            std::string why;
            if (!recordList(body["data"], key, why)) return refused(why);
            Json kept = Json::array();
            for (auto& rec : body["data"]) kept.push_back(asKept(std::move(rec)));
            sim.upsert(kind, std::move(kept), key);
            return Reply::json(Json{{"status", true}, {"message", "synced"}});
        };
    };
    for (const store::Kind* k : data::recordKinds())
        if (k->upload && !k->upload->path.empty())
            sim.on(post, QStringLiteral("/api/") + QString::fromStdString(k->upload->path), keepList(keptUnder(*k), k->name));

    // Every unpaid and pay-later ticket, once per installation.
    sim.on(get, QStringLiteral("/api/ticket_unpaid_later"), [&sim](const Request&) {
        Json data = Json::array();
        for (const auto& t : sim.records(QStringLiteral("ticket"))) {
            const Json status = t.value("ticket_status", Json());
            if (status == "UNPAID" || status == "LATER") data.push_back(t);
        }
        Json j = Json::object();
        j["status"] = true;
        j["data"] = std::move(data);
        j["lastUpdatedTime"] = std::to_string(sim.stamp());
        return Reply::json(j);
    });

    // Each terminal's settings: the upload replaces the terminal's copy; the download answers it when it
    // changed after the mark (an empty object otherwise).
    auto settings = std::make_shared<Settings>();
    sim.on(post, QStringLiteral("/api/pref"), [&sim, settings](const Request& r) {
        const Json body = r.json();
        if (!body.is_object() || !body.value("prefdata", Json()).is_object()) return refused("\"prefdata\" must be an object");
        const Json terminal = body.value("terminal_id", Json());
        if (!terminal.is_string() && !terminal.is_number_integer()) return refused("\"terminal_id\" is required");
        const std::string id = terminal.is_string() ? terminal.get<std::string>() : terminal.dump();
        settings->byTerminal[id] = {sim.touch(), body["prefdata"]};
        return Reply::json(Json{{"status", true}, {"message", "saved"}});
    });
    sim.on(get, QStringLiteral("/api/pref"), [&sim, settings](const Request& r) {
        const int64_t mark = BackofficeSim::markOf(r.query.queryItemValue(QStringLiteral("timestamp"), QUrl::FullyDecoded));
        const std::string id = r.query.queryItemValue(QStringLiteral("terminalId"), QUrl::FullyDecoded).toStdString();
        Json prefdata = Json::object();
        auto it = settings->byTerminal.find(id);
        if (it != settings->byTerminal.end() && it->second.first > mark) prefdata = it->second.second;
        Json j = Json::object();
        j["status"] = true;
        j["data"] = Json{{"prefdata", prefdata}};
        j["lastUpdatedTime"] = std::to_string(sim.stamp());
        return Reply::json(j);
    });

    // The account's bearer token for its user id.
    const Json account = loadAccount(sim.fixturesDir());
    sim.on(get, QStringLiteral("/api/store_token"), [account](const Request& r) {
        const auto user = parseInteger(r.query.queryItemValue(QStringLiteral("user_id")).toStdString());
        const Json id = account.value("user", Json::object()).value("id", Json());
        if (!user || !id.is_number_integer() || id.get<int64_t>() != *user || !account.value("token", Json()).is_string())
            return refused("Unknown account", 404);
        return Reply::json(Json{{"status", true}, {"data", account["token"]}});
    });

    // Clears a terminal's push-messaging token.
    sim.on(post, QStringLiteral("/api/token_update"), [](const Request& r) {
        const Json body = r.json();
        if (!body.is_object() || !body.value("terminal_id", Json()).is_number_integer() || !body.value("fcm_token", Json()).is_string())
            return refused("\"terminal_id\" (a number) and \"fcm_token\" are required", 422);
        return Reply::json(Json{{"status", true}, {"message", "updated"}});
    });
}

}  // namespace vorn::sim
