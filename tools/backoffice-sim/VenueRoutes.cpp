#include <QDate>
#include <QTime>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {
using Reply = BackofficeSim::Reply;
using Request = BackofficeSim::Request;

Reply refused(const std::string& message, int status = 400) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

bool hasBearer(const Request& r) { return r.header("Authorization").startsWith("Bearer ") && r.header("Authorization").size() > 7; }
}  // namespace

// The venue's calls from the table screen, the booking form, the kitchen display and the online-order
// switch. Tables are the "table" kind's records; bookings taken at the terminal join
// "downsync_table_booking"; the online switch is kept in the one "online_meta" record.
void installVenueRoutes(BackofficeSim& sim) {
    // The categories a kitchen display may choose from: the venue's catalogue categories, for the account in
    // "kiosk_owner", behind the back office's verification code (the demo's is "5749") and a bearer token.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/kds/category"), [&sim](const Request& r) {
        if (!hasBearer(r)) return Reply::json(Json{{"status", false}, {"message", "Unauthenticated."}}, 401);
        if (r.query.queryItemValue(QStringLiteral("verification_code")) != QStringLiteral("5749"))
            return Reply::json(Json{{"status", false}, {"message", "wrong verification code"}}, 403);
        if (r.query.queryItemValue(QStringLiteral("kiosk_owner")).isEmpty())
            return Reply::json(Json{{"status", false}, {"message", "kiosk_owner is required"}}, 422);
        Json data = Json::array();
        for (const auto& c : sim.records(QStringLiteral("category")))
            data.push_back(Json{{"cat_id", c.value("cat_id", Json())}, {"cat_name", c.value("cat_name", Json())}});
        return Reply::json(Json{{"status", true}, {"data", data}});
    });

    // A table switched on or off; the next table download carries the change to every terminal.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/table_edit_status"), [&sim](const Request& r) {
        if (!hasBearer(r)) return refused("Unauthenticated.", 401);
        const Json b = r.json();
        if (!b.is_object() || !b.value("id", Json()).is_number_integer()) return refused("id (a number) is required");
        const Json status = b.value("status", Json());
        if (status != "active" && status != "inactive") return refused("status must be active or inactive", 422);
        for (auto t : sim.records(QStringLiteral("table")))
            if (t.value("id", Json()) == b["id"]) {
                t["status"] = status;
                sim.upsert(QStringLiteral("table"), Json::array({t}));
                return Reply::json(Json{{"status", true}, {"message", "table status updated"}});
            }
        return refused("no table " + b["id"].dump(), 404);
    });

    // A booking taken at the terminal: the form's eleven members, kept as a pending booking.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/table_reservation_from_pos"), [&sim](const Request& r) {
        if (!hasBearer(r)) return refused("Unauthenticated.", 401);
        const Json b = r.json();
        if (!b.is_object()) return refused("a booking object is required");
        for (const char* k : {"name", "phone", "person", "date", "time"})
            if (!b.value(k, Json()).is_string() || b[k].get<std::string>().empty()) return refused(std::string(k) + " is required", 422);
        for (const char* k : {"reservation_from", "reservation_upto", "table_id"})
            if (!b.value(k, Json()).is_number_integer()) return refused(std::string(k) + " (a number) is required", 422);
        if (b["reservation_upto"].get<int64_t>() <= b["reservation_from"].get<int64_t>())
            return refused("the booking must end after it starts", 422);
        // Kept as the booking download carries bookings, so the terminal's next download stores it.
        const QDate day = QDate::fromString(QString::fromStdString(b["date"].get<std::string>()), QStringLiteral("dd/MM/yyyy"));
        const QTime time = QTime::fromString(QString::fromStdString(b["time"].get<std::string>()).toUpper(), QStringLiteral("hh:mm AP"));
        if (!day.isValid()) return refused("date must read dd/MM/yyyy", 422);
        if (!time.isValid()) return refused("time must read hh:mm am or hh:mm pm", 422);
        const int64_t mark = sim.touch();
        Json booking = Json::object();
        booking["id"] = mark;
        booking["user_id"] = b.value("user_id", Json());
        booking["customer_name"] = b["name"];
        booking["customer_phone"] = b["phone"];
        booking["customer_email"] = b.value("email", Json(""));
        booking["person_count"] = std::strtoll(b["person"].get<std::string>().c_str(), nullptr, 10);
        booking["reservation_date"] = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        booking["reservation_time"] = time.toString(QStringLiteral("HH:mm:ss")).toStdString();
        booking["notes"] = b.value("comments", Json(""));
        booking["reservation_id"] = "POS" + std::to_string(mark);
        booking["reservation_status"] = "PENDING";
        booking["table_id"] = b["table_id"];
        booking["reservation_from"] = b["reservation_from"];
        booking["reservation_upto"] = b["reservation_upto"];
        sim.upsert(QStringLiteral("downsync_table_booking"), Json::array({booking}), "reservation_id");
        return Reply::json(Json{{"status", true}, {"message", "booking taken"}, {"data", booking}});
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

    // Online ordering switched on or off for the venue.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/setonlinestatus"), [&sim](const Request& r) {
        if (!hasBearer(r)) return refused("Unauthenticated.", 401);
        const Json b = r.json();
        const Json enabled = b.is_object() ? b.value("enabled", Json()) : Json();
        if (!enabled.is_boolean() && !enabled.is_number_integer()) return refused("enabled is required");
        const Json kept = sim.records(QStringLiteral("online_meta"));
        Json meta = kept.empty() ? Json{{"id", 1}} : kept.back();
        meta["online_order_active"] = enabled.is_boolean() ? (enabled.get<bool>() ? 1 : 0) : enabled.get<int64_t>() != 0 ? 1 : 0;
        meta["id"] = 1;
        sim.upsert(QStringLiteral("online_meta"), Json::array({meta}));
        return Reply::json(Json{{"status", true}});
    });
}

}  // namespace vorn::sim
