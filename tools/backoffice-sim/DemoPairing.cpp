#include "DemoPairing.h"

#include <QFile>

#include "BackofficeSim.h"
#include "record/JsonParse.h"

namespace vorn::sim {

Json demoAccount(const QString& fixtures) {
    QFile f(fixtures + QStringLiteral("/session/account.json"));
    if (!f.open(QIODevice::ReadOnly)) return Json::object();
    const QByteArray text = f.readAll();
    Json j = rec::parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    return j.is_object() ? j : Json::object();
}

namespace {

bool isCode(const Json& c) {
    if (!c.is_string()) return false;
    const std::string& s = c.get_ref<const std::string&>();
    if (s.empty() || s.size() > 8) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

}  // namespace

DemoPairing::DemoPairing(BackofficeSim& sim, const QUrl& eventServer) : socket_(std::make_unique<events::SocketIoClient>(eventServer)) {
    const Json acc = demoAccount(sim.fixturesDir());
    events::SocketIoClient* socket = socket_.get();
    sim.on(QStringLiteral("POST"), QStringLiteral("/demo/pair"), [socket, acc](const BackofficeSim::Request& r) {
        const Json body = r.json();
        const Json code = body.is_object() ? body.value("code", Json()) : Json();
        if (!isCode(code))
            return BackofficeSim::Reply::json({{"status", false}, {"message", "send {\"code\": \"<the code on the screen>\"}"}}, 422);
        Json reply = {{"status", true}, {"user", acc.value("user", Json::object())}, {"token", acc.value("token", "")}};
        if (!socket->emitEvent(code.get<std::string>(), reply))
            return BackofficeSim::Reply::json({{"status", false}, {"message", "the event server is not connected"}}, 503);
        return BackofficeSim::Reply::json({{"status", true}, {"message", "login sent under code " + code.get<std::string>()}});
    });
}

}  // namespace vorn::sim
