/*
 * Runs the shift page and its dialogs on a test till and checks who is asked for a PIN, what the
 * page shows, and how unpaid tickets or staff on the clock hold up End Shift. Dialogs and routes
 * are answered from host.answers, so a test registers its answers first, runs the task to its end,
 * and then reads tickets, attendance, navigation or cash-up steps. The PIN route's handler also
 * records its arguments, from which the helpers read the permission asked for. Tables of cases
 * share one till, so what a pass recorded is cleared before the next.
 */
#include "access/PinRequest.h"
#include "shifts/ShiftFixture.h"
#include "shifts/ShiftPageState.h"
#include "shifts/StaffForceClockout.h"
#include "shifts/VoidUnpaidOnEndShift.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn::test {
namespace {

using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;
const QString kSettingsRoute = QStringLiteral("/settings");

class ShiftPageTest : public ShiftTest {
protected:
    // The role is stored with its permissions as a JSON array of title and value pairs, and the
    // staff row points to it by the role id written as text. A failed ASSERT returns from this
    // helper only, so the calling test would run on without the staff member.
    void addStaff(int64_t id, const std::string& name, int64_t pin, int64_t roleId, const std::vector<std::string>& titles) {
        RolesObject r;
        r.id = roleId;
        r.name = "role " + std::to_string(roleId);
        Json perms = Json::array();
        for (const auto& t : titles) perms.push_back(Json{{"title", t}, {"value", true}});
        r.permissions = perms.dump();
        ASSERT_TRUE(pos.db().putLocal(r).ok());
        StaffObject s;
        s.id = id;
        s.name = name;
        s.pin = pin;
        s.role = std::to_string(roleId);
        ASSERT_TRUE(pos.db().putLocal(s).ok());
    }
    // The permission the last PIN page was opened for, or none when no PIN was asked.
    std::optional<std::string> pinAskedFor() const {
        // Walks from the newest entry and returns on the first pass, so the last PIN page opened
        // wins; with an empty list the body is skipped and nullopt follows.
        for (auto it = pinArgs.rbegin(); it != pinArgs.rend(); ++it) return PinRequest::fromJson(*it).permission;
        return std::nullopt;
    }
    // Replaces the answer of the PIN route from here on. pinArgs is filled nowhere else, so a test
    // that reads pinAskedFor() without calling this first would see no PIN even if the page had
    // been opened.
    void answerPin(bool ok) {
        host.answers[kLockRoute] = [this, ok](const Json& args) -> RouteResult {
            pinArgs.push_back(args);
            return Json(ok);
        };
    }
    std::vector<Json> pinArgs;
};

// Each action asks for the title a role already holds; where the current staff member's role has it, no
// PIN is asked (without "AUTO_LOGOUT"), and where it lacks it the PIN page is opened for that title.
// Start, end, the drawer and sign-out always ask for a PIN.
TEST_F(ShiftPageTest, PermissionsByRole) {
    addStaff(1, "Aroha", 1234, 10, {"Open Drawer", "Settings", "Void Order", "Terminal Report"});
    addStaff(2, "Ben", 2222, 11, {"Open Drawer"});
    addStaff(3, "Cleo", 3333, 12, {});
    ShiftServices s = services();
    s.settingsRoute = kSettingsRoute;
    const int64_t dayMs = pos.clock.nowMs();
    auto att = pos.data->attendance().checkinStaff(2, pos.clock.now().date());
    ASSERT_TRUE(att.ok());
    host.answers["forceClockoutConfirm"] = reply(Json(false));

    using Action = std::function<QCoro::Task<void>()>;
    struct Row {
        const char* action;
        Action run;
        const char* title;
        bool alwaysAsks;
    };
    ShiftPageState page(s);
    // The lambdas hold page, s, att and dayMs by reference, and the coroutine lambdas reach their
    // captures through the closure after a suspension. The closures in this vector must therefore
    // outlive their tasks, which waitFor ensures by running a task to its end inside the loop.
    const std::vector<Row> actions = {
        {"terminal report", [&]() { return page.openReport(); }, "Terminal Report", false},
        {"void all unpaid",
         [&]() -> QCoro::Task<void> {
             const bool stop = co_await VoidUnpaidOnEndShift::left(s, false);
             (void)stop;
         },
         "Void Order", false},
        {"forced clock-out",
         [&]() -> QCoro::Task<void> {
             std::vector<std::string> ids{att->attendanceId};
             Status st = co_await StaffForceClockout::clockOut(s, ids, dayMs, att->attendanceId, pos.clock.now());
             (void)st;
         },
         "Settings", false},
        {"open drawer", [&]() { return page.openDrawer(); }, "Open Drawer", true},
        {"sign out", [&]() { return page.signOut(); }, "Settings", true},
        {"settings", [&]() { return page.openSettingsBehindPin(); }, "Settings", true},
        {"start shift", [&]() { return page.startShift(); }, "Open Drawer", true},
    };
    struct Who {
        int64_t staff;
        std::vector<std::string> holds;
    };
    const std::vector<Who> staff = {{1, {"Open Drawer", "Settings", "Void Order", "Terminal Report"}}, {2, {"Open Drawer"}}, {3, {}}};
    host.answers["signOutConfirm"] = reply(Json(false));
    host.answers["confirmAlert"] = reply(Json(false));
    host.answers["showAlert"] = reply(std::nullopt);
    // Three staff by seven actions gives 21 passes over one page object. A pass ends by popping
    // the navigation to depth 0, so that a route opened by one action is not the starting point of
    // the next.
    for (const auto& who : staff)
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(a.action) + " as staff " + std::to_string(who.staff));
            pos.pref->set(key::STAFF_ID, std::to_string(who.staff));
            pinArgs.clear();
            answerPin(false);
            QCoro::waitFor(a.run());
            const bool holds = std::find(who.holds.begin(), who.holds.end(), a.title) != who.holds.end();
            // Ben holds Open Drawer, yet the drawer action is expected to ask him because
            // alwaysAsks is set. For the terminal report he lacks the title and is asked, while
            // Aroha holds it and pinAskedFor() must be empty.
            if (a.alwaysAsks || !holds) {
                ASSERT_EQ(pinAskedFor(), std::optional<std::string>(a.title));
            } else {
                EXPECT_EQ(pinAskedFor(), std::nullopt) << "the role holds it: no PIN";
            }
            while (pos.nav.depth() > 0) pos.nav.pop();
        }
}

TEST_F(ShiftPageTest, WhatThePageShows) {
    // In these rows the back button follows open, the start button needs main without an open
    // shift, and the end button needs main with one. A terminal that is not main gets neither
    // button and an info line instead.
    struct Case {
        const char* what;
        bool main, open;
        std::optional<int64_t> start, end;
        bool back, startButton, endButton;
        std::string shiftLine, infoLine;
    };
    // Shift times are in microseconds, hence the factor 1000 on the clock's milliseconds. 5 *
    // 60'000'000 is five minutes; the ended shift began 7'200'000'000 (two hours) ago and closed
    // 3'600'000'000 (one hour) ago, and its line speaks of the closing time.
    const int64_t now = pos.clock.nowMs() * 1000;
    const std::vector<Case> cases = {
        {"no shift known, main", true, false, {}, {}, false, true, false, "", ""},
        {"open, main", true, true, now - 5 * 60'000'000LL, {}, true, false, true, "Shift started @ 5 minutes ago", ""},
        {"ended, other terminal", false, false, now - 7'200'000'000LL, now - 3'600'000'000LL, false, false, false,
         "Shift Ended @ about an hour ago", "Please Start the Shift from main Terminal to Continue"},
        {"open, other terminal",
         false,
         true,
         now - 60'000'000LL,
         {},
         true,
         false,
         false,
         "Shift started @ a minute ago",
         "Please End the Shift from main Terminal to Continue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pos.pref->set(key::MARK_AS_MAIN_TERMINAL, c.main);
        // A missing time goes out as JSON null. When there is no start at all, the reply carries
        // null for the whole record, which is how the simulated back office says that no shift is
        // known.
        Json data{{"id", 3}, {"start_shift", c.start ? Json(*c.start) : Json()}, {"end_shift", c.end ? Json(*c.end) : Json()}};
        const bool known = c.start.has_value();
        office.sim.on("GET", "/api/get_shop_checkout", [data, known](const Request&) {
            return Reply::json(Json{{"status", true}, {"data", known ? data : Json()}});
        });
        // The old controller is dropped and a new one made, so the status comes from this case's
        // reply and not from what the case before left in memory.
        shifts = nullptr;
        make();
        QCoro::waitFor(shifts->checkShiftStatus(false, true));
        ShiftPageState page(services());
        EXPECT_EQ(page.showBack(), c.back);
        EXPECT_EQ(page.showStart(), c.startButton);
        EXPECT_EQ(page.showEnd(), c.endButton);
        EXPECT_EQ(page.shiftLine(), c.shiftLine);
        EXPECT_EQ(page.infoLine(), c.infoLine);
        EXPECT_EQ(page.officeLine(), "");
        // Only a terminal that waits for a shift it may not start is told how to change that.
        const std::string hint = page.mainTerminalHint();
        if (!c.main && !c.open) {
            EXPECT_NE(hint.find("Settings \u2192 General Settings \u2192 Shift Options"), std::string::npos) << hint;
            EXPECT_NE(hint.find("Make This main Terminal for Shift Start & Close"), std::string::npos) << hint;
        } else {
            EXPECT_EQ(hint, "");
        }
    }
    // The back office out of reach: the forced page says so and how to go on.
    office.sim.on("GET", "/api/get_shop_checkout", [](const Request&) { return Reply::json(Json{{"m", "x"}}, 502); });
    QCoro::waitFor(shifts->checkShiftStatus(false, true));
    ShiftPageState page(services());
    EXPECT_NE(page.officeLine().find("press Retry"), std::string::npos) << page.officeLine();
}

// A terminal that may not start a shift is never shut in: the settings sit behind a PIN on the forced page,
// and once shift handling is off the page has its back again.
TEST_F(ShiftPageTest, AForcedPageAlwaysHasAWayOut) {
    // With no shift known, checkShiftStatus opens the shift page by itself, and as this is not the
    // main terminal the page has no start button either. The ASSERT on the route confirms that
    // state before the ways out are tried.
    pos.pref->set(key::MARK_AS_MAIN_TERMINAL, false);
    office.sim.on("GET", "/api/get_shop_checkout", [](const Request&) { return Reply::json(Json{{"status", true}, {"data", Json()}}); });
    QCoro::waitFor(shifts->checkShiftStatus());
    ASSERT_EQ(pos.nav.currentName(), routes::kShifts);
    ShiftServices s = services();
    s.settingsRoute = kSettingsRoute;
    ShiftPageState page(s);
    EXPECT_FALSE(page.showBack());
    EXPECT_FALSE(page.showStart());

    answerPin(false);
    QCoro::waitFor(page.openSettingsBehindPin());
    EXPECT_EQ(pinAskedFor(), std::optional<std::string>("Settings"));
    EXPECT_EQ(pos.nav.currentName(), routes::kShifts) << "a wrong or declined PIN opens nothing";

    answerPin(true);
    QCoro::waitFor(page.openSettingsBehindPin());
    EXPECT_EQ(pos.nav.currentName(), kSettingsRoute);
    // The page object was built while shift handling was on, so showBack() has to follow the
    // preference as it is now; a value fixed at construction would still hide the button after the
    // pop.
    pos.pref->set(key::SHIFT_OPTION, false);
    pos.nav.pop();
    EXPECT_TRUE(page.showBack());
    EXPECT_EQ(page.mainTerminalHint(), "");
}

// Five open tickets at the end: "Yes" voids them all (each with the reason, relayed, later uploaded) and
// leaves the shift open; the next End Shift finds none and goes on to the cash-up.
TEST_F(ShiftPageTest, EndShiftWithUnpaidTicketsVoidsThemAndTheyGoUp) {
    addStaff(1, "Aroha", 1234, 10, {"Void Order"});
    pos.pref->set(key::STAFF_ID, "1");
    ASSERT_TRUE(awaitTask(shifts->startShift()).ok());
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(pos.openSale(1));
    ASSERT_TRUE(pos.data->updates().holdTicket(pos.data->tickets().getTicketById(ids[4])->ticketId, std::nullopt).ok());
    const std::string paid = pos.openSale(1);
    pos.pay(paid);

    int asked = 0;
    ShiftController::Services again{*pos.pref, pos.clock, pos.nav, pos.dialogs, cashUp, {}, {}, {}, {}};
    DatabaseController* data = pos.data.get();
    again.hasUnpaidTickets = [data]() { return !data->tickets().getAllUnpaidTickets().empty(); };
    // The dialog's "Yes", its switch off.
    again.askVoidUnpaid = [this, &asked]() -> QCoro::Task<bool> {
        ++asked;
        ShiftServices s = services();
        // The result means stop: true makes endShift return a failed status with the shift left
        // open, false lets it go on to the cash-up.
        const bool stop = co_await VoidUnpaidOnEndShift::left(s, false);
        co_return stop;
    };
    shifts = std::make_unique<ShiftController>(std::move(again), ShiftController::Timing{1, 0});
    // The new controller did not start the shift itself, so it has to read the status before
    // endShift can have an open shift to end.
    QCoro::waitFor(shifts->checkShiftStatus());
    ASSERT_TRUE(shifts->shiftOpen());
    host.answers["confirmAlert"] = reply(Json(true));
    host.answers["alertAlert"] = reply(std::nullopt);
    const size_t framesBefore = pos.relay.frames.size();
    cashUp.steps.clear();

    Status first = awaitTask(shifts->endShift());
    EXPECT_FALSE(first.ok()) << "after the voids the shift stays open";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(cashUp.steps.empty());
    EXPECT_TRUE(shifts->shiftOpen());
    for (const auto& id : ids) {
        const auto t = pos.data->tickets().getTicketById(id).value();
        EXPECT_EQ(t.ticketStatus, "VOID") << id;
        EXPECT_EQ(t.voidReason, "end shift trigger") << id;
        EXPECT_EQ(t.isSync, 0) << id;
    }
    EXPECT_EQ(pos.data->tickets().getTicketById(paid)->ticketStatus, "PAID");
    // Frames arrive on their own time, so the test waits for at least five more, one for each
    // voided ticket.
    ASSERT_TRUE(waitUntil([&] { return pos.relay.frames.size() >= framesBefore + 5; }));

    Status second = awaitTask(shifts->endShift());
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(asked, 1) << "no unpaid ticket is left to ask about";
    ASSERT_EQ(cashUp.steps.size(), 1u);
    EXPECT_FALSE(shifts->shiftOpen());

    // The up-sync takes the voids to the back office.
    pos.sync->initSync();
    ASSERT_TRUE(waitUntil([&] { return pos.waiting() == 0; }, 10000)) << pos.waiting();
    const Json kept = office.sim.records("ticket");
    // Counts the matches, since the loop alone would pass if the back office held none of the
    // five. Other records, such as the paid ticket, are stepped over.
    int voided = 0;
    for (const auto& r : kept)
        if (std::find(ids.begin(), ids.end(), r.value("ticket_id", "")) != ids.end()) {
            EXPECT_EQ(r["ticket_status"], "VOID");
            EXPECT_EQ(r["void_reason"], "end shift trigger");
            ++voided;
        }
    EXPECT_EQ(voided, 5);
}

TEST_F(ShiftPageTest, VoidDialogButtonsFollowTheSwitch) {
    VoidUnpaidOnEndShift d(services());
    EXPECT_EQ(d.buttons().left, "Yes");
    EXPECT_EQ(d.buttons().right, "No");
    d.setEndWithUnpaid(true);
    EXPECT_EQ(d.buttons().left, "Proceed With Unpaid");
    EXPECT_EQ(d.buttons().right, "Cancel");
    // Both handlers answer whether End Shift must stop. With the switch on, left gives false and
    // the cash-up follows; right takes no argument and gives true.
    EXPECT_FALSE(awaitTask(VoidUnpaidOnEndShift::left(services(), true))) << "proceed goes on to the cash-up";
    EXPECT_TRUE(VoidUnpaidOnEndShift::right());
}

// End Shift with staff on the clock: the forced clock-out's answers decide, and a tap outside it is Cancel.
TEST_F(ShiftPageTest, StaffOnTheClockAreAskedAboutFirst) {
    addStaff(1, "Aroha", 1234, 10, {"Settings", "Open Drawer"});
    pos.pref->set(key::STAFF_ID, "1");
    ASSERT_TRUE(awaitTask(shifts->startShift()).ok());
    auto att = pos.data->attendance().checkinStaff(1, pos.clock.now().date());
    ASSERT_TRUE(att.ok());
    struct Case {
        const char* what;
        std::vector<RouteResult> answers;
        bool ended;
        int shown;
    };
    const std::vector<Case> cases = {
        {"Cancel", {Json(false)}, false, 1},
        {"closed without an answer", {std::nullopt}, false, 1},
        {"look again, then skip", {Json(true), Json("SKIP_CLOCKOUT")}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With the rows in this order the shift is still open at the start of every pass; this
        // lets a row be placed after one that ended it.
        if (!shifts->shiftOpen()) {
            ASSERT_TRUE(awaitTask(shifts->startShift()).ok());
        }
        size_t n = 0;
        host.answers["/shifts/force-clockout"] = [&](const Json& args) -> RouteResult {
            EXPECT_EQ(args["attendanceIds"], Json::array({att->attendanceId}));
            // The index stops at the last answer, so one showing too many repeats it instead of
            // reading past the end, and n gives the failure. In the last row true reopens the
            // dialog and SKIP_CLOCKOUT ends the shift, leaving n at 2; a third showing would get
            // SKIP_CLOCKOUT again and make it 3.
            return c.answers[std::min(n++, c.answers.size() - 1)];
        };
        cashUp.steps.clear();
        QCoro::waitFor(ShiftPageState::checkCheckIn(services()));
        EXPECT_EQ(static_cast<int>(n), c.shown);
        EXPECT_EQ(cashUp.steps.size(), c.ended ? 1u : 0u);
        EXPECT_EQ(shifts->shiftOpen(), !c.ended);
        EXPECT_FALSE(pos.data->attendance().getCurrentDayLastCheck(1, pos.clock.now().date())->checkOutTime) << "nobody was clocked out";
    }
}

TEST_F(ShiftPageTest, AForcedClockOutMustLieBetweenTheCheckInAndNow) {
    addStaff(1, "Aroha", 1234, 10, {"Settings"});
    addStaff(2, std::string(60, 'W'), 2222, 11, {});
    pos.pref->set(key::STAFF_ID, "1");
    auto att = pos.data->attendance().checkinStaff(2, pos.clock.now().date());
    ASSERT_TRUE(att.ok());
    const int64_t in = att->checkInTime;
    // Four hours pass, so the accepted range runs from in to in + 4 h. One minute before in and
    // one minute after now fall outside, in + 3 h inside.
    pos.clock.advance(4 * 3600 * 1000);
    const QTimeZone zone = pos.clock.timeZone();
    auto at = [&](int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, zone); };
    host.answers["alertAlert"] = reply(std::nullopt);
    host.answers["forceClockoutConfirm"] = reply(Json(true));
    const std::vector<std::string> ids{att->attendanceId};
    struct Case {
        const char* what;
        int64_t ms;
        bool stored;
    };
    // The refused times come first: the last row stores a check-out, after which the attendance
    // row would no longer be empty for the others.
    const std::vector<Case> cases = {
        {"before the check-in", in - 60'000, false},
        {"after now", pos.clock.nowMs() + 60'000, false},
        {"within the shift", in + 3 * 3600 * 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Status st = awaitTask(StaffForceClockout::clockOut(services(), ids, in, att->attendanceId, at(c.ms)));
        EXPECT_EQ(st.ok(), c.stored);
        const auto stored = pos.data->attendance().getCurrentDayLastCheck(2, at(in).date());
        EXPECT_EQ(stored->checkOutTime, c.stored ? std::optional<int64_t>(c.ms) : std::nullopt);
    }
    const DialogForm* confirm = host.form("forceClockoutConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->text.find(std::string(60, 'W') + " @ "), std::string::npos);
    // Every row has its check-out now, so Proceed closes the dialog to look again.
    Json done = awaitTask(StaffForceClockout::proceed(services(), ids, in));
    EXPECT_EQ(done, Json(true));
}

}  // namespace
}  // namespace vorn::test
