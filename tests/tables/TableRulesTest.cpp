/*
 * Checks the rules that decide what a table button shows and how the grid is laid out. A button's
 * state comes in two steps: facts from outside the table model (time, terminal, settings,
 * unprinted lines, a booking due) are gathered first, then combined with the model and its
 * tickets. The first tests pass these facts in by hand, the next ones let them come from stored
 * tickets and bookings under a clock the tests move. The rest covers column counts, stored boxes,
 * duration text and the ticking of tickets.
 */
#include "TablesFixture.h"

#include "base/DurationText.h"
#include "tables/BookingServices.h"
#include "tables/TableButtonState.h"
#include "tables/TableChoices.h"
#include "tables/TableGridLayout.h"
#include "venue/TableBookingObject.h"
#include "tables/TablesSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int64_t kMin = 60000;

// Times are in milliseconds, `kMin` being one minute, and the elapsed text of a button is `now`
// minus `createAt`. `createBy` is set on each ticket made here, so a test that wants none resets
// it.
TicketsObject ticket(const std::string& id, double subtotal, std::optional<int64_t> guests, int64_t createAt) {
    TicketsObject t;
    t.ticketId = id;
    t.ticketStatus = "UNPAID";
    t.subtotal = subtotal;
    t.guest = guests;
    t.createAt = createAt;
    t.createBy = 3;
    return t;
}

TEST(TableButtonState, DerivedFromTheModelAndItsFirstTicket) {
    const int64_t now = 1762000000000;
    struct Case {
        const char* what;
        std::vector<TicketsObject> tickets;
        std::optional<std::string> status;
        std::optional<int64_t> alert;
        TableButtonFacts facts;
        TableButtonState::Fill fill;
        bool overAlert, locked, inactive, bookingDue;
        int64_t guests;
        const char* amount;
        const char* elapsed;
    };
    TicketsObject lockedBy7 = ticket("L", 8, 2, now - 5 * kMin);
    lockedBy7.locked_by = 7;
    TicketsObject lockedByMe = lockedBy7;
    lockedByMe.locked_by = 3;
    TicketsObject withCustomer = ticket("C", 1, 1, now);
    withCustomer.customerId = "cus-1";
    // The values stand in this order: the time, this terminal's id, whether unprinted tickets are
    // coloured, whether there is something unprinted, whether a booking is due. `colourOff` keeps
    // the unprinted fact and drops only the colour, which is why its case expects Occupied.
    const TableButtonFacts plain{now, 3, true, false, false};
    const TableButtonFacts unprinted{now, 3, true, true, false};
    const TableButtonFacts colourOff{now, 3, false, true, false};
    const TableButtonFacts booked{now, 3, true, false, true};
    using F = TableButtonState::Fill;
    // With two tickets 10.5 + 4.25 gives $14.75 and 2 + 3 gives 5 guests, but the elapsed 01:30 is
    // that of the first, 90000 ms old, though the second is ten minutes old. The alert counts
    // whole minutes: at 10:59 a limit of 10 is not passed, at 11:00 it is. Without a limit one
    // full minute is enough.
    const std::vector<Case> cases = {
        {"free", {}, "active", 30, plain, F::Free, false, false, false, false, 0, "$0.00", "00:00"},
        {"two tickets: sums, first decides",
         {ticket("A", 10.5, 2, now - 90000), ticket("B", 4.25, 3, now - 10 * kMin)},
         "active",
         30,
         plain,
         F::Occupied,
         false,
         false,
         false,
         false,
         5,
         "$14.75",
         "01:30"},
        {"a ticket without guests counts 0",
         {ticket("A", 3, std::nullopt, now)},
         "active",
         30,
         plain,
         F::Occupied,
         false,
         false,
         false,
         false,
         0,
         "$3.00",
         "00:00"},
        {"unprinted first ticket",
         {ticket("A", 3, 1, now - 3 * kMin)},
         "active",
         30,
         unprinted,
         F::Unprinted,
         false,
         false,
         false,
         false,
         1,
         "$3.00",
         "03:00"},
        {"unprinted colour off",
         {ticket("A", 3, 1, now - 3 * kMin)},
         "active",
         30,
         colourOff,
         F::Occupied,
         false,
         false,
         false,
         false,
         1,
         "$3.00",
         "03:00"},
        {"unprinted never colours a free table", {}, "active", 30, unprinted, F::Free, false, false, false, false, 0, "$0.00", "00:00"},
        {"inactive", {}, "inactive", 30, plain, F::Free, false, false, true, false, 0, "$0.00", "00:00"},
        {"no status is active", {}, std::nullopt, 30, plain, F::Free, false, false, false, false, 0, "$0.00", "00:00"},
        {"10 min 59 s of 10",
         {ticket("A", 1, 1, now - 10 * kMin - 59000)},
         "active",
         10,
         plain,
         F::Occupied,
         false,
         false,
         false,
         false,
         1,
         "$1.00",
         "10:59"},
        {"11 min of 10",
         {ticket("A", 1, 1, now - 11 * kMin)},
         "active",
         10,
         plain,
         F::Occupied,
         true,
         false,
         false,
         false,
         1,
         "$1.00",
         "11:00"},
        {"no alert time: red after a full minute",
         {ticket("A", 1, 1, now - kMin)},
         "active",
         std::nullopt,
         plain,
         F::Occupied,
         true,
         false,
         false,
         false,
         1,
         "$1.00",
         "01:00"},
        {"over an hour",
         {ticket("A", 1, 1, now - 61 * kMin - 5000)},
         "active",
         90,
         plain,
         F::Occupied,
         false,
         false,
         false,
         false,
         1,
         "$1.00",
         "01:01:05"},
        {"locked by terminal 7", {lockedBy7}, "active", 30, plain, F::Occupied, false, true, false, false, 2, "$8.00", "05:00"},
        {"locked by this terminal", {lockedByMe}, "active", 30, plain, F::Occupied, false, false, false, false, 2, "$8.00", "05:00"},
        {"booking due", {}, "active", 30, booked, F::Free, false, false, false, true, 0, "$0.00", "00:00"},
    };
    for (const auto& c : cases) {
        TableDataModel m;
        m.table.id = 12;
        m.table.name = "T12";
        m.table.status = c.status;
        m.table.alerttime = c.alert;
        m.tickets = c.tickets;
        const TableButtonState s = TableButtonState::derive(m, c.facts);
        EXPECT_EQ(s.fill(), c.fill) << c.what;
        EXPECT_EQ(s.occupied, !c.tickets.empty()) << c.what;
        EXPECT_EQ(s.overAlertTime, c.overAlert) << c.what;
        EXPECT_EQ(s.lockedElsewhere, c.locked) << c.what;
        EXPECT_EQ(s.inactive, c.inactive) << c.what;
        EXPECT_EQ(s.bookingDue, c.bookingDue) << c.what;
        EXPECT_EQ(s.guests, c.guests) << c.what;
        EXPECT_EQ(s.amountText(), c.amount) << c.what;
        EXPECT_EQ(s.elapsedText(), c.elapsed) << c.what;
        EXPECT_EQ(s.tableName, "T12");
    }
    TableDataModel named;
    // A customer on the first ticket leaves the staff id empty, although `createBy` is 3. With
    // neither a customer nor a creator the staff id is 0, not empty.
    named.tickets = {withCustomer, ticket("B", 1, 1, now)};
    auto s = TableButtonState::derive(named, plain);
    EXPECT_EQ(s.customerId, "cus-1");
    EXPECT_FALSE(s.staffId);
    named.tickets = {ticket("B", 1, 1, now)};
    named.tickets[0].createBy.reset();
    EXPECT_EQ(TableButtonState::derive(named, plain).staffId, 0);
    EXPECT_EQ(TableButtonState::derive({}, plain).lockHolder, std::nullopt);
    named.tickets = {lockedBy7};
    EXPECT_EQ(TableButtonState::derive(named, plain).lockHolder, 7);
}

// What the database answers for each table: open tickets only (a merged or paid one leaves the table free),
// the kitchen print of the first ticket, and accepted bookings of today within a quarter of an hour.
class TableFacts : public TablesTest {
protected:
    // Looks only on floor 1; a table from another floor is reported as a failure and gives a
    // default state, so the test goes on. The facts are gathered anew on each call, so a setting
    // or the clock changed between two calls shows in the second.
    TableButtonState stateOf(int64_t tableId) {
        for (const auto& m : data->venue().getTableDataModelByGroup(1))
            if (m.table.id == tableId) return TableButtonState::derive(m, TableButtonFacts::gather(*data, *pref, clock, m));
        ADD_FAILURE() << "no table " << tableId;
        return {};
    }
    // Stores a booking of one hour that starts `fromOffsetMs` from now, negative for one already
    // begun. The assertion ends this helper only; the calling test runs on.
    void book(int64_t id, int64_t tableId, int64_t fromOffsetMs, const std::string& status) {
        TableBookingObject b;
        b.id = id;
        b.reservationId = "R" + std::to_string(id);
        const int64_t from = clock.nowMs() + fromOffsetMs;
        // Dated by its own start, as the back office dates it.
        b.reservationDate = bookingdates::isoDay(QDateTime::fromMSecsSinceEpoch(from, clock.timeZone()).date()).toStdString();
        b.tableId = tableId;
        b.reservationFrom = from;
        b.reservationUpto = from + 3600000;
        b.reservationStatus = status;
        ASSERT_TRUE(data->ingest().take<TableBookingObject>({b}).ok());
    }
};

TEST_F(TableFacts, FreeOccupiedUnprintedAndMerged) {
    openTicket("held", 1, 5, 2, "HOLD");
    openTicket("merged", 2, 5, 2, "MERGED");
    openTicket("paid", 2, 5, 2, "PAID");
    openTicket("late", 3, 4, 1);
    addLine("l1", "late", 1, false);
    clock.advance(2 * kMin);  // "late" is now three minutes old with a line not sent
    // "held" keeps its table occupied, while "merged" and "paid" together still leave table 2
    // free. "late" has an unsent line, which colours its table only while the setting is on.
    EXPECT_EQ(stateOf(1).fill(), TableButtonState::Fill::Occupied);
    EXPECT_EQ(stateOf(2).fill(), TableButtonState::Fill::Free);
    EXPECT_EQ(stateOf(3).fill(), TableButtonState::Fill::Unprinted);
    pref->set(key::ColorAletForUnprintedOrderInTableButton, false);
    EXPECT_EQ(stateOf(3).fill(), TableButtonState::Fill::Occupied);
}

TEST_F(TableFacts, ABookingIsDueFifteenMinutesEitherSide) {
    // Exactly 15 minutes ahead is due, 16 is not. The third booking starts right now, so its
    // status alone keeps it from being due.
    book(1, 1, 15 * kMin, "ACCEPT");
    book(2, 2, 16 * kMin, "ACCEPT");
    book(3, 3, 0, "PENDING");
    EXPECT_TRUE(stateOf(1).bookingDue);
    EXPECT_FALSE(stateOf(2).bookingDue);
    EXPECT_FALSE(stateOf(3).bookingDue);
}

// Near midnight the quarter of an hour either side reaches into the other day, and so does a booking's date.
TEST_F(TableFacts, ABookingAcrossMidnightIsDueAsWell) {
    const QDateTime now = clock.now();
    // Moves the clock to five minutes before the next midnight in its own time zone: from 20:00
    // that is 4 h less 5 min.
    clock.advance(now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0), clock.timeZone())) - 5 * kMin);  // 23:55
    book(1, 1, 10 * kMin, "ACCEPT");                                                                         // tomorrow, 00:05
    EXPECT_TRUE(stateOf(1).bookingDue);
    clock.advance(10 * kMin);          // 00:05
    book(2, 2, -10 * kMin, "ACCEPT");  // yesterday, 23:55
    EXPECT_TRUE(stateOf(2).bookingDue);
    EXPECT_TRUE(stateOf(1).bookingDue);
}

TEST(TableGrid, ColumnsByWidthOrSetting) {
    struct Case {
        std::string setting;
        double w, h;
        int columns;
    };
    // The count steps at widths of 600, 800, 1000 and 1200 and does not rise throughout: 999 gives
    // 5 columns, 1000 gives 4. A number in the setting is taken as it is, except that 3 becomes 2
    // in the case that is higher than wide. Text that is no number, zero, a negative or an empty
    // setting falls back to the widths, so "-2" at 800 gives 5.
    const std::vector<Case> cases = {
        {"auto", 599, 400, 2},  {"auto", 600, 400, 4},  {"auto", 799, 400, 4},  {"auto", 800, 400, 5},
        {"auto", 999, 400, 5},  {"auto", 1000, 400, 4}, {"auto", 1199, 400, 4}, {"auto", 1200, 400, 8},
        {"auto", 1366, 700, 8}, {"3", 900, 1000, 2},    {"3", 1000, 900, 3},    {"6", 500, 300, 6},
        {"x", 1000, 600, 4},    {"0", 1000, 600, 4},    {"-2", 800, 600, 5},    {"", 1300, 600, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(tablegrid::columnCount(c.setting, c.w, c.h), c.columns) << c.setting << " " << c.w << "x" << c.h;
}

TEST(TableGrid, BoxesOfTheFreeLayoutLiveInTheSettings) {
    auto pref = Pref::inMemory();
    // Nothing is stored yet, so the default box comes back. Each side has its own key, the table
    // id followed by the side's name, and whole numbers are written with ".0".
    EXPECT_EQ(tablegrid::readBox(*pref, 12), (TableDataModel::Box{5, 5, 250, 200}));
    tablegrid::writeBox(*pref, 12, {40.5, 5, 250, 200.25});
    EXPECT_EQ(pref->getPref("12LEFT", ""), "40.5");
    EXPECT_EQ(pref->getPref("12TOP", ""), "5.0");
    EXPECT_EQ(pref->getPref("12RIGHT", ""), "250.0");
    EXPECT_EQ(pref->getPref("12BOTTOM", ""), "200.25");
    EXPECT_EQ(tablegrid::readBox(*pref, 12), (TableDataModel::Box{40.5, 5, 250, 200.25}));
    EXPECT_EQ(pref->keys(), (std::vector<std::string>{"12LEFT", "12TOP", "12RIGHT", "12BOTTOM"}));
    // A side whose text is no number falls back to its default, 5 for the top.
    pref->setPref("12TOP", "a lot");
    EXPECT_EQ(tablegrid::readBox(*pref, 12).top, 5);
}

TEST(DurationText, MinutesThenHours) {
    // Part seconds are dropped, so 59999 ms reads 00:59. Hours appear from 3600000 ms on and are
    // not wrapped at a day: 100 h and 61 s read 100:01:01. A negative span reads as zero.
    EXPECT_EQ(printDuration(0), "00:00");
    EXPECT_EQ(printDuration(59999), "00:59");
    EXPECT_EQ(printDuration(3599000), "59:59");
    EXPECT_EQ(printDuration(3600000), "01:00:00");
    EXPECT_EQ(printDuration(100LL * 3600000 + 61000), "100:01:01");
    EXPECT_EQ(printDuration(-5000), "00:00");
}

}  // namespace

namespace {

TEST(TicketTicks, TheOrderOfTicking) {
    TicketTicks t;
    // Ticking a ticket a second time takes it out again, and the rest keep the order of their
    // ticks. The order matters to a merge, where the first ticked ticket is the one that stays.
    t.toggle("second");
    t.toggle("first");
    t.toggle("third");
    t.toggle("third");
    EXPECT_EQ(t.inOrder(), (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(t.ticked("first"));
    EXPECT_FALSE(t.ticked("third"));

    TicketsObject ticket;
    ticket.ticketId = "71762000000000";
    ticket.subtotal = 12;
    EXPECT_EQ(TicketTicks::title(ticket), "71762000000000");
    EXPECT_EQ(TicketTicks::guestLine(ticket), "");
    EXPECT_EQ(TicketTicks::amount(ticket), "$12.00");
    ticket.shortId = "#12";
    ticket.guest = 2;
    ticket.subtotal = 4.25;
    EXPECT_EQ(TicketTicks::title(ticket), "#12");
    EXPECT_EQ(TicketTicks::guestLine(ticket), "2 guests");
    EXPECT_EQ(TicketTicks::amount(ticket), "$4.25");
}

}  // namespace
