/*
 * Checks staff PIN entry from several sides: the pad itself, the gate that decides whether a pad
 * is needed, the pause after wrong PINs, the inactivity lock, tap counting and the server lock
 * page. Pad tests type digits into a LockScreenState and read what its callback receives; gate
 * tests script the answer of the lock route instead and count how often it is opened. The two meet
 * in the STAFF_ID preference, which the pad writes after a right PIN and the gate reads. Dialogs
 * and opened routes are recorded by the scripted host.
 */
#include <gtest/gtest.h>

#include "support/BackOfficeSupport.h"
#include "support/ShellFixture.h"
#include "access/LockScreenState.h"
#include "app/NavigatorShellScreens.h"
#include "access/PinAttempts.h"
#include "access/PinGate.h"
#include "app/RootViewState.h"
#include "core/Clock.h"
#include "access/AccessSettings.h"
#include "app/AppSettings.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const Json kManager = Json::parse(R"([{"title": "Discount", "value": true}, {"title": "Settings", "value": true}])");
// The pad searches for the permission inside each title, so "Item Discount" grants "Discount"
// there, while the gate compares whole titles and refuses the same role. "Refund" is listed with
// the value false, which must count as a refusal and not as a grant.
const Json kCashier = Json::parse(R"([{"title": "Item Discount", "value": true}, {"title": "Refund", "value": false}])");

class LockTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Each record serves one branch: staff 1 is a manager, 2 a cashier whose PIN is stored as
        // the number 42, 3 is marked deleted, 4 points to role 9, which is not seeded, and 5 has a
        // role that is no number.
        seed(Json::array({staffJson(1, 1234, "1"), staffJson(2, 42, "2"), staffJson(3, 3333, "1", 1), staffJson(4, 4444, "9"),
                          staffJson(5, 5555, "x")}),
             Json::array({roleJson(1, kManager), roleJson(2, kCashier)}));
        host->answers["message"] = answer(std::nullopt);  // "Ok" on every "Sorry"
    }
    // A callback may deliver an empty answer, so closed records separately that it ran at all.
    struct Outcome {
        bool closed = false;
        RouteResult answer;
    };
    // Types the digits on a fresh pad and waits for the check to settle.
    Outcome enter(const QString& digits, const std::string& permission = {}, bool returnStaff = false) {
        Outcome out;
        // The callback writes into out by reference, so out is declared first and outlives the
        // pad.
        LockScreenState st(app->staff, pref(), app->dialogs, {permission, returnStaff}, [&](RouteResult r) {
            out.closed = true;
            out.answer = std::move(r);
        });
        for (QChar c : digits) st.addPin(QString(c));
        // A check ends either by closing the pad or by leaving a dialog. A dialog from an earlier
        // entry also satisfies the second half, so a caller interested in this entry's message
        // clears host->dialogs first. A timeout is not reported here; it shows up as closed being
        // false.
        waitUntil([&]() { return out.closed || (!st.checking() && host->dialogs.size() > 0); }, 3000);
        spin(50);
        return out;
    }
};

TEST_F(LockTest, PinOutcomes) {
    struct Case {
        const char* what;
        QString pin;
        std::string permission;
        bool closed;
        RouteResult answer;
        std::string staffId;  // "STAFF_ID" afterwards
        const char* message;  // the dialog shown, if any
    };
    const Case cases[] = {
        {"manager, no permission needed", "1234", "", true, Json(true), "1", nullptr},
        {"leading zeros find pin 42", "0042", "", true, Json(true), "2", nullptr},
        {"manager has Discount", "1234", "Discount", true, Json(true), "1", nullptr},
        {"cashier's Item Discount contains Discount", "0042", "Discount", true, Json(true), "2", nullptr},
        {"granted value false", "0042", "Refund", true, Json(false), "", "Sorry you don't have enough permission for the option"},
        {"the only title containing it is false", "0042", "fund", true, Json(false), "",
         "Sorry you don't have enough permission for the option"},
        {"contained the other way round is no grant", "1234", "Item Discount", true, Json(false), "",
         "Sorry you don't have enough permission for the option"},
        {"deleted staff member", "3333", "", false, std::nullopt, "", "You Have Entered An Incorrect Pin"},
        {"unknown pin", "9999", "", false, std::nullopt, "", "You Have Entered An Incorrect Pin"},
        {"role record missing", "4444", "", true, Json(false), "", "Sorry you don't have enough permission for the option"},
    };
    for (const auto& c : cases) {
        // Without this, a staff id stored by the previous case could pass for one stored by this
        // case, or spoil a case that expects none.
        pref().remove("STAFF_ID");
        host->dialogs.clear();
        Outcome o = enter(c.pin, c.permission);
        EXPECT_EQ(o.closed, c.closed) << c.what;
        EXPECT_EQ(o.answer, c.answer) << c.what;
        EXPECT_EQ(pref().stored(key::STAFF_ID).value_or(""), c.staffId) << c.what;
        if (c.message) EXPECT_TRUE(host->sawDialog(c.message)) << c.what;
        else EXPECT_TRUE(host->dialogs.empty()) << c.what;
    }
}

TEST_F(LockTest, ReturnStaffModeAnswersTheRecordAndStoresNothing) {
    // A different staff member is signed in beforehand, so an overwrite by staff 4 would be
    // visible at the end.
    pref().set(key::STAFF_ID, "2");
    Outcome o = enter("4444", "", true);  // role missing: still identified
    ASSERT_TRUE(o.answer && o.answer->is_object());
    EXPECT_EQ((*o.answer)["id"], 4);
    EXPECT_EQ(pref().get(key::STAFF_ID), "2");
}

TEST_F(LockTest, ARoleThatIsNoNumberIsReportedAndKeepsTheDigits) {
    bool closed = false;
    LockScreenState st(app->staff, pref(), app->dialogs, {}, [&](RouteResult) { closed = true; });
    for (QChar c : QString("5555")) st.addPin(QString(c));
    // The failure arrives as a snackbar and the callback is not called, so the test waits for the
    // dialog rather than for the pad to close.
    ASSERT_TRUE(waitUntil([&]() { return host->count(QStringLiteral("dialog:snackbar")) == 1; }, 3000));
    EXPECT_EQ(host->dialogs.back().title, "Sorry");
    EXPECT_FALSE(closed);
    EXPECT_EQ(st.enteredPin(), "5555");
}

TEST_F(LockTest, PadEditing) {
    LockScreenState st(app->staff, pref(), app->dialogs, {}, [](RouteResult) {});
    st.addPin("1");
    st.addPin("2");
    EXPECT_EQ(st.getSubString(0, 1), "1");
    // Two digits are held, so a range starting at 2 lies past the end and yields an empty string.
    EXPECT_EQ(st.getSubString(2, 3), "");
    st.removeLast();
    st.removeLast();
    st.removeLast();  // nothing left to remove
    EXPECT_EQ(st.enteredPin(), "");
    // "." with fewer than four digits clears the pad and says so.
    st.addPin("7");
    // Called directly, because with one digit held the automatic check that follows a fourth digit
    // does not start.
    QCoro::waitFor(st.checkPin());
    EXPECT_EQ(st.enteredPin(), "");
    EXPECT_TRUE(host->sawDialog("You Have Entered An Incorrect Pin"));
}

TEST_F(LockTest, ADigitRemovedDuringTheWaitChangesTheNumberLookedUp) {
    bool closed = false;
    LockScreenState st(app->staff, pref(), app->dialogs, {}, [&](RouteResult) { closed = true; });
    for (QChar c : QString("1234")) st.addPin(QString(c));
    st.addPin("5");  // refused while four digits are held
    EXPECT_EQ(st.enteredPin(), "1234");
    // The fourth digit starts the check, but the digits are read only after its wait. Had they
    // been copied at the start, 1234 would have matched the manager and closed the pad.
    st.removeLast();  // now "123", which nobody has
    ASSERT_TRUE(waitUntil([&]() { return host->sawDialog("You Have Entered An Incorrect Pin"); }, 3000));
    EXPECT_FALSE(closed);
}

TEST_F(LockTest, SignOutNeedsAStaffPinBeforeTheConfirmation) {
    bool loggedOut = false;
    auto logout = [&]() -> QCoro::Task<void> {
        loggedOut = true;
        co_return;
    };
    LockScreenState st(app->staff, pref(), app->dialogs, {}, [](RouteResult) {});
    // The confirmation is scripted to say yes from the start, so the PIN answer alone decides the
    // result. With the PIN refused, the count of zero below shows that the confirmation was not
    // even opened.
    host->answers["confirmAlert"] = answer(Json(true));
    host->answers[QString::fromLatin1(kLockRoute)] = answer(Json(false));
    EXPECT_FALSE(awaitTask(st.signOut(app->gate, logout)));
    EXPECT_FALSE(loggedOut);
    EXPECT_EQ(host->count(QStringLiteral("dialog:confirmAlert")), 0);

    host->answers[QString::fromLatin1(kLockRoute)] = answer(Json(true));
    EXPECT_TRUE(awaitTask(st.signOut(app->gate, logout)));
    EXPECT_TRUE(loggedOut);
}

TEST(PinAttemptsPause, GrowsFromTheFifthWrongPinAndStopsAtFifteenMinutes) {
    // The pause starts at 30 s and doubles with each failure: 5 gives 30'000, 6 gives 60'000, 9
    // gives 480'000. The tenth would give 960'000 and is cut to 900'000. At 60 failures plain
    // doubling would no longer fit in 64 bits, so the limit has to hold there too.
    const std::pair<int, int64_t> cases[] = {{0, 0},       {4, 0},       {5, 30'000},   {6, 60'000},
                                             {7, 120'000}, {9, 480'000}, {10, 900'000}, {60, 900'000}};
    for (const auto& [failures, pause] : cases) EXPECT_EQ(PinAttempts::pauseAfter(failures), pause) << failures;
}

TEST_F(LockTest, WrongPinsInARowMakeEveryPadWait) {
    // Only the pause runs on this clock; waitUntil and spin still take real time. The pause can
    // therefore be crossed by advancing the clock, without waiting for it.
    auto clock = std::make_shared<FakeClock>(1'000'000);
    Clock::install(clock);
    // Every call builds a new pad, so the count that grows over these calls is kept outside the
    // pad object.
    const auto wrong = [&]() {
        host->dialogs.clear();
        enter("9999");
        return host->dialogs.empty() ? std::string() : host->dialogs.back().text;
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(wrong(), "You Have Entered An Incorrect Pin") << i;
    EXPECT_NE(wrong().find("waits 30 seconds"), std::string::npos);

    // A fresh pad (another page, the lock after a pause) waits too: it takes no digit and says how long.
    LockScreenState pad(app->staff, pref(), app->dialogs, {}, [](RouteResult) {});
    pad.addPin("1");
    EXPECT_EQ(pad.enteredPin(), "");
    EXPECT_EQ(pad.waitText(), "Too many wrong PINs: the pad takes the next one in 30 s");
    // 500 ms of the 30 s remain and are shown as 1 s: the seconds are rounded up, so the text does
    // not reach zero while the pad still refuses digits.
    clock->advance(29'500);
    EXPECT_EQ(pad.waitText(), "Too many wrong PINs: the pad takes the next one in 1 s");
    clock->advance(500);
    EXPECT_EQ(pad.waitText(), "");

    EXPECT_NE(wrong().find("waits 60 seconds"), std::string::npos) << "the sixth wrong PIN doubles the pause";
    // Exactly the length of the second pause, after which the next digit must be accepted.
    clock->advance(60'000);
    Outcome right = enter("1234");
    EXPECT_EQ(right.answer, RouteResult(Json(true)));
    EXPECT_EQ(wrong(), "You Have Entered An Incorrect Pin") << "a right PIN starts the count again";
    // The installed clock is reached through a static call and would otherwise stay in place for
    // later tests.
    Clock::install(nullptr);
}

TEST_F(LockTest, FooterLine) {
    pref().set(key::termoinal_name, "Bar");
    pref().set(key::USER_NAME, "Cafe");
    pref().set(key::TERMINAL_ID, "12");
    pref().set(key::MAIN_TERMINAL, "11");
    EXPECT_EQ(LockScreenState::footer(pref(), "VORN", "0.1.0", "7"), "VORN **  Bar ** Cafe **  Local Sync false 5 ** 7 ** 0.1.0");
    // MAIN_TERMINAL now equals TERMINAL_ID and local sync is on; the line gains the "!" and reads
    // "true".
    pref().set(key::MAIN_TERMINAL, "12");
    pref().set(key::LOCAL_SYNC, true);
    EXPECT_EQ(LockScreenState::footer(pref(), "KDS", "1", "2"), "KDS **  Bar ** Cafe ** ! Local Sync true 5 ** 2 ** 1");
}

TEST_F(LockTest, PinGateDecisions) {
    struct Case {
        const char* what;
        std::optional<bool> force;
        std::optional<std::string> permission;
        bool signOut;
        bool autoLogout;
        std::string staffId;
        bool asksPin;
    };
    // Staff 1 holds both "Discount" and "Settings", yet "Settings" under force and a sign-out
    // still ask. Staff 2 holds only "Item Discount", which does not satisfy "Discount" here. A
    // deleted staff member or an id that is no number is treated like nobody being signed in.
    const Case cases[] = {
        {"force false, no permission", false, std::nullopt, false, false, "", false},
        {"AUTO_LOGOUT off, no permission", std::nullopt, std::nullopt, false, false, "", false},
        {"AUTO_LOGOUT off, role grants it", std::nullopt, "Discount", false, false, "1", false},
        {"AUTO_LOGOUT off, role lacks it", std::nullopt, "Discount", false, false, "2", true},
        {"AUTO_LOGOUT off, nobody yet", std::nullopt, "Discount", false, false, "", true},
        {"sign-out always asks", false, "Discount", true, false, "1", true},
        {"force, staff set, no permission", true, std::nullopt, false, false, "1", false},
        {"force, nobody yet", true, std::nullopt, false, false, "", true},
        {"force, Settings always asks", true, "Settings", false, false, "1", true},
        {"force, exact title only", true, "Discount", false, false, "2", true},
        {"AUTO_LOGOUT on, role grants it", std::nullopt, "Discount", false, true, "1", false},
        {"force, deleted staff member", true, std::nullopt, false, false, "3", true},
        {"force, staff id no number", true, std::nullopt, false, false, "abc", true},
    };
    // With the lock route answering true, the gate returns true whether or not it asked, so only
    // the number of openings tells the cases apart.
    host->answers[QString::fromLatin1(kLockRoute)] = answer(Json(true));
    for (const auto& c : cases) {
        pref().set(key::AUTO_LOGOUT, c.autoLogout);
        pref().set(key::STAFF_ID, c.staffId);
        // The host's count runs on across the cases, hence the comparison with the value before
        // the call.
        const int before = host->count(QString::fromLatin1(kLockRoute));
        EXPECT_TRUE(awaitTask(app->gate.validateLockScreenPin(c.force, c.permission, c.signOut))) << c.what;
        EXPECT_EQ(host->count(QString::fromLatin1(kLockRoute)) > before, c.asksPin) << c.what;
    }
}

TEST_F(LockTest, PinGateAnswersWhatTheLockScreenAnswers) {
    // With nobody signed in and force set, the gate has to open the pad, so its result can come
    // only from the scripted answer.
    pref().set(key::STAFF_ID, "");
    for (RouteResult r : {RouteResult(Json(false)), RouteResult(std::nullopt), RouteResult(Json(true))}) {
        host->answers[QString::fromLatin1(kLockRoute)] = answer(r);
        EXPECT_EQ(awaitTask(app->gate.validateLockScreenPin(true)), answeredTrue(r));
    }
}

TEST(RootViewLock, DelayText) {
    struct Case {
        const char* text;
        int seconds;
    };
    // Text that is no number, zero or negative falls back to 10 seconds, so the timer is not given
    // an interval of zero or less. Surrounding spaces are ignored.
    for (const Case& c : {Case{"30", 30}, Case{"abc", 10}, Case{"0", 10}, Case{"-5", 10}, Case{"", 10}, Case{" 7 ", 7}})
        EXPECT_EQ(RootViewState::lockDelaySeconds(c.text), c.seconds) << c.text;
}

TEST_F(LockTest, InactivityOpensOneLockScreenOnlyWhenEnabledAndLoggedIn) {
    RootViewState root(app->nav, pref());
    // Set before initializeTimer, which turns the 30 seconds into an interval of 30000 ms.
    pref().set(key::AUTO_LOCK_DURATION, "30");
    root.initializeTimer();
    EXPECT_EQ(root.timerIntervalMs(), 30000);
    root.handleInactivity();  // the lock is off
    EXPECT_EQ(host->count(QString::fromLatin1(kLockRoute)), 0);
    pref().set(key::AUTO_LOCK_SCREEN, true);
    root.handleInactivity();  // nobody logged in
    EXPECT_EQ(host->count(QString::fromLatin1(kLockRoute)), 0);
    pref().set(key::USER_LOGGED, true);
    root.handleInactivity();
    root.handleInactivity();  // already locked: no second one on top
    EXPECT_EQ(host->count(QString::fromLatin1(kLockRoute)), 1);
}

TEST(MultiTapTest, QuickBurstsQualifyPastTheThreshold) {
    auto clock = std::make_shared<FakeClock>(1'000'000);
    // The tap count is shared between MultiTap objects, so taps from elsewhere in the process must
    // be cleared first.
    MultiTap::resetShared();
    MultiTap m(4, *clock);
    std::vector<bool> fired;
    for (int i = 0; i < 7; ++i) {
        fired.push_back(m.tap());
        clock->advance(999);
    }
    // The first tap of the program counts as following a tap at that very moment.
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, false, true, true, true}));
    // The loop already advanced 999 ms after its last tap, so the gap is 1999 ms and the burst is
    // over. The tap that follows a gap counts as zero, which is why this burst passes the
    // threshold of 4 on its sixth tap and the first one on its fifth.
    clock->advance(1000);
    fired.clear();
    for (int i = 0; i < 6; ++i) {
        fired.push_back(m.tap());
        clock->advance(500);
    }
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, false, false, true}));
}

}  // namespace

namespace {

TEST_F(LockTest, ServerLockPageOpensOnceAndClosesWherever) {
    NavigatorShellScreens screens(app->dialogs);
    app->nav.open(QStringLiteral("/table"));
    EXPECT_FALSE(screens.isServerLockShown());
    screens.openServerLock();
    // The lock screen now lies on top of the server lock page, so removal has to take a page out
    // of the middle of the stack and leave both neighbours.
    app->nav.open(QString::fromLatin1(kLockRoute));
    EXPECT_TRUE(screens.isServerLockShown());
    screens.removeServerLock();
    EXPECT_EQ(app->nav.names(), (QStringList{QStringLiteral("/table"), QString::fromLatin1(kLockRoute)}));
}

}  // namespace
