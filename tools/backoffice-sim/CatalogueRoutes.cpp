#include "BackofficeSim.h"
#include "core/ParseInteger.h"

namespace vorn::sim {

namespace {

// An upload of changed records {"data": [...]}: kept under the kind's download, so the next download of
// every terminal brings them.
BackofficeSim::Handler keepUploads(BackofficeSim& sim, QString kind, std::string idKey) {
    return [&sim, kind, idKey](const BackofficeSim::Request& r) {
        Json body = r.json();
        if (!body.is_object() || !body.contains("data") || !body["data"].is_array())
            return BackofficeSim::Reply::json(Json{{"status", false}, {"message", "data must be a list"}}, 400);
        sim.upsert(kind, body["data"], idKey);
        return BackofficeSim::Reply::json(Json{{"status", true}});
    };
}

// One record of a kind by "?id=": {"status": true, "data": {...}}.
BackofficeSim::Handler oneRecord(BackofficeSim& sim, QString kind) {
    return [&sim, kind](const BackofficeSim::Request& r) {
        const std::optional<int64_t> id = parseInteger(r.query.queryItemValue(QStringLiteral("id")).toStdString());
        if (id)
            for (const auto& rec : sim.records(kind))
                if (rec.is_object() && rec.value("id", Json()) == Json(*id)) {
                    Json j;
                    j["status"] = true;
                    j["data"] = rec;
                    j["lastUpdatedTime"] = std::to_string(sim.stamp());
                    return BackofficeSim::Reply::json(j);
                }
        return BackofficeSim::Reply::json(Json{{"status", false}, {"message", "Not found"}}, 404);
    };
}

}  // namespace

// The per-kind downloads are served from the fixtures; these are the catalogue's other paths.
void installCatalogueRoutes(BackofficeSim& sim) {
    const QString get = QStringLiteral("GET"), post = QStringLiteral("POST");
    sim.on(post, QStringLiteral("/api/product_insert"), keepUploads(sim, QStringLiteral("product"), "id"));
    sim.on(post, QStringLiteral("/api/category_insert"), keepUploads(sim, QStringLiteral("category"), "cat_id"));
    sim.on(post, QStringLiteral("/api/modifiers_insert"), keepUploads(sim, QStringLiteral("modifiers"), "id"));
    sim.on(get, QStringLiteral("/api/product_one"), oneRecord(sim, QStringLiteral("product")));
    sim.on(get, QStringLiteral("/api/modifiers_one"), oneRecord(sim, QStringLiteral("modifiers")));
}

}  // namespace vorn::sim
