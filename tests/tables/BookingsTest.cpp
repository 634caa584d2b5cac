// The booking screens' states over a terminal's database and the simulator on loopback, in a venue whose
// days change length (Berlin: 29 March 2026 has 23 hours).
#include <gtest/gtest.h>

#include "EscPosDecoder.h"

#include "events/BusinessListeners.h"
#include "events/EventController.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "printing/BookingPrintout.h"
#include "sync/SyncFixture.h"
#include "tables/BookingDayListState.h"
#include "tables/BookingEditState.h"
#include "tables/BookingFormState.h"
#include "tables/BookingListState.h"
#include "tables/BookingMonthState.h"
#include "tables/BookingTimelineState.h"
#include "tables/BookingAlert.h"
#include "tables/BookingViews.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

using namespace vorn;
using test::answerWith;

namespace {

const QTimeZone kBerlin("Europe/Berlin");

int64_t at(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), kBerlin).toMSecsSinceEpoch(); }

TableBookingObject booking(int64_t id, int64_t from, const std::string& status, std::optional<int64_t> table = std::nullopt) {
    TableBookingObject b;
    b.id = id;
    b.reservationId = "R" + std::to_string(id);
    b.customerName = "Guest " + std::to_string(id);
    b.personCount = 2;
    b.reservationFrom = from;
    b.reservationUpto = from + 90 * 60000;
    b.reservationDate = QDateTime::fromMSecsSinceEpoch(from, kBerlin).date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    b.reservationStatus = status;
    b.tableId = table;
    b.isSync = 1;
    return b;
}

struct Bookings : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    BookingServices s;

    void SetUp() override {
        pos.logIn();
        pos.clock.setZone(kBerlin);
        pos.clock.set(at(2026, 3, 20, 12));
        s.nav = &pos.nav;
        s.dialogs = &pos.dialogs;
        s.pref = pos.pref.get();
        s.clock = &pos.clock;
        s.data = pos.data.get();
        s.sync = pos.controller.get();
        TableGroupObject g;
        g.id = 1;
        g.floorname = "Ground";
        TableModelObject t5;
        t5.id = t5.tableId = 5;
        t5.name = "T5";
        t5.tablesgroupId = 1;
        t5.totalSeatCount = 4;
        t5.status = "active";
        ASSERT_TRUE(pos.data->ingest().take<TableGroupObject>({g}).ok());
        ASSERT_TRUE(pos.data->ingest().take<TableModelObject>({t5}).ok());
    }
    void store(const std::vector<TableBookingObject>& list) { ASSERT_TRUE(pos.data->ingest().take<TableBookingObject>(list).ok()); }
    std::optional<TableBookingObject> stored(int64_t id) { return pos.db().get<TableBookingObject>(id); }
    static std::vector<std::string> titles(const std::vector<BookingMonthEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.title);
        return out;
    }
};

}  // namespace

// The month view counts by local day: the short day of the clock change keeps its late bookings, the
// window starts at the local midnight twenty calendar days back, and each day lists rejected, accepted,
// then pending.
TEST_F(Bookings, MonthCountsByLocalDayAcrossTheClockChange) {
    // Just after midnight on the first long-summer day: 480 hours back is still the evening before.
    pos.clock.set(at(2026, 3, 30, 0, 30));
    store({booking(1, at(2026, 3, 29, 0, 30), "PENDING"), booking(2, at(2026, 3, 29, 23, 30), "PENDING"),
           booking(3, at(2026, 3, 29, 19), "ACCEPT"), booking(4, at(2026, 3, 29, 20), "REJECT"),
           booking(5, at(2026, 3, 29, 21), "ACCEPTED"), booking(6, at(2026, 3, 29, 22), ""), booking(7, at(2026, 3, 30, 0, 15), "ACCEPT"),
           booking(8, at(2026, 3, 11, 0, 5), "PENDING"), booking(9, at(2026, 3, 10, 0, 0), "PENDING"),
           booking(10, at(2026, 3, 9, 23, 45), "PENDING"), booking(11, at(2027, 1, 4, 12), "REJECT")});
    BookingMonthState month(s);
    month.load();
    EXPECT_EQ(titles(month.entriesOn(QDate(2026, 3, 29))), (std::vector<std::string>{"Rejected (3)", "Accepted (1)", "Pending (2)"}));
    const auto pending = month.entriesOn(QDate(2026, 3, 29)).back();
    ASSERT_EQ(pending.bookings.size(), 2u);
    EXPECT_EQ(pending.bookings[0].id, 1);
    EXPECT_EQ(pending.bookings[1].id, 2);
    EXPECT_EQ(pending.colour, 0xFFFFEB3Bu);
    EXPECT_EQ(titles(month.entriesOn(QDate(2026, 3, 30))), (std::vector<std::string>{"Accepted (1)"}));
    // 19 days back counts; midnight 20 days back and earlier do not; next year does.
    EXPECT_EQ(titles(month.entriesOn(QDate(2026, 3, 11))), (std::vector<std::string>{"Pending (1)"}));
    EXPECT_TRUE(month.entriesOn(QDate(2026, 3, 10)).empty());
    EXPECT_TRUE(month.entriesOn(QDate(2026, 3, 9)).empty());
    EXPECT_EQ(titles(month.entriesOn(QDate(2027, 1, 4))), (std::vector<std::string>{"Rejected (1)"}));
    // The loading dialog came and went.
    EXPECT_EQ(pos.host.shown.front(), "showLoadingDialog");
    EXPECT_EQ(pos.nav.depth(), 0);

    // The calendar pages whole months and starts its weeks on Monday.
    EXPECT_EQ(month.month(), QDate(2026, 3, 1));
    EXPECT_EQ(month.shownDays().front(), QDate(2026, 2, 23));
    month.nextMonth();
    EXPECT_EQ(month.month(), QDate(2026, 4, 1));
    EXPECT_EQ(month.shownDays().front(), QDate(2026, 3, 30));
}

TEST(BookingViews, TimetableHoursFromTheWeekdaysOpeningHours) {
    auto hours = [](std::optional<int64_t> day, const char* open, const char* close) {
        OpeningHours h;
        Opening o;
        o.day = day;
        o.openTime = open;
        o.closingTime = close;
        h.opening.push_back(o);
        return std::optional<OpeningHours>(h);
    };
    const QDate sunday(2026, 3, 29), monday(2026, 3, 30);
    struct Case {
        std::optional<OpeningHours> hours;
        QDate day;
        std::pair<int, int> range;
    };
    const std::vector<Case> cases = {
        {hours(7, "09:30:00", "22:00:00"), sunday, {9, 22}},
        {hours(7, "22:00:00", "09:30:00"), sunday, {9, 22}},
        {hours(7, "09:30:00", "22:00:00"), monday, {0, 23}},
        {hours(1, "11:00:00", "15:45:00"), monday, {11, 15}},
        {std::nullopt, monday, {0, 23}},
    };
    for (const auto& c : cases) EXPECT_EQ(timetableHours(c.hours, c.day), c.range) << c.day.toString().toStdString();
}

// The timeline asks the back office for its hours (the simulator's venue opens 7 to 22), lays its lanes out
// "UN" first, and shows each booking in its own table's lane only.
TEST_F(Bookings, TimelineLanesAndHoursFromTheBackOffice) {
    TableBookingObject ann = booking(1, at(2026, 3, 29, 19, 30), "ACCEPT", 5);
    ann.customerName = "Ann";
    ann.personCount = 4;
    const TableBookingObject loose = booking(2, at(2026, 3, 29, 12), "ACCEPT");
    const TableBookingObject elsewhere = booking(3, at(2026, 3, 29, 13), "ACCEPT", 99);
    BookingTimelineState day(s, QDate(2026, 3, 29), {ann, loose, elsewhere});
    day.start();
    EXPECT_FALSE(day.ready());
    ASSERT_TRUE(test::waitUntil([&] { return day.ready(); }));
    EXPECT_EQ(day.hours(), std::make_pair(7, 22));
    ASSERT_EQ(day.lanes().size(), 2u);
    EXPECT_EQ(day.lanes()[0].name, "UN");
    EXPECT_EQ(day.lanes()[1].name, "T5");
    ASSERT_EQ(day.laneBookings(day.lanes()[0]).size(), 1u);
    EXPECT_EQ(day.laneBookings(day.lanes()[0])[0].id, 2);
    ASSERT_EQ(day.laneBookings(day.lanes()[1]).size(), 1u);
    EXPECT_EQ(bookingBlockTitle(ann), "Ann (4)");
    EXPECT_EQ(bookingBlockText(ann, kBerlin), " 07:30 PM- 90mins");
    EXPECT_EQ(bookingBlockColour(*ann.reservationFrom), bookingBlockColour(*ann.reservationFrom));
    EXPECT_EQ(bookingBlockColour(*ann.reservationFrom) >> 24, 0xFFu);

    for (int i = 0; i < 25; ++i) day.zoomOut();
    EXPECT_EQ(day.laneWidth(), 100);
    EXPECT_EQ(day.hourHeight(), 50);
    day.zoomIn();
    EXPECT_EQ(day.laneWidth(), 110);
    EXPECT_EQ(day.hourHeight(), 60) << "an hour never shrinks below 50";
}

// A booking taken for another day than today: the picked times are times of that day, and the post
// carries the form's eleven members in order.
TEST_F(Bookings, TheFormPostsABookingForTheChosenDay) {
    pos.host.answers["BookingTime"] = [](const Json& a) -> RouteResult {
        return a["title"] == "Select Starting Time" ? Json{{"hour", 19}, {"minute", 30}} : Json{{"hour", 21}, {"minute", 0}};
    };
    TableModelObject t5 = pos.data->venue().getTableById(5).value();
    pos.host.answers["TableSelector"] = answerWith(Json{{"id", 5}, {"table", t5.toJson()}});
    BookingFormState form(s, BookingFormState::Preset::fromArgs(Json{{"dateText", "29/03/2026"}}), 0);
    EXPECT_EQ(form.dateText(), QStringLiteral("29/03/2026"));
    EXPECT_EQ(form.startLabel(), QStringLiteral("0"));

    // Nothing goes out until every check passes, one message at a time.
    form.name = "Ann";
    EXPECT_FALSE(test::awaitTask(form.submit()));
    EXPECT_TRUE(pos.host.saw("Please select number of people"));
    form.setPeople("4");
    EXPECT_FALSE(test::awaitTask(form.submit()));
    EXPECT_TRUE(pos.host.saw("Please select time slot"));
    QCoro::waitFor(form.pickTimes());
    EXPECT_EQ(form.startLabel(), QStringLiteral("07:30 PM"));
    EXPECT_EQ(form.endLabel(), QStringLiteral("09:00 PM"));
    EXPECT_FALSE(test::awaitTask(form.submit()));
    EXPECT_TRUE(pos.host.saw("Please select a table"));
    QCoro::waitFor(form.pickTable());
    form.phone = "021 555 0199";
    EXPECT_TRUE(office.sim.requestsTo("/api/table_reservation_from_pos").isEmpty());
    ASSERT_TRUE(test::awaitTask(form.submit()));

    const auto posts = office.sim.requestsTo("/api/table_reservation_from_pos");
    ASSERT_EQ(posts.size(), 1);
    const Json body = posts[0].json();
    std::vector<std::string> members;
    for (auto it = body.begin(); it != body.end(); ++it) members.push_back(it.key());
    EXPECT_EQ(members, (std::vector<std::string>{"user_id", "name", "phone", "email", "person", "reservation_from", "reservation_upto",
                                                 "date", "time", "table_id", "comments"}));
    EXPECT_EQ(body["user_id"], 42);
    EXPECT_EQ(body["person"], "4");
    EXPECT_EQ(body["reservation_from"], at(2026, 3, 29, 19, 30));
    EXPECT_EQ(body["reservation_upto"], at(2026, 3, 29, 21));
    EXPECT_EQ(body["date"], "29/03/2026");
    EXPECT_EQ(body["time"], "07:30 pm");
    EXPECT_EQ(body["table_id"], 5);
    EXPECT_EQ(body["comments"], "");
    // The form stays open for its opener to close; it wrote nothing to the database itself.
    EXPECT_TRUE(pos.data->venue().getTableBookingsByDate("2026-03-29").empty());
    // The booking download brings it in as the back office keeps it: pending, on that day, at that time.
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync(std::string("tableBookingDownSync"))).ok());
    const auto kept = pos.data->venue().getTableBookingsByDate("2026-03-29");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].customerName, std::optional<std::string>("Ann"));
    EXPECT_EQ(kept[0].reservationStatus, std::optional<std::string>("PENDING"));
    EXPECT_EQ(kept[0].reservationTime, std::optional<std::string>("19:30:00"));
    EXPECT_EQ(kept[0].reservationFrom, at(2026, 3, 29, 19, 30));
    EXPECT_EQ(kept[0].tableId, std::optional<int64_t>(5));
}

// Picking another day clears the start: a start picked before is no start of the new day.
TEST_F(Bookings, ANewDayNeedsItsOwnStartTime) {
    pos.host.answers["BookingTime"] = [](const Json& a) -> RouteResult {
        if (a["title"] == "Select Starting Time") return std::nullopt;
        return Json{{"hour", 21}, {"minute", 0}};
    };
    pos.host.answers["BookingDate"] = answerWith(Json("2026-04-02"));
    TableModelObject t5 = pos.data->venue().getTableById(5).value();
    BookingFormState form(s,
                          BookingFormState::Preset::fromArgs(Json{{"dateText", "20/03/2026"},
                                                                  {"start", at(2026, 3, 20, 18)},
                                                                  {"end", at(2026, 3, 20, 19)},
                                                                  {"date", "2026-03-20"},
                                                                  {"table", t5.toJson()}}),
                          0);
    EXPECT_EQ(form.people, std::optional<std::string>("4"));
    EXPECT_EQ(form.startLabel(), QStringLiteral("06:00 PM"));
    ASSERT_TRUE(form.startText());
    QCoro::waitFor(form.pickDay());
    EXPECT_EQ(form.dateText(), QStringLiteral("02/04/2026"));
    EXPECT_EQ(form.reservationFrom(), at(2026, 4, 2, 0));
    EXPECT_EQ(form.reservationUpto(), at(2026, 4, 2, 21));
    form.name = "Ann";
    EXPECT_FALSE(test::awaitTask(form.submit()));
    EXPECT_TRUE(pos.host.saw("Please select time slot"));
    EXPECT_TRUE(office.sim.requestsTo("/api/table_reservation_from_pos").isEmpty());
}

// A refusal keeps the form and its inputs, and says why; a booking taken closes a form that was asked to.
TEST_F(Bookings, TheFormSaysWhenTheBackOfficeRefuses) {
    TableModelObject t5 = pos.data->venue().getTableById(5).value();
    const Json args{{"dateText", "29/03/2026"}, {"start", at(2026, 3, 29, 19)}, {"end", at(2026, 3, 29, 20)},
                    {"date", "2026-03-29"},     {"table", t5.toJson()},         {"closeOnSuccess", true}};
    office.sim.on("POST", "/api/table_reservation_from_pos", [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}});
    });
    BookingFormState refused(s, BookingFormState::Preset::fromArgs(args), 0);
    refused.name = "Ann";
    EXPECT_FALSE(test::awaitTask(refused.submit()));
    EXPECT_TRUE(pos.host.saw("Couldnt finish booking"));
    EXPECT_EQ(refused.name, "Ann");
    EXPECT_FALSE(pos.nav.contains(QStringLiteral("dialog:showLoadingDialog"))) << "the spinner closed";
}

// Accepting from the edit dialog: a back office that refuses leaves the booking pending and says so;
// one that confirms stores the answer for upload and closes the dialog with the booking.
TEST_F(Bookings, AcceptCountsOnlyOnceTheBackOfficeConfirmedIt) {
    store({booking(1, at(2026, 3, 29, 19), "PENDING")});
    BookingEditState refused(s, *stored(1), 0);
    EXPECT_TRUE(refused.answerable());
    EXPECT_FALSE(test::awaitTask(refused.answer("ACCEPT")));
    EXPECT_EQ(stored(1)->reservationStatus, std::optional<std::string>("PENDING"));
    EXPECT_EQ(stored(1)->isSync, 1);
    ASSERT_FALSE(pos.host.forms.empty());
    EXPECT_NE(pos.host.forms.back().text.find("not accepted"), std::string::npos) << pos.host.forms.back().text;
    EXPECT_NE(pos.host.forms.back().text.find("pending"), std::string::npos) << pos.host.forms.back().text;

    office.sim.upsert("downsync_table_booking", Json::array({booking(1, at(2026, 3, 29, 19), "PENDING").toJson()}));
    BookingEditState edit(s, *stored(1), 0);
    ASSERT_TRUE(test::awaitTask(edit.answer("ACCEPT")));
    EXPECT_EQ(stored(1)->reservationStatus, std::optional<std::string>("ACCEPT"));
    EXPECT_EQ(stored(1)->isSync, 0);
    EXPECT_TRUE(pos.host.saw("We have accepted table booking successfully"));
    EXPECT_EQ(office.sim.records("downsync_table_booking")[0]["reservation_status"], "ACCEPT");
}

// The edit dialog's times: an end that is not after the start is refused and nothing is stored.
TEST_F(Bookings, EditRefusesAnEndBeforeTheStart) {
    store({booking(1, at(2026, 3, 29, 19), "ACCEPT", 5)});
    pos.host.answers["BookingTime"] = [](const Json& a) -> RouteResult {
        return a["title"] == "Select Starting Time" ? Json{{"hour", 20}, {"minute", 0}} : Json{{"hour", 19}, {"minute", 30}};
    };
    BookingEditState edit(s, *stored(1), 0);
    EXPECT_FALSE(edit.answerable());
    EXPECT_TRUE(edit.showsTable());
    EXPECT_EQ(edit.tableName(), QStringLiteral("T5"));
    EXPECT_FALSE(test::awaitTask(edit.changeTimes()));
    EXPECT_TRUE(pos.host.saw("End time should be greater than start time"));
    EXPECT_EQ(stored(1)->reservationFrom, at(2026, 3, 29, 19));
    EXPECT_EQ(stored(1)->isSync, 1);

    pos.host.answers["BookingTime"] = [](const Json& a) -> RouteResult {
        return a["title"] == "Select Starting Time" ? Json{{"hour", 20}, {"minute", 0}} : Json{{"hour", 22}, {"minute", 15}};
    };
    EXPECT_TRUE(test::awaitTask(edit.changeTimes()));
    EXPECT_EQ(stored(1)->reservationFrom, at(2026, 3, 29, 20));
    EXPECT_EQ(stored(1)->reservationUpto, at(2026, 3, 29, 22, 15));
    EXPECT_EQ(stored(1)->isSync, 0);
}

TEST(BookingViews, HoursReadOnTheTwentyFourHourClock) {
    struct Case {
        Json time;
        std::optional<int> hour;
    };
    const std::vector<Case> cases = {{"19:30:00", 19},           {"12:30:00", 12},      {"00:15:00", 0},        {"07:05", 7},
                                     {"24:00:00", std::nullopt}, {"7pm", std::nullopt}, {Json(), std::nullopt}, {1930, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(bookingHour(c.time), c.hour) << c.time.dump();
}

// The back office's list: each tab downloads its status (the current tab again too); a day groups its rows
// by hour in the order they first occur, and a row whose time does not read is left out alone.
TEST_F(Bookings, TheListGroupsADayByHourAndSkipsAnUnreadableRow) {
    auto row = [](const char* id, const char* time, const char* status) {
        return Json{{"id", std::stoi(std::string(id).substr(1))},
                    {"reservation_id", id},
                    {"customer_name", std::string("Guest ") + id},
                    {"reservation_date", "2026-03-29"},
                    {"reservation_time", time},
                    {"reservation_status", status},
                    {"person_count", 2},
                    {"notes", ""}};
    };
    office.sim.upsert("downsync_table_booking",
                      Json::array({row("R1", "19:00:00", "PENDING"), row("R2", "12:30:00", "PENDING"), row("R3", "half past", "PENDING"),
                                   row("R4", "19:45:00", "PENDING"), row("R5", "00:15:00", "PENDING"), row("R6", "18:30:00", "ACCEPT")}));
    BookingListState list(s);
    QCoro::waitFor(list.load());
    QCoro::waitFor(list.chooseTab(0));
    QCoro::waitFor(list.chooseTab(1));
    QCoro::waitFor(list.chooseTab(2));
    const auto asked = office.sim.requestsTo("/api/getTableBookings");
    ASSERT_EQ(asked.size(), 4);
    std::vector<QString> statuses;
    for (const auto& r : asked) statuses.push_back(r.query.queryItemValue(QStringLiteral("status")));
    EXPECT_EQ(statuses, (std::vector<QString>{"PENDING", "PENDING", "ACCEPT", "REJECT"}));
    EXPECT_TRUE(list.rows().empty());

    QCoro::waitFor(list.chooseTab(0));
    EXPECT_EQ(list.rowsOn(QDate(2026, 3, 29)).size(), 5u);
    EXPECT_EQ(list.markersOn(QDate(2026, 3, 29)), 4);
    EXPECT_EQ(list.markersOn(QDate(2026, 3, 28)), 0);
    EXPECT_EQ(list.shownDays().front(), QDate(2026, 3, 1)) << "weeks start on Sunday";

    BookingListDayState day(s, list.rowsOn(QDate(2026, 3, 29)), "PENDING", "29/03/2026");
    std::vector<std::pair<int, std::vector<std::string>>> groups;
    for (const auto& [hour, rows] : day.groups()) {
        groups.push_back({hour, {}});
        for (const auto& r : rows) groups.back().second.push_back(r["reservation_id"]);
    }
    EXPECT_EQ(groups, (std::vector<std::pair<int, std::vector<std::string>>>{{19, {"R1", "R4"}}, {12, {"R2"}}, {0, {"R5"}}}));
    EXPECT_TRUE(day.showsAccept());
    EXPECT_TRUE(day.showsReject());

    // Accepting a row that the back office has: marked here; one it does not know: said, not marked.
    const Json r1 = day.groups()[0].second[0];
    ASSERT_TRUE(test::awaitTask(day.accept(r1)));
    EXPECT_TRUE(day.acceptedHere(r1));
    EXPECT_TRUE(pos.host.saw("We have accepted table booking successfully"));
    Json ghost = r1;
    ghost["reservation_id"] = "R404";
    EXPECT_FALSE(test::awaitTask(day.accept(ghost)));
    EXPECT_FALSE(day.acceptedHere(ghost));
}

// A pushed booking: declining it while the back office is away says so, and the booking stays pending.
TEST_F(Bookings, TheAlertSaysWhenItsAnswerFailed) {
    store({booking(1, at(2026, 3, 29, 19), "PENDING")});
    const Json payload{{"reserve_id", "R1"},
                       {"data", {{"person", "4"}, {"date", "2026-03-29"}, {"time", "19:00"}, {"notes", "window"}, {"email", "a@b.nz"}}}};
    EXPECT_EQ(BookingAlert::text(payload),
              "Number of people: 4\nDate: 2026-03-29\nTime: 19:00\nNotes: window\nCustomer Email: a@b.nz\n"
              "Customer Phone: null");
    pos.host.answers["TableBookingAlert"] = answerWith(Json("decline"));
    QCoro::waitFor(BookingAlert::show(s, payload));
    EXPECT_EQ(stored(1)->reservationStatus, std::optional<std::string>("PENDING"));
    EXPECT_NE(pos.host.forms.back().text.find("not rejected"), std::string::npos) << pos.host.forms.back().text;

    // Tapped beside the buttons: no answer goes out.
    pos.host.answers["TableBookingAlert"] = answerWith(std::nullopt);
    QCoro::waitFor(BookingAlert::show(s, payload));
    EXPECT_TRUE(office.sim.requestsTo("/api/acceptOrRejectTableBooking").size() == 1);
}

// A booking pushed through the event server ("TABLE_RESERVED") asks its question; an accept the back office
// confirms marks the stored booking accepted.
TEST_F(Bookings, APushedBookingAsksAndItsAcceptCounts) {
    test::SocketIoServer server;
    ASSERT_TRUE(server.start()) << server.errors().toStdString();
    store({booking(1, at(2026, 3, 29, 19), "PENDING")});
    office.sim.upsert("downsync_table_booking", Json::array({booking(1, at(2026, 3, 29, 19), "PENDING").toJson()}));
    events::EventController channel(*pos.pref, server.url());
    events::BusinessListeners listeners(channel, *pos.pref, &pos.dialogs);
    int asked = 0;
    listeners.onTableReserved = [&](const Json& payload) {
        ++asked;
        QCoro::Task<void> shown = BookingAlert::show(s, payload);
        (void)shown;
    };
    pos.host.answers["TableBookingAlert"] = answerWith(Json("accept"));
    QCoro::waitFor(channel.startListing());
    events::SocketIoClient peer(server.url());
    ASSERT_TRUE(test::waitUntil([&] { return channel.socket().isConnected() && peer.isConnected(); }, 10000));
    peer.emitEvent(events::BusinessListeners::bookingEvent(*pos.pref),
                   Json{{"reserve_id", "R1"}, {"data", {{"person", "2"}, {"date", "2026-03-29"}, {"time", "19:00"}, {"name", "Guest 1"}}}});
    ASSERT_TRUE(test::waitUntil([&] { return stored(1)->reservationStatus == std::string("ACCEPT"); }, 10000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(office.sim.records("downsync_table_booking")[0]["reservation_status"], "ACCEPT");
    server.stop();
}

// A pending entry opens the day-wise list over its timeline at once; the list opens on the accepted
// bookings when the day has no pending one, never lists a rejected one, and a switch turned off stays off.
TEST_F(Bookings, TheDayListFallsBackToAcceptedBookings) {
    store(
        {booking(1, at(2026, 3, 29, 19), "ACCEPT"), booking(2, at(2026, 3, 29, 20), "REJECT"), booking(3, at(2026, 3, 30, 12), "PENDING")});
    BookingTimelineState pending(s, QDate(2026, 3, 30), {*stored(3)});
    pending.shown();
    ASSERT_FALSE(pos.host.args.empty());
    EXPECT_EQ(pos.host.shown.back(), bookingroutes::kDayList.toStdString());
    EXPECT_EQ(pos.host.args.back()["day"], "2026-03-30");
    BookingTimelineState accepted(s, QDate(2026, 3, 29), {*stored(1)});
    const size_t opened = pos.host.shown.size();
    accepted.shown();
    EXPECT_EQ(pos.host.shown.size(), opened);

    BookingDayListState list(s, QDate(2026, 3, 29));
    list.start();
    EXPECT_TRUE(list.accepted());
    ASSERT_EQ(list.shown().size(), 1u);
    EXPECT_EQ(list.shown()[0].id, 1);
    EXPECT_EQ(list.all().size(), 2u);
    list.setAccepted(false);
    EXPECT_FALSE(list.accepted());
    EXPECT_TRUE(list.shown().empty());
    EXPECT_EQ(list.tableName(*stored(1)), QStringLiteral("Allocate"));
}

// Every booking screen and slip reads a time with its half of the day, so 19:00 never passes for 07:00.
TEST(BookingViews, TimesReadWithTheirHalfOfTheDay) {
    struct Case {
        int fromH, fromM, uptoH, uptoM;
        std::string span;
    };
    const Case cases[] = {{19, 0, 21, 0, "07:00 PM-09:00 PM"},
                          {7, 30, 9, 0, "07:30 AM-09:00 AM"},
                          {12, 0, 13, 30, "12:00 PM-01:30 PM"},
                          {0, 15, 1, 0, "12:15 AM-01:00 AM"}};
    for (const auto& c : cases) {
        TableBookingObject b;
        b.reservationFrom = at(2026, 3, 29, c.fromH, c.fromM);
        b.reservationUpto = at(2026, 3, 29, c.uptoH, c.uptoM);
        EXPECT_EQ(bookingSpan(b, kBerlin), c.span) << c.fromH << ":" << c.fromM;
    }
}

// An accepted booking can be cancelled from its edit dialog: after the question, the back office hears
// "REJECT" and the booking is stored so for upload; keeping it changes nothing.
TEST_F(Bookings, AnAcceptedBookingCanBeCancelled) {
    store({booking(1, at(2026, 3, 29, 19), "ACCEPT", 5), booking(2, at(2026, 3, 29, 20), "PENDING")});
    office.sim.upsert("downsync_table_booking", Json::array({booking(1, at(2026, 3, 29, 19), "ACCEPT", 5).toJson()}));
    EXPECT_FALSE(BookingEditState(s, *stored(2), 0).cancellable());

    BookingEditState edit(s, *stored(1), 0);
    ASSERT_TRUE(edit.cancellable());
    pos.host.answers[bookingdialogs::kCancel] = [](const Json&) -> RouteResult { return std::nullopt; };
    EXPECT_FALSE(test::awaitTask(edit.cancelBooking()));
    EXPECT_EQ(stored(1)->reservationStatus, std::optional<std::string>("ACCEPT"));
    EXPECT_EQ(stored(1)->isSync, 1);
    EXPECT_TRUE(office.sim.requestsTo("/api/acceptOrRejectTableBooking").isEmpty());

    pos.host.answers[bookingdialogs::kCancel] = answerWith(Json("cancel"));
    ASSERT_TRUE(test::awaitTask(edit.cancelBooking()));
    EXPECT_EQ(stored(1)->reservationStatus, std::optional<std::string>("REJECT"));
    EXPECT_EQ(stored(1)->isSync, 0);
    const auto posts = office.sim.requestsTo("/api/acceptOrRejectTableBooking");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].json(), (Json{{"reservation_id", "R1"}, {"status", "REJECT"}}));
}

// The form's end-time button asks the end alone; an end that is not after the start is refused with the
// reason and the end stays as it was.
TEST_F(Bookings, TheEndTimeButtonSetsTheEnd) {
    TableModelObject t5 = pos.data->venue().getTableById(5).value();
    BookingFormState form(s,
                          BookingFormState::Preset::fromArgs(Json{{"dateText", "29/03/2026"},
                                                                  {"start", at(2026, 3, 29, 19)},
                                                                  {"end", at(2026, 3, 29, 20)},
                                                                  {"date", "2026-03-29"},
                                                                  {"table", t5.toJson()}}),
                          0);
    pos.host.answers["BookingTime"] = [](const Json& a) -> RouteResult {
        EXPECT_EQ(a["title"], "Select Ending Time");
        return Json{{"hour", 18}, {"minute", 30}};
    };
    QCoro::waitFor(form.pickEnd());
    EXPECT_TRUE(pos.host.saw("End time should be greater than start time"));
    EXPECT_EQ(form.reservationUpto(), at(2026, 3, 29, 20));
    EXPECT_EQ(form.endLabel(), QStringLiteral("08:00 PM"));

    pos.host.answers["BookingTime"] = answerWith(Json{{"hour", 21}, {"minute", 15}});
    QCoro::waitFor(form.pickEnd());
    EXPECT_EQ(form.reservationUpto(), at(2026, 3, 29, 21, 15));
    EXPECT_EQ(form.endLabel(), QStringLiteral("09:15 PM"));
    EXPECT_EQ(form.reservationFrom(), at(2026, 3, 29, 19));
}

// A booking moved to 19:30 prints as it is stored now, with its half of the day and no seconds; fields it
// lacks leave their line out instead of printing "null".
TEST_F(Bookings, TheSlipPrintsTheBookingAsStoredNow) {
    TableBookingObject b = booking(1, at(2026, 3, 29, 19), "ACCEPT", 5);
    b.reservationTime = "19:00:00";
    b.customerEmail = "";
    b.customerPhone = "021 555 0199";
    store({b});
    pos.host.answers["BookingTime"] = [](const Json& a) -> RouteResult {
        return a["title"] == "Select Starting Time" ? Json{{"hour", 19}, {"minute", 30}} : RouteResult();
    };
    BookingEditState edit(s, *stored(1), 0);
    ASSERT_TRUE(test::awaitTask(edit.changeTimes()));

    const QStringList lines = printsink::EscPosDecoder::lines(
        printsink::EscPosDecoder::decode(BookingPrintout::build(bookingSlip(*stored(1), kBerlin), *pos.pref)));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Table Booking"), QString(48, QLatin1Char('-')), QStringLiteral("On : 2026-03-29"),
                                  QStringLiteral("@ : 07:30 PM-08:30 PM"), QStringLiteral("For 2 people"), QStringLiteral("Guest 1"),
                                  QStringLiteral("021 555 0199"), QString(), QString(), QString(), QString(), QString()}))
        << lines.join(QLatin1Char('|')).toStdString();
}
