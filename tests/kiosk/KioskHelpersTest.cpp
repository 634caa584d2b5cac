/*
 * Checks the kiosk helpers against a simulated back office: the cached buffer time, colour parsing
 * with theme defaults, hidden entities and module switches per terminal. The helper object works
 * on the shared Pref instance and a fake clock, so tests steer it by writing preferences, moving
 * the clock or replacing the simulator's reply, then compare the answer with what was stored or
 * requested.
 */
#include <gtest/gtest.h>

#include "BackofficeSim.h"
#include "base/BaseSettings.h"
#include "kiosk/KioskSettings.h"
#include "core/Clock.h"
#include "kiosk/KioskHelpers.h"
#include "support/BackOfficeSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

class KioskHelpersTest : public ::testing::Test {
protected:
    // A port of 0 means the simulator is not listening; the fatal assertion in SetUp keeps the
    // test body from running without it.
    void SetUp() override { ASSERT_NE(office.port, 0); }
    int bufferFetches() const { return sim.requestsTo("/api/kiosk_buffer_time").size(); }

    test::LocalBackOffice office;
    // The declaration order matters: sim refers into office, and kiosk is built from pref and
    // clock, so these must come first.
    sim::BackofficeSim& sim = office.sim;
    FakeClock clock{1'700'000'000'000};
    Pref& pref = Pref::instance();
    KioskHelpers kiosk{pref, clock};
};

}  // namespace

TEST_F(KioskHelpersTest, BufferTimeIsCachedForElevenMinutes) {
    EXPECT_EQ(test::awaitTask(kiosk.kioskBufferTime()), 15);  // never fetched
    EXPECT_EQ(pref.get(key::KIOSK_BUFFER_TIM), "15");
    EXPECT_EQ(pref.get(key::KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP), "1700000000000");
    // The reply changes to 25 after the first answer was stored, so getting 15 again can only come
    // from the cache.
    sim.on("GET", "/api/kiosk_buffer_time", [](const Request&) { return Reply::json(Json{{"data", {{"kiosk_buffer_time", 25}}}}); });
    struct Step {
        int64_t advanceMs;
        int64_t answer;
        int fetches;
    };
    // The opening call accounts for the first fetch. The age then reaches 659000 ms, still cached,
    // and 660000 ms, which fetches. Going back 30 minutes makes the age negative, and that counts
    // as fresh.
    const std::vector<Step> steps = {
        {10 * 60000 + 59000, 15, 1},  // 10 min 59 s: cached
        {1000, 25, 2},                // 11 min: fetched again
        {-30 * 60000, 25, 2},         // clock set back: cached
    };
    for (const auto& s : steps) {
        clock.advance(s.advanceMs);
        EXPECT_EQ(test::awaitTask(kiosk.kioskBufferTime()), s.answer);
        EXPECT_EQ(bufferFetches(), s.fetches);
    }
}

TEST_F(KioskHelpersTest, BufferTimeFailures) {
    ASSERT_TRUE(pref.set(key::KIOSK_BUFFER_TIM, "12"));
    struct Case {
        const char* what;
        Reply reply;
        int64_t answer;
    };
    // A reply with null data means 0, while a wrong type, an error status or an unreadable body
    // gives 30. The text "15" is not converted to a number.
    const std::vector<Case> cases = {
        {"no data", Reply::json(Json{{"data", nullptr}}), 0},
        {"not a whole number", Reply::json(Json{{"data", {{"kiosk_buffer_time", "15"}}}}), 30},
        {"server error", Reply::json(Json{{"status", false}}, 500), 30},
        {"not JSON", Reply{200, "<html>", "text/html", 0}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("GET", "/api/kiosk_buffer_time", [r = c.reply](const Request&) { return r; });
        EXPECT_EQ(test::awaitTask(kiosk.getBufferTimeFromApi()), c.answer);
        EXPECT_EQ(kiosk.lastFetchedKioskBufferTime(), 12);  // nothing cached
    }
    // qputenv changes the variable for the whole process, not just for this object.
    qputenv("VORN_SERVER", "http://127.0.0.1:1");
    EXPECT_EQ(test::awaitTask(kiosk.getBufferTimeFromApi()), 30);
}

TEST_F(KioskHelpersTest, Colours) {
    // Six digits are taken as opaque, so FF is put in front; eight digits bring their own alpha.
    // The leading # is optional.
    EXPECT_EQ(KioskHelpers::parseHexColor("#FFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(KioskHelpers::parseHexColor("80FFFFFF"), 0x80FFFFFFu);
    EXPECT_EQ(KioskHelpers::parseHexColor("zz"), std::nullopt);

    // An unreadable background falls back to the theme's default, whereas a missing text colour or
    // an empty configuration gives no colour at all.
    const Json badBackground{{"kiosk_font", "#FFFFFF"}, {"container_background_color", "nonsense"}};
    EXPECT_EQ(KioskHelpers::getKioskTextColor(badBackground), 0xFFFFFFFFu);
    EXPECT_EQ(KioskHelpers::getKioskContainerBackground(badBackground, false), 0xFFFFFFFFu);  // the light theme's default
    EXPECT_EQ(KioskHelpers::getKioskContainerBackground(badBackground, true), 0xFF222222u);
    const Json background{{"container_background_color", "#102030"}};
    EXPECT_EQ(KioskHelpers::getKioskTextColor(background), std::nullopt);
    EXPECT_EQ(KioskHelpers::getKioskContainerBackground(background, true), 0xFF102030u);
    EXPECT_EQ(KioskHelpers::getKioskContainerBackground(Json(), true), std::nullopt);  // nothing fetched
    EXPECT_EQ(KioskHelpers::getKioskColor(1, 2, true), 2u);
    EXPECT_EQ(KioskHelpers::getKioskColor(1, 2, false), 1u);

    EXPECT_FALSE(kiosk.isKioskEntityHidden("CATEGORY", "4"));
    kiosk.changeKioskEntity("CATEGORY", "4", true);
    EXPECT_TRUE(kiosk.isKioskEntityHidden("CATEGORY", "4"));
    // The stored key is the prefix KIOSK_HIDE_ followed by the type and the id with nothing
    // between them.
    EXPECT_TRUE(pref.getPrefBool("KIOSK_HIDE_CATEGORY4", false));
}

TEST_F(KioskHelpersTest, ModuleSwitchesPerTerminal) {
    EXPECT_TRUE(kiosk.modulePermission(Json::object(), "ENABLE_KIOSK"));  // nothing loaded yet: on
    struct Case {
        const char* what;
        Json perms;
        const char* terminal;
        bool kiosk;
    };
    // A missing switch means on. Once present it must be a real true, and the list must hold the
    // terminal's id as a number: the text "7" in the list does not match, nor does a missing list.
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
        ASSERT_TRUE(pref.set(key::TERMINAL_ID, c.terminal));
        EXPECT_EQ(kiosk.modulePermission(c.perms, "ENABLE_KIOSK"), c.kiosk);
    }
}
