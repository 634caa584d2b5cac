/*
 * Answers the sales side of the back office in three groups: uploads of sales records, vouchers,
 * and Razorpay orders. Uploaded records go into the simulator's own store, while vouchers, claims
 * and orders live in shared state that the handlers hold and that starts anew when the routes are
 * installed. Vouchers and orders are added or changed but never removed, which is what lets their
 * ids come from the current count. A request that lacks a needed member is refused before any
 * state changes.
 */
#include <map>
#include <memory>
#include <utility>

#include "BackofficeSim.h"
#include "sales/SalesKinds.h"

namespace vorn::sim {

namespace {

// Two starting vouchers of one customer, one open and one claimed, so both outcomes of a claim can
// be tried at once: 40000000017 can be used, 40000000024 is refused.
Json demoVouchers() {
    return Json::parse(R"([
        {"voucher_code": "40000000017", "value": 25.0, "claimed": 0, "cus_id": "C-1",
         "updated_at": "2026-11-01T08:00:00.000Z", "created_at": "2026-11-01T08:00:00.000Z", "id": 1},
        {"voucher_code": "40000000024", "value": 10.0, "claimed": 1, "cus_id": "C-1",
         "updated_at": "2026-11-02T08:00:00.000Z", "created_at": "2026-11-02T08:00:00.000Z", "id": 2}
    ])");
}

BackofficeSim::Reply refused(const std::string& message) {
    return BackofficeSim::Reply::json(Json{{"status", false}, {"message", message}}, 400);
}

}  // namespace

void installSalesRoutes(BackofficeSim& sim) {
    // Uploads of one kind ({"data": [...]} or a bare list) are kept and served by that kind's download.
    // The sales kinds of the aggregate upload that are downloaded too: their records are named by the
    // kind's key.
    for (const store::Kind& k : sales::salesKinds()) {
        if (!k.upload || k.upload->member.empty() || k.path.empty()) continue;
        const store::Kind* kind = &k;
        const QString path = QString::fromStdString(k.path);
        // Key and path are copied into the handler, so it does not depend on the loop's variables
        // once the loop has moved on.
        const std::string key = kind->recordKey;
        sim.on(QStringLiteral("POST"), QStringLiteral("/api/") + path, [&sim, path, key](const BackofficeSim::Request& r) {
            Json body = r.json();
            Json list = body.is_object() && body.contains("data") ? body["data"] : body;
            if (!list.is_array()) return refused("expected a list of records");
            // The whole list is checked before anything is stored, so one record without its key
            // turns away the full upload. An empty list passes.
            for (const auto& rec : list)
                if (!rec.is_object() || !rec.contains(key) || rec[key].is_null()) return refused("every record needs \"" + key + "\"");
            sim.upsert(path, list, key);
            return BackofficeSim::Reply::json(Json{{"status", true}, {"message", "synced"}});
        });
    }

    auto vouchers = std::make_shared<Json>(demoVouchers());
    // Compares as text and answers an empty list, not a 404, when nothing matches. The handlers
    // copy this lambda, and the copies share the same vouchers through the pointer.
    auto byField = [vouchers](const char* field, const QString& value) {
        Json out = Json::array();
        for (const auto& v : *vouchers)
            if (v[field] == value.toStdString()) out.push_back(v);
        return BackofficeSim::Reply::json(Json{{"status", true}, {"data", out}});
    };
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get"), [byField](const BackofficeSim::Request& r) {
        return byField("cus_id", r.query.queryItemValue(QStringLiteral("cus_id"), QUrl::FullyDecoded));
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get/code"), [byField](const BackofficeSim::Request& r) {
        return byField("voucher_code", r.query.queryItemValue(QStringLiteral("voucher_code"), QUrl::FullyDecoded));
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/vouchers/create"), [vouchers](const BackofficeSim::Request& r) {
        Json b = r.json();
        if (!b.is_object() || !b.value("voucherCode", Json()).is_string() || !b.value("value", Json()).is_number() ||
            !b.value("cusId", Json()).is_string() || !b.value("paymentId", Json()).is_string())
            return refused("voucherCode, value, cusId and paymentId are required");
        // Claimed vouchers stay in the list and count here too, so a used code cannot be issued
        // again.
        for (const auto& known : *vouchers)
            if (known["voucher_code"] == b["voucherCode"]) return refused("a voucher with this code exists");
        // The two demo vouchers hold 1 and 2, so the first new one gets 3.
        const int64_t id = static_cast<int64_t>(vouchers->size()) + 1;
        const std::string now = "2026-11-03T08:00:00.000Z";
        Json v = {{"voucher_code", b["voucherCode"]},
                  {"value", b["value"].get<double>()},
                  {"claimed", 0},
                  {"cus_id", b["cusId"]},
                  {"updated_at", now},
                  {"created_at", now},
                  {"id", id}};
        vouchers->push_back(v);
        // The transaction is only part of the reply: it is not kept, and it takes the voucher's id
        // as its own.
        Json t = {{"voucher_id", id},     {"payment_id", b["paymentId"]},
                  {"cus_id", b["cusId"]}, {"type", "voucher"},
                  {"flow", "in"},         {"updated_at", now},
                  {"created_at", now},    {"id", id}};
        return BackofficeSim::Reply::json(Json{{"status", true}, {"voucherId", v}, {"transactionId", t}});
    });
    // A claim marks the voucher used; a part use makes a voucher of the rest under the proposed new code.
    // The same claim sent again (same code, same new code: its first answer was lost on the way) is
    // answered as the first time, and claims nothing more.
    auto claims = std::make_shared<std::map<std::string, std::pair<Json, Json>>>();
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/vouchers/claim"), [vouchers, claims](const BackofficeSim::Request& r) {
        Json b = r.json();
        if (!b.is_object() || !b.value("voucher_code", Json()).is_string() || !b.value("amount", Json()).is_number() ||
            !b.value("newCode", Json()).is_string() || !b.value("flowFull", Json()).is_boolean())
            return refused("voucher_code, amount, newCode and flowFull are required");
        // Must come before the claimed check: on a repeat the voucher is already marked, and the
        // caller would get a refusal instead of its first answer. The old code is compared too, so
        // the same new code sent with another voucher is not taken for a repeat.
        if (auto seen = claims->find(b["newCode"].get<std::string>()); seen != claims->end() && seen->second.first == b["voucher_code"])
            return BackofficeSim::Reply::json(seen->second.second);
        Json* found = nullptr;
        for (auto& v : *vouchers)
            if (v["voucher_code"] == b["voucher_code"]) found = &v;
        if (!found) return BackofficeSim::Reply::json(Json{{"status", false}, {"message", "no voucher with this code"}}, 404);
        if ((*found)["claimed"] == 1) return refused("voucher already claimed");
        (*found)["claimed"] = 1;
        // Value and owner are copied out now, because push_back below may move the array's
        // elements and leave found dangling.
        const double value = (*found)["value"].get<double>();
        const double amount = b["amount"].get<double>();
        const Json owner = (*found)["cus_id"];
        Json reply = {{"status", true}, {"message", "claimed"}};
        // Claiming 10 of the 25.0 voucher leaves one of 15.0 under the new code for the same
        // customer; an amount of 25 or more makes none.
        if (amount < value) {
            const int64_t id = static_cast<int64_t>(vouchers->size()) + 1;
            const std::string now = "2026-11-03T08:00:00.000Z";
            Json rest = {{"voucher_code", b["newCode"]},
                         {"value", value - amount},
                         {"claimed", 0},
                         {"cus_id", owner},
                         {"updated_at", now},
                         {"created_at", now},
                         {"id", id}};
            vouchers->push_back(rest);
            reply["voucherNew"] = rest;
        }
        (*claims)[b["newCode"].get<std::string>()] = {b["voucher_code"], reply};
        return BackofficeSim::Reply::json(reply);
    });

    // Razorpay orders opened through the back office, which asks Razorpay for their state: the terminal
    // holds no Razorpay credential. The amount is whole minor units. A test (or the demo) moves an order on
    // with POST /demo/razorpay/status {"order_id", "status"}.
    auto orders = std::make_shared<std::map<std::string, Json>>();
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/razorpay_pos"), [orders](const BackofficeSim::Request& r) {
        Json b = r.json();
        // An amount of 1250 passes, while 12.5 and 1250.0 are refused, because the JSON library
        // holds both as floating point.
        if (!b.is_object() || !b.value("amount", Json()).is_number_integer() || !b.value("order_id", Json()).is_string())
            return refused("amount (whole minor units) and order_id are required");
        // Nothing is erased from the map, so the count gives a fresh id: order_sim1, then
        // order_sim2. The caller's own order_id is kept as the receipt, and later calls must use
        // the new id.
        const std::string id = "order_sim" + std::to_string(orders->size() + 1);
        (*orders)[id] = Json{{"id", id}, {"entity", "order"}, {"amount", b["amount"]}, {"receipt", b["order_id"]}, {"status", "created"}};
        return BackofficeSim::Reply::json(Json{{"status", true}, {"order_id", id}});
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/razorpay_order_status"), [orders](const BackofficeSim::Request& r) {
        const std::string id = r.query.queryItemValue(QStringLiteral("order_id"), QUrl::FullyDecoded).toStdString();
        auto it = orders->find(id);
        if (it == orders->end()) return BackofficeSim::Reply::json(Json{{"status", false}, {"message", "no such order"}}, 404);
        // The order is sent bare: its status is the order's state, such as created, not the true
        // or false of the other replies.
        return BackofficeSim::Reply::json(it->second);
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/demo/razorpay/status"), [orders](const BackofficeSim::Request& r) {
        Json b = r.json();
        if (!b.is_object() || !b.value("order_id", Json()).is_string() || !b.value("status", Json()).is_string())
            return refused("order_id and status are required");
        auto it = orders->find(b["order_id"].get<std::string>());
        if (it == orders->end()) return BackofficeSim::Reply::json(Json{{"status", false}, {"message", "no such order"}}, 404);
        // Any text is taken as the new state, with no check of the step from the old one; the next
        // status request returns it.
        it->second["status"] = b["status"];
        return BackofficeSim::Reply::json(Json{{"status", true}});
    });
}

}  // namespace vorn::sim
