// The settings sync and the token calls against the simulator: what goes up, what comes down, and what
// never leaves this terminal.
#include <gtest/gtest.h>

#include "SyncFixture.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "cluster/ClusterSettings.h"
#include "data/DataSettings.h"
#include "kiosk/KioskSettings.h"
#include "printing/PrintingSettings.h"
#include "sync/SyncSettings.h"
#include "terminals/TerminalsSettings.h"
#include "cluster/ClusterSettings.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"
#include "sync/SyncSettings.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

struct SettingsSyncTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    void SetUp() override {
        pos.logIn();
        Pref& p = *pos.pref;
        // The venue's configuration...
        p.set(key::AUTO_PRINT_RECEIPT, true);
        p.set(key::TAX_PERCENT, "15");
        p.set(key::customerInfoMandatory("dining"), true);
        p.set(key::MAIN_TERMINAL, "7");
        // ...and what is this terminal's own.
        p.set(key::PAYMENT_STATUS, "INCOMPLETE");
        p.set(key::CLUSTER_KEY, "venue-secret");
        p.set(key::LOCAL_SYNC, false);
        p.set(key::KEY, "windcave-key");
        p.set(key::batchCounter("01-11-2025"), 12);
        p.set(key::floatCashup("7"), "100");
        p.set(key::PRODUCT_TIME, "99");
    }
    QList<Request> uploads() const { return office.sim.requestsTo("/api/pref"); }
};

std::set<std::string> keysOf(const Json& o) {
    std::set<std::string> out;
    for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key());
    return out;
}

}  // namespace

// Which keys travel: the catalogue's configuration and its composed families; never this terminal's
// identity, login, payment recovery, cluster switches, secrets, counters or marks, nor unknown keys.
TEST(SettingsAllowList, OnlyTheVenuesConfigurationTravels) {
    struct Case {
        std::string key;
        bool synced;
    };
    const Case cases[] = {
        {"AUTO_PRINT_RECEIPT", true},
        {"TAX_PERCENT", true},
        {"SYNC_DURATION", true},
        {"TRAINING_MODE", true},
        {"dining_CUSTOMER_INFO_MANDATORY", true},
        {"dining_CUSTOMER_INFO_MANDATORYTelephone", true},
        {"barPAGER_ON_POS", true},
        {"PRICETAG_DEFAULTBAR_CATEGORY", true},
        {"PICKUPCATEGORY", true},
        {"KIOSK_HIDE_CATEGORY12", true},
        {"productsize", true},
        {"12LEFT", true},
        {"TERMINAL_ID", false},
        {"TERMINAL_DATA", false},
        {"USER_DATA", false},
        {"USER_LOGGED", false},
        {"TOKEN", false},
        {"STAFF_ID", false},
        {"PAYMENT_STATUS", false},
        {"PAYMENT_INCOMPLETE_ID", false},
        {"INVOICE_NO", false},
        {"LOCAL_SYNC", false},
        {"CLUSTER_HEAD", false},
        {"CLUSTER_KEY", false},
        {"KEY", false},
        {"smartConnectApiUUid", false},
        {"WINDCAVE_AUTHORIZATION", false},
        {"NODE_DELETE_AUTH", false},
        {"01-11-2025", false},
        {"FLOAT_CASHUP7", false},
        {"117620000000001ORDER_ID", false},
        {"PRODUCT_TIME", false},
        {"prefCheckSum_TIME", false},
        {"PREFDOWN", false},
        {"SOMETHING_ELSE", false},
        {"KIOSK_HIDE_CATEGORY", false},
    };
    for (const Case& c : cases) EXPECT_EQ(key::isSynced(c.key), c.synced) << c.key;
}

// The upload carries the configuration only; the download writes the configuration only, never
// "MAIN_TERMINAL", and not values of other types.
TEST_F(SettingsSyncTest, KeysOutsideTheAllowListAreNeitherSentNorOverwritten) {
    EXPECT_TRUE(test::awaitTask(pos.controller->prefUpSync()).ok());
    EXPECT_TRUE(uploads().isEmpty()) << "no copy came down yet";

    pos.pref->set(key::PREFDOWN, true);
    ASSERT_TRUE(test::awaitTask(pos.controller->prefUpSync()).ok());
    ASSERT_EQ(uploads().size(), 1);
    const Json body = uploads().last().json();
    EXPECT_EQ(body["terminal_id"], "7");
    EXPECT_EQ(keysOf(body["prefdata"]),
              (std::set<std::string>{"AUTO_PRINT_RECEIPT", "TAX_PERCENT", "dining_CUSTOMER_INFO_MANDATORY", "MAIN_TERMINAL"}));
    EXPECT_EQ(body["prefdata"]["AUTO_PRINT_RECEIPT"], true);
    EXPECT_EQ(body["prefdata"]["TAX_PERCENT"], "15");

    office.sim.on("GET", "/api/pref", [](const Request&) {
        return Reply::json(Json::parse(R"({"status": true, "lastUpdatedTime": "88", "data": {"prefdata": {
            "AUTO_PRINT_RECEIPT": false, "TAX_PERCENT": "12.5", "MAIN_TERMINAL": "3", "TOKEN": "stolen",
            "TERMINAL_ID": "99", "PAYMENT_STATUS": "COMPLETE", "CLUSTER_KEY": "other", "LOCAL_SYNC": true,
            "KEY": "x", "01-11-2025": "0", "PRODUCT_TIME": "0", "SYNC_DURATION": 9, "PRINT_LETTER_FORMAT": ["a"]}}})"));
    });
    ASSERT_TRUE(test::awaitTask(pos.controller->prefDownSync()).ok());
    const Pref& p = *pos.pref;
    EXPECT_EQ(p.raw(key::AUTO_PRINT_RECEIPT.key), Pref::Stored(false));
    EXPECT_EQ(p.get(key::TAX_PERCENT), "12.5");
    EXPECT_EQ(p.get(key::MAIN_TERMINAL), "7");
    EXPECT_EQ(p.get(key::TOKEN), "sim-demo-token-7f3c2a");
    EXPECT_EQ(p.get(key::TERMINAL_ID), "7");
    EXPECT_EQ(p.get(key::PAYMENT_STATUS), "INCOMPLETE");
    EXPECT_EQ(p.get(key::CLUSTER_KEY), "venue-secret");
    EXPECT_EQ(p.raw(key::LOCAL_SYNC.key), Pref::Stored(false));
    EXPECT_EQ(p.get(key::KEY), "windcave-key");
    EXPECT_EQ(p.getNumber("01-11-2025", 0), 12);
    EXPECT_EQ(p.get(key::PRODUCT_TIME), "99");
    EXPECT_EQ(p.get(key::SYNC_DURATION), "5") << "a number is not written";
    EXPECT_FALSE(p.contains(key::PRINT_LETTER_FORMAT.key));
    EXPECT_EQ(p.get(key::PREF_TIME), "88");
    EXPECT_EQ(office.sim.requestsTo("/api/pref").last().query.toString(), "timestamp=0&terminalId=7");
}

// The checksum is kept only once the back office accepted the settings: a refused or lost upload goes
// again at the next up-sync; an accepted one is not repeated until something changes.
TEST_F(SettingsSyncTest, TheChecksumIsStoredOnlyAfterAnAcceptedUpload) {
    pos.pref->set(key::PREFDOWN, true);
    const auto save = office.sim.handler("POST", "/api/pref");
    office.sim.on("POST", "/api/pref", [](const Request&) { return Reply::json(Json{{"status", false}}, 500); });
    EXPECT_FALSE(test::awaitTask(pos.controller->prefUpSync()).ok());
    EXPECT_FALSE(pos.pref->contains(key::prefCheckSum_TIME.key));
    office.sim.on("POST", "/api/pref", save);
    EXPECT_TRUE(test::awaitTask(pos.controller->prefUpSync()).ok());
    EXPECT_TRUE(test::awaitTask(pos.controller->prefUpSync()).ok());
    EXPECT_EQ(uploads().size(), 2) << "refused, accepted, and no third post";

    pos.pref->set(key::PRODUCT_TIME, "100");  // a mark is no setting: nothing to send
    pos.pref->set(key::PAYMENT_STATUS, "COMPLETE");
    EXPECT_TRUE(test::awaitTask(pos.controller->prefUpSync()).ok());
    EXPECT_EQ(uploads().size(), 2);
    pos.pref->set(key::TAX_PERCENT, "10");
    EXPECT_TRUE(test::awaitTask(pos.controller->prefUpSync()).ok());
    EXPECT_EQ(uploads().size(), 3);

    // A second terminal reads its own copy back, as the back office keeps it.
    test::Terminal other(7);
    other.logIn();
    ASSERT_TRUE(test::awaitTask(other.controller->prefDownSync()).ok());
    EXPECT_EQ(other.pref->get(key::TAX_PERCENT), "10");
}

// A renewed token is stored only when the reply says "status" true and the back office takes the new
// token; otherwise the old one stays.
TEST_F(SettingsSyncTest, ARenewedTokenIsStoredOnlyWhenItIsGoodAndVerified) {
    struct Case {
        const char* name;
        Reply storeToken;
        Reply verify;
        const char* tokenAfter;
    };
    const Case cases[] = {
        {"refused", Reply::json(Json{{"status", false}, {"data", "tok-bad"}}), Reply::json(Json{{"status", true}}), "old"},
        {"no text", Reply::json(Json{{"status", true}, {"data", 12}}), Reply::json(Json{{"status", true}}), "old"},
        {"not verified", Reply::json(Json{{"status", true}, {"data", "tok-new"}}), Reply::json(Json{{"status", false}}, 401), "old"},
        {"verified", Reply::json(Json{{"status", true}, {"data", "tok-new"}}), Reply::json(Json{{"status", true}}), "tok-new"},
    };
    for (const Case& c : cases) {
        pos.pref->set(key::TOKEN, "old");
        office.sim.clearRequests();
        office.sim.on("GET", "/api/store_token", [r = c.storeToken](const Request&) { return r; });
        office.sim.on("GET", "/api/verify_token", [r = c.verify](const Request&) { return r; });
        auto reply = test::awaitTask(pos.controller->reInintToken());
        ASSERT_TRUE(reply.has_value()) << c.name;
        EXPECT_EQ(pos.pref->get(key::TOKEN), c.tokenAfter) << c.name;
        EXPECT_EQ(office.sim.requestsTo("/api/store_token").last().header("Authorization"), "Bearer old");
        auto verify = office.sim.requestsTo("/api/verify_token");
        if (!verify.isEmpty()) {
            EXPECT_EQ(verify.last().header("Authorization"), "Bearer tok-new") << c.name;
        }
    }
}

// Against the simulator's own routes: the account's token comes back and is verified; the push token
// clearing sends the terminal id as a number.
TEST_F(SettingsSyncTest, TheTokenCallsSpeakTheSimulatorsPaths) {
    pos.pref->set(key::TOKEN, "");
    auto reply = test::awaitTask(pos.controller->reInintToken());
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(pos.pref->get(key::TOKEN), "sim-demo-token-7f3c2a");
    EXPECT_EQ(office.sim.requestsTo("/api/store_token").last().query.toString(), "user_id=42");

    auto page = test::awaitTask(pos.controller->tokenUpdate());
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(office.sim.requestsTo("/api/token_update").last().json(), Json::parse(R"({"terminal_id": 7, "fcm_token": ""})"));
}

// Neither a request body nor a reply body reaches the log, also when the upload fails.
TEST_F(SettingsSyncTest, BodiesNeverReachTheLog) {
    pos.pref->set(key::PREFDOWN, true);
    pos.pref->set(key::DISCAILMER_BODY, "body-text-4711");
    office.sim.on("POST", "/api/pref", [](const Request&) {
        return Reply::json(Json{{"status", false}, {"message", "reply-text-0815"}}, 500);
    });
    test::LogCapture log;
    EXPECT_FALSE(test::awaitTask(pos.controller->prefUpSync()).ok());
    pos.openSale(1);
    office.sim.on("POST", "/api/up-sync", [](const Request&) { return Reply{500, "reply-text-0815", "text/plain", 0}; });
    EXPECT_FALSE(test::awaitTask(pos.controller->allUpsync()));
    EXPECT_FALSE(log.lines.isEmpty());
    EXPECT_FALSE(log.contains("body-text-4711"));
    EXPECT_FALSE(log.contains("reply-text-0815"));
    EXPECT_FALSE(log.contains("Oat milk")) << "a line of the uploaded sale";
}
