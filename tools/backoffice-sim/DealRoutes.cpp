#include "BackofficeSim.h"

namespace vorn::sim {

void installDealRoutes(BackofficeSim& sim) {
    // The kiosk's coupons: the whole current list each time, without a timestamp.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_coupons_kiosk"), [&sim](const BackofficeSim::Request&) {
        Json j = Json::object();
        j["data"] = sim.records(QStringLiteral("get_coupons_kiosk"));
        j["status"] = true;
        return BackofficeSim::Reply::json(j);
    });
}

}  // namespace vorn::sim
