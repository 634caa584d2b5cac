#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BackofficeSim.h"
#include "DemoPairing.h"

using namespace vorn;

namespace {

sim::BackofficeSim::Request request(const QString& method, const QString& path, const Json& body, const std::string& token) {
    sim::BackofficeSim::Request r;
    r.method = method;
    r.path = path;
    r.body = QByteArray::fromStdString(body.dump());
    r.headers.append({QByteArray("Authorization"), QByteArray::fromStdString("Bearer " + token)});
    return r;
}

// A venue's evening in the demo: a till, a kitchen display, an online station and a kiosk, each a terminal
// of its own. Without the venue link each numbers its orders with its own code, so the codes the demo
// registers differ; and the kiosk is switched on for whichever terminal runs it.
TEST(DemoTerminals, EachTerminalHasItsOwnCodeAndTheKioskRunsOnAnyOfThem) {
    sim::BackofficeSim sim;
    const std::string token = sim::demoAccount(sim.fixturesDir()).value("token", "");
    ASSERT_FALSE(token.empty());
    std::set<std::string> codes;
    std::vector<int64_t> ids;
    int device = 0;
    for (const char* name : {"Front Counter", "Kitchen", "Online", "Kiosk", "Karaoke Bar", "Bar"}) {
        SCOPED_TRACE(name);
        const Json body{{"name", name},
                        {"user_id", 42},
                        {"device_id", name == std::string("Bar") ? "demo-device-2" : "dev-" + std::to_string(++device)}};
        const sim::BackofficeSim::Reply reply = sim.handler("POST", "/api/terminal")(request("POST", "/api/terminal", body, token));
        const Json j = Json::parse(reply.body.toStdString());
        ASSERT_TRUE(j.value("status", false)) << j.dump();
        const std::string code = j["data"].value("short_code", "");
        EXPECT_FALSE(code.empty());
        codes.insert(code);
        ids.push_back(j["data"]["id"].get<int64_t>());
    }
    EXPECT_EQ(codes.size(), 6u);

    const sim::BackofficeSim::Reply got = sim.handler("GET", "/node/permissionRoute/get")([] {
        sim::BackofficeSim::Request r;
        r.method = "GET";
        r.path = "/node/permissionRoute/get";
        r.query.addQueryItem("res_id", "42");
        return r;
    }());
    const Json permissions = Json::parse(got.body.toStdString())["data"];
    EXPECT_TRUE(permissions.value("ENABLE_KIOSK", false));
    for (int64_t id : ids)
        EXPECT_NE(std::find(permissions["ENABLE_KIOSKTERMINALS"].begin(), permissions["ENABLE_KIOSKTERMINALS"].end(), Json(id)),
                  permissions["ENABLE_KIOSKTERMINALS"].end())
            << id;
}

}  // namespace
