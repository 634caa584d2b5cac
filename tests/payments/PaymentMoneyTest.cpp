// The money the payment screen books against what it shows: parts, keyed amounts, other terminals'
// payments, adjustments under a split and split lines.
#include "PaymentScreenFixture.h"

#include <algorithm>
#include <random>

#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/CartAmounts.h"
#include "data/DataSettings.h"
#include "printing/BillAmounts.h"
#include "shifts/Report.h"
#include "support/CardCashOut.h"
#include "shared/CustomerDisplaySender.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class PaymentMoneyTest : public PaymentScreenTest {
protected:
    std::shared_ptr<PaymentScreenState> openSplit(const std::string& id, int64_t parts) {
        auto st = open(id);
        st->setPrompts(&prompts);
        prompts.number = parts;
        QCoro::waitFor(st->splitTender());
        return st;
    }
    void keyIn(PaymentScreenState& st, const std::string& amount) {
        for (char c : amount) st.incrementPay(std::string(1, c));
    }
    std::vector<int64_t> partCents(const std::string& id) {
        std::vector<int64_t> out;
        for (const auto& p : data->payments().getSplitPaymentRecords(id)) out.push_back(toCents(p.splitted_value));
        return out;
    }
    int64_t unpaidPartCents(const std::string& id) {
        int64_t sum = 0;
        for (const auto& p : data->payments().getSplitPaymentRecords(id))
            if (!p.paid) sum += toCents(p.splitted_value);
        return sum;
    }
    int64_t recordCents(const std::string& id) {
        int64_t sum = 0;
        for (double a : recordAmounts(id)) sum += toCents(a);
        return sum;
    }
    // Another terminal takes money on the ticket.
    void paidElsewhere(const std::string& id, double amount) {
        const TicketsObject t = stored(id);
        TicketPayment p;
        p.ticketId = id;
        p.amount = amount;
        p.paymentType = "Cash";
        ASSERT_TRUE(data->payments().tender(p).ok());
    }
    std::string lastAlert() { return printing.alerts.empty() ? "" : printing.alerts.back().title + " " + printing.alerts.back().content; }

    ScriptedPrompts prompts;
};

// A selected part is paid only once the money covers it; the ticket closes only when the payments cover
// its total.
TEST_F(PaymentMoneyTest, APartIsPaidOnlyWhenItsAmountIsCovered) {
    const std::string id = sendTicket({line(1, 1, 20)});
    auto st = openSplit(id, 2);
    st->toggleSplitPart(0);
    tender(*st, "5", "Cash");
    QCoro::waitFor(st->loadData());
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID");
    auto parts = data->payments().getSplitPaymentRecords(id);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].paid) << "5.00 does not pay a part of 10.00";
    EXPECT_EQ(unpaidPartCents(id), 15'00) << "the parts still owe what the ticket owes";

    st->toggleSplitPart(1);
    QCoro::waitFor(st->paymentUpdate("Cash"));
    QCoro::waitFor(st->loadData());
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID") << "5.00 is still owed";
    EXPECT_EQ(unpaidPartCents(id), 5'00);
    bool anyUnpaid = false;
    for (const auto& p : data->payments().getSplitPaymentRecords(id)) anyUnpaid = anyUnpaid || !p.paid;
    EXPECT_TRUE(anyUnpaid) << "a part stays open for the money still owed";

    // The rest can be paid: the open part is selected and cash takes it.
    for (size_t i = 0; i < st->splitPayments().size(); ++i)
        if (!st->splitPayments()[i].paid) st->toggleSplitPart(i);
    st->chooseCash();
    EXPECT_EQ(st->payAmount(), "5.00");
    QCoro::waitFor(st->keypadOk());
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(recordCents(id), 20'00);
}

// The typed amount stands for a selected part, and the change is worked from what is still owed.
TEST_F(PaymentMoneyTest, AKeyedAmountForAPartIsBookedAsKeyed) {
    const std::string id = sendTicket({line(1, 1, 7.70)});
    auto st = openSplit(id, 3);
    EXPECT_EQ(partCents(id), (std::vector<int64_t>{256, 256, 258}));
    st->toggleSplitPart(0);
    QCoro::waitFor(st->quickCash("5"));
    QCoro::waitFor(st->loadData());
    EXPECT_EQ(recordCents(id), 5'00);

    st->toggleSplitPart(1);
    st->chooseCash();
    keyIn(*st, "2.60");
    QCoro::waitFor(st->keypadOk());
    QCoro::waitFor(st->loadData());
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{5.00, 2.60})) << "2.60 keyed is 2.60 booked";
    EXPECT_EQ(unpaidPartCents(id), 10);

    for (size_t i = 0; i < st->splitPayments().size(); ++i)
        if (!st->splitPayments()[i].paid) st->toggleSplitPart(i);
    tender(*st, "2.58", "Cash");
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(recordCents(id), 7'68) << "the drawer holds what the records say: 2.58 in, 2.50 out";
    ASSERT_FALSE(printing.alerts.empty());
    EXPECT_EQ(lastAlert(), "Balance 2.50") << "2.48 back, rounded to ten cents";
}

// A surcharge, discount, gratuity, void or price change under a split: the unpaid parts follow the due,
// and the cash key takes what they say.
TEST_F(PaymentMoneyTest, PartsFollowAnAdjustment) {
    struct Case {
        const char* what;
        std::function<void(const std::string& id)> change;
        int64_t due;
    };
    const std::vector<Case> cases{
        {"surcharge",
         [this](const std::string& id) {
             ASSERT_TRUE(data->updates().adjustTicket(id, {0, "", 0, 10}).ok());
         },
         22'00},
        {"discount",
         [this](const std::string& id) {
             ASSERT_TRUE(data->updates().adjustTicket(id, {15, "", 0, 0}).ok());
         },
         17'00},
        {"gratuity",
         [this](const std::string& id) {
             ASSERT_TRUE(data->updates().adjustTicket(id, {0, "", 5, 0}).ok());
         },
         21'00},
    };
    for (const auto& c : cases) {
        const std::string id = sendTicket({line(1, 1, 20)});
        auto st = openSplit(id, 2);
        c.change(id);
        QCoro::waitFor(st->loadData());
        EXPECT_EQ(toCents(st->figures().due()), c.due) << c.what;
        EXPECT_EQ(unpaidPartCents(id), c.due) << c.what;
        int64_t shown = 0;
        for (const auto& p : st->splitPayments()) shown += toCents(p.splitted_value);
        EXPECT_EQ(shown, c.due) << c.what;
        st->toggleSplitPart(0);
        st->toggleSplitPart(1);
        st->chooseCash();
        QCoro::waitFor(st->keypadOk());
        EXPECT_EQ(stored(id).ticketStatus, "PAID") << c.what;
        EXPECT_EQ(recordCents(id), c.due) << c.what;
        st->dispose();
    }
}

// The screen's own surcharge key under a split re-derives the parts at once.
TEST_F(PaymentMoneyTest, TheScreensAdjustmentReDerivesTheParts) {
    const std::string id = sendTicket({line(1, 1, 20)});
    auto st = openSplit(id, 2);
    st->toggleSplitPart(0);
    QCoro::waitFor(st->paymentUpdate("Cash"));
    QCoro::waitFor(st->loadData());
    ASSERT_EQ(unpaidPartCents(id), 10'00);
    ASSERT_TRUE(data->updates().adjustTicket(id, {0, "", 0, 10}).ok());
    QCoro::waitFor(st->loadData());
    EXPECT_EQ(unpaidPartCents(id), 12'00) << "22.00 due less the 10.00 paid";
    EXPECT_TRUE(data->payments().getSplitPaymentRecords(id)[0].paid) << "a paid part stays paid";
}

// Money taken on another terminal while this screen is open: the tender reads the stored paid total and
// charges at most what is still owed.
TEST_F(PaymentMoneyTest, ATenderReadsWhatIsStillOwed) {
    struct Case {
        const char* what;
        std::string type;
        std::string tendered;
        double booked;
        std::string alert;
    };
    const std::vector<Case> cases{
        {"card", "EFTPOS", "42.30", 22.30, "Balance 0.00"},
        {"cash", "Cash", "42.30", 22.30, "Balance 20.00"},
    };
    for (const auto& c : cases) {
        useVerifone();
        const std::string id = ticketOf4230();
        auto st = open(id);
        paidElsewhere(id, 20);
        if (c.type == "EFTPOS") terminal.outcomes.push_back(ScriptedTerminal::verifone(PaymentStatus::PAYMENT_SUCCESS));
        const size_t asked = terminal.requests.size();
        tender(*st, c.tendered, c.type);
        EXPECT_EQ(stored(id).ticketStatus, "PAID") << c.what;
        EXPECT_EQ(toCents(stored(id).paid), 42'30) << c.what;
        EXPECT_EQ(recordAmounts(id), (std::vector<double>{20, c.booked})) << c.what;
        if (c.type == "EFTPOS") {
            ASSERT_EQ(terminal.requests.size(), asked + 1) << c.what;
            EXPECT_DOUBLE_EQ(terminal.requests.back().amount, 22.30) << c.what;
        }
        EXPECT_EQ(lastAlert(), c.alert) << c.what;
    }
}

// Payments that reach the subtotal but not the total leave the ticket open: a surcharge or gratuity is
// still owed.
TEST_F(PaymentMoneyTest, OpeningClosesATicketOnlyWhenItsTotalIsCovered) {
    struct Case {
        const char* what;
        double surcharge, gratuity, paid;
        std::string status;
    };
    for (const auto& c : std::vector<Case>{
             {"surcharge owed", 10, 0, 20, "UNPAID"}, {"gratuity owed", 0, 5, 20, "UNPAID"}, {"total covered", 10, 0, 22, "PAID"}}) {
        const std::string id = sendTicket({line(1, 1, 20)});
        ASSERT_TRUE(data->updates().adjustTicket(id, {0, "", c.gratuity, c.surcharge}).ok());
        paidElsewhere(id, c.paid);
        auto st = open(id);
        EXPECT_EQ(stored(id).ticketStatus, c.status) << c.what;
        st->dispose();
    }
}

// One line split in three is paid line by line to the cent.
TEST_F(PaymentMoneyTest, SplitLinesAddUpToTheLine) {
    const std::string id = sendTicket({line(1, 1, 10)});
    auto st = open(id);
    st->setPrompts(&prompts);
    ASSERT_EQ(st->orderList().size(), 1u);
    st->selectOrder(*st->orderList()[0].id);
    host.answers["confirmAlert"] = answerWith(Json(true));
    prompts.number = 3;
    QCoro::waitFor(st->pressPanelKey("splitItem"));
    const auto lines = data->tickets().getTickets(id);
    ASSERT_EQ(lines.size(), 3u);
    int64_t sum = 0;
    for (const auto& l : lines) sum += toCents(cartTotal({l}));
    EXPECT_EQ(sum, 10'00) << "the remainder on one line";
    EXPECT_EQ(toCents(st->figures().due()), 10'00);

    for (int i = 0; i < 3; ++i) {
        std::string open;
        for (const auto& l : st->orderList())
            if (l.paidCount == 0) open = *l.id;
        ASSERT_FALSE(open.empty()) << "a line is left to pay at step " << i;
        st->selectOrder(open);
        QCoro::waitFor(st->paymentUpdate("Cash"));
        if (i < 2) QCoro::waitFor(st->loadData());
    }
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(recordCents(id), 10'00);
}

// What the screen tells the customer display, kept.
class DisplayedTotals : public RecordingBillPrinting {
public:
    void customerCart(const Json&, const DisplayTotals& totals) override { last = totals; }
    std::optional<DisplayTotals> last;
};

// Random tickets under random tenders, splits, adjustments, voids and refunds, on the screen over the
// stored data: the parts always add up to what is owed, the stored paid total is the sum of the payment
// records, no refund gives back more than is paid, and the screen, the display's message and the bill
// show the same total and paid.
TEST_F(PaymentMoneyTest, RandomWalksKeepScreenDisplayAndBillTogether) {
    std::mt19937 rng(7501);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<OrderModel> cart;
        for (int i = pick(1, 4); i > 0; --i)
            cart.push_back(line(pick(1, 3), pick(0, 2) ? pick(1, 3) : pick(1, 9) / 10.0, pick(100, 4999) / 100.0));
        const std::string id = sendTicket(cart);
        DisplayedTotals shown;
        PaymentScreenState::Services sv{*pref, clock, nav, dialogs, *gate, *data, terminal, shown, shown, {}};
        auto st = PaymentScreenState::create(std::move(sv), id, false);
        st->setPrompts(&prompts);
        QCoro::waitFor(st->loadData());
        bool refunded = false;  // a paid ticket partly refunded stays paid with less than its total
        for (int step = 0; step < 10 && st->shown(); ++step) {
            const int op = pick(0, 5);
            SCOPED_TRACE("step " + std::to_string(step) + ", op " + std::to_string(op));
            switch (op) {
                case 0:
                case 1: {  // a tender, of the parts selected or a typed amount
                    const int64_t due = toCents(st->figures().due());
                    if (due <= 0) break;
                    for (size_t i = 0; i < st->splitPayments().size(); ++i)
                        if (!st->splitPayments()[i].paid && pick(0, 1)) st->toggleSplitPart(i);
                    if (st->splitPayments().empty() || pick(0, 2) == 0)
                        st->setQuickAmount(amountText(fromCents(pick(1, static_cast<int>(due) + 2000))));
                    if (st->payAmount() == "0") st->setQuickAmount(amountText(fromCents(due)));
                    QCoro::waitFor(st->paymentUpdate(pick(0, 1) ? "Cash" : "EFTPOS"));
                    break;
                }
                case 2:  // split what is owed
                    prompts.number = pick(2, 7);
                    QCoro::waitFor(st->splitTender());
                    break;
                case 3:  // an adjustment
                    ASSERT_TRUE(data->updates().adjustTicket(id, {pick(0, 20), "", pick(0, 10), pick(0, 15)}).ok());
                    break;
                case 4: {  // a void
                    auto lines = linesOf(id);
                    OrderObject o = lines[static_cast<size_t>(pick(0, static_cast<int>(lines.size()) - 1))];
                    o.voidItem = 1;
                    ASSERT_TRUE(data->updates().updateOrder(o).ok());
                    break;
                }
                default: {  // a refund of part of what is paid, and one of more than is paid
                    const int64_t paid = toCents(stored(id).paid);
                    // Only a paid ticket takes a refund (the status table); an open one is paid first.
                    if (paid <= 0 || stored(id).ticketStatus != "PAID") break;
                    EXPECT_FALSE(data->voids().refundTickets(stored(id), {}, {}, fromCents(paid + 1), "Cash").ok());
                    const std::vector<OrderModel> none;
                    ASSERT_TRUE(data->voids().refundTickets(stored(id), {}, none, fromCents(pick(1, static_cast<int>(paid))), "Cash").ok());
                    refunded = true;
                    break;
                }
            }
            if (!st->shown()) break;
            QCoro::waitFor(st->loadData());
            const TicketsObject t = stored(id);
            EXPECT_EQ(toCents(t.paid), recordCents(id)) << "step " << step;
            const auto lines = data->tickets().getTickets(id);
            TicketMoney m = TicketMoney::of(amountLinesOf(lines), {t.surcharge, t.discount, t.gratuity}, toCents(t.paid));
            const auto records = data->payments().getPaymentRecordByTicket(id);
            if (std::any_of(records.begin(), records.end(), [](const PaymentRecordObject& r) { return r.refund != 1 && r.name == "Cash"; }))
                m = m.afterCash();
            const TicketMoney onScreen = st->figures().money();
            EXPECT_EQ(onScreen.totalCents, m.totalCents) << "step " << step;
            EXPECT_EQ(onScreen.paidCents, m.paidCents) << "step " << step;
            EXPECT_EQ(onScreen.taxCents, m.taxCents) << "step " << step;
            ASSERT_TRUE(shown.last.has_value());
            EXPECT_EQ(toCents(shown.last->total), m.totalCents) << "step " << step;
            EXPECT_EQ(toCents(shown.last->paid), m.paidCents) << "step " << step;
            EXPECT_EQ(toCents(shown.last->due), m.dueCents) << "step " << step;
            EXPECT_EQ(toCents(BillAmounts::of(*pref, t, lines).total()), m.totalCents) << "step " << step;
            if (!st->splitPayments().empty() && t.ticketStatus == "UNPAID") {
                EXPECT_EQ(unpaidPartCents(id), std::max<int64_t>(m.dueCents, 0)) << "step " << step;
            }
            // A closed ticket is done with: its screen leaves, or stays only to be left.
            if (t.ticketStatus == "PAID") {
                if (!refunded) {
                    EXPECT_TRUE(m.covered()) << "a ticket closes only once paid (in cash, to the rounded due)";
                }
                break;
            }
        }
        st->dispose();
    }
}

// The cash due rounds to ten cents: the screen asks for it, the drawer keeps it, the change is the rest of
// the note and the record books what the drawer keeps, so the ticket closes on it.
TEST_F(PaymentMoneyTest, CashRoundsTheDueAndBooksWhatTheDrawerKeeps) {
    struct Case {
        const char* what;
        double price;
        std::string note, due;
        std::vector<double> booked;
        std::string alert;
    };
    const std::vector<Case> cases{
        {"7.75 from a 10 note", 7.75, "10", "$7.80", {7.80}, "Balance 2.20"},
        {"12.35 from a 20 note", 12.35, "20", "$12.40", {12.40}, "Balance 7.60"},
        {"0.45 from a 5 note", 0.45, "5", "$0.50", {0.50}, "Balance 4.50"},
        {"7.74 from a 10 note", 7.74, "10", "$7.70", {7.70}, "Balance 2.30"},
    };
    for (const auto& c : cases) {
        const std::string id = sendTicket({line(1, 1, c.price)});
        auto st = open(id);
        st->chooseCash();
        EXPECT_EQ(st->dueText(), c.due) << c.what;
        tender(*st, c.note, "Cash");
        EXPECT_EQ(stored(id).ticketStatus, "PAID") << c.what;
        EXPECT_EQ(recordAmounts(id), c.booked) << c.what;
        EXPECT_EQ(lastAlert(), c.alert) << c.what;
    }
    // Two cash tenders of 10.23: 5.00, then the rounded 5.20 settles it; the drawer kept 10.20.
    const std::string id = sendTicket({line(1, 1, 10.23)});
    auto st = open(id);
    tender(*st, "5", "Cash");
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID");
    st->chooseCash();
    EXPECT_EQ(st->dueText(), "$5.20");
    tender(*st, "5.20", "Cash");
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{5.00, 5.20}));
}

// After a paid sale with a discount the display shows the ticket paid, nothing due, with the tax the bill
// prints (the venue's rate, on the subtotal less the discount); the closing dialog names its currency.
TEST_F(PaymentMoneyTest, TheDisplayShowsThePaidTicketWithTheBillsTax) {
    pref->set(key::VARIABLE_TAX, true);
    pref->set(key::TAX_PERCENT, "10");
    const std::string id = sendTicket({line(1, 1, 42.30)});
    ASSERT_TRUE(data->updates().adjustTicket(id, {10, "staff", 0, 0}).ok());
    DisplayedTotals shown;
    PaymentScreenState::Services sv{*pref, clock, nav, dialogs, *gate, *data, terminal, shown, shown, {}};
    auto st = PaymentScreenState::create(std::move(sv), id, false);
    QCoro::waitFor(st->loadData());
    ASSERT_TRUE(shown.last.has_value());
    // 42.30 less 4.23 is 38.07, holding 38.07 - 38.07 / 1.1 = 3.46 of tax.
    EXPECT_EQ(shown.last->tax, 3.46);
    EXPECT_EQ(st->figures().taxAmount(), 3.46);
    EXPECT_EQ(BillAmounts::of(*pref, stored(id), data->tickets().getTickets(id)).tax(), 3.46);
    EXPECT_EQ(shown.last->due, 38.07);
    st->setQuickAmount("50");
    QCoro::waitFor(st->paymentUpdate("Cash"));
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    ASSERT_TRUE(shown.last.has_value());
    EXPECT_EQ(shown.last->paid, 38.10);
    EXPECT_EQ(shown.last->due, 0) << "nothing is left due once paid";
    ASSERT_FALSE(shown.alerts.empty());
    EXPECT_EQ(shown.alerts.back().content, "11.90");
    EXPECT_EQ(shown.display.back(), "Change Due: Balance Amount $11.90");
}

// A random day at one till: sales paid in cash with any note, by card, or part in cash and the rest by
// card; cash refunds through the cash key ("Cash") and through "Others" ("CASH"); card cash-outs. The
// drawer is counted as a person would: each note in, each change and refund and cash-out handed out. The
// cash-up's expected cash is then exactly what the drawer holds.
TEST_F(PaymentMoneyTest, ARandomDaysExpectedCashIsWhatTheDrawerHolds) {
    useVerifone();
    std::mt19937 rng(9601);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto shownCents = [](const std::string& text) { return toCents(std::stod(text.substr(text.find('$') + 1))); };
    const int64_t from = clock.nowMs();
    int64_t drawer = 0;
    int64_t terminalId = 0;
    std::vector<std::string> paidInCash;
    for (int sale = 0; sale < 40; ++sale) {
        SCOPED_TRACE("sale " + std::to_string(sale));
        const int kind = pick(0, 5);
        if (kind == 5 && !paidInCash.empty()) {  // a cash refund of part of a paid ticket, by either path
            const std::string id = paidInCash[static_cast<size_t>(pick(0, static_cast<int>(paidInCash.size()) - 1))];
            const int64_t paid = toCents(stored(id).paid);
            if (paid <= 0) continue;
            const int64_t back = pick(1, static_cast<int>(paid));
            const std::vector<OrderModel> none;
            ASSERT_TRUE(data->voids().refundTickets(stored(id), {}, none, fromCents(back), pick(0, 1) ? "Cash" : "CASH").ok());
            drawer -= back;
            continue;
        }
        if (kind == 4 && terminalId != 0) {  // a card cash-out: the drawer hands the cash out
            const int64_t cash = pick(1, 10) * 500;
            PaymentRecordObject out = test::cardCashOut("CO" + std::to_string(sale), terminalId, fromCents(cash), clock.nowMs());
            ASSERT_TRUE(db().putLocal(out).ok());
            drawer -= cash;
            continue;
        }
        const std::string id = sendTicket({line(1, 1, pick(5, 9999) / 100.0), line(1, pick(1, 3), pick(5, 2999) / 100.0)});
        if (pick(0, 2) == 0) {
            ASSERT_TRUE(data->updates().adjustTicket(id, {pick(0, 15), "", pick(0, 10), pick(0, 12)}).ok());
        }
        auto st = open(id);
        const int64_t due = toCents(st->figures().due());
        if (kind == 3) {  // card only
            terminal.outcomes.push_back(ScriptedTerminal::verifone(PaymentStatus::PAYMENT_SUCCESS));
            tender(*st, amountText(fromCents(due)), "EFTPOS");
        } else {
            if (kind == 2) {  // part in cash, the rest by card
                const int64_t part = pick(1, static_cast<int>(std::max<int64_t>(due / 10, 1))) * 10;
                if (part < cashRoundedCents(due)) {
                    tender(*st, amountText(fromCents(part)), "Cash");
                    drawer += part;
                    terminal.outcomes.push_back(ScriptedTerminal::verifone(PaymentStatus::PAYMENT_SUCCESS));
                    QCoro::waitFor(st->loadData());
                    tender(*st, amountText(st->figures().due()), "EFTPOS");
                    ASSERT_EQ(stored(id).ticketStatus, "PAID");
                    continue;
                }
            }
            // The smallest note or two that cover the cash-rounded due, as a customer hands them over.
            const int64_t asked = cashRoundedCents(due);
            int64_t note = 500;
            for (int64_t n : {500, 1000, 2000, 5000, 10000})
                if (n >= asked) {
                    note = n;
                    break;
                }
            while (note < asked) note += 10000;
            const size_t before = printing.alerts.size();
            tender(*st, amountText(fromCents(note)), "Cash");
            ASSERT_EQ(stored(id).ticketStatus, "PAID");
            ASSERT_GT(printing.alerts.size(), before);
            drawer += note - shownCents(printing.alerts.back().content);
            paidInCash.push_back(id);
        }
        ASSERT_EQ(stored(id).ticketStatus, "PAID");
        if (terminalId == 0) terminalId = data->payments().getPaymentRecordByTicket(id).front().terminalId;
    }
    clock.advance(1000);
    auto totals = Report::getRecords(*data, from, clock.nowMs(), terminalId);
    ASSERT_TRUE(totals.ok());
    EXPECT_EQ(expectedCash(*totals), drawer);
}

}  // namespace
