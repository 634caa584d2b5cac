/*
 * Loads the demo tickets, order lines, bookings and tables from one fixture file and turns their
 * relative minutes into times around `nowMs`. The records are then upserted into the simulator's
 * kinds, where the ordinary routes find them. Nothing is stored until the whole file has been
 * parsed and dated.
 */
#include "DemoOpenTickets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "BackofficeSim.h"
#include "core/Log.h"

namespace vorn::sim {

namespace {
constexpr int64_t kMinute = 60000;

// Replaces a record's offset member ("minutes_ago") by the times it stands for; a line's batch is the send
// time of its round in microseconds, as a terminal stamps it.
Json dated(Json r, bool ticket, int64_t nowMs) {
    // With minutes_ago 5 the time is nowMs - 300000; a record without the member is dated nowMs
    // itself.
    const int64_t at = nowMs - r.value("minutes_ago", int64_t{0}) * kMinute;
    r.erase("minutes_ago");
    r["update_at"] = at;
    // Milliseconds times 1000 gives microseconds, kept as text: 1700000000000 becomes
    // "1700000000000000". Lines with the same minutes_ago therefore share one batch.
    if (ticket) r["create_at"] = at;
    else r["batch"] = std::to_string(at * 1000);
    return r;
}
}  // namespace

int addDemoOpenTickets(BackofficeSim& sim, int64_t nowMs, const QString& fixturesDir) {
    QFile f(QDir(fixturesDir).filePath(QStringLiteral("demo/open-tickets.json")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = f.readAll();
    // Parsing is told not to throw; malformed text gives a discarded value, which fails the object
    // check below and is logged. A missing file, by contrast, returns 0 silently.
    Json demo = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!demo.is_object()) {
        Log::error(QStringLiteral("sim"), QStringLiteral("demo/open-tickets.json is not a JSON object"));
        return 0;
    }
    Json tickets = Json::array(), orders = Json::array(), bookings = Json::array();
    for (const auto& t : demo.value("tickets", Json::array())) tickets.push_back(dated(t, true, nowMs));
    for (const auto& o : demo.value("orders", Json::array())) orders.push_back(dated(o, false, nowMs));
    for (Json b : demo.value("bookings", Json::array())) {
        const int64_t from = nowMs + b.value("minutes_ahead", int64_t{0}) * kMinute;
        b.erase("minutes_ahead");
        b["reservation_from"] = from;
        b["reservation_upto"] = from + 2 * 60 * kMinute;
        // The date and time texts are in the machine's local time zone, while reservation_from and
        // reservation_upto stay epoch milliseconds.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(from);
        b["reservation_date"] = local.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        b["reservation_time"] = local.time().toString(QStringLiteral("HH:mm")).toStdString();
        bookings.push_back(std::move(b));
    }
    sim.upsert(QStringLiteral("ticket"), tickets, "ticket_id");
    sim.upsert(QStringLiteral("orders"), orders, "order_id");
    sim.upsert(QStringLiteral("downsync_table_booking"), bookings, "id");
    sim.upsert(QStringLiteral("table"), demo.value("tables", Json::array()), "id");
    return static_cast<int>(tickets.size());
}

}  // namespace vorn::sim
