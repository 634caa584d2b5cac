/*
 * Checks worked time twice: first as a pure calculation, then through the time clock's state
 * object. The first test passes hand-built attendance records and a fixed "now" to
 * ClassTime::resolve and compares seconds, break flags and status. The fixture tests drive
 * TimeClockState through load, tap and refresh, with a fake host that answers each dialog by its
 * route name, so an answer has to be in place before the tap that opens the dialog. Worked time
 * there moves only when the test advances pos.clock, whereas the lock and close timers are waited
 * for in real time.
 */
#include <QTimeZone>

#include "shifts/ClassTime.h"
#include "shifts/ShiftFixture.h"
#include "shifts/TimeClockState.h"
#include "venue/StaffObject.h"

namespace vorn::test {
namespace {

// Local wall-clock time in Auckland (a real clock change: 2025-04-06 03:00 NZDT -> 02:00 NZST, and
// 2025-09-28 02:00 NZST -> 03:00 NZDT) as an instant.
int64_t nz(int y, int mo, int d, int h, int mi) {
    // The zone is named outright, so the expected instants do not depend on the zone of the
    // machine running the tests.
    static const QTimeZone zone("Pacific/Auckland");
    return QDateTime(QDate(y, mo, d), QTime(h, mi), zone).toMSecsSinceEpoch();
}

// The breaks are stored as JSON text, as the record holds them; without any, the text is an empty
// array. An empty out means the person is still clocked in.
AttendanceObject record(int64_t in, std::optional<int64_t> out, Json breaks = Json::array()) {
    AttendanceObject a;
    a.checkInTime = in;
    a.checkOutTime = out;
    a.breaks = breaks.dump();
    return a;
}

// An open break has no breakEnd key at all, rather than a null one.
Json brk(const char* type, int64_t start, std::optional<int64_t> end) {
    Json b{{"breakStart", start}, {"type", type}};
    if (end) b["breakEnd"] = *end;
    return b;
}

// The two flags in the expected result are "on a break now" and "that break is paid": an open
// unpaid break gives true, false and an open paid one true, true. Closed breaks leave both false.
TEST(ClassTime, WorkedTimeOfADay) {
    const int64_t h = 3600'000, m = 60'000;
    const int64_t nine = nz(2025, 3, 3, 9, 0);
    struct Case {
        const char* what;
        std::vector<AttendanceObject> records;
        int64_t now;
        Resolved want;
    };
    // Two cases worked through: 8 h is 28800 s, less the unpaid 30 minutes gives 27000, and the
    // paid 15 minutes stay in. Two records of 1999 ms give 1 s each, so 2; cutting after adding
    // them up would give 3.
    const std::vector<Case> cases = {
        {"no record", {}, nine, {0, false, false, "Out"}},
        {"in since 09:00, now 11:30", {record(nine, {})}, nine + 150 * m, {9000, false, false, "In"}},
        {"open unpaid break of 10 minutes stands still", {record(nine, {}, Json::array({brk("unpaid", nine + h, {})}))},
         nine + h + 10 * m, {3600, true, false, "In"}},
        {"open paid break keeps running", {record(nine, {}, Json::array({brk("paid", nine + h, {})}))}, nine + h + 10 * m,
         {4200, true, true, "In"}},
        {"closed unpaid and paid breaks", {record(nine, nine + 8 * h, Json::array({brk("unpaid", nine + 3 * h, nine + 3 * h + 30 * m),
                                                                                   brk("paid", nine + 5 * h, nine + 5 * h + 15 * m)}))},
         nine + 10 * h, {27000, false, false, "Out"}},
        {"out 12:00, back 13:00, now 14:00", {record(nine, {}, Json::array({brk("multiCheckIn", nine + 3 * h, nine + 4 * h)}))},
         nine + 5 * h, {14400, false, false, "In"}},
        {"two records: summed, the later decides", {record(nine, nine + 2 * h), record(nine + 3 * h, {})}, nine + 4 * h,
         {3 * 3600, false, false, "In"}},
        {"across midnight", {record(nz(2025, 3, 3, 22, 0), nz(2025, 3, 4, 2, 30))}, nz(2025, 3, 4, 3, 0),
         {4 * 3600 + 1800, false, false, "Out"}},
        {"the night the clocks go back: 01:00 to 05:00 is five hours", {record(nz(2025, 4, 6, 1, 0), nz(2025, 4, 6, 5, 0))},
         nz(2025, 4, 6, 6, 0), {5 * 3600, false, false, "Out"}},
        {"the night the clocks go forward: 01:00 to 05:00 is three hours", {record(nz(2025, 9, 28, 1, 0), nz(2025, 9, 28, 5, 0))},
         nz(2025, 9, 28, 6, 0), {3 * 3600, false, false, "Out"}},
        {"seconds are cut per record", {record(nine, nine + 1999), record(nine + 5000, nine + 6999)}, nine + h,
         {2, false, false, "Out"}},
        {"an unknown break type and a damaged list deduct nothing",
         {record(nine, nine + h, Json::array({brk("lunch", nine, nine + m)})), [&] {
              // This record's break text cannot be parsed and the other record's break has a type
              // that is not known, so both hours count in full: 3600 + 3600 = 7200.
              auto a = record(nine + 2 * h, nine + 3 * h);
              a.breaks = "not json";
              return a;
          }()},
         nine + 4 * h, {7200, false, false, "Out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassTime::resolve(c.records, c.now), c.want);
    }
    // Hours are not wrapped at a day and may take more than two digits: 360061 s is 100 h, 1 min
    // and 1 s.
    EXPECT_EQ(ClassTime::printDuration(0), "00:00:00");
    EXPECT_EQ(ClassTime::printDuration(9000), "02:30:00");
    EXPECT_EQ(ClassTime::printDuration(360000 + 61), "100:01:01");
}

class TimeClockTest : public ShiftTest {
protected:
    void addStaff(int64_t id, const std::string& name) {
        StaffObject s;
        s.id = id;
        s.name = name;
        s.pin = 1000 + id;
        s.role = "1";
        ASSERT_TRUE(pos.db().putLocal(s).ok());
    }
    // Answers the lock page as if this person's PIN had been typed. Only the id matters to these
    // tests: the sheet printed later reads "Aroha", not "x".
    void typesPinOf(int64_t staffId) {
        host.answers[kLockRoute] = [staffId](const Json&) -> RouteResult { return Json{{"id", staffId}, {"name", "x"}}; };
    }
};

TEST_F(TimeClockTest, TilesReadOneQueryPerTickAndFollowTheClockFlow) {
    addStaff(1, "Aroha");
    addStaff(2, "Ben");
    host.answers["showLoadingDialog"] = reply(std::nullopt);
    TimeClockState clock(services(), false);
    QCoro::waitFor(clock.load());
    ASSERT_EQ(clock.staff().size(), 2u);
    EXPECT_EQ(clock.tile(1).status, "Out");

    // Aroha clocks in on her own tile; Ben's PIN on her tile changes nothing.
    typesPinOf(2);
    host.answers["alertAlert"] = reply(std::nullopt);
    QCoro::waitFor(clock.tap(1));
    EXPECT_NE(host.form("alertAlert"), nullptr);
    EXPECT_EQ(host.form("alertAlert")->text, "Please Authorise using your pin");
    EXPECT_FALSE(pos.data->attendance().getCurrentDayLastCheck(1, clock.day()));

    // With the PIN of the tile's owner the tap gets as far as the confirmation, and only then is a
    // check-in stored.
    typesPinOf(1);
    host.answers["confirmAlert"] = reply(Json(true));
    QCoro::waitFor(clock.tap(1));
    ASSERT_TRUE(pos.data->attendance().getCurrentDayLastCheck(1, clock.day()));
    pos.clock.advance(3600'000);
    // Taken right before refresh, so that queries made by load and the taps are not counted.
    const int before = clock.queries();
    clock.refresh();
    EXPECT_EQ(clock.queries(), before + 1) << "one query for every tile";
    EXPECT_EQ(clock.tile(1), (Resolved{3600, false, false, "In"}));
    EXPECT_EQ(clock.tile(2).status, "Out");

    // An unpaid break: the tile stands still; on a break only "End Break" is offered.
    host.answers["breakAlert"] = reply(Json("break"));
    host.answers["breakOptions"] = reply(Json("unpaid"));
    QCoro::waitFor(clock.tap(1));
    // Ten minutes pass on the unpaid break, yet the tile must still read 3600.
    pos.clock.advance(600'000);
    clock.refresh();
    EXPECT_EQ(clock.tile(1), (Resolved{3600, true, false, "In"}));
    // Forgets the forms shown so far; the breakAlert from the earlier tap would otherwise make the
    // null check below fail.
    host.forms.clear();
    host.answers["breakEndAlert"] = reply(Json("break"));
    QCoro::waitFor(clock.tap(1));
    EXPECT_NE(host.form("breakEndAlert"), nullptr);
    EXPECT_EQ(host.form("breakAlert"), nullptr);

    // Clock-out prints the day's sheet with the break deducted, as the tile shows it.
    pos.clock.advance(1800'000);
    host.answers["breakAlert"] = reply(Json("clockout"));
    QCoro::waitFor(clock.tap(1));
    ASSERT_EQ(printing.sheets.size(), 1u);
    const auto sheet = printing.sheets.front();
    ASSERT_EQ(sheet.size(), 2u);
    // One hour before the break and half an hour after it; the 600 s between them are left out.
    // Ben never clocked in but still has his row, with 0.
    EXPECT_EQ(sheet[0], (std::pair<std::string, int64_t>{"Aroha", 3600 + 1800}));
    EXPECT_EQ(sheet[1], (std::pair<std::string, int64_t>{"Ben", 0}));
    EXPECT_EQ(clock.tile(1).status, "Out");
}

TEST_F(TimeClockTest, TheDayPickerStopsAtTodayAndTheDayFollowsTheShift) {
    host.answers["showLoadingDialog"] = reply(std::nullopt);
    TimeClockState clock(services(), true);
    QCoro::waitFor(clock.load());
    const QDate today = pos.clock.now().date();
    EXPECT_EQ(clock.day(), today) << "no shift known: today";
    // Tomorrow and the last day of 1999 are refused, while 1 January 2000 and today are accepted,
    // which pins both ends of the range.
    EXPECT_FALSE(clock.setDay(today.addDays(1)).ok());
    EXPECT_FALSE(clock.setDay(QDate(1999, 12, 31)).ok());
    EXPECT_TRUE(clock.setDay(QDate(2000, 1, 1)).ok());
    EXPECT_TRUE(clock.setDay(today).ok());

    // A shift opened yesterday evening and still open: its day is shown past midnight.
    const int64_t start = (pos.clock.nowMs() - 26 * 3600'000LL) * 1000;
    // The back office gives shift times in microseconds, and a null end_shift means the shift is
    // still open. Going back 26 hours lands on an earlier date whatever the time is now.
    office.sim.on("GET", "/api/get_shop_checkout", [start](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"data", {{"id", 1}, {"start_shift", start}, {"end_shift", nullptr}}}});
    });
    QCoro::waitFor(clock.load());
    EXPECT_EQ(clock.day(), QDateTime::fromMSecsSinceEpoch(start / 1000, pos.clock.timeZone()).date());
    EXPECT_EQ(host.count("/Shifts"), 0) << "the time clock never forces the shift page";
}

TEST_F(TimeClockTest, LockAndCloseTimers) {
    host.answers["showLoadingDialog"] = reply(std::nullopt);
    struct Case {
        bool timeClockFlavour;
        bool closes;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.timeClockFlavour);
        // Each case sets the flavour on its own copy of the services.
        ShiftServices s = services();
        s.timeClockFlavour = c.timeClockFlavour;
        // The cover comes back every lock period whatever was done meanwhile, so the period is long enough
        // for the unlock's reload to end inside it on a loaded machine; the close comes before the cover.
        TimeClockState clock(s, false, TimeClockState::Timing{20, 600, 150});
        bool closed = false;
        // Connected before start, so a close request cannot be missed.
        QObject::connect(&clock, &TimeClockState::closeRequested, [&] { closed = true; });
        clock.start();
        ASSERT_TRUE(waitUntil([&] { return clock.locked(); }, 3000));
        QCoro::waitFor(clock.unlock());
        EXPECT_FALSE(clock.locked());
        // Longer than the 150 ms set for the close and well short of the 600 ms lock period, so
        // the close has had its chance and the cover is not back yet.
        spin(250);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(clock.showBack(), !c.timeClockFlavour);
    }
}

}  // namespace
}  // namespace vorn::test
