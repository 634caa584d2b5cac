// The online shop's calls: the pending count, the accept and reject report, ready, the delivery platform's
// reject, the orders waiting for their payment with retry and force push, one pushed order by id and the
// venue's order-taking settings and its ordering link. Orders are kept under "online_orders" (each with "order_id",
// "order_status", "payment_status" and "orderData"); the orders still waiting for payment under
// "online_orders_processing"; the settings under "online_meta" (one record).
#include <QDateTime>
#include <optional>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

using Request = BackofficeSim::Request;
using Reply = BackofficeSim::Reply;

Reply refused(const std::string& message, int status = 400) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

// Gives empty text alike for a body that is no object, a missing key and a value that is no
// string, so callers need a single empty() check.
std::string textMember(const Json& b, const char* key) {
    if (!b.is_object()) return {};
    auto it = b.find(key);
    return it != b.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string queryText(const Request& r, const char* key) {
    return r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).toStdString();
}

// Returns a copy of the first match, so a change to it reaches the store only through upsert. An
// order without order_id compares as null and matches no id.
std::optional<Json> orderById(const BackofficeSim& sim, const std::string& id) {
    for (const auto& o : sim.records(QStringLiteral("online_orders")))
        if (o.is_object() && o.value("order_id", Json()) == id) return o;
    return std::nullopt;
}

bool isUtcIso(const std::string& text) {
    const QDateTime at = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    // Only a time marked as UTC passes: 2026-11-03T08:00:00.000Z does, while the same text without
    // the Z is read as local time and refused.
    return at.isValid() && at.timeSpec() == Qt::UTC;
}

// Used until settings are saved, and also the base on which the first partial update is laid.
Json defaultMeta() {
    return Json{{"pickup", 1},
                {"delivery", 1},
                {"pickup_buffer_time", 10},
                {"delivery_buffer_time", 25},
                {"online_order_active", 1},
                {"kiosk_buffer_time", 5},
                {"id", 1}};
}

}  // namespace

// The handlers that read or write records hold sim by reference, so it must outlive them. Records
// are fetched afresh at each request, so one handler's change shows in the next answer of another.
void installOnlineShopRoutes(BackofficeSim& sim) {
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_pending_order_count"), [&sim](const Request& r) {
        if (queryText(r, "type").empty()) return refused("type is required");
        int64_t n = 0;
        for (const auto& o : sim.records(QStringLiteral("online_orders")))
            if (o.is_object() && o.value("order_status", Json()) == "PENDING") ++n;
        return Reply::json(Json{{"count", n}});
    });

    // The order takes the status reported; a report of an order the shop does not hold is refused.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/update_online_status"), [&sim](const Request& r) {
        const Json b = r.json();
        const std::string id = textMember(b, "order_id"), status = textMember(b, "status");
        // An empty id also covers a body that is no object, so the member lookups below run on an
        // object only.
        if (id.empty() || (status != "ACCEPTED" && status != "REJECTED"))
            return refused("order_id and status ACCEPTED or REJECTED are required");
        // The contains test comes first because indexing a const object by a key it does not have
        // is undefined in this JSON library.
        if (!b.contains("response_text") || !b["response_text"].is_string() || !b.contains("short_id") || !b["short_id"].is_string())
            return refused("response_text and short_id are required");
        if (!isUtcIso(textMember(b, "datetime"))) return refused("datetime must be an ISO-8601 time in UTC");
        std::optional<Json> order = orderById(sim, id);
        if (!order) return refused("online order " + id + " not found", 404);
        (*order)["order_status"] = status;
        (*order)["short_id"] = b["short_id"];
        // Writes the changed copy back under its order_id; an order that leaves PENDING this way
        // no longer adds to the pending count.
        sim.upsert(QStringLiteral("online_orders"), Json::array({*order}), "order_id");
        return Reply::json(Json{{"status", true}, {"message", "order status updated"}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/mark_as_ready"), [&sim](const Request& r) {
        const std::string id = textMember(r.json(), "order_id");
        if (id.empty()) return refused("order_id is required");
        // Only checks that the order is held; no record changes.
        if (!orderById(sim, id)) return refused("online order " + id + " not found", 404);
        return Reply::json(Json{{"status", true}, {"message", "customer told the order is ready"}});
    });

    sim.on(QStringLiteral("POST"), QStringLiteral("/node/uber/rejectOrder"), [](const Request& r) {
        const Json b = r.json();
        // The order id comes in the query and the reason in the body. The order is not looked up
        // and nothing is stored.
        if (queryText(r, "orderId").empty()) return refused("orderId is required");
        if (textMember(b, "reason").empty()) return refused("reason is required");
        return Reply::json(Json{{"status", true}});
    });

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_all_processing_online_orders_for_pos"), [&sim](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", sim.records(QStringLiteral("online_orders_processing"))}});
    });

    // Both answer for an order waiting for its payment; the forced push moves it to the pending orders.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/retry_online_order_payment_status_check"), [&sim](const Request& r) {
        const std::string id = queryText(r, "order_id");
        // This route only reports: an order without payment_status is answered as PROCESSING, and
        // the record stays as it is.
        for (const auto& o : sim.records(QStringLiteral("online_orders_processing")))
            if (o.value("order_id", Json()) == id)
                return Reply::json(Json{{"status", true}, {"payment_status", o.value("payment_status", Json("PROCESSING"))}});
        return refused("no order " + id + " waits for its payment", 404);
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/force_push_order"), [&sim](const Request& r) {
        const std::string id = queryText(r, "id");
        // A query of id=7 passes, while id=7&type=x is refused because it has two items.
        if (id.empty() || r.query.queryItems().size() != 1) return refused("id, and only id, is required");
        for (const auto& o : sim.records(QStringLiteral("online_orders_processing")))
            if (o.value("order_id", Json()) == id) {
                Json pushed = o;
                // PENDING is what get_pending_order_count looks for, so the pushed order shows in
                // the next count.
                pushed["order_status"] = "PENDING";
                sim.upsert(QStringLiteral("online_orders"), Json::array({pushed}), "order_id");
                return Reply::json(Json{{"status", true}, {"message", "order pushed"}});
            }
        return refused("no order " + id + " waits for its payment", 404);
    });

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/stripe_order_status_check"), [&sim](const Request& r) {
        const std::string id = queryText(r, "order_id");
        std::optional<Json> order = orderById(sim, id);
        if (!order) return refused("online order " + id + " not found", 404);
        // An order without payment_status counts as UNPAID here, whereas the retry route above
        // answers PROCESSING for one still waiting.
        return Reply::json(Json{{"status", true}, {"payment_status", order->value("payment_status", Json("UNPAID"))}});
    });

    // The order's data goes as JSON text inside the reply, as the shop stores it.
    sim.on(QStringLiteral("GET"), QStringLiteral("/node/customer/get_order_single"), [&sim](const Request& r) {
        const std::string id = queryText(r, "order_id");
        std::optional<Json> order = orderById(sim, id);
        if (!order) return refused("online order " + id + " not found", 404);
        Json data = order->value("orderData", Json::object());
        // The payment status is kept beside orderData, so it has to be copied in before dump turns
        // the data into text; set later, it would be missing from the reply.
        if (order->contains("payment_status")) data["payment_status"] = (*order)["payment_status"];
        // A reader has to parse twice: first the reply, then the text in the inner data member.
        // The order type is also given beside that text, as dinein when the order data names none.
        Json inner{{"data", data.dump()}, {"order_type", data.value("order_type", Json("dinein"))}, {"order_id", id}};
        return Reply::json(Json{{"status", true}, {"data", inner}});
    });

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/getonlineMetadata"), [&sim](const Request&) {
        const Json kept = sim.records(QStringLiteral("online_meta"));
        return Reply::json(Json{{"status", true}, {"data", kept.empty() ? defaultMeta() : kept.back()}});
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/updateonlineMetadata"), [&sim](const Request& r) {
        const Json b = r.json();
        if (!b.is_object()) return refused("a settings object is required");
        const Json kept = sim.records(QStringLiteral("online_meta"));
        Json meta = kept.empty() ? defaultMeta() : kept.back();
        // Lays the sent members over the kept ones: {"pickup_buffer_time": 15} on the defaults
        // leaves delivery_buffer_time at 25. A nested value would be replaced whole, not merged.
        for (auto it = b.begin(); it != b.end(); ++it) meta[it.key()] = it.value();
        // Set after the merge, so that an id in the body cannot override the fixed one.
        meta["id"] = 1;
        sim.upsert(QStringLiteral("online_meta"), Json::array({meta}));
        return Reply::json(Json{{"status", true}});
    });
}

}  // namespace vorn::sim
