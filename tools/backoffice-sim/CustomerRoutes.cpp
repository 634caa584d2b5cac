// The customer account's calls: one customer's aggregate (record, tickets, payment records) and the
// reload of one ticket's lines.
#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

using Request = BackofficeSim::Request;
using Reply = BackofficeSim::Reply;

Reply refused(const std::string& message, int status = 400) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

// Keeps the order of the records and answers an empty array when nothing matches. Values are
// compared as JSON, so a record holding the number 7 does not match the string "7"; both routes
// below pass strings.
Json where(const Json& records, const char* key, const Json& value) {
    Json out = Json::array();
    for (const auto& r : records)
        if (r.is_object() && r.contains(key) && r[key] == value) out.push_back(r);
    return out;
}

}  // namespace

void installCustomerRoutes(BackofficeSim& sim) {
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/get_customer_aggargate"), [&sim](const Request& r) {
        const Json b = r.json();
        if (!b.is_object() || !b.value("cus_id", Json()).is_string()) return refused("cus_id is required");
        const Json id = b["cus_id"];
        const Json customers = where(sim.records(QStringLiteral("customers")), "customer_id", id);
        // An unknown customer gets a status of false in the body without an explicit error code,
        // unlike the ticket reload below, which passes 404.
        if (customers.empty()) return Reply::json(Json{{"status", false}, {"message", "customer not found"}});
        Json out = Json::object();
        out["status"] = true;
        out["all_transaction"] = where(sim.records(QStringLiteral("paymentrecord")), "customer_id", id);
        out["alltickets"] = where(sim.records(QStringLiteral("ticket")), "customer_id", id);
        // When several records share the customer_id, the last one kept is answered. The check for
        // an empty list above is what makes back() valid here.
        out["data"] = customers.back();
        return Reply::json(out);
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/ticketsreload"), [&sim](const Request& r) {
        const std::string id = r.query.queryItemValue(QStringLiteral("ticket_id"), QUrl::FullyDecoded).toStdString();
        if (id.empty()) return refused("ticket_id is required");
        // The ticket itself is looked up first, so a ticket that has no lines yet answers an empty
        // "orders" list, and only an unknown ticket is refused with 404.
        if (where(sim.records(QStringLiteral("ticket")), "ticket_id", id).empty()) return refused("ticket " + id + " not found", 404);
        return Reply::json(Json{{"status", true}, {"orders", where(sim.records(QStringLiteral("orders")), "ticket_id", id)}});
    });
}

}  // namespace vorn::sim
