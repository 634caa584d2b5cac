/*
 * Takes tenders through the payment screen and checks what each leaves behind: ticket status,
 * payment records, drawer pulses, the dialog after payment, the recovery record and whether the
 * screen closes. The terminal object plays prepared outcomes and keeps the requests and recovery
 * records it saw, printing collects drawer, dialog, kitchen and customer display output, and host
 * answers dialogs and remembers what was shown. Settings, answers and outcomes have to be set
 * before the tender that uses them. Table tests clear what an earlier case could leave behind, or
 * an old answer, message or pulse would count for the next one.
 */
#include "PaymentScreenFixture.h"

#include "core/Money.h"
#include "store/Store.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;
using T = ScriptedTerminal;

namespace {

// One tender with its surroundings, followed by all it should leave behind. An empty records list
// means that nothing may be booked.
struct TenderCase {
    const char* what;
    std::string terminalSetting;  // "PAYMENT_TYPE"; "" leaves it unset
    // One entry for each request the terminal should get. Left empty, the row also checks that the
    // terminal is not asked at all.
    std::vector<CardPaymentOutcome> outcomes;
    std::string amount;
    std::string type;
    std::map<std::string, RouteResult> answers;  // dialog kinds and routes, answered as staff would
    // What follows.
    std::string status;
    std::vector<double> records;
    // Compared with each stored record, so it plays no part in rows that expect none.
    std::string recordName;
    int drawerPulses;
    std::string alertTitle;  // the post-payment dialog; "" for none
    std::string alertContent;
    // "COMPLETE" follows a clear answer, a decline or a busy terminal included, and an unanswered
    // Verifone request that staff accepted with a PIN. "INCOMPLETE" remains where the outcome is
    // in doubt and nobody accepted it, and after a SmartConnect timeout even when staff did.
    std::string recoveryAfter;  // "PAYMENT_STATUS" after the tender ("" never written)
};

const RouteResult kYes = Json(true);
const RouteResult kNo = Json(false);

TEST_F(PaymentScreenTest, TenderOutcomes) {
    const std::string lock = kLockRoute;
    // The rows tender against a ticket of 42.30. Cash of 50 books 42.30 and reports 7.70 change;
    // cash of 20 books 20 and reports 22.30 to pay. With a terminal, 60 keyed charges only the
    // due, so the balance is 0.00, while offline EFTPOS of 50 does report 7.70. For Windcave the
    // amount the terminal returned is booked, 43.15, which is 0.85 above the due.
    const std::vector<TenderCase> cases = {
        {"cash, the exact amount", "", {}, "42.30", "Cash", {}, "PAID", {42.30}, "Cash", 1, "Balance", "0.00", ""},
        {"cash with change", "", {}, "50", "Cash", {}, "PAID", {42.30}, "Cash", 1, "Balance", "7.70", ""},
        {"cash, part of it", "", {}, "20", "Cash", {}, "UNPAID", {20}, "Cash", 1, "Balance To Pay", "22.30", ""},
        {"EFTPOS without a terminal", "", {}, "42.30", "EFTPOS", {}, "PAID", {42.30}, "EFTPOS", 0, "Balance", "0.00", ""},
        {"EFTPOS offline, more than due", "OFFLINE", {}, "50", "EFTPOS", {}, "PAID", {42.30}, "EFTPOS", 0, "Balance", "7.70", ""},
        {"a stored payment type", "", {}, "42.30", "Gift card", {}, "PAID", {42.30}, "Gift card", 0, "Balance", "0.00", ""},
        {"card approved",
         "EFTPOS",
         {T::verifone(PaymentStatus::PAYMENT_SUCCESS)},
         "42.30",
         "EFTPOS",
         {},
         "PAID",
         {42.30},
         "EFTPOS",
         0,
         "Balance",
         "0.00",
         "COMPLETE"},
        {"card approved, more than due charges the due",
         "EFTPOS",
         {T::verifone(PaymentStatus::APPROVED_WITH_SIGNATURE)},
         "60",
         "EFTPOS",
         {},
         "PAID",
         {42.30},
         "EFTPOS",
         0,
         "Balance",
         "0.00",
         "COMPLETE"},
        {"card declined",
         "EFTPOS",
         {T::verifone(PaymentStatus::TRANSACTION_DECLINED)},
         "42.30",
         "EFTPOS",
         {},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "COMPLETE"},
        {"terminal busy",
         "EFTPOS",
         {T::verifone(PaymentStatus::TERMINAL_BUSY)},
         "42.30",
         "EFTPOS",
         {},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "COMPLETE"},
        {"unknown answer",
         "EFTPOS",
         {T::verifone(PaymentStatus::UNKNOWN_ERROR)},
         "42.30",
         "EFTPOS",
         {},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "INCOMPLETE"},
        {"no response, accepted with a PIN",
         "EFTPOS",
         {T::verifone(PaymentStatus::NO_RESPONSE)},
         "42.30",
         "EFTPOS",
         {{"paymentAlert", kYes}, {lock, kYes}},
         "PAID",
         {42.30},
         "EFTPOS",
         0,
         "Balance",
         "0.00",
         "COMPLETE"},
        {"no response, declined",
         "EFTPOS",
         {T::verifone(PaymentStatus::NO_RESPONSE)},
         "42.30",
         "EFTPOS",
         {{"paymentAlert", kNo}, {lock, kYes}},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "INCOMPLETE"},
        {"no response, accepted but the PIN refused",
         "EFTPOS",
         {T::verifone(PaymentStatus::NO_RESPONSE)},
         "42.30",
         "EFTPOS",
         {{"paymentAlert", kYes}, {lock, kNo}},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "INCOMPLETE"},
        {"SmartConnect accepted",
         "smartConnect",
         {T::smartConnect(200, "OK-ACCEPTED")},
         "42.30",
         "EFTPOS",
         {},
         "PAID",
         {42.30},
         "EFTPOS",
         0,
         "Balance",
         "0.00",
         "COMPLETE"},
        {"SmartConnect timed out, accepted: the record stays for the recovery",
         "smartConnect",
         {T::smartConnect(200, "TIMEOUT")},
         "42.30",
         "EFTPOS",
         {{"paymentAlert", kYes}, {lock, kYes}},
         "PAID",
         {42.30},
         "EFTPOS",
         0,
         "Balance",
         "0.00",
         "INCOMPLETE"},
        {"SmartConnect unreachable, declined",
         "smartConnect",
         {T::smartConnect(500, "")},
         "42.30",
         "EFTPOS",
         {{"paymentAlert", kNo}},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "INCOMPLETE"},
        {"Windcave takes its card fee",
         "WINCAVE",
         {T::windcave(true, 43.15)},
         "42.30",
         "EFTPOS",
         {},
         "PAID",
         {43.15},
         "EFTPOS",
         0,
         "Balance",
         "0.00",
         "COMPLETE"},
        {"Windcave refused", "WINCAVE", {T::windcave(false, 0)}, "42.30", "EFTPOS", {}, "UNPAID", {}, "", 0, "", "", "COMPLETE"},
        {"Windcave never told",
         "WINCAVE",
         {T::windcave(false, 0, false)},
         "42.30",
         "EFTPOS",
         {},
         "UNPAID",
         {},
         "",
         0,
         "",
         "",
         "INCOMPLETE"},
    };
    for (const auto& c : cases) {
        // Rows without a terminal expect the status never to be written, so a value left by the
        // previous row would fail them.
        pref->remove(key::PAYMENT_STATUS.key);
        // An absent setting is a case of its own, so it is removed and not set to an empty string.
        if (c.terminalSetting.empty()) pref->remove(key::PAYMENT_TYPE.key);
        else pref->set(key::PAYMENT_TYPE, c.terminalSetting);
        // Needed by the Verifone rows: without an address the tender is refused before the
        // terminal is asked.
        pref->set(key::IP, "127.0.0.1");
        host.answers.clear();
        for (const auto& [k, v] : c.answers) host.answers[k] = answerWith(v);
        terminal.outcomes = {c.outcomes.begin(), c.outcomes.end()};
        terminal.requests.clear();
        printing = {};
        closed = 0;
        // Every row needs its own ticket, since a paid or part-paid one would change the amount
        // due for the next.
        const std::string id = ticketOf4230();
        auto st = open(id);
        tender(*st, c.amount, c.type);

        EXPECT_EQ(stored(id).ticketStatus, c.status) << c.what;
        EXPECT_EQ(recordAmounts(id), c.records) << c.what;
        for (const auto& r : data->payments().getPaymentRecordByTicket(id)) EXPECT_EQ(r.name, c.recordName) << c.what;
        EXPECT_EQ(printing.drawer.size(), static_cast<size_t>(c.drawerPulses)) << c.what;
        // Holds for both kinds of row: no terminal is asked where none is scripted, and a card row
        // asks once, without a silent retry after a doubtful answer.
        EXPECT_EQ(terminal.requests.size(), c.outcomes.size()) << c.what;
        if (c.alertTitle.empty()) {
            EXPECT_TRUE(printing.alerts.empty()) << c.what;
        } else {
            ASSERT_EQ(printing.alerts.size(), 1u) << c.what;
            EXPECT_EQ(printing.alerts[0].title, c.alertTitle) << c.what;
            EXPECT_EQ(printing.alerts[0].content, c.alertContent) << c.what;
            // Printing a receipt is offered once the ticket is settled. The "Balance To Pay"
            // dialog of a part payment comes without it.
            EXPECT_EQ(static_cast<bool>(printing.alerts[0].printReceipt), c.alertTitle == "Balance") << c.what;
        }
        EXPECT_EQ(recovery(), c.recoveryAfter) << c.what;
        // The flag has to drop after a refusal too, because taps are ignored while a tender runs
        // and the screen stays open for another try.
        EXPECT_FALSE(st->tendering()) << c.what;
        if (c.status == "PAID") {
            EXPECT_EQ(closed, 1) << c.what << ": a paid ticket leaves the screen";
            EXPECT_NE(std::find(host.shown.begin(), host.shown.end(), "/table"), host.shown.end()) << c.what;
        } else {
            EXPECT_EQ(closed, 0) << c.what;
        }
        st->dispose();
    }
}

TEST_F(PaymentScreenTest, ChangeShownOnTheCustomerDisplayAndPartPaymentThenTheRest) {
    const std::string id = ticketOf4230();
    auto st = open(id);
    tender(*st, "20", "Cash");
    // The keyed 20 is gone after the reload, so pressing OK again does not tender it a second
    // time.
    EXPECT_EQ(st->payAmount(), "0");
    EXPECT_DOUBLE_EQ(st->paidAmount(), 20);
    EXPECT_EQ(st->paymentRecords().size(), 1u) << "the screen reloads after a part payment";
    EXPECT_TRUE(printing.display.empty()) << "a part payment tells the customer display nothing";
    EXPECT_EQ(closed, 0);

    st->chooseCash();  // the rest as the amount due, rounded to 10 cents for cash on the screen
    // 42.30 - 20 = 22.30 is already a multiple of 10 cents, so rounding for cash changes nothing
    // and the two records add up to the full due.
    EXPECT_EQ(st->payAmount(), "22.30");
    EXPECT_EQ(st->dueText(), "$22.30");
    QCoro::waitFor(st->keypadOk());
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{20, 22.30}));
    EXPECT_DOUBLE_EQ(stored(id).paid, 42.30);
    EXPECT_EQ(printing.drawer.size(), 2u) << "one pulse per cash tender";
    EXPECT_EQ(printing.display, (std::vector<std::string>{"Change Due: Balance Amount $0.00"}));
    // The ticket id appears once although there were two tenders.
    EXPECT_EQ(printing.kitchen, (std::vector<std::string>{id}));
    EXPECT_EQ(closed, 1);
}

TEST_F(PaymentScreenTest, RecoveryRecordIsWrittenBeforeTheTerminalAndDoneWithAfterTheBooking) {
    useVerifone();
    const std::string id = ticketOf4230();
    auto st = open(id);
    // What the ticket holds while the terminal works: still unpaid, so a stop here leaves the record to
    // the start-up recovery.
    std::optional<std::string> statusDuring;
    // Runs while the terminal is working. The optional stays unset if the terminal is never
    // reached, and the comparison with "UNPAID" below then fails.
    terminal.during = [&]() { statusDuring = data->tickets().getTicketById(id)->ticketStatus; };
    terminal.outcomes = {T::verifone(PaymentStatus::PAYMENT_SUCCESS)};
    tender(*st, "20", "EFTPOS");
    ASSERT_EQ(terminal.seen.size(), 1u);
    // A reference into terminal.seen, which grows with the next tender; its fields are therefore
    // checked before that one starts.
    const PaymentRecoveryRecord& r = terminal.seen[0];
    EXPECT_EQ(r.status, "INCOMPLETE");
    EXPECT_EQ(r.invoiceNo, id);
    EXPECT_EQ(r.type, "EFTPOS");
    EXPECT_EQ(r.paying, "20.0");
    EXPECT_EQ(r.paid, "20.0");
    // Balance is the total paid less the due, 20.00 - 42.30 = -22.30, so it is negative while
    // money is still owed.
    EXPECT_EQ(r.balance, "-22.3");
    EXPECT_EQ(r.incompleteId, "REF-1");
    EXPECT_EQ(statusDuring, "UNPAID");
    EXPECT_EQ(recovery(), "COMPLETE");
    auto records = data->payments().getPaymentRecordByTicket(id);
    ASSERT_EQ(records.size(), 1u);
    // The id is built from terminal, ticket and transaction reference. None of these changes when
    // the same transaction is recovered later, so the repeat arrives at the same id.
    EXPECT_EQ(records[0].recordId, TicketPayments::recoveryRecordId(kTerminal, id, "REF-1"))
        << "a later recovery of the same transaction finds it booked";

    // The rest: the balance is 0 when it settles the ticket.
    terminal.outcomes = {T::verifone(PaymentStatus::PAYMENT_SUCCESS)};
    tender(*st, "22.30", "EFTPOS");
    ASSERT_EQ(terminal.seen.size(), 2u);
    // paid counts all tenders so far, 20.00 + 22.30, and not just the one in progress; the balance
    // reaches 0 with it.
    EXPECT_EQ(terminal.seen[1].paid, "42.3");
    EXPECT_EQ(terminal.seen[1].balance, "0.0");
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
}

TEST_F(PaymentScreenTest, ApprovedCardOnATicketThatWentAwayIsKeptForStaff) {
    useVerifone();
    const std::string id = ticketOf4230();
    auto st = open(id);
    // Removes the ticket between the request and the booking, the one moment when the card is
    // charged but nothing is recorded yet.
    terminal.during = [&]() {
        // ASSERT_TRUE needs a function that returns nothing, which this lambda is. A failure
        // leaves only the lambda, and the tender around it goes on.
        ASSERT_TRUE(db().write([&]() -> Status {
                            auto gone = db().removeWhere<TicketsObject>(store::q::eq(&TicketsObject::ticketId, id));
                            // Passes a failed removal out as the result of the write, so that the
                            // ok() check reports it.
                            if (!gone) return gone.error();
                            return {};
                        })
                        .ok());
    };
    terminal.outcomes = {T::verifone(PaymentStatus::PAYMENT_SUCCESS)};
    LogCapture log;
    tender(*st, "42.30", "EFTPOS");
    EXPECT_TRUE(data->payments().getPaymentRecordByTicket(id).empty());
    EXPECT_EQ(recovery(), "INCOMPLETE") << "the approval stays for the start-up recovery";
    EXPECT_DOUBLE_EQ(st->paidAmount(), 0) << "the screen claims no money that was not recorded";
    EXPECT_TRUE(printing.alerts.empty());
    bool told = false;
    // Searches all forms, so the test does not depend on which other messages were shown or in
    // what order.
    for (const auto& f : host.forms) told = told || f.text.find("no longer stored") != std::string::npos;
    EXPECT_TRUE(told);
    // No payment record holds the transaction reference in this case, so the log has to carry it
    // for staff to trace the charge.
    EXPECT_TRUE(log.contains("REF-1"));
    EXPECT_EQ(closed, 0);
}

TEST_F(PaymentScreenTest, UnconfirmedCardAcceptedByStaffIsLoggedWithStaffTicketAndAmount) {
    useVerifone();
    const std::string id = ticketOf4230();
    auto st = open(id);
    // Both answers are needed: the dialog accepts the payment and the lock screen confirms the
    // PIN. With either one refused, nothing is booked.
    host.answers["paymentAlert"] = answerWith(kYes);
    host.answers[kLockRoute] = answerWith(kYes);
    terminal.outcomes = {T::verifone(PaymentStatus::NO_RESPONSE)};
    LogCapture log;
    tender(*st, "42.30", "EFTPOS");
    EXPECT_TRUE(log.contains(QString::fromStdString("accepted by staff 3 on ticket " + id + ": 42.30"))) << log.all().toStdString();
    // The loop below uses one index for both lists, so they must have the same length.
    ASSERT_EQ(host.args.size(), host.shown.size());
    bool askedWithPermission = false;
    for (size_t i = 0; i < host.shown.size(); ++i)
        if (host.shown[i] == kLockRoute)
            askedWithPermission = host.args[i].dump().find(PaymentScreenState::kAcceptPermission) != std::string::npos;
    EXPECT_TRUE(askedWithPermission);
}

TEST_F(PaymentScreenTest, ADoubleTapChargesAndBooksOnce) {
    struct Case {
        const char* what;
        std::string type;
        // Chooses where the first tender is stopped half-way: at the terminal for the card, or at
        // the dialog after payment for cash.
        bool holdTerminal;  // else the post-payment dialog stays open
    };
    const std::vector<Case> cases = {{"quick cash twice", "Cash", false}, {"the card key twice", "EFTPOS", true}};
    useVerifone();
    for (const auto& c : cases) {
        // Two approvals are ready although one is expected. A second charge would thus succeed and
        // show up as an extra request or record, not fail for want of an outcome.
        terminal.outcomes = {T::verifone(PaymentStatus::PAYMENT_SUCCESS), T::verifone(PaymentStatus::PAYMENT_SUCCESS)};
        terminal.requests.clear();
        // Has to come before the hold is set, because the reset replaces the whole object, hold
        // included.
        printing = {};
        Completion<bool> release;
        (c.holdTerminal ? terminal.hold : printing.hold) = release;
        const std::string id = ticketOf4230();
        auto st = open(id);
        st->setQuickAmount("50");
        auto first = startVoid(st->paymentUpdate(c.type));
        // Makes sure the first tender is still running. If it had already ended, the taps that
        // follow would prove nothing about overlap.
        ASSERT_TRUE(st->tendering()) << c.what;
        auto second = startVoid(st->quickCash("50"));
        auto third = startVoid(st->paymentUpdate(c.type));
        EXPECT_TRUE(*second && *third) << c.what << ": the taps while one runs end at once";
        // Lets the held tender go on. Its end arrives through the event loop, hence the wait for
        // the first flag before the records are read.
        release.complete(true);
        ASSERT_TRUE(waitUntil([&] { return *first; })) << c.what;
        EXPECT_EQ(recordAmounts(id), (std::vector<double>{42.30})) << c.what;
        EXPECT_EQ(terminal.requests.size(), c.type == "EFTPOS" ? 1u : 0u) << c.what;
        EXPECT_EQ(printing.drawer.size(), c.type == "Cash" ? 1u : 0u) << c.what;
        // The first tender has ended by now, so here it is the closing screen that has to turn the
        // tap away, and not a tender in progress.
        auto late = startVoid(st->quickCash("5"));
        EXPECT_TRUE(*late);
        EXPECT_EQ(recordAmounts(id).size(), 1u) << c.what << ": a tap on the leaving screen tenders nothing";
        // Removes the used completion, so that it cannot affect a later case.
        terminal.hold.reset();
        printing.hold.reset();
    }
}

TEST_F(PaymentScreenTest, PaymentByItemsPaysTheSelectedLinesAndGivesChange) {
    const std::string id = sendTicket({line(1, 1, 12.32), line(2, 1, 29.98)});
    auto st = open(id);
    // Fixes the order and reloads with it, so that the first entry is the 12.32 line. The price
    // checked after the selection would expose any other order.
    st->setSortType(sort::NORMAL);
    QCoro::waitFor(st->loadData());
    const std::string first = *st->orderList()[0].id;
    st->selectOrder(first);
    EXPECT_EQ(st->selectedAmount(), "12.32");
    EXPECT_EQ(st->payAmount(), "12.32");
    // 10 is less than the 12.32 selected. Paying a selection marks whole units as paid, so a
    // smaller amount cannot be taken for it.
    st->setQuickAmount("10");
    QCoro::waitFor(st->paymentUpdate("Cash"));
    EXPECT_TRUE(recordAmounts(id).empty()) << "less than the selection is refused";
    EXPECT_TRUE(host.saw("Cant process a smaller amount than total"));

    st->chooseCash();
    EXPECT_EQ(st->payAmount(), "10") << "the amount due is not offered while lines are selected";
    st->setQuickAmount("20");
    QCoro::waitFor(st->keypadOk());
    // 20 - 12.32 = 7.68 is handed out as 7.70, and the record takes what is left in the drawer,
    // 12.30, not the price of the line.
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{12.30})) << "20.00 in, 7.70 out: the drawer kept 12.30";
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID");
    ASSERT_EQ(printing.alerts.size(), 1u);
    EXPECT_EQ(printing.alerts[0].title, "Change Due");
    EXPECT_EQ(printing.alerts[0].content, "7.70") << "cash change rounds to 10 cents";
    EXPECT_FALSE(printing.alerts[0].printReceipt);
    // The unit counts as paid in full although the record is 0.02 below its price; the other line
    // is untouched.
    EXPECT_EQ(linesOf(id)[0].paidcount, 1);
    EXPECT_EQ(linesOf(id)[1].paidcount, 0);
    EXPECT_TRUE(st->selection().empty()) << "the reload clears the selection";
}

TEST_F(PaymentScreenTest, RefusedTenders) {
    struct Case {
        const char* what;
        std::string amount, type;
        std::string text;
    };
    // The largest tender is 999,999.99, so 1000000 is one cent beyond it. Zero is refused however
    // it is typed, "0" or "0.00", and "." is refused because it holds no digit.
    const std::vector<Case> cases = {
        {"zero on EFTPOS", "0", "EFTPOS", "Cant process zero in EFTPOS"},
        {"a lone point", ".", "Cash", "Cant process this transaction"},
        {"a web payment not set up here", "42.30", "CRYPTO", "Pay It Now payments are not set up on this terminal."},
        {"zero in cash, like zero on a card", "0", "Cash", "Cant process zero in Cash"},
        {"zero cents in cash", "0.00", "Cash", "Cant process zero in Cash"},
        {"a slip of the finger", "99999999999999", "Cash",
         "Cant process this amount: a tender is at most $999,999.99. Check the figure and key it again."},
        {"just past the largest amount", "1000000", "Cash",
         "Cant process this amount: a tender is at most $999,999.99. Check the figure and key it again."},
    };
    // One ticket and one screen serve all cases, because a refusal books nothing and leaves the
    // ticket as it was.
    const std::string id = ticketOf4230();
    auto st = open(id);
    for (const auto& c : cases) {
        // Several cases expect the same text, so a message left from an earlier one would satisfy
        // the check.
        host.forms.clear();
        tender(*st, c.amount, c.type);
        EXPECT_TRUE(host.saw(c.text)) << c.what;
        EXPECT_TRUE(recordAmounts(id).empty()) << c.what;
        EXPECT_EQ(st->payAmount(), c.amount) << c.what << ": a refused tender leaves the amount";
        EXPECT_TRUE(printing.drawer.empty()) << c.what << ": a refused tender opens no drawer";
    }
    // A Verifone terminal without its address is reported before anything is written.
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    // "0" counts as no address here.
    pref->set(key::IP, "0");
    host.forms.clear();
    tender(*st, "42.30", "EFTPOS");
    EXPECT_TRUE(host.saw("Please Set up payment settings to continue with payment "));
    EXPECT_TRUE(terminal.requests.empty());
    // The status is still unwritten, so a start-up recovery has no payment to look for that never
    // reached a terminal.
    EXPECT_EQ(recovery(), "");
}

// $5,000 keyed for a $42.30 ticket is most often a slip of the finger: the screen asks before it takes it
// and opens the drawer; a $100 note is taken without a question.
TEST_F(PaymentScreenTest, ATenderFarAboveTheDueAsksFirst) {
    struct Case {
        const char* what;
        std::string amount;
        // Also decides whether the question must appear: a set answer requires the message, an
        // unset one requires that it is not shown.
        std::optional<RouteResult> answer;  // none: no question is asked
        std::vector<double> records;
        int drawer;
    };
    const std::vector<Case> cases = {
        {"declined: nothing taken, the amount stays to key again", "5000", kNo, {}, 0},
        {"confirmed: the due is booked, the rest is change", "5000", kYes, {42.30}, 1},
        {"a $100 note asks nothing", "100", std::nullopt, {42.30}, 1},
    };
    // Answers are cleared as well as messages; the yes of one case would otherwise still be there
    // for the next.
    for (const auto& c : cases) {
        host.answers.clear();
        host.forms.clear();
        printing = {};
        if (c.answer) host.answers["confirmAlert"] = answerWith(*c.answer);
        const std::string id = ticketOf4230();
        auto st = open(id);
        tender(*st, c.amount, "Cash");
        // 5000.00 - 42.30 = 4957.70. The text names the tender, the due and the change, so staff
        // can spot a wrong figure before confirming.
        EXPECT_EQ(host.saw("$5000.00 tendered for $42.30 due gives $4957.70 change. Is that what was handed over? Confirm "
                           "takes it; Cancel keeps the ticket open to key the amount again."),
                  c.answer.has_value())
            << c.what;
        EXPECT_EQ(recordAmounts(id), c.records) << c.what;
        EXPECT_EQ(printing.drawer.size(), static_cast<size_t>(c.drawer)) << c.what;
        // Only the declined case expects no records. Its ticket must stay open with the keyed
        // amount still on the screen.
        if (c.records.empty()) {
            EXPECT_EQ(stored(id).ticketStatus, "UNPAID") << c.what;
            EXPECT_EQ(st->payAmount(), c.amount) << c.what;
        }
        st->dispose();
    }
}

}  // namespace
