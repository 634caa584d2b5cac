/*
 * Checks which tabs each screen has, and how an unpaid tab fills, sorts and refreshes its list.
 * load() reads the list on request; start() also begins to listen. The till then reloads on
 * database events, gathered by a coalescer, and the kiosk on a watch of the open tickets. A click
 * hides the list and shows the card, and closing the payment or order screen settles which ticket
 * is selected next.
 */
#include "OrderListsFixture.h"
#include "orderlists/OrderListTabs.h"
#include "orderlists/UnpaidTabState.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class UnpaidTabs : public OrderListsTest {};

TEST(OrderTabs, TabSetsPerScreenAndFlavour) {
    auto labels = [](OrdersScreen s, bool retail) {
        std::vector<std::string> out;
        // The paid tab is written as PAID whatever its filter holds, since the flag is what
        // decides its kind.
        for (const auto& t : orderTabs(s, retail)) out.push_back(t.label.toStdString() + "=" + (t.paid ? "PAID" : t.filter));
        return out;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(labels(OrdersScreen::Till, false), (L{"ALL-UNPAID=ALL", "DINE IN=dining", "DELIVERY=delivery", "PICKUP=takeout", "BAR=bar",
                                                    "ONLINE ORDER=ONLINE_ORDER", "PAID=PAID"}));
    EXPECT_EQ(labels(OrdersScreen::Till, true), (L{"ALL=ALL", "PAID=PAID"}));
    EXPECT_EQ(labels(OrdersScreen::Kiosk, false).front(), "UNPAID=ALL");
    EXPECT_EQ(labels(OrdersScreen::Kiosk, false)[5], "ONLINE DELIVERY=ONLINE_ORDER");
    EXPECT_EQ(labels(OrdersScreen::Kiosk, true), (L{"PAID=PAID"}));
    // The order screen's "Receipt" opens the paid tab.
    EXPECT_EQ(orderTabs(OrdersScreen::Till, false)[receiptTabIndex(false)].paid, true);
    // In the retail set the index leads to ALL, not to the paid tab.
    EXPECT_EQ(orderTabs(OrdersScreen::Till, true)[receiptTabIndex(true)].filter, "ALL");
}

TEST_F(UnpaidTabs, EachFilterListsItsTickets) {
    // put() takes payAt before createAt. D1 has payAt +20 and createAt +1, D2 has +10 and +2, so
    // D2 leads both by newest createAt and by oldest payAt.
    put("D1", "UNPAID", "dining", kNow + 20, kNow + 1);
    put("D2", "HOLD", "dining", kNow + 10, kNow + 2);
    put("T1", "UNPAID", "takeout", kNow, kNow + 3);
    put("P1", "UNPAID", "PICKUP", kNow, kNow + 4);
    put("OD", "HOLD", "ONLINE_DELIVERY", kNow, kNow + 5);
    put("OP", "UNPAID", "ONLINE_PICKUP", kNow + 5, kNow + 6);
    put("OO", "HOLD", "ONLINE_ORDER", kNow + 1, kNow + 7);
    put("X1", "PAID", "dining", kNow, kNow + 8);
    put("V1", "VOID", "takeout", kNow, kNow + 9);
    struct Case {
        OrdersScreen screen;
        const char* filter;
        Ids expect;
    };
    const Case cases[] = {
        {OrdersScreen::Till, "ALL", {"OO", "OP", "OD", "P1", "T1", "D2", "D1"}},  // newest made first
        {OrdersScreen::Till, "dining", {"D2", "D1"}},                             // oldest payAt first
        {OrdersScreen::Till, "takeout", {"T1"}},                                  // "PICKUP" is not takeout
        {OrdersScreen::Till, "ONLINE_ORDER", {"OP"}},                             // online types, UNPAID only
        {OrdersScreen::Kiosk, "ONLINE_ORDER", {"OO"}},                            // that one type, HOLD too
        {OrdersScreen::Till, "bar", {}},
    };
    for (const auto& c : cases) {
        UnpaidTabState s(c.screen, c.filter, *data);
        s.load();
        EXPECT_EQ(ids(s.tickets()), c.expect) << c.filter;
        // The first ticket of a loaded list is selected; an empty list leaves no selection.
        EXPECT_EQ(s.selectedId().value_or(""), c.expect.empty() ? "" : c.expect.front()) << c.filter;
    }
}

TEST_F(UnpaidTabs, TileAmountsAreReadForTheWholeList) {
    // The milk's 0.50 enters the amount once, although its line has two units.
    auto a = create(ticket({line(1, 2, 4.5, {modifier(11, "Oat milk", 0.5)}), line(2, 1, 3.0)}));
    auto b = create(ticket({line(3, 3, 3.5)}, "bar"));
    ASSERT_TRUE(a.ok()) << a.error().message;
    ASSERT_TRUE(b.ok()) << b.error().message;
    auto t = *data->tickets().getTicketById(*a);
    t.discount = 10;
    ASSERT_TRUE(db().putLocal(t).ok());
    put("EMPTY", "UNPAID", "takeout");
    UnpaidTabState s(OrdersScreen::Till, "ALL", *data);
    s.load();
    EXPECT_EQ(s.amountCents(*a), 1125);  // (9.00 + 0.50 + 3.00) less 10 %
    // 3 x 3.50; this ticket has no discount of its own.
    EXPECT_EQ(s.amountCents(*b), 1050);
    EXPECT_EQ(s.amountCents("EMPTY"), 0);
}

TEST_F(UnpaidTabs, SelectionAfterReloads) {
    // A has the latest createAt and so heads the ALL list: it is the ticket a reset selection
    // falls back to.
    put("A", "UNPAID", "dining", kNow, kNow + 3);
    put("B", "UNPAID", "dining", kNow, kNow + 2);
    put("C", "UNPAID", "dining", kNow, kNow + 1);
    for (OrdersScreen screen : {OrdersScreen::Till, OrdersScreen::Kiosk}) {
        UnpaidTabState s(screen, "ALL", *data);
        s.load();
        s.ticketClicked(*data->tickets().getTicketById("C"));
        EXPECT_FALSE(s.listShown());
        EXPECT_TRUE(s.cardShown());
        s.paymentScreenClosed();
        // The till keeps its choice; the kiosk listing moves to the first ticket.
        EXPECT_EQ(*s.selectedId(), screen == OrdersScreen::Till ? "C" : "A");
        s.ticketClicked(*data->tickets().getTicketById("C"));
        // Unlike closing the payment screen, this moves the selection to the first ticket on the
        // till as well.
        s.orderScreenClosed();
        EXPECT_EQ(*s.selectedId(), "A");
        // Back shows the column again on the kiosk listing only.
        EXPECT_EQ(s.back(), screen == OrdersScreen::Kiosk);
    }
    // A selected ticket that was paid gives way to the first one.
    UnpaidTabState s(OrdersScreen::Till, "ALL", *data);
    s.load();
    s.ticketClicked(*data->tickets().getTicketById("B"));
    auto b = *data->tickets().getTicketById("B");
    b.ticketStatus = "PAID";
    ASSERT_TRUE(db().putLocal(b).ok());
    // The till keeps its choice only while the ticket is still listed. B is now PAID and drops
    // out, so A takes over.
    s.paymentScreenClosed();
    EXPECT_EQ(*s.selectedId(), "A");
}

TEST_F(UnpaidTabs, BurstsOfChangesCoalesceAndAGoneTabHearsNothing) {
    auto s = std::make_unique<UnpaidTabState>(OrdersScreen::Till, "ALL", *data);
    s->start();
    // Loads made by start() itself are subtracted, so that only those caused by the burst are
    // counted.
    const int first = s->loads();
    // A terminal relaying a ticket record by record: 60 notices, each delivered before the next is sent.
    for (int i = 0; i < 60; ++i) {
        data->databaseEvents().fire(TableChangedEvent{});
        QCoreApplication::processEvents();
    }
    // The reload may still be due when the last notice is delivered, so the count is read once
    // nothing is pending.
    ASSERT_TRUE(waitUntil([&] { return !s->coalescer().pending(); }, 5000));
    EXPECT_EQ(s->loads() - first, 1);
    // The listening ends with the tab.
    s.reset();
    // The state is already destroyed and cannot be asked: a listener left behind would run on
    // freed memory here or during the wait.
    data->databaseEvents().fire(UIUPDATEEVENT{});
    spin(400);
}

TEST_F(UnpaidTabs, KioskListingReloadsOnTheOpenTicketsWatch) {
    UnpaidTabState s(OrdersScreen::Kiosk, "ALL", *data);
    s.start();
    EXPECT_TRUE(s.tickets().empty());
    // No bus event is fired for this ticket, so the list has to grow through the watch.
    put("N1", "UNPAID", "takeout");
    ASSERT_TRUE(waitUntil([&] { return s.tickets().size() == 1; }, 2000));
    // Events of the bus are not its trigger.
    const int loads = s.loads();
    data->databaseEvents().fire(TableChangedEvent{});
    // A reload that must not happen cannot be waited for, so time passes and the count is
    // compared.
    spin(400);
    EXPECT_EQ(s.loads(), loads);
}

}  // namespace
