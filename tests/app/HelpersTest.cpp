#include <gtest/gtest.h>

#include <QRegularExpression>

#include "AppTestSupport.h"
#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/KioskHelpers.h"
#include "base/PrefKeys.h"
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
        GlobalStateController::install(std::make_unique<GlobalStateController>());
        GlobalStateController::instance().setPorts({std::make_shared<NodeServerCalls>(), nullptr, nullptr, nullptr, nullptr, nullptr});
        clock = std::make_shared<FakeClock>(1'700'000'000'000);
        Clock::install(clock);
    }
    void TearDown() override {
        GlobalStateController::install(nullptr);
        Clock::install(nullptr);
    }
    // Loads the given permissions into the global state the way the node service delivers them.
    void permissions(const Json& data) {
        ASSERT_TRUE(Pref::instance().set(key::USER_ID, "42"));
        sim.on("GET", "/node/permissionRoute/get", [data](const Request&) { return Reply::json(Json{{"data", data}}); });
        QCoro::waitFor(GlobalStateController::instance().responsiveListner());
    }
    void configuration(const Json& data) {
        Pref& p = Pref::instance();
        ASSERT_TRUE(p.set(key::USER_ID, "42"));
        ASSERT_TRUE(p.set(key::USER_LOGGED, true));
        ASSERT_TRUE(p.set(key::TERMINAL_LOGGED, true));
        sim.on("GET", "/node/superAdmin/get_kiosk_theme", [data](const Request&) { return Reply::json(Json{{"data", data}}); });
        QCoro::waitFor(GlobalStateController::instance().getCongigurationData());
    }
    int bufferFetches() const { return sim.requestsTo("/api/kiosk_buffer_time").size(); }

    test::LocalBackOffice office;
    sim::BackofficeSim& sim = office.sim;
    std::shared_ptr<FakeClock> clock;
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
        EXPECT_EQ(getCurrentTerminal(), c.terminalId);
        EXPECT_EQ(getMainTerminal(), c.mainId);
        EXPECT_EQ(getSkippingTerminals(), c.skipping);
        EXPECT_EQ(UiUtil::getExcludedTerminals(), c.exclusions);
    }
    EXPECT_EQ(UiUtil::getUser(), 0);
    ASSERT_TRUE(p.set(key::USER_ID, "x1"));
    EXPECT_EQ(UiUtil::getUser(), std::nullopt);

    EXPECT_EQ(UiUtil::getDeviceType(1280, 950), DeviceScreenType::Tablet);
    EXPECT_EQ(UiUtil::getDeviceType(600, 1024), DeviceScreenType::Mobile);
    EXPECT_EQ(UiUtil::getDeviceType(1920, 1080), DeviceScreenType::Desktop);

    ASSERT_TRUE(p.set(key::MANUAL_IP, "10.0.0.5"));
    EXPECT_EQ(Utils::staticGetIpAddress(), "10.0.0.5");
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
    const std::string tx = UiUtil::getUniqueTransactionId();
    EXPECT_EQ(tx.rfind("1700000000000", 0), 0u);
    EXPECT_LE(tx.size(), 13u + 3u);
    EXPECT_GT(tx.size(), 13u);

    EXPECT_EQ(UiUtil::getButtonStyle().background, 0xFFF5F5F5u);  // light until the theme is read
    GlobalStateController::instance().getTheme();
    EXPECT_EQ(UiUtil::getButtonStyle().background, 0xFF424242u);
    EXPECT_EQ(UiUtil::getKioskStyle(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(getKioskColor(1, 2), 2u);
}

TEST_F(HelpersTest, KioskBufferTimeIsCachedForElevenMinutes) {
    EXPECT_EQ(test::awaitTask(kioskBufferTime()), 15);  // never fetched
    EXPECT_EQ(Pref::instance().get(key::KIOSK_BUFFER_TIM, ""), "15");
    EXPECT_EQ(Pref::instance().get(key::KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP, ""), "1700000000000");
    sim.on("GET", "/api/kiosk_buffer_time", [](const Request&) { return Reply::json(Json{{"data", {{"kiosk_buffer_time", 25}}}}); });
    struct Step {
        int64_t advanceMs;
        int64_t answer;
        int fetches;
    };
    const std::vector<Step> steps = {
        {10 * 60000 + 59000, 15, 1},  // 10 min 59 s: cached
        {1000, 25, 2},                // 11 min: fetched again
        {-30 * 60000, 25, 2},         // clock set back: cached
    };
    for (const auto& s : steps) {
        clock->advance(s.advanceMs);
        EXPECT_EQ(test::awaitTask(kioskBufferTime()), s.answer);
        EXPECT_EQ(bufferFetches(), s.fetches);
    }
}

TEST_F(HelpersTest, KioskBufferTimeFailures) {
    ASSERT_TRUE(Pref::instance().set(key::KIOSK_BUFFER_TIM, "12"));
    struct Case {
        const char* what;
        Reply reply;
        int64_t answer;
    };
    const std::vector<Case> cases = {
        {"no data", Reply::json(Json{{"data", nullptr}}), 0},
        {"not a whole number", Reply::json(Json{{"data", {{"kiosk_buffer_time", "15"}}}}), 30},
        {"server error", Reply::json(Json{{"status", false}}, 500), 30},
        {"not JSON", Reply{200, "<html>", "text/html", 0}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("GET", "/api/kiosk_buffer_time", [r = c.reply](const Request&) { return r; });
        EXPECT_EQ(test::awaitTask(getBufferTimeFromApi()), c.answer);
        EXPECT_EQ(lastFetchedKioskBufferTime(), 12);  // nothing cached
    }
    qputenv("VORN_SERVER", "http://127.0.0.1:1");
    EXPECT_EQ(test::awaitTask(getBufferTimeFromApi()), 30);
}

TEST_F(HelpersTest, KioskColours) {
    EXPECT_EQ(parseHexColor("#FFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(parseHexColor("80FFFFFF"), 0x80FFFFFFu);
    EXPECT_EQ(parseHexColor("zz"), std::nullopt);

    configuration(Json{{"kiosk_font", "#FFFFFF"}, {"container_background_color", "nonsense"}});
    EXPECT_EQ(getKioskTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(getKioskContainerBackground(), 0xFFFFFFFFu);  // bad colour: the light theme's default
    GlobalStateController::instance().getTheme();
    EXPECT_EQ(getKioskContainerBackground(), 0xFF222222u);
    configuration(Json{{"container_background_color", "#102030"}});
    EXPECT_EQ(getKioskTextColor(), std::nullopt);
    EXPECT_EQ(getKioskContainerBackground(), 0xFF102030u);
    configuration(nullptr);
    EXPECT_EQ(getKioskContainerBackground(), std::nullopt);

    EXPECT_FALSE(isKioskEntityHidden("CATEGORY", "4"));
    changeKioskEntity("CATEGORY", "4", true);
    EXPECT_TRUE(isKioskEntityHidden("CATEGORY", "4"));
    EXPECT_TRUE(Pref::instance().getPrefBool("KIOSK_HIDE_CATEGORY4", false));
}

TEST_F(HelpersTest, ModuleSwitchesPerTerminal) {
    EXPECT_TRUE(modulePermission("ENABLE_KIOSK"));  // nothing loaded yet: on
    struct Case {
        const char* what;
        Json perms;
        const char* terminal;
        bool kiosk;
    };
    const std::vector<Case> cases = {
        {"listed", Json{{"ENABLE_KIOSK", true}, {"ENABLE_KIOSKTERMINALS", {3, 7}}}, "7", true},
        {"not listed", Json{{"ENABLE_KIOSK", true}, {"ENABLE_KIOSKTERMINALS", {3, 7}}}, "5", false},
        {"switched off", Json{{"ENABLE_KIOSK", false}, {"ENABLE_KIOSKTERMINALS", {3, 7}}}, "7", false},
        {"not mentioned", Json::object(), "7", true},
        {"ids as texts", Json{{"ENABLE_KIOSK", true}, {"ENABLE_KIOSKTERMINALS", {"3", "7"}}}, "7", false},
        {"no list", Json{{"ENABLE_KIOSK", true}}, "7", false},
        {"switch of the wrong type", Json{{"ENABLE_KIOSK", 1}}, "7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        permissions(c.perms);
        ASSERT_TRUE(Pref::instance().set(key::TERMINAL_ID, c.terminal));
        EXPECT_EQ(modulePermission("ENABLE_KIOSK"), c.kiosk);
    }
    for (const auto& [value, bypass] : std::vector<std::pair<Json, bool>>{{true, true}, {1, false}, {"true", false}, {false, false}}) {
        permissions(Json{{"BYPASS_PRODUCT_MODIFICATION", value}});
        EXPECT_EQ(UiUtil::checkPrefForGlobalSetting(), bypass) << value.dump();
    }
}
