/*
 * Runs the shift controller against a simulated back office and checks what a status check, a
 * start and an end leave behind. A reply travels from the simulator into the controller's state,
 * and from there to the navigator's pages, the drawer counts and the notice to other terminals.
 * Starts and ends post to the same path, so the tests tell them apart by the order and body of the
 * requests. A start has to be stored at the back office before the float is counted, while an end
 * is posted after the drawers are counted.
 */
#include "shifts/ShiftFixture.h"

namespace vorn::test {
namespace {

using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

// One controller goes through the cases in order, so each case starts from the state the one
// before it left. That is why the last three still expect id 4: the ended reply carries id 9 and
// sets start and end, but does not replace the id.
TEST_F(ShiftTest, StatusRepliesSetTheShiftAndForceThePageWhenNoneIsOpen) {
    struct Case {
        const char* what;
        bool option;
        std::optional<Reply> reply;  // none: the simulator's own shift (none yet)
        bool open;
        std::optional<int64_t> start, end, id;
        bool requested, pageForced, officeError;
    };
    // Microseconds, like the stamps the controller posts: e - s is 30,000,000,000, a shift of 8 h
    // 20 min.
    const int64_t s = 1762000000000000, e = 1762030000000000;
    const std::vector<Case> cases = {
        {"shift handling off", false, std::nullopt, false, {}, {}, {}, false, false, false},
        {"no shift known yet", true, std::nullopt, false, {}, {}, {}, true, true, false},
        {"an open shift",
         true,
         Reply::json(Json{{"status", true}, {"data", {{"id", 4}, {"start_shift", s}, {"end_shift", nullptr}}}}),
         true,
         s,
         {},
         4,
         true,
         false,
         false},
        {"an ended shift keeps the id it had", true,
         Reply::json(Json{{"status", true}, {"data", {{"id", 9}, {"start_shift", s}, {"end_shift", e}}}}), false, s, e, 4, true, true,
         false},
        {"a reply without data leaves the state", true, Reply::json(Json{{"status", true}}), false, s, e, 4, true, true, false},
        {"no answer: the page says so", true, Reply::json(Json{{"message", "down"}}, 503), false, s, e, 4, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pos.pref->set(key::SHIFT_OPTION, c.option);
        office.sim.clearRequests();
        host.shown.clear();
        if (c.reply) office.sim.on("GET", "/api/get_shop_checkout", [r = *c.reply](const Request&) { return r; });
        QCoro::waitFor(shifts->checkShiftStatus());
        EXPECT_EQ(checks().size(), c.requested ? 1 : 0);
        EXPECT_EQ(shifts->shiftOpen(), c.open);
        EXPECT_EQ(shifts->shiftStart(), c.start);
        EXPECT_EQ(shifts->shiftEnd(), c.end);
        EXPECT_EQ(shifts->shiftId(), c.id);
        EXPECT_FALSE(shifts->loading());
        // The pages are popped after each case because a shift page that is already open is not
        // opened again, and the next case would then count 0.
        EXPECT_EQ(host.count("/Shifts"), c.pageForced ? 1 : 0);
        EXPECT_EQ(!shifts->officeError().empty(), c.officeError);
        while (pos.nav.depth() > 0) pos.nav.pop();
    }
}

TEST_F(ShiftTest, TheShiftPageIsNeverStackedAndClosesOnlyOnAPeersStart) {
    QCoro::waitFor(shifts->checkShiftStatus());
    QCoro::waitFor(shifts->checkShiftStatus());
    EXPECT_EQ(pos.nav.names(), QStringList{routes::kShifts}) << "a second check opens no second page";

    // Another terminal starts the shift: a plain check leaves the page, the peer's notice closes it.
    pos.nav.pop();
    pos.nav.open(QStringLiteral("/tables"));
    pos.nav.open(routes::kShifts);
    office.sim.on("GET", "/api/get_shop_checkout", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{"id", 1}, {"start_shift", 5}, {"end_shift", nullptr}}}});
    });
    QCoro::waitFor(shifts->checkShiftStatus());
    EXPECT_EQ(pos.nav.currentName(), routes::kShifts);
    // The reply is the same as for the check above; only the argument true, for a peer's notice,
    // makes the page close and uncover /tables.
    QCoro::waitFor(shifts->checkShiftStatus(true));
    EXPECT_EQ(pos.nav.currentName(), QStringLiteral("/tables"));

    // The time clock's check never forces the page.
    office.sim.on("GET", "/api/get_shop_checkout", [](const Request&) { return Reply::json(Json{{"data", nullptr}}, 500); });
    // The old controller still holds shift 1 as open, which alone would keep the page away. A new
    // one knows no shift, so the second argument, true, is what has to hold the page back.
    shifts = nullptr;
    make();
    QCoro::waitFor(shifts->checkShiftStatus(false, true));
    EXPECT_EQ(pos.nav.currentName(), QStringLiteral("/tables"));
}

TEST_F(ShiftTest, StartCreatesTheShiftBeforeAnyFloatIsCounted) {
    struct Case {
        const char* what;
        std::optional<Reply> reply;  // none: the simulator's own
        bool started;
    };
    const std::vector<Case> cases = {
        {"the back office answers", std::nullopt, true},
        {"it fails", Reply::json(Json{{"message", "server error"}}, 500), false},
        {"it returns no id", Reply::json(Json{{"status", true}, {"data", Json::object()}}), false},
        {"it answers no JSON", Reply{200, "<html>", "text/html", 0}, false},
    };
    // Kept before the loop, as answerCreate() replaces the handler and the first case needs the
    // simulator's own.
    const auto own = office.sim.handler("POST", "/api/create_shop_checkout");
    host.answers["showAlert"] = reply(std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerCreate(c.reply ? [r = *c.reply](const Request&) { return r; } : own);
        shifts = nullptr;
        make();
        cashUp.steps.clear();
        notices = 0;
        printing.drawers = 0;
        host.forms.clear();
        office.sim.clearRequests();
        // The float count sees the shift already created.
        std::optional<int64_t> idAtCount;
        // idAtCount lives for one round, so the hook that writes to it is set anew before each
        // start.
        cashUp.during = [&]() { idAtCount = shifts->shiftId(); };
        Status st = awaitTask(shifts->startShift());
        EXPECT_EQ(st.ok(), c.started);
        EXPECT_FALSE(shifts->loading());
        // One post even when it fails: a start is not repeated by itself, unlike an end.
        ASSERT_EQ(creates().size(), 1);
        const Json body = creates().front().json();
        ASSERT_TRUE(body["start_shift"].is_number_integer());
        EXPECT_EQ(body["start_shift"].get<int64_t>(), pos.clock.nowMs() * 1000) << "microseconds";
        // 1762000000000000 microseconds has 16 digits and the same moment in milliseconds has 13,
        // so a date in milliseconds fails here.
        EXPECT_GE(std::to_string(body["date"].get<int64_t>()).size(), 16u);
        if (c.started) {
            EXPECT_TRUE(shifts->shiftOpen());
            ASSERT_EQ(cashUp.steps.size(), 1u);
            EXPECT_EQ(cashUp.steps[0].type, ShiftType::START);
            EXPECT_EQ(idAtCount, shifts->shiftId());
            EXPECT_GT(shifts->shiftId().value_or(0), 0);
            EXPECT_EQ(notices, 1);
            EXPECT_EQ(printing.drawers, 1);
            EXPECT_EQ(host.form("showAlert"), nullptr);
        } else {
            EXPECT_FALSE(shifts->shiftOpen());
            EXPECT_TRUE(cashUp.steps.empty()) << "no float is counted for a shift the back office does not hold";
            EXPECT_EQ(notices, 0);
            EXPECT_EQ(printing.drawers, 0);
            const DialogForm* said = host.form("showAlert");
            ASSERT_NE(said, nullptr);
            EXPECT_NE(said->text.find("press Start Shift again"), std::string::npos) << said->text;
        }
        while (pos.nav.depth() > 0) pos.nav.pop();
    }
}

TEST_F(ShiftTest, AStatusCheckDuringAStartCannotLetASecondOneIn) {
    host.answers["showAlert"] = reply(std::nullopt);
    // Keeps the float count open for 300 ms, the window in which the check, the second start and
    // the end below have to run.
    cashUp.holdMs = 300;
    bool firstDone = false;
    // The coroutine reaches its captures through this lambda object, so the lambda is named and
    // the test waits for firstDone before its locals go.
    auto first = [&]() -> QCoro::Task<void> {
        Status st = co_await shifts->startShift();
        EXPECT_TRUE(st.ok());
        firstDone = true;
    };
    // The task runs at once up to its first wait and is not awaited, which leaves the test free to
    // act while the start is under way.
    first();
    ASSERT_TRUE(waitUntil([&] { return !cashUp.steps.empty(); }));
    QCoro::waitFor(shifts->checkShiftStatus());  // finishes while the float is counted
    EXPECT_TRUE(shifts->loading()) << "the start still runs";
    Status second = awaitTask(shifts->startShift());
    EXPECT_FALSE(second.ok());
    Status end = awaitTask(shifts->endShift());
    EXPECT_FALSE(end.ok());
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_EQ(creates().size(), 1);
    EXPECT_EQ(cashUp.steps.size(), 1u);
}

TEST_F(ShiftTest, EndIsPostedAfterTheCashUpAndAFailureIsRetriedAndSaid) {
    Status st = awaitTask(shifts->startShift());
    ASSERT_TRUE(st.ok());
    const int64_t id = *shifts->shiftId();
    const auto own = office.sim.handler("POST", "/api/create_shop_checkout");

    // Two failures, then the back office answers: no question, the end is recorded.
    int failures = 2;
    // failures is read as 2, 1, then 0: the first two posts get a 503 and the third reaches the
    // simulator's handler. With the start's post that makes the 4 requests expected below.
    answerCreate([&](const Request& r) { return failures-- > 0 ? Reply::json(Json{{"message", "busy"}}, 503) : own(r); });
    pos.clock.advance(3600000);
    size_t postsAtCount = 0;
    cashUp.during = [&]() { postsAtCount = static_cast<size_t>(creates().size()); };
    notices = 0;
    Status ended = awaitTask(shifts->endShift());
    ASSERT_TRUE(ended.ok()) << ended.error().message;
    EXPECT_EQ(postsAtCount, 1u) << "only the start was posted when the drawers were counted";
    ASSERT_EQ(creates().size(), 4);
    const Json body = creates().back().json();
    EXPECT_EQ(body["id"], id);
    EXPECT_EQ(body["end_shift"].get<int64_t>(), pos.clock.nowMs() * 1000);
    EXPECT_EQ(cashUp.steps.back().type, ShiftType::END);
    EXPECT_EQ(cashUp.steps.back().shiftId, id);
    EXPECT_FALSE(shifts->shiftOpen()) << "the closing check reads the ended shift";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(host.form("shiftEndFailed"), nullptr);

    // Failing throughout: after the attempts the person is told and may retry; "Later" leaves it open there.
    ASSERT_TRUE(awaitTask(shifts->startShift()).ok());
    answerCreate([](const Request&) { return Reply::json(Json{{"message", "down"}}, 503); });
    int asked = 0;
    // At the first question asked becomes 1, and 1 < 2 answers true, a retry; at the second 2 < 2
    // answers false, which is Later. Two tries of three attempts make the 6 posts counted below.
    host.answers["shiftEndFailed"] = [&](const Json&) -> RouteResult { return Json(++asked < 2); };
    notices = 0;
    office.sim.clearRequests();
    ended = awaitTask(shifts->endShift());
    EXPECT_FALSE(ended.ok());
    EXPECT_EQ(asked, 2) << "Retry once, then Later";
    EXPECT_EQ(creates().size(), 6) << "three attempts per try";
    const DialogForm* said = host.form("shiftEndFailed");
    ASSERT_NE(said, nullptr);
    EXPECT_NE(said->text.find("stays open at the back office"), std::string::npos) << said->text;
    EXPECT_EQ(notices, 0) << "no terminal is told of an end the back office does not hold";
    EXPECT_TRUE(shifts->shiftOpen());
    EXPECT_FALSE(shifts->loading());
}

}  // namespace
}  // namespace vorn::test
