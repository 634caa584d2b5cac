/*
 * Builds one fixed demo order on request, keeps it as pending and emits it once for each target
 * terminal. The account's user id and the menu prices are read from the fixtures when the route is
 * installed, so later edits to those files have no effect on a running simulator. A request passes
 * through the target lookup and the checks of its options before anything is stored. The record is
 * stored before the first event goes out, so a failed send still leaves the order to be fetched.
 * The handler keeps a reference to the simulator and a plain pointer to the event client, so both
 * must outlive the route.
 */
#include "DemoOnlineOrders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "BackofficeSim.h"
#include "DemoPairing.h"
#include "record/JsonParse.h"

namespace vorn::sim {

namespace {

using Request = BackofficeSim::Request;
using Reply = BackofficeSim::Reply;

Reply refused(const std::string& message, int status = 422) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

// The demo menu's prices, so the pushed order costs what the till would charge.
double salePrice(const QString& fixtures, int64_t productId) {
    QFile f(QDir(fixtures).filePath(QStringLiteral("downloads/product.json")));
    // A file that can't be opened gives 0, as do an unknown product and a price that is not a
    // number. The order is then still built, with that line costing nothing.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = f.readAll();
    const Json all = rec::parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    if (!all.is_array()) return 0;
    for (const auto& p : all)
        if (p.is_object() && p.value("id", Json()) == productId && p.value("sale_price", Json()).is_number())
            return p["sale_price"].get<double>();
    return 0;
}

// The terminals the order goes to: the one asked for by id or name, or every one registered here.
Result<std::vector<int64_t>> targets(const BackofficeSim& sim, const Json& body) {
    const Json registered = sim.records(QString::fromLatin1(kRegisteredTerminals));
    std::vector<int64_t> out;
    // "terminal_id" wins over "terminal" when both are sent. The number only has to be a positive
    // integer; it is not looked up among the registered terminals, so an event can be addressed to
    // one that never registered here.
    if (body.contains("terminal_id")) {
        const Json& id = body["terminal_id"];
        if (!id.is_number_integer() || id.get<int64_t>() <= 0) return fail("\"terminal_id\" is a terminal's number", Error::Code::Invalid);
        out.push_back(id.get<int64_t>());
        return out;
    }
    if (body.contains("terminal")) {
        if (!body["terminal"].is_string()) return fail("\"terminal\" is a terminal's name", Error::Code::Invalid);
        // Names need not be unique: each registered terminal with this name is added, so one
        // request can reach several.
        for (const auto& t : registered)
            if (t.value("name", Json()) == body["terminal"] && t.value("id", Json()).is_number_integer())
                out.push_back(t["id"].get<int64_t>());
        if (out.empty())
            return fail("no terminal named \"" + body["terminal"].get<std::string>() + "\" registered with this simulator",
                        Error::Code::NotFound);
        return out;
    }
    for (const auto& t : registered)
        if (t.value("id", Json()).is_number_integer()) out.push_back(t["id"].get<int64_t>());
    // An empty list is an error and not an empty success, so the caller can rely on having at
    // least one terminal before an order is stored.
    if (out.empty()) return fail("no terminal has registered with this simulator yet", Error::Code::NotFound);
    return out;
}

}  // namespace

void addDemoOnlineOrders(BackofficeSim& sim, events::SocketIoClient& events) {
    const Json account = demoAccount(sim.fixturesDir());
    // An account without a user or an id gives "0" here, and the event names below then start with
    // "0_".
    const std::string user = std::to_string(account.value("user", Json::object()).value("id", 0));
    struct Line {
        int64_t product;
        double count;
    };
    // Eggs Benedict, two croissants and an orange juice: no sizes to choose, a kitchen line and a counter one.
    const std::vector<Line> menu{{121, 1}, {131, 2}, {117, 1}};
    // Filled in the order of the menu, because the handler pairs prices[i] with menu[i].
    std::vector<double> prices;
    for (const Line& l : menu) prices.push_back(salePrice(sim.fixturesDir(), l.product));
    events::SocketIoClient* socket = &events;
    sim.on(QStringLiteral("POST"), QStringLiteral("/demo/online-order"), [&sim, socket, user, menu, prices](const Request& r) {
        // An empty body counts as {}: a pickup order due in 20 minutes, sent to every registered
        // terminal.
        Json body = r.body.trimmed().isEmpty() ? Json::object() : r.json();
        if (!body.is_object()) return refused("send a JSON object, e.g. {\"terminal\": \"Online\"}");
        Result<std::vector<int64_t>> to = targets(sim, body);
        if (!to) return refused(to.error().message, to.error().code == Error::Code::NotFound ? 404 : 422);
        const Json type = body.value("order_type", Json("pickup"));
        const Json minutes = body.value("deliver_in", Json(20));
        if (!type.is_string() || type.get<std::string>().empty()) return refused("\"order_type\" is a text such as \"pickup\"");
        // Both ends are allowed, and 0 turns the order into an "ASAP" one further down. A fraction
        // such as 20.5 or a text such as "20" is refused, which also lets the later get<int64_t>()
        // calls rely on an integer.
        if (!minutes.is_number_integer() || minutes.get<int64_t>() < 0 || minutes.get<int64_t>() > 24 * 60)
            return refused("\"deliver_in\" is a number of minutes from 0 to 1440");

        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::string id = "WEB-" + std::to_string(now.toMSecsSinceEpoch());
        Json lines = Json::array();
        double sum = 0;
        for (size_t i = 0; i < menu.size(); ++i) {
            lines.push_back(Json{{"count", menu[i].count}, {"price", prices[i]}, {"product_id", menu[i].product}, {"kitchen_note", ""}});
            // With prices of 20, 5 and 6, for example, the sum is 1 * 20 + 2 * 5 + 1 * 6 = 36. It
            // serves as both subtotal and total, since discount and surcharge are zero.
            sum += menu[i].count * prices[i];
        }
        // The minutes are added to a UTC time: the default of 20 adds 1200 seconds.
        const std::string at = now.addSecs(minutes.get<int64_t>() * 60).toString(Qt::ISODateWithMs).toStdString();
        const Json order{{"data", lines},
                         {"notes", "Demo order: no onions"},
                         {"discount", 0},
                         {"subtotal", sum},
                         {"browserId", "demo"},
                         {"order_type", type},
                         {"deliver_time", at},
                         {"payment_type", "card"},
                         {"customer_name", "Mere Tane"},
                         {"customer_email", "mere@example.com"},
                         {"customer_phone", "021 555 0199"},
                         {"server_secret", "demo-server-secret"},
                         {"restaurant_key", "demo-restaurant-key"},
                         {"online_order_id", id},
                         {"payment_status", "UNPAID"},
                         {"delivery_type", minutes.get<int64_t>() == 0 ? "ASAP" : "SCHEDULED"},
                         {"total", sum},
                         {"surcharge", "0"}};
        const std::string stamp = now.toString(Qt::ISODateWithMs).toStdString();
        // The record's id, the order number and both timestamps come from the same `now`, so they
        // agree with each other. "order_id" is the key that later changes to this order have to
        // match.
        sim.upsert(QStringLiteral("online_orders"),
                   Json::array({Json{{"id", now.toMSecsSinceEpoch()},
                                     {"order_id", id},
                                     {"res_id", 1},
                                     {"orderData", order},
                                     {"payment_status", "UNPAID"},
                                     {"created_at", stamp},
                                     {"updated_at", stamp},
                                     {"order_status", "PENDING"},
                                     {"payment_type", "card"}}}),
                   "order_id");
        Json sent = Json::array();
        for (int64_t t : *to) {
            // User 42 and terminal 7 give "42_7ORDER_EMITTED", with no separator after the
            // terminal's number.
            const std::string event = user + "_" + std::to_string(t) + "ORDER_EMITTED";
            // The first failed send ends the loop: terminals earlier in the list have been sent
            // their event, later ones have not. Repeating the request makes a second order under a
            // new number instead of resuming this one.
            if (!socket->emitEvent(event, Json{{"data", order}}))
                return refused("the event server is not connected; the order " + id + " waits in the shop's pending list", 503);
            sent.push_back(event);
        }
        return Reply::json(Json{{"status", true}, {"online_order_id", id}, {"events", sent}});
    });
}

}  // namespace vorn::sim
