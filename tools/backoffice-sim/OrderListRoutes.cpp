// The back office's calls of the orders screens: one ticket with its records, the online orders by
// status and dates, an online order marked ready and a delivery platform's new ready time.
#include <QDateTime>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

using Request = BackofficeSim::Request;
using Reply = BackofficeSim::Reply;

Reply refused(const std::string& message, int status = 400) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

// Copies the records whose member equals the value, in their stored order. The comparison includes
// the type: a ticket_id stored as the number 7 does not match the text "7". Entries that are no
// objects or lack the key are passed over, and no match gives an empty list.
Json where(const Json& records, const char* key, const Json& value) {
    Json out = Json::array();
    for (const auto& r : records)
        if (r.is_object() && r.contains(key) && r[key] == value) out.push_back(r);
    return out;
}

// The lists read are the date range's start and end, on the 24-hour clock.
bool isWireDate(const QString& text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid(); }

}  // namespace

void installOrderListRoutes(BackofficeSim& sim) {
    // The answer is joined by id from five record lists: the ticket, its orders and its payments
    // by ticket_id, the modifiers through the orders, and the customer through the ticket.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/ticket_one"), [&sim](const Request& r) {
        const std::string id = r.query.queryItemValue(QStringLiteral("ticket_id"), QUrl::FullyDecoded).toStdString();
        if (id.empty()) return refused("ticket_id is required");
        const Json tickets = where(sim.records(QStringLiteral("ticket")), "ticket_id", id);
        // Must come before tickets[0] is read below, since an empty list has no first element.
        if (tickets.empty()) return refused("ticket " + id + " not found", 404);
        const Json orders = where(sim.records(QStringLiteral("orders")), "ticket_id", id);
        // Modifiers are found by order_id, so they are gathered order by order and follow the
        // sequence of the ticket's orders.
        Json modifiers = Json::array();
        for (const auto& o : orders)
            for (const auto& m : where(sim.records(QStringLiteral("ordermodifier")), "order_id", o.value("order_id", Json())))
                modifiers.push_back(m);
        Json customers = Json::array();
        // Only a text customer_id is looked up; a ticket whose customer_id is null or missing gets
        // an empty customer list.
        if (const Json& c = tickets[0].value("customer_id", Json()); c.is_string())
            customers = where(sim.records(QStringLiteral("customers")), "customer_id", c);
        Json data = Json::object();
        data["payment_record"] = where(sim.records(QStringLiteral("paymentrecord")), "ticket_id", id);
        data["ticket"] = tickets;
        data["orders"] = orders;
        data["ordermodifier"] = modifiers;
        // This list holds nothing here, but the member is still sent, so the reply has the same
        // keys for each ticket.
        data["attendance"] = Json::array();
        data["printer"] = Json::array();
        data["customer"] = customers;
        data["open_drawer"] = Json::array();
        return Reply::json(Json{{"status", true}, {"data", data}});
    });

    // Online orders are kept under "online_orders", each with its "order_status".
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_online_list"), [&sim](const Request& r) {
        const QString status = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        // QUrlQuery does not turn a plus sign into a space, so the space between date and time has
        // to arrive as %20.
        const QString from = r.query.queryItemValue(QStringLiteral("from_date"), QUrl::FullyDecoded);
        const QString to = r.query.queryItemValue(QStringLiteral("to_date"), QUrl::FullyDecoded);
        if (status.isEmpty()) return refused("status is required");
        // For example, 2026-11-03 08:00:00.000 passes; the same time without its milliseconds is
        // refused, as is an empty date.
        if (!isWireDate(from) || !isWireDate(to)) return refused("from_date and to_date must read yyyy-MM-dd HH:mm:ss.zzz");
        return Reply::json(
            Json{{"status", true}, {"data", where(sim.records(QStringLiteral("online_orders")), "order_status", status.toStdString())}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/outfor"), [&sim](const Request& r) {
        const Json b = r.json();
        // The type test comes before get, which would throw on a value that is no string.
        if (!b.is_object() || !b.value("order_id", Json()).is_string() || b["order_id"].get<std::string>().empty())
            return refused("order_id is required");
        sim.touch();
        return Reply::json(Json{{"status", true}, {"message", "order is out for delivery"}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/uber_order_ready_time"), [](const Request& r) {
        const Json b = r.json();
        if (!b.is_object() || !b.value("order_id", Json()).is_string() || !b.value("ready_time", Json()).is_string())
            return refused("order_id and ready_time are required");
        const QDateTime at = QDateTime::fromString(QString::fromStdString(b["ready_time"].get<std::string>()), Qt::ISODateWithMs);
        // The time must be marked as UTC, as with a closing Z; without a zone it is read as local
        // time and refused.
        if (!at.isValid() || at.timeSpec() != Qt::UTC) return refused("ready_time must be an ISO-8601 time in UTC");
        return Reply::json(Json{{"status", true}, {"message", "ready time updated"}});
    });
}

}  // namespace vorn::sim
