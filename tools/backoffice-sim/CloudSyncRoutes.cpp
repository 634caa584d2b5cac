// The back office's calls of the cloud sync's maintenance tools: the uploads of one kind on its own path
// (confirmed by transaction ids for tickets and lines), the paginated sales history, and the other
// single calls (a customer's transactions, the receipt e-mail, the account metadata, the kiosk pictures,
// the booking list and its decisions, and the request that every terminal runs a full sync).
#include <memory>

#include "BackofficeSim.h"
#include "data/RecordKinds.h"

namespace vorn::sim {

namespace {

using Request = BackofficeSim::Request;
using Reply = BackofficeSim::Reply;

Reply refused(const std::string& message, int status = 400) { return Reply::json(Json{{"status", false}, {"message", message}}, status); }

Json where(const Json& records, const char* key, const Json& value) {
    Json out = Json::array();
    for (const auto& r : records)
        if (r.is_object() && r.contains(key) && r[key] == value) out.push_back(r);
    return out;
}

// The paginated lists' page size.
constexpr int64_t kPerPage = 100;

// A list's records as they stood at the last change: the pages of one walk read one snapshot instead of
// copying the whole kind for every page.
struct Snapshot {
    int64_t stamp = -1;
    Json rows;
};

}  // namespace

void installCloudSyncRoutes(BackofficeSim& sim) {
    const QString post = QStringLiteral("POST"), get = QStringLiteral("GET");

    // {"data": [...]} of one kind, kept under its download, each record marked as uploaded.
    auto keep = [&sim](QString kind, const char* recordKind, const char* confirmedBy) {
        const store::Kind* k = data::kindNamed(recordKind);
        const std::string key = k ? k->recordKey : "id";
        return [&sim, kind, key, confirmedBy](const Request& r) {
            const Json body = r.json();
            if (!body.is_object() || !body.value("data", Json()).is_array()) return refused("\"data\" must be a list");
            Json kept = Json::array(), ids = Json::array();
            for (const auto& rec : body["data"]) {
                if (!rec.is_object() || !rec.contains(key) || rec[key].is_null()) return refused("every record needs \"" + key + "\"");
                Json k = rec;
                k["is_sync"] = 1;
                kept.push_back(std::move(k));
                if (rec.contains("trans_id") && !rec["trans_id"].is_null()) ids.push_back(rec["trans_id"]);
            }
            sim.upsert(kind, kept, key, "update_at");
            Json reply{{"status", true}, {"message", "synced"}};
            if (confirmedBy) reply[confirmedBy] = std::move(ids);
            return Reply::json(reply);
        };
    };
    sim.on(post, QStringLiteral("/api/ticket"), keep(QStringLiteral("ticket"), "TicketsObject", "trans_ids"));
    sim.on(post, QStringLiteral("/api/ticket_one"), keep(QStringLiteral("ticket"), "TicketsObject", "trans_ids"));
    sim.on(post, QStringLiteral("/api/orders"), keep(QStringLiteral("orders"), "OrderObject", "trans_ids"));
    sim.on(post, QStringLiteral("/api/customers"), keep(QStringLiteral("customers"), "CustomerObject", nullptr));
    sim.on(post, QStringLiteral("/api/ordermodifier"), keep(QStringLiteral("ordermodifier"), "OrderModifierObject", nullptr));
    sim.on(post, QStringLiteral("/api/paymentrecord"), keep(QStringLiteral("paymentrecord"), "PaymentRecordObject", nullptr));

    // The sales history, a page at a time: ?page=N (from 1), kPerPage records each, in the order kept.
    auto pages = [&sim](QString kind, QString path) {
        auto snap = std::make_shared<Snapshot>();
        return [&sim, kind, path, snap](const Request& r) {
            if (snap->stamp != sim.stamp()) {
                snap->rows = sim.records(kind);
                snap->stamp = sim.stamp();
            }
            const Json& rows = snap->rows;
            const int64_t total = static_cast<int64_t>(rows.size());
            const int64_t last = std::max<int64_t>(1, (total + kPerPage - 1) / kPerPage);
            bool ok = false;
            int64_t page = r.query.queryItemValue(QStringLiteral("page")).toLongLong(&ok);
            if (!ok) page = 1;
            if (page < 1 || page > last) return refused("no page " + std::to_string(page), 404);
            Json data = Json::array();
            const int64_t from = (page - 1) * kPerPage;
            for (int64_t i = from; i < std::min(total, from + kPerPage); ++i) data.push_back(rows[static_cast<size_t>(i)]);
            const QString self = sim.baseUrl() + QStringLiteral("/api/") + path + QStringLiteral("?page=");
            Json j = Json::object();
            j["current_page"] = page;
            j["data"] = std::move(data);
            j["first_page_url"] = (self + QStringLiteral("1")).toStdString();
            j["from"] = total ? from + 1 : 0;
            j["last_page"] = last;
            j["last_page_url"] = (self + QString::number(last)).toStdString();
            j["next_page_url"] = page < last ? Json((self + QString::number(page + 1)).toStdString()) : Json(nullptr);
            j["path"] = (sim.baseUrl() + QStringLiteral("/api/") + path).toStdString();
            j["per_page"] = kPerPage;
            j["prev_page_url"] = page > 1 ? Json((self + QString::number(page - 1)).toStdString()) : Json(nullptr);
            j["to"] = std::min(total, from + kPerPage);
            j["total"] = total;
            return Reply::json(j);
        };
    };
    sim.on(post, QStringLiteral("/api/orderPaginated"), pages(QStringLiteral("orders"), QStringLiteral("orderPaginated")));
    sim.on(post, QStringLiteral("/api/PaymentRecordPaginated"),
           pages(QStringLiteral("paymentrecord"), QStringLiteral("PaymentRecordPaginated")));
    sim.on(post, QStringLiteral("/api/orderModifierPaginated"),
           pages(QStringLiteral("ordermodifier"), QStringLiteral("orderModifierPaginated")));

    // A customer's transactions ("get_customer_aggargate") are answered by the customer routes.

    // The receipt e-mail: kept under "emails" so a test can read what was sent.
    sim.on(post, QStringLiteral("/api/email_invoice"), [&sim](const Request& r) {
        const Json b = r.json();
        if (!b.is_object() || !b.value("data", Json()).is_object()) return refused("\"data\" must be the ticket");
        const Json& d = b["data"];
        const Json to = d.value("customer_email", Json());
        if (!to.is_string() || to.get<std::string>().find('@') == std::string::npos)
            return refused("customer_email is not an address", 422);
        Json mail = d;
        mail["id"] = sim.touch();
        sim.upsert(QStringLiteral("emails"), Json::array({mail}));
        return Reply::json(Json{{"status", true}, {"message", "mail sent"}});
    });

    sim.on(get, QStringLiteral("/api/userMetadata_get"), [](const Request&) {
        return Reply::json(Json{{"status", true},
                                {"data", Json::array({Json{{"key", "plan"}, {"value", "demo"}}})},
                                {"current_page", 1},
                                {"last_page", 1},
                                {"per_page", 1},
                                {"total", 1}});
    });

    sim.on(get, QStringLiteral("/api/kiosk_images"), [&sim](const Request&) {
        return Reply::json(Json{{"data", sim.records(QStringLiteral("kiosk_images"))}});
    });

    // The bookings of one status, and a booking accepted or rejected.
    const QString bookings = QStringLiteral("downsync_table_booking");
    sim.on(get, QStringLiteral("/api/getTableBookings"), [&sim, bookings](const Request& r) {
        const QString status = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        if (status.isEmpty()) return refused("status is required");
        return Reply::json(Json{{"status", true}, {"data", where(sim.records(bookings), "reservation_status", status.toStdString())}});
    });
    sim.on(post, QStringLiteral("/api/acceptOrRejectTableBooking"), [&sim, bookings](const Request& r) {
        const Json b = r.json();
        if (!b.is_object() || !b.value("reservation_id", Json()).is_string()) return refused("reservation_id is required");
        const Json status = b.value("status", Json());
        if (status != "ACCEPT" && status != "REJECT") return refused("status must be ACCEPT or REJECT", 422);
        Json found = where(sim.records(bookings), "reservation_id", b["reservation_id"]);
        if (found.empty()) return refused("no booking " + b["reservation_id"].get<std::string>(), 404);
        found[0]["reservation_status"] = status;
        sim.upsert(bookings, found, "reservation_id");
        return Reply::json(Json{{"status", true}, {"message", "booking updated"}});
    });

    // The venue's opening hours (the demo venue opens at seven and closes at ten, every day).
    sim.on(get, QStringLiteral("/api/get_service_hours_to_pos"), [&sim](const Request&) {
        if (auto kept = sim.records(QStringLiteral("service_hours")); !kept.empty())
            return Reply::json(Json{{"Opening", kept}, {"status", true}});
        Json days = Json::array();
        for (int d = 1; d <= 7; ++d)
            days.push_back(Json{{"Id", d},
                                {"user Id", 42},
                                {"day", d},
                                {"type", "DINE_IN"},
                                {"open_time", "07:00:00"},
                                {"closing_time", "22:00:00"},
                                {"is_closed", 0}});
        return Reply::json(Json{{"Opening", days}, {"status", true}});
    });

    // Every terminal of the account runs a full sync; here only recorded (the event service passes it on).
    sim.on(post, QStringLiteral("/api/forcepush"), [](const Request& r) {
        if (r.json().value("data", Json()) != "FORCEPUSH") return refused("data must be FORCEPUSH");
        return Reply::json(Json{{"status", true}, {"message", "all terminals asked to sync"}});
    });
}

}  // namespace vorn::sim
