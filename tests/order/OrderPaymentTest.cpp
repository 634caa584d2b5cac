// The payment hand-over and the fast payments of the order session: cash notes, card terminals with the
// recovery record around the call, the outcome table, where the screen goes, and the double tap.
#include "OrderFixture.h"
#include "base/BaseSettings.h"
#include "order/OrderSettings.h"
#include "terminals/CardTerminals.h"

namespace vorn::test {
namespace {

// Fixture for the payment tests: product 1 costs 12.50 here, which the expected figures rest on.
// Tests queue card outcomes, answers and hooks first, then run makePayment and read what the
// recorders (host, shell, print, cards) caught.
class OrderPay : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        editProduct(1, [](ProductObject& p) { p.salePrice = 12.5; });
    }
    // A new ticket of one 12.50 line on the screen.
    void newTicketOf1250(OrderParams p = OrderParams::newTicket("takeout", false)) {
        // The ticket lives in the session alone at this point. Paying is what stores it, which is
        // why a refused note can leave tickets() empty.
        open(std::move(p));
        add(1);
    }
};

// One tender against the 12.50 due. An unset note means the exact amount; balance is the change
// text and is not read for a refused note.
struct CashCase {
    const char* name;
    std::optional<double> note;
    bool refused;
    const char* balance;
};

class FastCash : public OrderPay, public ::testing::WithParamInterface<CashCase> {};

TEST_P(FastCash, PaysTheDueAndShowsTheChange) {
    const CashCase& c = GetParam();
    newTicketOf1250();
    run(session->makePayment("Cash", c.note));
    // A note below the due stops before anything is stored: 10.00 against 12.50 leaves no ticket
    // and no payment, and the line stays unsent for another try. The return skips the checks that
    // index into the lists.
    if (c.refused) {
        EXPECT_TRUE(host.saw("Select Higher Denomiation"));
        EXPECT_TRUE(tickets().empty());
        EXPECT_TRUE(payments().empty());
        EXPECT_EQ(session->unorderedList().size(), 1u);
        return;
    }
    ASSERT_EQ(tickets().size(), 1u);
    EXPECT_EQ(tickets()[0].ticketStatus, "PAID");
    // What is booked is the due, not the note: of 20.00 handed over, 12.50 reaches the ticket and
    // the payment record, and 7.50 appears as change.
    EXPECT_DOUBLE_EQ(tickets()[0].paid, 12.5);
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_EQ(payments()[0].name, "Cash");
    EXPECT_DOUBLE_EQ(payments()[0].amount, 12.5);
    EXPECT_EQ(print.drawers, std::vector<bool>{true});
    ASSERT_EQ(print.alerts.size(), 1u);
    EXPECT_EQ(print.alerts[0].title, "Balance");
    EXPECT_EQ(print.alerts[0].content, c.balance);
    EXPECT_TRUE(print.alerts[0].withTicket);
    EXPECT_EQ(print.kitchen.size(), 1u);
    EXPECT_EQ(shell.steps, std::vector<std::string>{"table"});
}

// The names become part of the test names, so GoogleTest needs them unique and made of letters,
// digits or underscores. The notes lie above, below and exactly on the due.
INSTANTIATE_TEST_SUITE_P(Cases, FastCash,
                         ::testing::Values(CashCase{"twenty", 20.0, false, "7.50"}, CashCase{"ten", 10.0, true, ""},
                                           CashCase{"exact", std::nullopt, false, "0.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving the screen can destroy the session while its own makePayment is still running. The hook
// does just that, so the steps after the leave must not depend on the session being alive.
TEST_F(OrderPay, AFullPaymentEndsCleanlyWhenTheScreenIsGoneAtOnce) {
    newTicketOf1250();
    shell.onLeave = [this] { session.reset(); };
    // A raw pointer starts the call, since the hook empties session during it. It dangles
    // afterwards, so s must not be used again.
    OrderSession* s = session.get();
    run(s->makePayment("Cash", 20.0));
    EXPECT_FALSE(session);
    EXPECT_EQ(tickets()[0].ticketStatus, "PAID");
    EXPECT_EQ(shell.steps, std::vector<std::string>{"table"});
}

// The note covers the lines but not the surcharge: 20.00 plus 10 % makes 22.00 due, and 21.00 is
// given. Unlike the note refused on a new ticket, this one is booked, with 1.00 left to pay.
TEST_F(OrderPay, APartPaymentLeavesTheTicketOpenWithWhatItWasPaid) {
    std::string id = storedTicket({line(1, 1, 20.0)});
    ASSERT_TRUE(data->updates().adjustTicket(id, {0, std::nullopt, 0, 10}).ok());
    open(existing(id));
    EXPECT_DOUBLE_EQ(session->amountDue(), 22.0);
    run(session->makePayment("Cash", 21.0));
    const TicketsObject t = *data->tickets().getTicketById(id);
    EXPECT_EQ(t.ticketStatus, "UNPAID");
    EXPECT_DOUBLE_EQ(t.paid, 21.0);
    EXPECT_DOUBLE_EQ(t.subtotal, 20.0) << "the subtotal stays that of the lines: the surcharge is counted once";
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_DOUBLE_EQ(payments()[0].amount, 21.0);
    // The figure is the tender less the due, 21.00 - 22.00, so a shortfall carries a minus sign.
    EXPECT_TRUE(host.saw("-1.00"));
    EXPECT_EQ(host.forms.back().title, "Balance to Pay");
    EXPECT_TRUE(shell.steps.empty()) << "the screen stays on the ticket";
}

// The fast keys tender against the ticket's money model, as the bill and the payment screen do: the due is
// the bill's to the cent, and the stored subtotal stays that of the lines, so the percentages count once.
TEST_F(OrderPay, FastKeysTenderWhatTheBillSaysIsDue) {
    // tendered is both the due at opening and the amount of the new payment record; total is what
    // the ticket has been paid in the end, for example 5.00 + 8.25 = 13.25.
    struct Case {
        const char* what;
        double price;
        TicketUpdates::Adjustment adjust;
        double paidBefore;
        double tendered;
        double total;
    };
    // The first two prices land on half a cent: 24.50 plus 15 % is 28.175, expected as 28.18, and
    // 12.25 less 10 % is 11.025, expected as 11.02. Rounding differently from the bill would leave
    // the tender a cent off.
    const std::vector<Case> cases = {
        {"a 15 % surcharge", 24.50, {std::nullopt, std::nullopt, std::nullopt, 15}, 0, 28.18, 28.18},
        {"a 10 % discount", 12.25, {10, std::string("staff"), std::nullopt, std::nullopt}, 0, 11.02, 11.02},
        {"paid in part before", 13.25, {}, 5, 8.25, 13.25},
    };
    // The rounds share one database and earlier tickets remain in it, so each round reads by its
    // own ticket id and not by position.
    for (const auto& c : cases) {
        std::string id = storedTicket({line(1, 1, c.price)});
        ASSERT_TRUE(data->updates().adjustTicket(id, c.adjust).ok()) << c.what;
        if (c.paidBefore > 0) {
            TicketPayment before;
            before.ticketId = id;
            before.amount = c.paidBefore;
            before.paymentType = "Cash";
            ASSERT_TRUE(data->payments().tender(before).ok()) << c.what;
        }
        open(existing(id));
        EXPECT_DOUBLE_EQ(session->amountDue(), c.tendered) << c.what;
        run(session->makePayment("EFTPOS"));  // "PAYMENT_TYPE" unset: no terminal
        const TicketsObject t = *data->tickets().getTicketById(id);
        EXPECT_EQ(t.ticketStatus, "PAID") << c.what;
        EXPECT_DOUBLE_EQ(t.subtotal, c.price) << c.what;
        EXPECT_DOUBLE_EQ(t.paid, c.total) << c.what;
        const std::vector<PaymentRecordObject> records = data->payments().getPaymentRecordByTicket(id);
        ASSERT_FALSE(records.empty()) << c.what;
        EXPECT_DOUBLE_EQ(records.back().amount, c.tendered) << c.what;
    }
}

// The fast key takes what is left, not the whole total: 12.50 less the 4.00 already paid is 8.50.
TEST_F(OrderPay, AFastPaymentAddsToWhatTheTicketWasPaidBefore) {
    std::string id = storedTicket({line(1, 1, 12.5)});
    {
        // Tendered through the data layer and not the session, so the empty drawer list below
        // speaks for the card payment alone.
        TicketPayment before;
        before.ticketId = id;
        before.amount = 4;
        before.paymentType = "Cash";
        ASSERT_TRUE(data->payments().tender(before).ok());
    }
    open(existing(id));
    run(session->makePayment("EFTPOS"));  // "PAYMENT_TYPE" unset: no terminal
    const TicketsObject t = *data->tickets().getTicketById(id);
    EXPECT_EQ(t.ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(t.paid, 12.5);
    ASSERT_EQ(payments().size(), 2u);  // the 4.00 taken before, and this one
    EXPECT_EQ(payments().back().name, "EFTPOS");
    EXPECT_DOUBLE_EQ(payments().back().amount, 8.5);
    EXPECT_TRUE(cards.charges.empty());
    EXPECT_TRUE(print.drawers.empty()) << "a card payment opens the drawer only when asked to";
}

// One terminal result and what it must leave behind. statusAfter is the PAYMENT_STATUS setting
// after the call; records also decides whether the ticket is PAID or UNPAID.
struct VerifoneCase {
    const char* name;
    PaymentStatus status;
    RouteResult question;  // the NO_RESPONSE question's answer
    const char* statusAfter;
    size_t records;
    RouteResult pin = std::nullopt;  // the PIN gate's answer when staff accept an unconfirmed payment
};

class VerifoneOutcome : public OrderPay, public ::testing::WithParamInterface<VerifoneCase> {};

// The recovery record sits in the settings and can change during the call, so it is read twice: a
// hook copies it at the moment of the charge, and its final status is read once makePayment has
// finished.
TEST_P(VerifoneOutcome, SettlesTheRecoveryRecordAsItsRowSays) {
    const VerifoneCase& c = GetParam();
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    pref->set(key::IP, "127.0.0.1");
    pref->set(key::PORT, " 20001 ");
    pref->set(key::ALERT_ON_DECLINED_PAYMENTS, true);
    cards.outcomes.push_back(RecordingOrderCards::verifone(c.status));
    std::map<std::string, std::string> atCall;
    // Runs inside the charge. Reading PAYMENT_STATUS after the call would be too late, as a
    // settled payment has turned it to COMPLETE by then. ref and port come from the request, not
    // from the settings.
    cards.onCharge = [&](const CardPaymentRequest& charge) {
        for (const Setting<std::string>& k :
             {key::PAYMENT_STATUS, key::INVOICE_NO, key::PAYING, key::PAID, key::BALANCE, key::TYPE, key::PAYMENT_INCOMPLETE_ID})
            atCall[k.key] = stored(k);
        atCall["ref"] = charge.transactionRef;
        atCall["port"] = charge.port.toStdString();
    };
    answer("paymentAlert", c.question);
    // Set for a row that names an answer. noResponseRefusedAtThePin names none, and its payment is
    // then not booked.
    if (c.pin) answer(kLockRoute, c.pin);
    newTicketOf1250();
    run(session->makePayment("EFTPOS"));
    ASSERT_EQ(cards.charges.size(), 1u);
    EXPECT_FALSE(cards.charges[0].recovery) << "the session writes its recovery record itself: no second one";
    // The ticket is stored before the terminal is asked, as its id is already in the record at the
    // call. A declined card thus leaves an UNPAID ticket, where a refused cash note leaves none.
    const std::string id = tickets()[0].ticketId;
    EXPECT_EQ(atCall["PAYMENT_STATUS"], "INCOMPLETE") << "written before the terminal is asked";
    EXPECT_EQ(atCall["INVOICE_NO"], id);
    // Amounts are kept as plain number text, so the strings are 12.5 and 0.0, not 12.50 and 0.00.
    // They describe the ticket as if this payment had gone through.
    EXPECT_EQ(atCall["PAYING"], "12.5");
    EXPECT_EQ(atCall["PAID"], "12.5");
    EXPECT_EQ(atCall["BALANCE"], "0.0");
    EXPECT_EQ(atCall["TYPE"], "EFTPOS");
    EXPECT_EQ(atCall["PAYMENT_INCOMPLETE_ID"], atCall["ref"]);
    EXPECT_EQ(atCall["ref"].size(), 7u);
    EXPECT_EQ(atCall["port"], "20001");
    EXPECT_EQ(stored(key::PAYMENT_STATUS), c.statusAfter);
    EXPECT_EQ(payments().size(), c.records);
    EXPECT_EQ(tickets()[0].ticketStatus, c.records ? "PAID" : "UNPAID");
    // The sound follows the terminal's answer, not the booking: a NO_RESPONSE that staff accept
    // books a payment and still plays the error sound once.
    const bool success = c.status == PaymentStatus::PAYMENT_SUCCESS || c.status == PaymentStatus::APPROVED_WITH_SIGNATURE;
    EXPECT_EQ(shell.errorSounds, success ? 0 : 1);
    if (c.status == PaymentStatus::NO_RESPONSE && answeredTrue(c.question)) {
        // Booking what the terminal never confirmed takes the permission, asked at the PIN gate.
        bool asked = false;
        // shown and args run in parallel, so one index gives a form and its arguments. asked is
        // overwritten at each lock form, so the last one decides.
        for (size_t i = 0; i < host.shown.size(); ++i)
            if (host.shown[i] == kLockRoute) asked = host.args[i].dump().find("Accept Card Payment") != std::string::npos;
        EXPECT_TRUE(asked);
    }
}

// Declined and busy close the record without a payment; unknown and settlement leave it
// INCOMPLETE. NO_RESPONSE is put to staff: a no keeps the record open, and a yes closes it and
// books the payment once the PIN gate is passed as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifoneOutcome,
    ::testing::Values(VerifoneCase{"success", PaymentStatus::PAYMENT_SUCCESS, std::nullopt, "COMPLETE", 1},
                      VerifoneCase{"signature", PaymentStatus::APPROVED_WITH_SIGNATURE, std::nullopt, "COMPLETE", 1},
                      VerifoneCase{"declined", PaymentStatus::TRANSACTION_DECLINED, std::nullopt, "COMPLETE", 0},
                      VerifoneCase{"busy", PaymentStatus::TERMINAL_BUSY, std::nullopt, "COMPLETE", 0},
                      VerifoneCase{"unknown", PaymentStatus::UNKNOWN_ERROR, std::nullopt, "INCOMPLETE", 0},
                      VerifoneCase{"settlement", PaymentStatus::SETTLEMENT_OK, std::nullopt, "INCOMPLETE", 0},
                      VerifoneCase{"noResponseDeclined", PaymentStatus::NO_RESPONSE, Json(false), "INCOMPLETE", 0},
                      VerifoneCase{"noResponseAccepted", PaymentStatus::NO_RESPONSE, Json(true), "COMPLETE", 1, Json(true)},
                      VerifoneCase{"noResponseRefusedAtThePin", PaymentStatus::NO_RESPONSE, Json(true), "INCOMPLETE", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderPay, VerifoneWithoutAnAddressOpensTheSettingsAndChargesNothing) {
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    pref->set(key::IP, "");
    newTicketOf1250();
    run(session->makePayment("EFTPOS"));
    EXPECT_TRUE(host.saw("Please Set up payment settings to continue with payment "));
    EXPECT_EQ(shell.steps, std::vector<std::string>{"paymentSettings"});
    EXPECT_TRUE(cards.charges.empty());
    EXPECT_TRUE(payments().empty());
}

// No address and no outcome are set up, because with EFTPOSENABLE off the payment is booked
// without a call to the terminal.
TEST_F(OrderPay, VerifoneSwitchedOffCountsAsApprovedWithoutATerminal) {
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    pref->set(key::EFTPOSENABLE, false);
    newTicketOf1250();
    run(session->makePayment("EFTPOS"));
    EXPECT_TRUE(cards.charges.empty());
    EXPECT_EQ(payments().size(), 1u);
}

struct OtherTerminalCase {
    const char* name;
    const char* type;
    CardPaymentOutcome outcome;
    const char* statusAfter;
    size_t records;
};

// approved and known are separate because a lack of approval has two meanings: false with true is
// a definite refusal, while false with false means that the card may or may not have been charged.
CardPaymentOutcome outcome(bool approved, bool known, int http = 200, std::string result = "", double charged = 0) {
    CardPaymentOutcome o;
    o.approved = approved;
    o.outcomeKnown = known;
    o.httpStatus = http;
    o.transactionResult = std::move(result);
    o.charged = charged;
    return o;
}

CardPaymentOutcome notStarted(std::string why) {
    CardPaymentOutcome o;
    o.notStarted = std::move(why);
    return o;
}

class OtherTerminal : public OrderPay, public ::testing::WithParamInterface<OtherTerminalCase> {};

// The record is INCOMPLETE at the call in each row, even for the register that proves not to be
// paired; the outcome then closes it or leaves it open.
TEST_P(OtherTerminal, KeepsTheRecordWhileTheOutcomeIsUnknown) {
    const OtherTerminalCase& c = GetParam();
    pref->set(key::PAYMENT_TYPE, c.type);
    cards.outcomes.push_back(c.outcome);
    std::string statusAtCall;
    cards.onCharge = [&](const CardPaymentRequest&) { statusAtCall = stored(key::PAYMENT_STATUS); };
    newTicketOf1250();
    run(session->makePayment("EFTPOS"));
    EXPECT_EQ(statusAtCall, "INCOMPLETE");
    EXPECT_EQ(stored(key::TYPE), c.type);
    EXPECT_EQ(stored(key::PAYMENT_STATUS), c.statusAfter);
    EXPECT_EQ(payments().size(), c.records);
}

// A known refusal ends differently by type: WINCAVE closes the record, while a smartConnect
// DECLINED leaves it INCOMPLETE. An unknown outcome leaves it open for both, and just the approved
// rows book a payment.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherTerminal,
    ::testing::Values(OtherTerminalCase{"windcaveApproved", "WINCAVE", outcome(true, true, 0, "", 12.9), "COMPLETE", 1},
                      OtherTerminalCase{"windcaveDeclined", "WINCAVE", outcome(false, true), "COMPLETE", 0},
                      OtherTerminalCase{"windcaveUnknown", "WINCAVE", outcome(false, false), "INCOMPLETE", 0},
                      OtherTerminalCase{"smartConnectAccepted", "smartConnect", outcome(true, true, 200, "OK-ACCEPTED"), "COMPLETE", 1},
                      OtherTerminalCase{"smartConnectDeclined", "smartConnect", outcome(false, true, 200, "DECLINED"), "INCOMPLETE", 0},
                      OtherTerminalCase{"smartConnectNoAnswer", "smartConnect", outcome(false, false, 0), "INCOMPLETE", 0},
                      // Refused before anything was sent (a register never paired): nothing to recover.
                      OtherTerminalCase{"smartConnectNotPaired", "smartConnect", notStarted(CardTerminals::kNotPaired), "COMPLETE", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An approval that could not be booked (the ticket went meanwhile) keeps its recovery record: it is
// closed only by the booking's commit.
TEST_F(OrderPay, AnApprovedCardPaymentStaysOpenUntilItIsBooked) {
    struct Case {
        const char* type;
        std::variant<PaymentStatus, CardPaymentOutcome> outcome;
    };
    const std::vector<Case> cases = {
        {"EFTPOS", PaymentStatus::PAYMENT_SUCCESS},
        {"smartConnect", outcome(true, true, 200, "OK-ACCEPTED")},
        {"WINCAVE", outcome(true, true, 0, "", 12.5)},
    };
    pref->set(key::IP, "127.0.0.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        pref->set(key::PAYMENT_TYPE, c.type);
        // Each round ends on INCOMPLETE. Without this reset the check below could pass on what the
        // round before left.
        pref->set(key::PAYMENT_STATUS, "COMPLETE");
        if (auto* s = std::get_if<PaymentStatus>(&c.outcome)) cards.outcomes.push_back(RecordingOrderCards::verifone(*s));
        else cards.outcomes.push_back(std::get<CardPaymentOutcome>(c.outcome));
        // Deletes the ticket after it was stored and before the approval arrives, so the booking
        // finds nothing to pay. A failed ASSERT here ends the lambda, not the test.
        cards.onCharge = [this](const CardPaymentRequest& charge) {
            ASSERT_TRUE(db().removeWhere<TicketsObject>(store::q::eq(&TicketsObject::ticketId, charge.ticketId)).ok());
        };
        clock.advance(2000);  // not the same cart sent twice in a second
        const size_t charged = cards.charges.size();
        newTicketOf1250();
        run(session->makePayment("EFTPOS"));
        ASSERT_EQ(cards.charges.size(), charged + 1);
        EXPECT_EQ(stored(key::PAYMENT_STATUS), "INCOMPLETE");
        EXPECT_TRUE(payments().empty());
        EXPECT_FALSE(host.saw("Payment Successful")) << "success is told once it is booked";
        session.reset();
    }
}

// The record must hold the money taken from the card: 12.90 on a due of 12.50. Booking the due
// would leave the till 0.40 short of the terminal.
TEST_F(OrderPay, WindcaveBooksWhatTheTerminalCharged) {
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    cards.outcomes.push_back(outcome(true, true, 0, "", 12.9));
    newTicketOf1250();
    run(session->makePayment("EFTPOS"));
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_DOUBLE_EQ(payments()[0].amount, 12.9);
    EXPECT_EQ(display.alerts, std::vector<std::string>{"Payment successful"});
}

TEST_F(OrderPay, TheCartIsLockedAndASecondTapDoesNothingWhileTheTerminalRuns) {
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    cards.hold = true;
    newTicketOf1250();
    // Kept as a running task: passing it to run() here would wait for a terminal that gives no
    // answer before release().
    auto first = session->makePayment("EFTPOS");
    ASSERT_TRUE(waitUntil([&] { return cards.held.size() == 1; }));
    EXPECT_TRUE(session->busy());
    // These calls must return at once. One that waited for the first payment would hang, as the
    // release comes after them.
    run(session->makePayment("EFTPOS"));
    run(session->makePayment("Cash", 20.0));
    run(session->clickToPay());
    run(session->send());
    EXPECT_FALSE(add(2)) << "nothing can be added to a cart being paid";
    cards.release();
    run(std::move(first));
    EXPECT_FALSE(session->busy());
    EXPECT_EQ(cards.charges.size(), 1u);
    EXPECT_EQ(payments().size(), 1u);
    EXPECT_TRUE(shell.payments.empty());
    EXPECT_EQ(linesOf(tickets()[0].ticketId).size(), 1u);
}

// Pay stores the ticket and puts it on HOLD, waits for the payment screen and reloads once that
// closes. holdPayment keeps the screen open so that the status and a second tap can be tried in
// the middle.
TEST_F(OrderPay, PayPutsTheTicketOnHoldOpensThePaymentScreenAndReloads) {
    shell.holdPayment = true;
    std::string statusWhileOpen;
    shell.onPayment = [&](const std::string& id) { statusWhileOpen = data->tickets().getTicketById(id)->ticketStatus.value_or(""); };
    newTicketOf1250();
    auto pay = session->clickToPay();
    ASSERT_TRUE(waitUntil([&] { return shell.payments.size() == 1; }));
    run(session->clickToPay());
    EXPECT_EQ(shell.payments.size(), 1u) << "a second tap opens no second payment screen";
    EXPECT_EQ(statusWhileOpen, "HOLD");
    shell.closePayment();
    run(std::move(pay));
    // Lets work still queued after the close run, so that the lists below are read after the
    // reload.
    spin(20);
    EXPECT_TRUE(session->unorderedList().empty());
    EXPECT_EQ(session->orderedList().size(), 1u);
    EXPECT_TRUE(print.kitchen.empty()) << "Pay prints nothing in the kitchen";
    EXPECT_EQ(tickets().size(), 1u);
}

// steps holds the expected screen moves in order. With an empty nextType no new order screen is
// checked and askPriceTag is not read.
struct AfterCase {
    const char* name;
    const char* type;
    bool stayOnOrder;
    bool retail;
    std::vector<std::string> steps;
    const char* nextType;  // the new order screen's type, when one opens
    bool askPriceTag;
};

class AfterFullPayment : public OrderPay, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(AfterFullPayment, GoesWhereTheSettingsSay) {
    const AfterCase& c = GetParam();
    pref->set(key::STAY_ON_ORDER, c.stayOnOrder);
    if (c.retail) Config::setAppFlavor(Flavor::VORN_RETAIL);
    OrderParams p = OrderParams::newTicket(c.type, false);
    // Wrapped in std::string because comparing a const char* with a literal would compare
    // addresses, not text.
    if (std::string(c.type) == "dining") p.tableId = 4;
    newTicketOf1250(p);
    run(session->makePayment("Cash"));
    EXPECT_EQ(shell.steps, c.steps);
    if (*c.nextType) {
        ASSERT_EQ(shell.orderArgs.size(), 1u);
        EXPECT_EQ(shell.orderArgs[0]["ticketType"], c.nextType);
        EXPECT_EQ(shell.orderArgs[0]["askPriceTag"], c.askPriceTag);
    }
}

// Staying on the order works for delivery and bar, which open a new ticket of their own type;
// dining goes to the tables even with the setting on. Retail starts over with it off. Delivery
// alone asks for the price tag.
INSTANTIATE_TEST_SUITE_P(Cases, AfterFullPayment,
                         ::testing::Values(AfterCase{"deliveryStays", "delivery", true, false, {"table+order"}, "delivery", true},
                                           AfterCase{"barStays", "bar", true, false, {"table+order"}, "bar", false},
                                           AfterCase{"diningGoesToTables", "dining", true, false, {"table"}, "", false},
                                           AfterCase{"withoutStay", "takeout", false, false, {"table"}, "", false},
                                           AfterCase{"retail", "retail", false, true, {"restartOrder"}, "retail", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
