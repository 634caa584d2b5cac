#include "BackofficeSim.h"
#include "core/ParseInteger.h"

namespace vorn::sim {

namespace {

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
    sim.on(get, QStringLiteral("/api/product_one"), oneRecord(sim, QStringLiteral("product")));
    sim.on(get, QStringLiteral("/api/modifiers_one"), oneRecord(sim, QStringLiteral("modifiers")));
}

}  // namespace vorn::sim
