#include "BackofficeSim.h"

namespace vorn::sim {

// The categories a kitchen display may choose from: the venue's catalogue categories, for the account in
// "kiosk_owner", behind the back office's verification code (the demo's is "5749") and a bearer token.
void installVenueRoutes(BackofficeSim& sim) {
    using Reply = BackofficeSim::Reply;
    using Request = BackofficeSim::Request;
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/kds/category"), [&sim](const Request& r) {
        if (!r.header("Authorization").startsWith("Bearer ") || r.header("Authorization").size() <= 7)
            return Reply::json(Json{{"status", false}, {"message", "Unauthenticated."}}, 401);
        if (r.query.queryItemValue(QStringLiteral("verification_code")) != QStringLiteral("5749"))
            return Reply::json(Json{{"status", false}, {"message", "wrong verification code"}}, 403);
        if (r.query.queryItemValue(QStringLiteral("kiosk_owner")).isEmpty())
            return Reply::json(Json{{"status", false}, {"message", "kiosk_owner is required"}}, 422);
        Json data = Json::array();
        for (const auto& c : sim.records(QStringLiteral("category")))
            data.push_back(Json{{"cat_id", c.value("cat_id", Json())}, {"cat_name", c.value("cat_name", Json())}});
        return Reply::json(Json{{"status", true}, {"data", data}});
    });
    // Copies one printer to other terminals of the account: a whole-number printer id and a list of
    // terminal ids; a request that names no terminal copies nothing and says so.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/printer-copy-pos"), [](const Request& r) {
        const Json body = r.json();
        if (!body.is_object() || !body.value("printer_id", Json()).is_number_integer() || !body.value("terminal_id", Json()).is_array())
            return Reply::json(Json{{"status", false}, {"message", "printer_id and terminal_id are required"}}, 422);
        const size_t n = body.at("terminal_id").size();
        if (n == 0) return Reply::json(Json{{"status", false}, {"message", "no terminal chosen"}});
        return Reply::json(Json{{"status", true}, {"message", "printer copied to " + std::to_string(n) + " terminal(s)"}});
    });
}

}  // namespace vorn::sim
