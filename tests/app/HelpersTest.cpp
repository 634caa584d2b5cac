/*
 * Checks the small helpers that turn stored preferences, screen sizes, the clock and the server
 * permissions into ids, lists, styles and switches. Most cases write a preference and call the
 * helper at once, with the stress on how empty and unreadable text is answered. The theme and the
 * permissions come from a real GlobalStateController, which fetches the latter from the simulated
 * back office.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/BackOfficeSupport.h"
#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/AppSettings.h"
#include "base/BaseSettings.h"
#include "app/UiUtil.h"
#include "base/Utils.h"
#include "core/Clock.h"
#include "support/TestSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(office.port, 0);
        global = std::make_unique<GlobalStateController>(Pref::instance());
        // Only the node service calls are supplied, since these tests need the permission fetch
        // and no screens, printer, tickets or cluster.
        global->setPorts({std::make_shared<NodeServerCalls>(Pref::instance()), nullptr, nullptr, nullptr, nullptr, nullptr});
        clock = std::make_shared<FakeClock>(1'700'000'000'000);
    }
    void TearDown() override { global.reset(); }
    // Loads the given permissions into the global state the way the node service delivers them.
    void permissions(const Json& data) {
        ASSERT_TRUE(Pref::instance().set(key::USER_ID, "42"));
        sim.on("GET", "/node/permissionRoute/get", [data](const Request&) { return Reply::json(Json{{"data", data}}); });
        // Waits for the whole fetch, so the permissions are in place on return. The user id is set
        // first because the fetch holds back until there is an account.
        QCoro::waitFor(global->responsiveListner());
    }

    test::LocalBackOffice office;
    sim::BackofficeSim& sim = office.sim;
    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<GlobalStateController> global;
};

}  // namespace

TEST_F(HelpersTest, TerminalIdentity) {
    Pref& p = Pref::instance();
    struct Case {
        const char* terminal;
        const char* main;
        const char* skip;
        const char* excluded;
        int64_t terminalId, mainId;
        std::vector<int64_t> skipping;
        std::optional<std::vector<int64_t>> exclusions;
    };
    // The two lists treat bad text differently. In the skip list "3,x,5" becomes {3, 0, 5} and
    // empty text becomes {0}. In the exclusion list empty text is an empty list, but one bad
    // entry, as in "4,x", voids the whole result. An unreadable terminal falls back to 1 and an
    // unreadable main terminal to 0.
    const std::vector<Case> cases = {
        {"7", "3", "", "", 7, 3, {0}, std::vector<int64_t>{}},
        {"abc", "xyz", "3,x,5", "4,9", 1, 0, {3, 0, 5}, std::vector<int64_t>{4, 9}},
        {"", "", "2", "4,x", 1, 0, {2}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        ASSERT_TRUE(p.set(key::TERMINAL_ID, c.terminal));
        ASSERT_TRUE(p.set(key::MAIN_TERMINAL, c.main));
        ASSERT_TRUE(p.set(key::CASHUP_SKIP_TERMINALS, c.skip));
        ASSERT_TRUE(p.set(key::SELECTED_EXCLUSION_TERMINALS, c.excluded));
        EXPECT_EQ(getCurrentTerminal(p), c.terminalId);
        EXPECT_EQ(getMainTerminal(p), c.mainId);
        EXPECT_EQ(getSkippingTerminals(p), c.skipping);
        EXPECT_EQ(UiUtil::getExcludedTerminals(p), c.exclusions);
    }
    // No user id yet gives 0, while an id that can't be read gives no value, so callers can tell
    // the two apart.
    EXPECT_EQ(UiUtil::getUser(p), 0);
    ASSERT_TRUE(p.set(key::USER_ID, "x1"));
    EXPECT_EQ(UiUtil::getUser(p), std::nullopt);

    EXPECT_EQ(UiUtil::getDeviceType(1280, 950), DeviceScreenType::Tablet);
    EXPECT_EQ(UiUtil::getDeviceType(600, 1024), DeviceScreenType::Mobile);
    EXPECT_EQ(UiUtil::getDeviceType(1920, 1080), DeviceScreenType::Desktop);

    ASSERT_TRUE(p.set(key::MANUAL_IP, "10.0.0.5"));
    EXPECT_EQ(Utils::staticGetIpAddress(p), "10.0.0.5");
    EXPECT_EQ(Utils::lastIpv4({}), "");
}

TEST_F(HelpersTest, IdsAndStyle) {
    const QRegularExpression alnum12(QStringLiteral("^[A-Za-z0-9]{12}$"));
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string s = UiUtil::getRandomString();
        EXPECT_TRUE(alnum12.match(QString::fromStdString(s)).hasMatch()) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 50u);
    const std::string tx = UiUtil::getUniqueTransactionId(*clock);
    // rfind with start position 0 is a "starts with" test: the id must begin with the fake clock's
    // 13-digit time. The next two checks leave one to three characters after it.
    EXPECT_EQ(tx.rfind("1700000000000", 0), 0u);
    EXPECT_LE(tx.size(), 13u + 3u);
    EXPECT_GT(tx.size(), 13u);

    GlobalStateController& g = *global;
    EXPECT_EQ(UiUtil::getButtonStyle(g.darkTheme()).background, 0xFFF5F5F5u);  // light until the theme is read
    g.getTheme();
    EXPECT_EQ(UiUtil::getButtonStyle(g.darkTheme()).background, 0xFF424242u);
    // In the dark theme the given colour comes back unchanged. In the light theme the same colour
    // gives way to white.
    EXPECT_EQ(UiUtil::getKioskStyle(0xFF123456u, g.darkTheme()), 0xFF123456u);
    EXPECT_EQ(UiUtil::getKioskStyle(0xFF123456u, false), 0xFFFFFFFFu);
}

// The bypass switch is read from the permissions the global state fetched from the node service.
TEST_F(HelpersTest, BypassOfProductModification) {
    // Only the JSON boolean true switches the bypass on. The number 1 and the text "true" must not
    // count as true.
    for (const auto& [value, bypass] : std::vector<std::pair<Json, bool>>{{true, true}, {1, false}, {"true", false}, {false, false}}) {
        permissions(Json{{"BYPASS_PRODUCT_MODIFICATION", value}});
        EXPECT_EQ(UiUtil::checkPrefForGlobalSetting(global->serverPermissions()), bypass) << value.dump();
    }
}
