#include <memory>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {

// The terminals as the account's terminal list gives them (the session routes own that list).
std::string terminalName(BackofficeSim& sim, int64_t id) {
    BackofficeSim::Handler list = sim.handler(QStringLiteral("POST"), QStringLiteral("/api/getallterminal"));
    if (!list) return {};
    const Json reply = Json::parse(list(BackofficeSim::Request{}).body.toStdString(), nullptr, false);
    if (!reply.is_object() || !reply.value("data", Json()).is_array()) return {};
    for (const Json& t : reply["data"])
        if (t.is_object() && t.value("id", Json()) == Json(id) && t.value("name", Json()).is_string()) return t["name"].get<std::string>();
    return {};
}

std::string staffName(const BackofficeSim& sim, const Json& staffId) {
    const std::string id = staffId.is_string() ? staffId.get<std::string>() : staffId.dump();
    for (const Json& s : sim.records(QStringLiteral("staff")))
        if (s.is_object() && s.value("id", Json()).dump() == id && s.value("name", Json()).is_string()) return s["name"].get<std::string>();
    return {};
}

}  // namespace

// The drawer counts of the account: every float count and end-of-shift cash-up posted, kept in the order
// they came, each with the terminal's and the staff member's names as the back office adds them. A second
// end-of-shift cash-up of one terminal in one shift is refused, as the back office refuses an edit.
void installCashUpRoutes(BackofficeSim& sim) {
    using Reply = BackofficeSim::Reply;
    using Request = BackofficeSim::Request;
    auto cashUps = std::make_shared<std::vector<Json>>();

    sim.on(QStringLiteral("POST"), QStringLiteral("/api/add_cash_up"), [&sim, cashUps](const Request& r) {
        const Json b = r.json();
        if (!b.is_object() || !b.value("terminal_id", Json()).is_number_integer() || !b.value("data", Json()).is_object() ||
            !b.value("total_cost", Json()).is_number() || !b.value("date", Json()).is_string())
            return Reply::json(Json{{"status", false}, {"message", "terminal_id, date, data and total_cost are required"}}, 422);
        const Json type = b.value("cash_up_type", Json());
        if (type != Json("START_SHIFT") && type != Json("END_SHIFT"))
            return Reply::json(Json{{"status", false}, {"message", "cash_up_type is START_SHIFT or END_SHIFT"}}, 422);
        if (type == Json("END_SHIFT")) {
            const Json shift = b.value("shift_id", Json());
            for (const Json& c : *cashUps)
                if (c["cash_up_type"] == type && c["terminal_id"] == b["terminal_id"] && !shift.is_null() &&
                    c.value("shift_id", Json()) == shift)
                    return Reply::json(Json{{"status", false}, {"message", "the cash-up of this terminal is already stored"}});
        }
        Json kept = b;
        kept["id"] = static_cast<int64_t>(cashUps->size()) + 1;
        kept["terminal_name"] = terminalName(sim, b["terminal_id"].get<int64_t>());
        kept["staff_name"] = staffName(sim, b.value("staff_id", Json()));
        cashUps->push_back(kept);
        return Reply::json(Json{{"status", true}, {"data", kept}});
    });
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/cashup_listing"), [cashUps](const Request&) {
        Json list = Json::array();
        for (auto it = cashUps->rbegin(); it != cashUps->rend(); ++it) list.push_back(*it);
        return Reply::json(Json{{"status", true}, {"data", list}});
    });
}

}  // namespace vorn::sim
