/*
 * Drives staff attendance through a working day on a clock set by hand, then reads the stored
 * record back. A check-in creates the record; breaks, check-outs and returns change it by its
 * attendanceId, with the single breaks kept as a JSON list in one text field. Since times come
 * from the clock, it has to be set before each call whose time matters. The later tests cover
 * failing calls, lookups by day, what is sent to other terminals, and the search for staff and
 * roles.
 */
#include "DataFixture.h"

#include "record/JsonParse.h"
#include "sales/AttendanceObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const QDate kDay(2025, 11, 3);

class Attendance : public DataTest {
protected:
    // Milliseconds since the epoch for a local time on kDay. The clock and the expected values
    // both go through here, so the results do not depend on the machine's time zone.
    static int64_t at(int h, int m, int s = 0, int ms = 0) { return QDateTime(kDay, QTime(h, m, s, ms)).toMSecsSinceEpoch(); }
    // Checks staff member 3 in at `h:m`.
    std::string checkIn(int h, int m) {
        clock.set(at(h, m));
        auto a = data->attendance().checkinStaff(3, kDay);
        EXPECT_TRUE(a.ok());
        // EXPECT does not stop on failure, so a failed check-in returns an empty id instead of
        // reading a result that is not there.
        return a ? a->attendanceId : std::string();
    }
    // Reads the result without a check, so the id must belong to a stored record.
    AttendanceObject stored(const std::string& id) { return *AttendanceObjectByIndex::getByAttendanceIdSync(db(), id); }
    // A record that has had no break yet counts as an empty list.
    Json breaks(const std::string& id) { return rec::parseJsonText(stored(id).breaks.value_or("[]")); }
    void step(int h, int m, int s, int ms, const std::function<Status()>& op) {
        clock.set(at(h, m, s, ms));
        ASSERT_TRUE(op().ok());
    }
};

// Durations are whole seconds. Each break's own length goes into its breakDiff, but only unpaid
// breaks and the time between a check-out and the return add to total_break.
TEST_F(Attendance, BreakArithmetic) {
    struct Step {
        int h, m, s, ms;
        // Takes the id as an argument, because the table is built before any record exists.
        std::function<Status(DatabaseController&, const std::string&)> op;
    };
    auto breakIn = [](const char* type) {
        return [type](DatabaseController& d, const std::string& id) { return d.attendance().logBreakIn(id, type); };
    };
    auto breakOut = [](DatabaseController& d, const std::string& id) { return d.attendance().logBreakOut(id); };
    auto checkOut = [](DatabaseController& d, const std::string& id) { return d.attendance().checkout(id); };
    auto again = [](DatabaseController& d, const std::string& id) { return d.attendance().secondCheckin(id); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int64_t totalBreak;
        std::vector<int64_t> diffs;  // "breakDiff" of each entry that has one
        bool checkedOut;
    };
    // In the first case 12:00 to 12:30 unpaid gives 1800, and the paid ten minutes give a
    // breakDiff of 600 that stays out of the total. With two breaks open, the one break-out at
    // 12:15 closes both: 900 from 12:00 and 600 from 12:05, together 1500. In the last case the
    // paid break runs from 12:00 to the return at 13:10, so 4200, while the total counts only the
    // absence from 12:10 to 13:10, so 3600.
    const std::vector<Case> cases = {
        {"an unpaid and a paid break",
         {{12, 0, 0, 0, breakIn("unpaid")},
          {12, 30, 0, 0, breakOut},
          {15, 0, 0, 0, breakIn("paid")},
          {15, 10, 0, 0, breakOut},
          {17, 0, 0, 0, checkOut}},
         1800,
         {1800, 600},
         true},
        {"back after a check-out", {{12, 0, 0, 0, checkOut}, {13, 0, 0, 0, again}}, 3600, {}, false},
        {"two breaks open at once close together",
         {{12, 0, 0, 0, breakIn("unpaid")}, {12, 5, 0, 0, breakIn("unpaid")}, {12, 15, 0, 0, breakOut}},
         900 + 600,
         {900, 600},
         false},
        {"part of a second is cut", {{12, 0, 0, 0, breakIn("unpaid")}, {12, 0, 59, 900, breakOut}}, 59, {59}, false},
        {"a check-out during a break leaves it open", {{12, 0, 0, 0, breakIn("unpaid")}, {12, 20, 0, 0, checkOut}}, 0, {}, true},
        {"back after a check-out from a break",
         {{12, 0, 0, 0, breakIn("paid")}, {12, 10, 0, 0, checkOut}, {13, 10, 0, 0, again}},
         3600,
         {4200},
         false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty table, so its check-in at 8:00 does not meet the record
        // of the case before.
        ASSERT_TRUE(db().clear<AttendanceObject>().ok());
        const std::string id = checkIn(8, 0);
        for (const auto& s : c.steps) {
            clock.set(at(s.h, s.m, s.s, s.ms));
            ASSERT_TRUE(s.op(*data, id).ok()) << c.what;
        }
        const AttendanceObject a = stored(id);
        EXPECT_EQ(a.total_break, c.totalBreak) << c.what;
        EXPECT_EQ(a.checkInTime, at(8, 0)) << c.what;
        EXPECT_EQ(a.checkOutTime.has_value(), c.checkedOut) << c.what;
        // After the last step the record must still be marked as not sent.
        EXPECT_EQ(a.isSync, 0) << c.what;
        std::vector<int64_t> diffs;
        // Breaks still open and entries made by a return after a check-out have no breakDiff and
        // are passed over.
        for (const Json& e : breaks(id))
            if (e.contains("breakDiff")) diffs.push_back(e["breakDiff"].get<int64_t>());
        EXPECT_EQ(diffs, c.diffs) << c.what;
    }
}

// The text of the list is part of the stored record, so the order of the keys matters: breakStart
// and type are written at the break-in, breakEnd and breakDiff are added at the break-out.
TEST_F(Attendance, EntriesAreWrittenInTheirKeyOrder) {
    const std::string id = checkIn(8, 0);
    step(10, 0, 0, 0, [&] { return data->attendance().logBreakIn(id, "unpaid"); });
    step(10, 15, 0, 0, [&] { return data->attendance().logBreakOut(id); });
    step(16, 0, 0, 0, [&] { return data->attendance().checkout(id); });
    step(17, 0, 0, 0, [&] { return data->attendance().secondCheckin(id); });
    const Json list = breaks(id);
    ASSERT_EQ(list.size(), 2u);
    std::vector<std::string> keys;
    for (auto it = list[0].begin(); it != list[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"breakStart", "type", "breakEnd", "breakDiff"}));
    // The absence from 16:00 to 17:00 is an entry of its own, starting at the check-out and ending
    // at the return.
    EXPECT_EQ(list[1], Json({{"breakStart", at(16, 0)}, {"breakEnd", at(17, 0)}, {"type", "multiCheckIn"}}));
    // 900 for the unpaid break from 10:00 to 10:15, plus 3600 for the hour away.
    EXPECT_EQ(stored(id).total_break, 900 + 3600);
    EXPECT_FALSE(stored(id).checkOutTime.has_value());
}

TEST_F(Attendance, ForcedCheckoutAndWhatIsNotThere) {
    const std::string id = checkIn(8, 0);
    const QDateTime when(kDay, QTime(18, 30));
    // The clock still stands at 8:00, so the 18:30 in the record can only come from the argument.
    ASSERT_TRUE(data->attendance().forceCheckout(id, when).ok());
    EXPECT_EQ(stored(id).notes, "force checkout by manager @ 2025-11-03 18:30:00.000");
    EXPECT_EQ(stored(id).checkOutTime, when.toMSecsSinceEpoch());

    // Each of the five calls must report an unknown id as NotFound.
    for (const auto& r :
         {data->attendance().logBreakIn("nope", "paid"), data->attendance().logBreakOut("nope"), data->attendance().checkout("nope"),
          data->attendance().secondCheckin("nope"), data->attendance().forceCheckout("nope", when)})
        EXPECT_EQ(r.error().code, Error::Code::NotFound);
    // The record exists, so it is the break type that is refused.
    EXPECT_EQ(data->attendance().logBreakIn(id, "lunch").error().code, Error::Code::Invalid);

    // Valid JSON, but an object where a list belongs. Both break calls must fail without writing,
    // or the old text would be lost.
    AttendanceObject damaged = stored(id);
    damaged.breaks = "{\"not\": \"a list\"}";
    ASSERT_TRUE(db().putLocal(damaged).ok());
    EXPECT_FALSE(data->attendance().logBreakOut(id).ok());
    EXPECT_FALSE(data->attendance().logBreakIn(id, "paid").ok());
    EXPECT_EQ(stored(id).breaks, damaged.breaks) << "a damaged list is left as it is";
}

// The day of a record is the one passed to the check-in, not the day of the clock: the clock reads
// 9:00 on kDay when yesterday's record is made.
TEST_F(Attendance, DayLookupsAndRelays) {
    pref->set(key::TRAINING_MODE, true);
    clock.set(at(9, 0));
    const std::string first = checkIn(9, 0);
    ASSERT_TRUE(data->attendance().checkout(first).ok());
    auto other = data->attendance().checkinStaff(4, kDay);
    ASSERT_TRUE(other.ok());
    auto yesterday = data->attendance().checkinStaff(3, kDay.addDays(-1));
    ASSERT_TRUE(yesterday.ok());
    EXPECT_EQ(yesterday->currentDate, "2025-11-02");
    EXPECT_EQ(yesterday->terminal_id, 7);
    EXPECT_EQ(yesterday->userId, 42);

    EXPECT_EQ(data->attendance().getCurrentDayLastCheck(3, kDay)->attendanceId, first);
    EXPECT_FALSE(data->attendance().getCurrentDayLastCheck(5, kDay).has_value());
    // Staff member 3 has two records, but only one of them on this day.
    EXPECT_EQ(data->attendance().getStaffAttendanceSync(3, kDay).size(), 1u);
    EXPECT_EQ(data->attendance().getStaffAttendance(3).size(), 1u) << "today, by the clock";
    EXPECT_EQ(data->attendance().getAllStaffAttendanceSync(kDay).size(), 2u);
    EXPECT_EQ(data->attendance().attendanceController(first, kDay)->staffId, 3);
    // The id alone is not enough: the right id with the wrong day finds nothing.
    EXPECT_FALSE(data->attendance().attendanceController(first, kDay.addDays(-1)).has_value());

    // Clock-ins are real in training mode too: they reach the other terminals.
    test::spin(10);
    // Three check-ins and one check-out, each sent once.
    EXPECT_EQ(relay.count("ATTENDANCE"), 4);
    for (const auto& f : relay.frames) {
        if (f.event == "ATTENDANCE") {
            EXPECT_TRUE(f.data.contains("attendanceId"));
        }
    }

    // A record from another terminal takes the place of ours with the same key, whatever id it carries.
    AttendanceObject received = stored(first);
    received.id = 9999;
    received.notes = "from the bar terminal";
    ASSERT_TRUE(data->attendance().updateAttendance(received).ok());
    // Still one record for the day, so the received copy replaced ours and was not added beside
    // it.
    EXPECT_EQ(data->attendance().getStaffAttendanceSync(3, kDay).size(), 1u);
    EXPECT_EQ(stored(first).notes, "from the bar terminal");
}

// Members 2 and 3 share the PIN 5678, and only member 3 is not deleted. This shows that the PIN
// search skips deleted members, while a search by id does not.
TEST_F(Attendance, StaffLookups) {
    auto staff = [&](int64_t id, int64_t pin, int64_t deleted, const std::string& role) {
        StaffObject s;
        s.id = id;
        s.name = "Staff " + std::to_string(id);
        s.pin = pin;
        s.isDelete = deleted;
        s.role = role;
        ASSERT_TRUE(db().put(s).ok());
    };
    staff(1, 1234, 0, "10");
    staff(2, 5678, 1, "10");
    staff(3, 5678, 0, "11");
    // Only role 10 is stored. Member 3 has role 11, which the last check looks up in vain.
    RolesObject r;
    r.id = 10;
    r.name = "Manager";
    ASSERT_TRUE(db().put(r).ok());

    EXPECT_EQ(data->attendance().getAllStaffs().size(), 2u);
    EXPECT_EQ(data->attendance().getCurrentUser(5678)->id, 3) << "a deleted member's PIN does not match";
    EXPECT_FALSE(data->attendance().getCurrentUser(9999).has_value());
    EXPECT_EQ(data->attendance().getStaffById(2)->name, "Staff 2") << "lookups by id still find deleted members";
    // No id gives no member, not an error.
    EXPECT_FALSE(data->attendance().getStaffById(std::nullopt).has_value());
    EXPECT_EQ(data->attendance().getStaffByIdAsync(1)->pin, 1234);
    EXPECT_EQ(data->attendance().getCurrentUserRole(10)->name, "Manager");
    EXPECT_FALSE(data->attendance().getCurrentUserRole(11).has_value());
}

}  // namespace
