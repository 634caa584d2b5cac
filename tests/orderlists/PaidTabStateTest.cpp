/*
 * Checks the paid tab's list against tickets paid at exact milliseconds around the fixed day's
 * midnights. Each test stores its tickets and calls firstLoad(), which lists today's. From there
 * search() reads the state's date, text and status fields and either replaces the list or returns
 * an error, and undoVoid() acts on the selected ticket.
 */
#include "OrderListsFixture.h"
#include "orderlists/PaidTabState.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class PaidTab : public OrderListsTest {
protected:
    // Midnight starting the fixed moment's day, in the clock's zone.
    int64_t dayStart(int days = 0) const {
        // The days are added to the date, not as 24 hours to the milliseconds, so the result stays
        // at midnight when a day in between has 23 or 25 hours.
        return QDateTime(clock.now().date().addDays(days), QTime(0, 0), clock.timeZone()).toMSecsSinceEpoch();
    }
};

TEST_F(PaidTab, FirstLoadIsTodayAndSearchTakesWholeDays) {
    put("EARLY", "PAID", "dining", dayStart());
    put("LATE", "PAID", "dining", dayStart(1) - 500);  // 23:59:59.500
    put("YEST", "PAID", "dining", dayStart() - 1);
    put("OPEN", "UNPAID", "dining", dayStart() + 1000);
    PaidTabState s(*data, clock);
    s.firstLoad();
    EXPECT_EQ(ids(s.tickets()), (Ids{"EARLY"}));  // the first load ends at 23:59:59
    EXPECT_EQ(s.selectedId().value_or(""), "EARLY");
    ASSERT_TRUE(s.search().ok());
    EXPECT_EQ(ids(s.tickets()), (Ids{"LATE", "EARLY"}));
    // YEST was paid 1 ms before today's midnight, so moving only the start back by one day brings
    // it in.
    s.start = clock.now().date().addDays(-1);
    ASSERT_TRUE(s.search().ok());
    EXPECT_EQ(ids(s.tickets()), (Ids{"LATE", "EARLY", "YEST"}));
}

TEST_F(PaidTab, DatesThatCannotBeSearchedLeaveTheList) {
    put("P", "PAID", "dining", dayStart() + 10);
    PaidTabState s(*data, clock);
    s.firstLoad();
    struct Case {
        std::optional<QDate> start, end;
        const char* message;
    };
    const QDate today = clock.now().date();
    const Case cases[] = {
        {std::nullopt, today, "Please select Date"},
        {today, std::nullopt, "Please select Date"},
        {today.addDays(1), today, "start date must be lower than end date"},
    };
    // One state runs through the three cases, so the list must survive refusals in a row. A start
    // equal to the end is no error: the first test searches today alone that way.
    for (const auto& c : cases) {
        s.start = c.start;
        s.end = c.end;
        auto r = s.search();
        ASSERT_FALSE(r.ok()) << c.message;
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(ids(s.tickets()), (Ids{"P"}));
    }
}

TEST_F(PaidTab, FiltersAndSearchTexts) {
    CustomerObject ada;
    ada.customerId = "c-ada";
    // The name holds % and then _. Taken as text, _% is not in it; as a LIKE pattern it would
    // match any name that is not empty.
    ada.name = "Ada 100%_Lovelace";
    ASSERT_TRUE(db().putLocal(ada).ok());
    // As a LIKE pattern _1% would also find the X1 in INVX1Y; as text it is only in INV_1%. The
    // payAt offsets of 1 to 6 ms fix the expected order, latest first.
    put("INV_1%", "PAID", "dining", dayStart() + 1);
    put("INVX1Y", "PAID", "dining", dayStart() + 2);
    auto v = put("V-7", "VOID", "dining", dayStart() + 3);
    v.customerId = "c-ada";
    // Storing under the same id replaces the first copy, so V-7 is listed once.
    ASSERT_TRUE(db().putLocal(v).ok());
    put("R-8", "REFUND", "dining", dayStart() + 4);
    put("L-9", "LATER", "dining", dayStart() + 5);
    put("U-1", "UNPAID", "dining", dayStart() + 6);
    struct Case {
        const char* what;
        std::string customer, invoice;
        bool voided, refunded, paid;
        Ids expect;
    };
    const Case cases[] = {
        {"all three", "", "", true, true, true, {"L-9", "R-8", "V-7", "INVX1Y", "INV_1%"}},
        {"none of the three lists nothing", "", "", false, false, false, {}},
        {"paid takes later too", "", "", false, false, true, {"L-9", "INVX1Y", "INV_1%"}},
        {"% and _ are plain text in the invoice", "", "_1%", true, true, true, {"INV_1%"}},
        {"an underscore matches only itself", "", "V_", true, true, true, {"INV_1%"}},
        {"% and _ in a customer's name", "100%_", "", true, true, true, {"V-7"}},
        {"_% is text, not a pattern", "_%", "", true, true, true, {}},
    };
    PaidTabState s(*data, clock);
    s.firstLoad();
    for (const auto& c : cases) {
        s.customerText = c.customer;
        s.invoiceText = c.invoice;
        s.voided = c.voided;
        s.refunded = c.refunded;
        s.paid = c.paid;
        ASSERT_TRUE(s.search().ok());
        EXPECT_EQ(ids(s.tickets()), c.expect) << c.what;
    }
}

TEST_F(PaidTab, UndoVoidPutsTheTicketBack) {
    auto made = create(ticket({line(1, 1, 4.5)}, "bar"));
    ASSERT_TRUE(made.ok()) << made.error().message;
    ASSERT_TRUE(data->voids().voidTicket(*made, "wrong table").ok());
    auto t = *data->tickets().getTicketById(*made);
    // The list goes by payAt, and 5 ms after midnight lies inside the day that firstLoad() reads.
    t.payAt = dayStart() + 5;
    ASSERT_TRUE(db().putLocal(t).ok());
    PaidTabState s(*data, clock);
    s.firstLoad();
    ASSERT_EQ(s.selectedId().value_or(""), *made);
    ASSERT_TRUE(s.undoVoid().ok());
    EXPECT_EQ(data->tickets().getTicketById(*made)->ticketStatus.value_or(""), "UNPAID");
    // The card still shows the voided copy; the stored ticket decides.
    EXPECT_FALSE(s.undoVoid().ok());
}

}  // namespace
