#include <algorithm>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "BackofficeSim.h"
#include "DemoOnlineOrders.h"

namespace vorn::sim {

namespace {

Json loadShellFixture(const char* name, Json fallback) {
    QFile f(QDir(QStringLiteral(VORN_SIM_FIXTURES "/shell")).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) return fallback;
    const QByteArray text = f.readAll();
    Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    return j.is_discarded() ? fallback : j;
}

// A slide of the customer display's demo: a coloured picture of stripes, as PNG (no text: the simulator has
// no fonts without a window system).
QByteArray demoSlide(int n) {
    static const QColor colours[] = {QColor(0x1e, 0x5a, 0x8c), QColor(0x8c, 0x3b, 0x1e), QColor(0x2e, 0x7d, 0x32)};
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(colours[n % 3]);
    QPainter p(&image);
    for (int i = 0; i < 6; ++i) p.fillRect(120 + i * 180, 160 + (i % 2) * 120, 120, 280, colours[(n + 1) % 3].lighter(130 + i * 10));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

// The status ping, the account's terminals, the node service's permission and configuration paths and
// the kiosk buffer time. Tests replace a reply with sim.on(...) for the same method and path.
void installShellRoutes(BackofficeSim& sim) {
    using Reply = BackofficeSim::Reply;
    using Request = BackofficeSim::Request;

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/ping_me"), [](const Request&) {
        return Reply::json(Json{{"status", true}, {"message", "pong"}});
    });

    const Json terminals = loadShellFixture("terminals.json", Json::array());
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/getallterminal"), [terminals](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", terminals}});
    });

    const Json permissions = loadShellFixture("permissions.json", Json::object());
    sim.on(QStringLiteral("GET"), QStringLiteral("/node/permissionRoute/get"), [permissions, &sim](const Request& r) {
        if (r.query.queryItemValue(QStringLiteral("res_id")).isEmpty())
            return Reply::json(Json{{"status", false}, {"message", "res_id is required"}}, 422);
        // The demo's kiosk runs on whichever terminal registers for it, not only on the fixture's ones.
        Json data = permissions;
        if (data.value("ENABLE_KIOSKTERMINALS", Json()).is_array())
            for (const Json& t : sim.records(QString::fromLatin1(kRegisteredTerminals)))
                if (t.value("id", Json()).is_number_integer() &&
                    std::find(data["ENABLE_KIOSKTERMINALS"].begin(), data["ENABLE_KIOSKTERMINALS"].end(), t["id"]) ==
                        data["ENABLE_KIOSKTERMINALS"].end())
                    data["ENABLE_KIOSKTERMINALS"].push_back(t["id"]);
        return Reply::json(Json{{"status", true}, {"data", data}});
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/node/permissionRoute/message_acknowledge"), [](const Request&) {
        return Reply::json(Json{{"status", true}});
    });

    const Json configuration = loadShellFixture("configuration.json", Json::object());
    sim.on(QStringLiteral("GET"), QStringLiteral("/node/superAdmin/get_kiosk_theme"), [configuration](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", configuration}});
    });

    // The update manifest of the demo: build 1 is the newest, so "update" answers that there is none.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_pos_update"), [](const Request&) {
        Json windows{{"versionName", "0.1.0"}, {"versionCode", 1}, {"minSupport", 1},     {"downloadUrl", "http://127.0.0.1/none"},
                     {"changeLog", ""},        {"sourceUrl", ""},  {"sha256checksum", ""}};
        return Reply::json(Json{{"windows", windows}});
    });

    // The customer display's slideshow is served here; its list is the display pictures' route.
    for (int n = 1; n <= 3; ++n) {
        sim.on(QStringLiteral("GET"), QStringLiteral("/demo/display/slide%1.png").arg(n), [n](const Request&) {
            return Reply{200, demoSlide(n - 1), "image/png", 0};
        });
    }

    // The back office's own site, as the terminal's web view opens it: one small page, no login.
    sim.on(QStringLiteral("GET"), QStringLiteral("/"), [](const Request&) {
        static const QByteArray page =
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Back office</title>"
            "<style>body{font-family:sans-serif;margin:40px;background:#f4f6f8;color:#222}"
            "h1{font-size:32px}p{font-size:20px}</style></head><body>"
            "<h1>Back office (demo)</h1>"
            "<p>This page stands in for the venue's back-office web site: products, staff, printers and reports "
            "are managed there and reach the terminals with the next download.</p></body></html>";
        return Reply{200, page, "text/html; charset=utf-8", 0};
    });

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/kiosk_buffer_time"), [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{"kiosk_buffer_time", 15}}}});
    });
}

}  // namespace vorn::sim
