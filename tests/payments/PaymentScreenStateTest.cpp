/*
 * Checks how a payment amount is typed, rounded, split and offered, and what the payment screen
 * does to a ticket from opening it to leaving it. The first tests call the keypads and the
 * arithmetic directly. Those on PaymentScreenTest store a ticket, prepare preferences, dialog
 * answers or earlier payments, and only then open the screen, because loading is what takes the
 * lock, applies automatic rates and closes covered tickets. Results are read back from the data
 * service as well as from the state. The last test covers the pay-later page, which needs neither
 * data nor terminal.
 */
#include "support/PlantedTicket.h"
#include "PaymentScreenFixture.h"
#include "payments/PaymentsSettings.h"

#include "core/Money.h"
#include "deals/SurchargeObject.h"
#include "payments/LineSort.h"
#include "payments/PayLaterState.h"
#include "payments/PaymentAmounts.h"
#include "shared/PaymentKeypad.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Feeds the keys to one of the two keypads and returns the text left in it; "<" stands for the
// clear key. start is the amount on offer before the first key.
std::string typed(std::initializer_list<const char*> keys, bool cashKeypad, const std::string& start = "0") {
    if (cashKeypad) {
        CashKeypad k(start);
        for (const char* key : keys) {
            const std::string s = key;
            if (s == "<") k.clearOneStep();
            else k.key(s);
        }
        return k.pay();
    }
    PayEntry e;
    e.pay = start;
    for (const char* key : keys) {
        const std::string s = key;
        if (s == "<") e.clearOneStep();
        else e.key(s);
    }
    return e.pay;
}

// Both keypads let the first key replace the amount on offer, ignore a second decimal point and
// fall back to "0" when cleared. They differ on zeros: "00" stays "00" on the payment screen and a
// following 7 makes "07", while the cash dialog keeps a single "0".
TEST(PaymentKeypads, KeysAsEachKeypadTypesThem) {
    struct Case {
        std::initializer_list<const char*> keys;
        bool cash;
        const char* start;
        std::string want;
    };
    const std::vector<Case> cases = {
        // The payment screen's keypad card.
        {{"0", "5"}, false, "0", "5"},
        {{"1", ".", "."}, false, "0", "1."},
        {{"00"}, false, "0", "00"},
        {{"00", "7"}, false, "0", "07"},
        {{"4", "2", ".", "3"}, false, "12.00", "42.3"},
        {{"5", "<", "<"}, false, "0", "0"},
        // The cash keypad dialog.
        {{"5", "0"}, true, "0", "50"},
        {{"5", "0", "<"}, true, "0", "5"},
        {{"5", "0", "<", "<"}, true, "0", "0"},
        {{"0", "0"}, true, "0", "0"},
        {{"0", "0", "00"}, true, "0", "0"},
        {{".", "5"}, true, "0", ".5"},
        {{"7"}, true, "23.40", "7"},
        {{}, true, "23.40", "23.40"},
        {{"1", ".", "5", "."}, true, "0", "1.5"},  // a second point is refused
    };
    for (const auto& c : cases) EXPECT_EQ(typed(c.keys, c.cash, c.start), c.want) << c.want;
    // The cash keypad can leave text such as ".5", so that has to parse. A lone point, a trailing
    // second point and a negative amount give no value rather than 0.
    EXPECT_DOUBLE_EQ(*typedAmount(".5"), 0.5);
    EXPECT_FALSE(typedAmount(".").has_value());
    EXPECT_FALSE(typedAmount("1.5.").has_value());
    EXPECT_FALSE(typedAmount("-3").has_value());
}

TEST(PaymentAmounts, FiguresAndCashRounding) {
    struct Round {
        double amount;
        const char* type;
        const char* shown;
    };
    // Cash goes to the nearest ten cents and the half goes up, so 12.35 becomes 12.40. Negative
    // amounts round by size in the same way, -22.34 to -22.30. EFTPOS and an empty type keep their
    // cents.
    const std::vector<Round> rounds = {
        {10.04, "Cash", "10.00"}, {10.06, "Cash", "10.10"}, {10.04, "EFTPOS", "10.04"}, {12.34, "Cash", "12.30"},
        {12.36, "Cash", "12.40"}, {12.35, "Cash", "12.40"}, {-22.34, "Cash", "-22.30"}, {7.68, "", "7.68"},
    };
    for (const auto& r : rounds) EXPECT_EQ(currencyRound(r.amount, r.type), r.shown) << r.amount << " " << r.type;
    // The tax is contained in the price, not added to it: 23 - 23 / 1.15 = 3.00, and for 10 the
    // same sum gives 1.304, shown as 1.30.
    EXPECT_EQ(amountText(PaymentFigures{23}.taxAmount()), "3.00");
    EXPECT_EQ(amountText(PaymentFigures{10}.taxAmount()), "1.30");
    // 100 + 10 - 5 + 2.5 = 107.50, and taking off the 40 leaves 67.50 due. The surcharge is worked
    // out on the full 100; on the 95 left after the discount it would be 9.50 and the total
    // 107.00.
    PaymentFigures f{100, 10, 5, 2.5, 40};
    EXPECT_EQ(amountText(f.total()), "107.50");
    EXPECT_EQ(amountText(f.due()), "67.50");
    EXPECT_EQ(amountText(f.surchargeAmount()), "10.00");
}

TEST(PaymentAmounts, LinesSortByComboBatchThenNameDescending) {
    auto line = [](std::string name, std::optional<std::string> batch) {
        OrderModel l;
        l.menu.name = std::move(name);
        l.comboBatch = std::move(batch);
        return l;
    };
    // Batches run in descending order too, so b2 comes before b1, and lines without a batch follow
    // all of them. The input is nearly the reverse of the result, so an unsorted list cannot pass.
    std::vector<OrderModel> lines = {line("Apple", {}), line("Banana", {}), line("Fries", "b1"), line("Burger", "b1"), line("Cola", "b2")};
    sortLines(lines);
    std::vector<std::string> names;
    for (const auto& l : lines) names.push_back(l.menu.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cola", "Fries", "Burger", "Banana", "Apple"}));
    // The spelling is part of the expected text, so the constant and its string have to change
    // together.
    EXPECT_EQ(toString(sort::ASCEDING), "sort.ASCEDING");
}

TEST_F(PaymentScreenTest, LoadingTakesTheTicketsFiguresAndLock) {
    // A line of 3 at 2.00 with 10 % off, a 0.50 note and a modifier of 1.00 counted 3 times: 8.90.
    OrderModel l = line(1, 3, 2.0, {modifier(11, "Oat milk", 1.0, 3)});
    // The discount applies to the 3 x 2.00 alone: 6.00 less 10 % is 5.40, then the note adds 0.50
    // once and the modifier 3 x 1.00, which makes 8.90.
    l.rateOfDiscount = 10;
    l.notePrice = 0.5;
    l.kitchenNote = "hot";
    OrderModel voided = line(2, 1, 5);
    const std::string id = sendTicket({l, voided});
    // The line is voided after the ticket is stored, and picking it by index relies on linesOf()
    // returning the lines in cart order.
    OrderObject v = linesOf(id)[1];
    v.voidItem = 1;
    ASSERT_TRUE(data->updates().updateOrder(v).ok());
    auto st = open(id);
    EXPECT_FALSE(st->isLoading());
    EXPECT_EQ(amountText(st->subTotal()), "8.90") << "a voided line adds nothing";
    // Unlike subTotal(), getTotal() still counts the voided line: 8.90 + 5.00.
    EXPECT_EQ(amountText(st->getTotal()), "13.90");
    EXPECT_EQ(stored(id).locked_by, kTerminal);
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID");
    st->dispose();
    EXPECT_FALSE(stored(id).locked_by.has_value()) << "the screen's end releases the lock";
}

TEST_F(PaymentScreenTest, TicketsTheirRecordsCoverCloseOnOpening) {
    struct Case {
        const char* what;
        std::vector<OrderModel> cart;
        double recorded;
        double surcharge;
        std::string status;
    };
    // With a surcharge of 10 % the line of 10 comes to 11, so a payment of 10 leaves 1.00 open and
    // one of 11 settles it. In the last case a single missing cent keeps the ticket open. Without
    // lines, nothing is owed and nothing paid, which counts as covered.
    const std::vector<Case> cases = {
        {"no lines, no payments", {}, 0, 0, "PAID"},
        // The surcharge is still owed: closing it would lose that money.
        {"payments equal to the subtotal, not to the total", {line(1, 1, 10)}, 10, 10, "UNPAID"},
        {"payments equal to the total", {line(1, 1, 10)}, 11, 10, "PAID"},
        {"payments short of the subtotal", {line(1, 1, 10)}, 9.99, 0, "UNPAID"},
    };
    for (const auto& c : cases) {
        const std::string id = sendTicket(c.cart);
        if (c.surcharge > 0) {
            // The values go by position: the discount is first and the surcharge fourth. The
            // places this case does not set are left empty.
            ASSERT_TRUE(data->updates().adjustTicket(id, {std::nullopt, std::nullopt, std::nullopt, c.surcharge}).ok());
        }
        if (c.recorded > 0) {
            TicketPayment p;
            p.ticketId = id;
            p.amount = c.recorded;
            // A card's record: cash keyed to the cent within the cash rounding would settle the ticket.
            p.paymentType = "EFTPOS";
            ASSERT_TRUE(data->payments().tender(p).ok());
        }
        // The payment was booked through the data service, so it is the loading done here that has
        // to compare the records with the total and close the ticket.
        auto st = open(id);
        EXPECT_EQ(stored(id).ticketStatus, c.status) << c.what;
        EXPECT_EQ(data->payments().getPaymentRecordByTicket(id).size(), c.recorded > 0 ? 1u : 0u) << c.what << ": a close books no record";
        EXPECT_EQ(closed, 0) << c.what << ": the screen stays";
        st->dispose();
    }
}

TEST_F(PaymentScreenTest, AutomaticSurchargeAndDiscountOnlyOnTicketsWithoutThem) {
    SurchargeObject s;
    s.id = 1;
    s.value = 10;
    s.isAutomatic = 1;
    s.isDelete = 0;
    // Taking the weekday from the test's own clock makes the surcharge active on whatever day that
    // clock shows.
    s.activeDays = std::to_string(clock.now().date().dayOfWeek());
    ASSERT_TRUE(db().putLocal(s).ok());
    struct Case {
        const char* what;
        std::string automaticDiscount;
        double surchargeBefore, discountBefore;
        double surcharge, discount;
    };
    // A rate already on the ticket wins over the automatic one, so 2 and 3 stay. A discount
    // setting of "0", an empty one or one that is not a number means no discount, and none of them
    // may keep the surcharge of 10 from being applied.
    const std::vector<Case> cases = {
        {"both given", "5", 0, 0, 10, 5},
        {"set already", "5", 2, 3, 2, 3},
        {"no automatic discount", "0", 0, 0, 10, 0},
        {"an empty automatic discount", "", 0, 0, 10, 0},
        {"a discount that is no number", "ten", 0, 0, 10, 0},
    };
    for (const auto& c : cases) {
        pref->set(key::AUTOMATIC_DISCOUNT, c.automaticDiscount);
        const std::string id = sendTicket({line(1, 1, 10)});
        // Writes both rates before opening, so each case starts from known values instead of
        // whatever a new ticket carries.
        ASSERT_TRUE(data->updates().adjustTicket(id, {c.discountBefore, std::nullopt, 0, c.surchargeBefore}).ok());
        auto st = open(id);
        EXPECT_DOUBLE_EQ(stored(id).surcharge, c.surcharge) << c.what;
        EXPECT_DOUBLE_EQ(stored(id).discount, c.discount) << c.what;
        // The state has to show the rate just stored, not the one the ticket had when loading
        // began.
        EXPECT_DOUBLE_EQ(st->surchargePercent(), c.surcharge) << c.what;
        st->dispose();
    }
}

TEST_F(PaymentScreenTest, ATicketLockedElsewhereAsksFirst) {
    struct Case {
        RouteResult answer;
        bool opens;
    };
    // An empty answer, as from a dialog closed without a choice, counts as a refusal just like
    // false.
    for (const auto& c : std::vector<Case>{{Json(true), true}, {Json(false), false}, {std::nullopt, false}}) {
        const std::string id = sendTicket({line(1, 1, 10)});
        TicketsObject t = stored(id);
        t.locked_by = 9;
        ASSERT_TRUE(plantTicket(*data, t).ok());
        host.answers["confirmAlert"] = answerWith(c.answer);
        // The counter belongs to the fixture and would otherwise carry the close of an earlier
        // case into this one.
        closed = 0;
        auto st = open(id);
        EXPECT_TRUE(host.saw("Ticket is locked by another terminal (terminal 9) would you like to continue?"));
        EXPECT_EQ(closed, c.opens ? 0 : 1);
        // Accepting moves the lock from terminal 9 to this one. On refusal dispose() still runs
        // below, but the lock is checked before that.
        EXPECT_EQ(stored(id).locked_by, c.opens ? kTerminal : 9) << "a refused screen leaves the other terminal's lock";
        st->dispose();
    }
    closed = 0;
    // An id without a ticket must end in one close request instead of an empty screen.
    auto none = open("no-such-ticket");
    EXPECT_EQ(closed, 1);
}

TEST_F(PaymentScreenTest, SelectingLines) {
    OrderModel three = line(1, 3, 2);
    OrderModel weighed = line(2, 0.4, 10);
    OrderModel partPaid = line(3, 3, 1);
    const std::string id = sendTicket({three, weighed, partPaid});
    OrderObject o = linesOf(id)[2];
    // One of the three units counts as paid already, which leaves two to select.
    o.paidcount = 1;
    ASSERT_TRUE(data->updates().updateOrder(o).ok());
    auto st = open(id);
    // The ids below are picked by position, so the list has to keep the cart's order; the new sort
    // type is followed by a reload before the list is read.
    st->setSortType(sort::NORMAL);
    QCoro::waitFor(st->loadData());
    const std::string a = *st->orderList()[0].id, w = *st->orderList()[1].id, p = *st->orderList()[2].id;
    std::vector<double> counts;
    // Each press takes one more unit of the line of three, and the press after the last unit drops
    // the line again, hence 1, 2, 3, 0.
    for (int i = 0; i < 4; ++i) {
        st->selectOrder(a);
        counts.push_back(st->getCount(a));
    }
    EXPECT_EQ(counts, (std::vector<double>{1, 2, 3, 0}));
    // A quantity below one is taken whole on the first press: 0.4 x 10 = 4.00. The first line was
    // dropped by its fourth press, so it adds nothing to this amount.
    st->selectOrder(w);
    EXPECT_DOUBLE_EQ(st->getCount(w), 0.4);
    EXPECT_EQ(st->selectedAmount(), "4.00");
    st->selectOrder(w);
    EXPECT_FALSE(st->isSelected(w));
    st->selectOrder(p);
    st->selectOrder(p);
    EXPECT_DOUBLE_EQ(st->getCount(p), 2);
    st->selectOrder(p);
    EXPECT_FALSE(st->isSelected(p)) << "two units are all that is left to pay";
}

TEST_F(PaymentScreenTest, AppBarActions) {
    const std::string id = sendTicket({line(1, 1, 2), line(2, 1, 3), line(3, 1, 4)});
    OrderObject v = linesOf(id)[0];
    v.voidItem = 1;
    ASSERT_TRUE(data->updates().updateOrder(v).ok());
    auto st = open(id);
    // Reduces actions to their ids, so that the checks cover which ones appear and in what order.
    auto ids = [](const std::vector<ScreenAction>& actions) {
        std::vector<std::string> out;
        for (const auto& a : actions) out.push_back(a.id);
        return out;
    };
    EXPECT_EQ(ids(st->actions(false)), (std::vector<std::string>{"customer", "surcharge", "gratuity", "discount", "account"}));
    EXPECT_EQ(st->actions(false)[0].caption, "Customer");
    // The list is asked for again without a reload, so the preference has to be read on each call.
    // In landscape the account action disappears; the portrait menu further down still has its Pay
    // later entry, but disabled.
    pref->set(key::PAY_LATER_VISIBILITY, false);
    EXPECT_EQ(ids(st->actions(false)), (std::vector<std::string>{"customer", "surcharge", "gratuity", "discount"}));
    auto portrait = st->actions(true);
    EXPECT_EQ(ids(portrait), (std::vector<std::string>{"cart", "menu"}));
    EXPECT_EQ(portrait[0].badge, 3) << "voided lines count";
    ASSERT_EQ(portrait[1].menu.size(), 4u);
    EXPECT_EQ(portrait[1].menu[3].caption, "Pay later");
    EXPECT_FALSE(portrait[1].menu[3].enabled);
    // A selection puts its two actions in front of the usual ones. They stay when the cart is
    // shown, where only the cart action goes away.
    st->selectOrder(*st->orderList()[0].id);
    EXPECT_EQ(ids(st->actions(true)), (std::vector<std::string>{"selectionDiscount", "splitBill", "cart", "menu"}));

    // Portrait: the cart replaces the payment side; back returns to it and then closes the screen.
    st->showCart();
    EXPECT_TRUE(st->showOrders());
    EXPECT_EQ(ids(st->actions(true)), (std::vector<std::string>{"selectionDiscount", "splitBill", "menu"}));
    // false means the press was used up inside the screen: it leaves the cart and also empties the
    // selection. Only the second press returns true, asks for the close and leaves the customer
    // display cleared exactly once.
    EXPECT_FALSE(st->back());
    EXPECT_TRUE(st->showPayment());
    EXPECT_TRUE(st->selection().empty());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(st->back());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(printing.displayCleared, 1);
}

TEST_F(PaymentScreenTest, KeypadCardSplitKeyAndCashOut) {
    const std::string id = sendTicket({line(1, 1, 10)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    st->chooseEftpos();
    EXPECT_TRUE(st->showKeypad());
    EXPECT_EQ(st->payAmount(), "10.00");
    st->incrementPay("7");
    EXPECT_EQ(st->payAmount(), "7") << "the first key replaces the amount offered";
    // Three shares of the 10.00 due give 3.33; the 7 typed before does not enter into it.
    prompts.count = "3";
    QCoro::waitFor(st->splitKey());
    EXPECT_EQ(st->payAmount(), "3.33");
    EXPECT_EQ(st->splitAmount(), "3.33");
    // Another amount on the keypad does not change the share, and the count is not asked again.
    st->setQuickAmount("20");
    QCoro::waitFor(st->splitKey());
    EXPECT_EQ(st->payAmount(), "3.33") << "the remembered part";
    EXPECT_EQ(prompts.asked.size(), 1u);
    // The long press forgets the share. Without it the next press would offer 3.33 again and never
    // reach the closed dialog tested below.
    st->splitKeyLong();
    EXPECT_EQ(st->splitAmount(), "0");
    prompts.count.reset();
    QCoro::waitFor(st->splitKey());
    EXPECT_EQ(st->payAmount(), "0") << "a closed count dialog";
    st->closeKeypad();
    EXPECT_FALSE(st->showKeypad());
    EXPECT_EQ(st->paymentType(), "");

    // Asks the state for its keys on every call, so the later check sees the preference and the
    // amount set in between.
    auto captions = [&]() {
        std::vector<std::string> out;
        for (const auto& k : st->panelKeys()) out.push_back(k.caption);
        return out;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"Split Tender", "Drawer", "Voucher", "Print Bill"}));
    pref->set(key::CASH_OUT_WINDCAVE, true);
    prompts.cash = "20";
    QCoro::waitFor(st->cashOut());
    EXPECT_EQ(prompts.asked.back(), "Cash:0");
    EXPECT_EQ(st->cashOutAmount(), 20);
    // The key carries the chosen amount in its caption, with one decimal rather than two.
    EXPECT_EQ(captions().back(), "Cash Out 20.0");
}

TEST_F(PaymentScreenTest, EqualSharesLeaveNoCentOpen) {
    const std::string id = sendTicket({line(1, 1, 10)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    prompts.count = "3";
    // Three equal shares of 3.33 add up to 9.99, so the last one has to take what is left: 10.00 -
    // 6.66 = 3.34.
    const std::vector<std::string> offered = {"3.33", "3.33", "3.34"};
    for (const std::string& share : offered) {
        // The cash key is pressed anew for each share because keypadOk() has booked the one
        // before; the split key then puts the share in place of the amount due.
        st->chooseCash();
        QCoro::waitFor(st->splitKey());
        EXPECT_EQ(st->payAmount(), share);
        QCoro::waitFor(st->keypadOk());
    }
    EXPECT_EQ(prompts.asked.size(), 1u) << "the count is asked once, the share remembered";
    // The records keep the shares to the cent. Rounded to ten cents as cash, the first two would
    // be 3.30 each.
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{3.33, 3.33, 3.34}));
}

TEST_F(PaymentScreenTest, SplitPartsAndTheCashKey) {
    const std::string id = sendTicket({line(1, 1, 100)});
    std::vector<PaymentSplitModel> parts(3);
    for (auto& p : parts) {
        p.total_value = 100;
        // Stored as an unrounded 33.333..., so that the reading side has to bring the parts to
        // whole cents itself.
        p.splitted_value = 100.0 / 3;
        p.split_count = 3;
        p.ticket_id = id;
    }
    ASSERT_TRUE(data->payments().updatepaymentSplitIntoDb(parts).ok());
    auto st = open(id);
    st->clear();
    // While split parts exist and none is chosen, the cash key only shows the message and the
    // keypad stays closed.
    st->chooseCash();
    EXPECT_TRUE(host.saw("please splitted record to continue"));
    EXPECT_FALSE(st->showKeypad());
    // Parts stored as thirds in doubles are read in cents: 33.33, 33.33 and 33.34, adding up to the due.
    st->toggleSplitPart(0);
    st->toggleSplitPart(1);
    // Adding the raw thirds first and rounding afterwards would give 66.67 here and leave the last
    // part a cent off.
    EXPECT_EQ(st->payAmount(), "66.66");
    st->chooseCash();
    EXPECT_EQ(st->payAmount(), "66.66") << "the amount due is not offered over split parts";
    QCoro::waitFor(st->keypadOk());
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{66.66}));
    // This local hides the fixture's stored() for the rest of the test. Only the two chosen parts
    // may be marked as paid; the third stays open with its 33.34.
    auto stored = data->payments().getSplitPaymentRecords(id);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(stored[0].paid && stored[1].paid);
    EXPECT_FALSE(stored[2].paid);
}

TEST_F(PaymentScreenTest, DrawerKeyAsksThePinAndRecordsListThePayments) {
    const std::string id = sendTicket({line(1, 1, 10)});
    auto st = open(id);
    // Refusing the lock route has to leave the drawer shut. The answer is replaced before the
    // second press, which then opens the drawer once.
    host.answers[kLockRoute] = answerWith(Json(false));
    QCoro::waitFor(st->pressPanelKey("drawer"));
    EXPECT_TRUE(printing.drawer.empty());
    host.answers[kLockRoute] = answerWith(Json(true));
    QCoro::waitFor(st->pressPanelKey("drawer"));
    EXPECT_EQ(printing.drawer, (std::vector<bool>{true})) << "the drawer opening is logged";
    QCoro::waitFor(st->pressPanelKey("printBill"));
    EXPECT_EQ(printing.bills, (std::vector<std::string>{id}));

    PaymentRecordObject r;
    r.name = "Cash";
    r.amount = 12.5;
    // This instant falls shortly after midday in UTC, so a zone twelve hours ahead would already
    // show the next day. Passing UTC to the form below keeps the text the same on every machine.
    r.date = 1762000000000;
    PaymentRecordObject s = r;
    s.name = "EFTPOS";
    s.amount = 20;
    const DialogForm f = PaymentScreenState::paymentRecordsForm({r, s}, QTimeZone::utc());
    EXPECT_EQ(f.title, "Payment Records");
    // Amounts show at least one decimal and no padding to cents, 12.5 and 20.0, and the day comes
    // before the month.
    EXPECT_EQ(f.text, "Cash   12.5   01/11/2025\nEFTPOS   20.0   01/11/2025");
}

}  // namespace

namespace {

// The orientation is passed in with each question and not kept, so the same state can answer for
// both. Selecting a ticket swaps the portrait column from list to ticket. back() returns true
// while it has a ticket to leave and false once the list is showing, which tells the caller to
// leave the page.
TEST(PayLaterState, PortraitShowsOneColumnAndBackReturnsToTheList) {
    PayLaterState s;
    TicketsObject t;
    t.ticketId = "T-1";
    EXPECT_TRUE(s.listShown(true));
    EXPECT_FALSE(s.ticketShown(true));
    EXPECT_TRUE(s.ticketShown(false)) << "landscape shows both columns";
    s.select(t);
    EXPECT_EQ(s.selectedTicket->ticketId, "T-1");
    EXPECT_FALSE(s.listShown(true));
    EXPECT_TRUE(s.ticketShown(true));
    EXPECT_TRUE(s.back()) << "back returns to the list instead of leaving";
    EXPECT_TRUE(s.listShown(true));
    EXPECT_FALSE(s.back()) << "a second back leaves the page";
}

}  // namespace
