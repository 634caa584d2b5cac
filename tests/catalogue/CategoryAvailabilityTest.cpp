/*
 * Checks which categories the kiosk menu offers at a given moment, depending on weekday
 * availability windows and on the menu-hiding flag. Each case stores its windows first, then
 * stands a clock at a local wall time and passes that clock's now() to getAllCategory. The tests
 * work on the fixture's database, in which SetUp puts category 7, the one the windows belong to.
 * The last test takes the zone from the process environment instead of naming it, and puts the
 * environment back afterwards.
 */
#include <cstdlib>
#include <ctime>

#include "CatalogueFixture.h"
#include "core/Clock.h"

namespace vorn::test {
namespace {

// Builds a row for category 7, the one shownAt looks for. The defaults describe a live window, so
// a case spells out the flags only when it is about them.
CategoryAvailability window(int64_t id, int64_t day, std::string start, std::string end, int64_t active = 1, int64_t deleted = 0) {
    CategoryAvailability w;
    w.id = id;
    w.catId = 7;
    w.day = day;
    w.start = std::move(start);
    w.end = std::move(end);
    w.isActive = active;
    w.isDelete = deleted;
    return w;
}

class KioskCategories : public CatalogueStore {
protected:
    // A standing clock at a local time of `zone`.
    static FakeClock clockAt(const char* zone, const char* localTime) {
        QTimeZone tz(zone);
        // The text carries no offset, so setTimeZone below keeps the clock reading and changes the
        // instant: 11:00 in Africa/Cairo in January becomes 09:00 UTC. Converting with toTimeZone
        // would instead shift the reading by the offset of the machine running the test.
        QDateTime at = QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODate);
        at.setTimeZone(tz);
        return FakeClock(at.toMSecsSinceEpoch(), tz);
    }
    // Whether category 7 is on the kiosk menu at a local time of `zone`.
    bool shownAt(const char* zone, const char* localTime) {
        // A category missing from the database also gives false, so a case expecting false means
        // something only because SetUp stored category 7.
        for (const auto& c : getAllCategory(*db, true, clockAt(zone, localTime).now()))
            if (c.catId == 7) return true;
        return false;
    }
    // Replaces all the windows in one write. Without the clear, a case with only window 1 would
    // still see window 2 of the case before it. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    void windows(std::vector<CategoryAvailability> ws) {
        ASSERT_TRUE(db->write([&]() -> Status {
                          if (Status st = db->clear<CategoryAvailability>(); !st) return st;
                          return db->putAll(ws);
                      }).ok());
    }
    void SetUp() override {
        CatalogueStore::SetUp();
        putJson<CategoryObject>({categoryItem(7)});
    }
};

// 2026-01-05 and 2026-07-06 are Mondays (day 1).
TEST_F(KioskCategories, WindowsOpenStrictlyInsideTheirTimesInTheTerminalsZone) {
    struct Case {
        const char* zone;
        const char* at;
        bool shown;
    };
    windows({window(1, 1, "09:00:00", "17:00:00")});
    // Both ends are exclusive: with 09:00 to 17:00 in UTC, 09:00 and 17:00 are closed while 09:01
    // and 16:59:59 are open.
    const std::vector<Case> cases = {
        {"UTC", "2026-01-05T09:00:00", false},
        {"UTC", "2026-01-05T09:01:00", true},
        {"UTC", "2026-01-05T16:59:59", true},
        {"UTC", "2026-01-05T17:00:00", false},
        {"UTC", "2026-01-06T03:00:00", true},  // Tuesday: no window today
        // Two hours ahead of UTC on 1 January 1970: the window runs 11:00 to 19:00 local.
        {"Africa/Cairo", "2026-01-05T11:00:00", false},
        {"Africa/Cairo", "2026-01-05T11:01:00", true},
        {"Africa/Cairo", "2026-01-05T18:59:00", true},
        {"Africa/Cairo", "2026-01-05T19:00:00", false},
        // In summer time the times still convert at the zone's offset on 1 January 1970 (+1, not +2).
        {"Europe/Berlin", "2026-07-06T10:00:00", false},
        {"Europe/Berlin", "2026-07-06T10:01:00", true},
        {"Europe/Berlin", "2026-07-06T17:59:00", true},
        {"Europe/Berlin", "2026-07-06T18:00:00", false},
        {"Europe/Berlin", "2026-07-05T23:30:00", true},  // Sunday, whatever the hour
    };
    for (const auto& c : cases) EXPECT_EQ(shownAt(c.zone, c.at), c.shown) << c.zone << " " << c.at;
}

TEST_F(KioskCategories, WhichWindowsCount) {
    struct Case {
        const char* name;
        std::vector<CategoryAvailability> ws;
        const char* at;
        bool shown;
    };
    // Inactive, deleted and other-day rows drop out first. If none is left the category is
    // unrestricted; otherwise one open window is enough. A window from 22:00 to 02:00 never opens,
    // because 23:00 is not before 02:00 and 01:00 is not after 22:00. A row with an unreadable
    // start still counts as a window of today, so it closes the category instead of leaving it
    // unrestricted.
    const std::vector<Case> cases = {
        {"no windows", {}, "2026-01-05T03:00:00", true},
        {"inactive and deleted windows are ignored",
         {window(1, 1, "09:00:00", "10:00:00", 0), window(2, 1, "09:00:00", "10:00:00", 1, 1)},
         "2026-01-05T03:00:00",
         true},
        {"windows on other days only",
         {window(1, 2, "09:00:00", "10:00:00"), window(2, 7, "09:00:00", "10:00:00")},
         "2026-01-05T03:00:00",
         true},
        {"any open window of today",
         {window(1, 1, "06:00:00", "08:00:00"), window(2, 1, "12:00:00", "14:00:00")},
         "2026-01-05T13:00:00",
         true},
        {"between today's windows",
         {window(1, 1, "06:00:00", "08:00:00"), window(2, 1, "12:00:00", "14:00:00")},
         "2026-01-05T10:00:00",
         false},
        {"past midnight is never open", {window(1, 1, "22:00:00", "02:00:00")}, "2026-01-05T23:00:00", false},
        {"past midnight is never open, early", {window(1, 1, "22:00:00", "02:00:00")}, "2026-01-05T01:00:00", false},
        {"seconds do not count", {window(1, 1, "09:00:59", "10:00:00")}, "2026-01-05T09:00:40", false},
        {"seconds do not count, a minute on", {window(1, 1, "09:00:59", "10:00:00")}, "2026-01-05T09:01:00", true},
        {"unreadable times are never open", {window(1, 1, "9am", "10:00:00")}, "2026-01-05T09:30:00", false},
    };
    for (const auto& c : cases) {
        windows(c.ws);
        EXPECT_EQ(shownAt("UTC", c.at), c.shown) << c.name;
    }
}

TEST_F(KioskCategories, OnlyTheKioskMenuAppliesWindowsAndHiddenFlags) {
    // Category 8 has a null flag and category 9 a set one; neither may reach the kiosk. Category 7
    // is closed at 12:00 by the window below, so the kiosk list ends up empty while the plain list
    // still has three entries.
    putJson<CategoryObject>({with(categoryItem(8), "hide_from_menu", nullptr), with(categoryItem(9), "hide_from_menu", 1)});
    windows({window(1, 1, "09:00:00", "10:00:00")});
    // Must exist before the lookup, since the message is written while the closed category is
    // being left out.
    LogCapture log;
    EXPECT_FALSE(shownAt("UTC", "2026-01-05T12:00:00"));
    EXPECT_TRUE(log.contains("Category availability: Coffee"));
    EXPECT_EQ(getAllCategory(*db).size(), 3u);
    EXPECT_TRUE(getAllCategory(*db, true, clockAt("UTC", "2026-01-05T12:00:00").now()).empty())
        << "hidden or unknown kiosk visibility is left out";
}

// The terminal's zone from TZ, in summer time.
TEST_F(KioskCategories, FollowsTheSystemZone) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards the pointer
    // serves only to tell whether TZ was set at all.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    windows({window(1, 1, "09:00:00", "17:00:00")});
    // Category 7 is the only one stored here, so a list that is not empty means its window is
    // open.
    auto at = [&](const char* local) {
        QDateTime t = QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate);
        t.setTimeZone(QTimeZone::systemTimeZone());
        const FakeClock clock(t.toMSecsSinceEpoch(), QTimeZone::systemTimeZone());
        return !getAllCategory(*db, true, clock.now()).empty();
    };
    // Makes sure the new zone has taken effect before the menu is checked: 7200 seconds is
    // Berlin's summer offset. The window still opens after 10:00 local, 09:00 plus the one hour of
    // January 1970.
    EXPECT_EQ(QTimeZone::systemTimeZone().offsetFromUtc(QDateTime(QDate(2026, 7, 6), QTime(12, 0))), 7200);
    EXPECT_FALSE(at("2026-07-06T10:00:00"));
    EXPECT_TRUE(at("2026-07-06T10:01:00"));
    // The variable belongs to the whole process, so later tests would otherwise run in Berlin
    // time.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace vorn::test
