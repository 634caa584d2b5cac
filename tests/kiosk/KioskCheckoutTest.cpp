/*
 * Takes kiosk orders from the pay button to the stored ticket, the payment records and the printed
 * output, through the real payment controller talking to fake terminals on loopback. A test opens
 * a cart of known value, queues the customer's choice and runs pay(); drive() then alternates
 * between real socket traffic and the test timers until the payment ends. The checks read the
 * database as well as the screens' recordings, because a ticket may be stored, left unpaid or
 * voided without anything being shown. Tests that loop over cases reset screens, tickets and
 * settings themselves, since the fixture is shared by the whole loop.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QNetworkAccessManager>

#include "KioskWorld.h"
#include "data/DataSettings.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "fakes/VerifoneTerminal.h"
#include "fakes/WindcaveService.h"
#include "kiosk/KioskCardRecovery.h"
#include "kiosk/KioskCartState.h"
#include "terminals/DataPaymentRecorder.h"
#include "terminals/PaymentRecovery.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "kiosk/KioskSettings.h"
#include "support/PaymentsTestSupport.h"
#include "terminals/PaymentController.h"
#include "terminals/PaymentLog.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// A kiosk cart of 20.00 with a 10 % coupon and a 5 % surcharge over the data service, paid through the
// card stack on a Verifone fake on loopback, a scripted QR payment and recording printers.
class KioskCheckoutTest : public KioskWorld {
protected:
    // Both fakes must be listening before the settings are written, because the port and the
    // broker's address are known only then. The fakes stay up for all tests; PAYMENT_TYPE alone
    // decides which one a card payment goes to, and a test changes it to switch.
    void SetUp() override {
        KioskWorld::SetUp();
        ASSERT_NE(terminal.listen(), 0);
        ASSERT_NE(broker.listen(), 0);
        pref().set(key::SMART_CONNECT_URL, broker.baseUrl().toStdString());
        pref().set(key::smartConnectApiUUid, "reg-1");
        pref().set(key::PAYMENT_TYPE, "EFTPOS");
        pref().set(key::IP, "127.0.0.1");
        pref().set(key::PORT, std::to_string(terminal.port()));
        pref().set(key::MAIN_TERMINAL, "3");
        pref().set(key::NEW_ORDER_ON_KIOSK_NOTIFICATION, true);
        burger = cat.product(1, "Burger", 8.00);
        fries = cat.product(2, "Fries", 4.00);
    }
    // Only the RS? command is answered, with the given code; other commands get no reply. In these
    // tests "00" is an approval and "55" a decline.
    void answers(const std::string& code) {
        terminal.setScript([code](const VerifoneTerminal::Received& r) -> std::vector<VerifoneTerminal::Action> {
            if (r.command != "RS?") return {};
            return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, code))};
        });
    }
    // The connection is accepted but nothing comes back, so a payment can end only through the
    // card stack's own timeouts, which drive() fires.
    void silent() {
        terminal.setScript([](const VerifoneTerminal::Received&) { return std::vector<VerifoneTerminal::Action>{}; });
    }
    KioskCartState::Services services() {
        KioskCheckout::Services checkout{data(), screens, screens, term.dialogs, pref(), term.clock, term.ids, &cards};
        return {checkout, *kiosk, timers, [this]() -> QCoro::Task<int64_t> { co_return 20; }, []() { return 5.0; }};
    }
    // The lines come to 2 x 8.00 + 4.00 = 20.00. The coupon takes off 2.00 and the surcharge adds
    // 1.00, both worked out on the 20.00, so 19.00 is due. The lines are rebuilt at each call, so
    // a test that wants a different cart has to change it after this. The coupon answer is queued
    // before start(), which opens the dialog that uses it.
    std::unique_ptr<KioskCartState> openCart() {
        cart.lines.clear();
        OrderModel a;
        a.menu = burger;
        a.count = 2;
        a.tempRate = 8.00;
        OrderModel b;
        b.menu = fries;
        b.count = 1;
        b.tempRate = 4.00;
        cart.lines = {a, b};
        screens.coupons_ = std::vector<coupon::CouponData>{ten()};
        screens.couponAnswers.push_back(ten());
        auto s = std::make_unique<KioskCartState>(services(), cart, KioskContext{kKioskTakeout, std::string("17"), std::nullopt});
        s->start();
        return s;
    }
    // Without bounds the coupon qualifies for a cart of any value, so changing the lines never
    // removes it from the offer.
    static coupon::CouponData ten() {
        coupon::CouponData c;
        c.id = 1;
        c.isKiosk = 1;
        c.result.DISCOUNT = 10;
        return c;
    }
    // Waits until `done`, moving the card stack's timers whenever nothing else is left to happen.
    bool drive(const std::function<bool()>& done) {
        // Sockets get their turn first and a timer is fired only when waiting brought nothing. In
        // the other order a timeout could overtake a reply that is still on its way over loopback.
        // The limit of 500 steps turns a payment that never ends into a failed test instead of a
        // hang.
        for (int step = 0; step < 500; ++step) {
            if (waitUntil(done, 200)) return true;
            timers.fireNext();
        }
        return false;
    }
    // Runs pay() as a task beside the test, because the payment needs the timers that drive()
    // fires and a plain wait would block them. A failed assertion here leaves only this helper,
    // not the test that called it.
    void payAndWait(KioskCartState& s) {
        // The flag is shared with the coroutine, which may still be suspended and write to it
        // after a failed wait has ended this function.
        auto finished = std::make_shared<bool>(false);
        // The state and the flag are passed as parameters since a coroutine keeps its parameters
        // in its own frame, whereas captures would live in the lambda object and could be gone
        // when it resumes.
        auto run = [](KioskCartState* c, std::shared_ptr<bool> d) -> QCoro::Task<void> {
            co_await c->pay();
            *d = true;
        };
        run(&s, finished);
        ASSERT_TRUE(drive([&]() { return *finished; }));
    }
    // Reads the table directly, so voided and unpaid tickets are seen as well.
    std::vector<TicketsObject> tickets() { return term.db().query<TicketsObject>().findAll(); }

    ProductObject burger, fries;
    KioskCart cart{term.clock};
    VerifoneTerminal terminal;
    SmartConnectService broker{term.clock};
    // These waits run on the test timers, so a wait of 30000 ms costs no real time: it ends as
    // soon as drive() fires it.
    PaymentUtil verifone{timers, &term.dialogs,
                         PaymentUtil::Timing{std::chrono::milliseconds(30000), std::chrono::milliseconds(2000),
                                             std::chrono::milliseconds(1000), std::chrono::milliseconds(5000), 3}};
    QNetworkAccessManager nam;
    // Members are initialised in the order they are declared, so the folder has to stand before
    // the log that takes its path, and the three card integrations before the controller that is
    // built from them.
    QTemporaryDir logDir;
    PaymentLog log{logDir.path(), term.clock};
    RecordingReceipts receipts;
    RecordingPaymentRecorder recorder;
    PaymentIntegration windcave{
        PaymentIntegration::Services{pref(), term.clock, timers, nam, receipts, log, &term.dialogs, &recorder, {}, {}}};
    SmartConnectController smartConnect{SmartConnectController::Services{pref(), term.clock, timers, nam, receipts, &term.dialogs}};
    PaymentController cards{{pref(), term.clock, term.dialogs, verifone, windcave, smartConnect, []() { return 4; }}};
};

}  // namespace

TEST_F(KioskCheckoutTest, OneOrderEachWay) {
    struct Case {
        const char* what;
        // The number the scripted payment page answers with: 1 is card, 2 the counter and 3 the QR
        // payment.
        int choice;
        std::function<void()> arrange;
        KioskCheckout::Outcome outcome;
        // Stored: payment type, status, subtotal, paid; and the payment records.
        std::optional<std::tuple<std::string, std::string, double, double>> ticket;
        std::vector<std::pair<std::string, double>> records;
        int receipts;
        // Whether the Verifone fake received anything at all, which separates a refusal before the
        // terminal is asked from a decline by it.
        bool dialled;
        bool voided = false;  // no ticket, or only a voided one
    };
    const std::vector<Case> cases = {
        {"card approved",
         1,
         [this]() { answers("00"); },
         KioskCheckout::Outcome::Placed,
         std::make_tuple("EFTPOS", "PAID", 20.00, 19.00),
         {{"EFTPOS", 19.00}},
         1,
         true},
        {"card declined", 1, [this]() { answers("55"); }, KioskCheckout::Outcome::Declined, std::nullopt, {}, 0, true, true},
        {"card without an answer", 1, [this]() { silent(); }, KioskCheckout::Outcome::Declined, std::nullopt, {}, 0, true, true},
        {"no card terminal chosen",
         1,
         [this]() { pref().set(key::PAYMENT_TYPE, "CASH"); },
         KioskCheckout::Outcome::Refused,
         std::nullopt,
         {},
         0,
         false},
        {"pay at the counter", 2, []() {}, KioskCheckout::Outcome::Placed, std::make_tuple("CASH", "UNPAID", 20.00, 0.0), {}, 1, false},
        {"QR paid",
         3,
         [this]() { screens.qrAnswers.push_back(true); },
         KioskCheckout::Outcome::Placed,
         std::make_tuple("CRYPTO", "PAID", 20.00, 19.00),
         {{"CRYPTO", 19.00}},
         2,
         false},
        {"QR failed", 3, [this]() { screens.qrAnswers.push_back(false); }, KioskCheckout::Outcome::Declined, std::nullopt, {}, 0, false},
        {"a cart the data service refuses is never charged",
         1,
         [this]() {
             // With zero orders switched off, a line priced 0 makes the data service refuse the
             // cart. The case expects this to surface before the terminal is dialled, so no money
             // is taken for an order that cannot be stored.
             pref().set(key::CAN_PROCESS_ZERO_ORDER, false);
             cart.lines[1].tempRate = 0;
         },
         KioskCheckout::Outcome::Refused,
         std::nullopt,
         {},
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks below count the tickets in the table, so those of the case before have to go
        // first.
        for (auto& t : tickets()) ASSERT_TRUE(term.db().remove<TicketsObject>(*t.id).ok());
        // A new object drops recordings and unused answers alike. It must happen before
        // openCart(), which queues the coupon answer on it.
        screens = ScriptedKiosk{};
        // Some cases change these settings, so they are put back before the next one starts.
        pref().set(key::CAN_PROCESS_ZERO_ORDER, true);
        pref().set(key::PAYMENT_TYPE, "EFTPOS");
        terminal.received.clear();
        auto s = openCart();
        // The arrangement comes after the cart is opened, since openCart() rebuilds the lines and
        // would undo the zero price of the last case.
        c.arrange();
        screens.choices.push_back(c.choice);
        payAndWait(*s);
        ASSERT_TRUE(s->lastOutcome());
        EXPECT_EQ(*s->lastOutcome(), c.outcome);
        EXPECT_EQ(!terminal.received.empty(), c.dialled);
        const auto stored = tickets();
        EXPECT_EQ(screens.receipts.size(), static_cast<size_t>(c.receipts));
        // Declined and unanswered cards leave one voided ticket without payment records. The other
        // cases without a ticket leave the table empty.
        if (!c.ticket) {
            // A card payment's ticket is stored before the terminal is asked, and voided when nothing was taken.
            EXPECT_EQ(stored.size(), c.voided ? 1u : 0u);
            for (const auto& t : stored) {
                EXPECT_EQ(t.ticketStatus, "VOID");
                EXPECT_TRUE(data().payments().getPaymentRecordByTicket(t.ticketId).empty());
            }
            EXPECT_TRUE(screens.kitchen.empty());
            EXPECT_TRUE(screens.notices.empty());
            EXPECT_TRUE(screens.placed.empty());
            continue;
        }
        ASSERT_EQ(stored.size(), 1u);
        const TicketsObject& t = stored[0];
        const auto& [type, status, subtotal, paid] = *c.ticket;
        EXPECT_EQ(t.paymentType, type);
        EXPECT_EQ(t.ticketStatus, status);
        EXPECT_DOUBLE_EQ(t.subtotal, subtotal);
        // The subtotal stays at 20.00 before coupon and surcharge, while paid holds the 19.00
        // actually taken, or 0 for an order to be paid at the counter.
        EXPECT_DOUBLE_EQ(t.paid, paid);
        // Discount and surcharge are stored as percentages, 10 and 5, not as the amounts 2.00 and
        // 1.00.
        EXPECT_DOUBLE_EQ(t.discount, 10);
        EXPECT_DOUBLE_EQ(t.surcharge, 5);
        EXPECT_EQ(t.ticketType, kKioskTakeout);
        EXPECT_EQ(t.pagerNo, "17");
        // rfind with position 0 tests for a prefix: the id has to begin with kiosk7.
        EXPECT_EQ(t.ticketId.rfind("kiosk7", 0), 0u);
        EXPECT_EQ(data().tickets().getOrdersByTicketId(t.ticketId).size(), 2u);
        std::vector<std::pair<std::string, double>> records;
        for (const auto& r : data().payments().getPaymentRecordByTicket(t.ticketId)) records.emplace_back(r.name, r.amount);
        // Comparing the whole list also catches a payment that was booked twice.
        EXPECT_EQ(records, c.records);
        // Stored first, then announced, then printed as stored after its payment, then the thank-you page.
        ASSERT_EQ(screens.notices.size(), 1u);
        // The 3 in this key is the MAIN_TERMINAL set in SetUp(), so the notice is addressed to
        // that terminal.
        EXPECT_EQ(screens.notices[0].first, "42_3KIOSK_ORDER");
        EXPECT_EQ(screens.notices[0].second, Json("NEW_ORDER"));
        EXPECT_EQ(screens.events.front(), "notice");
        EXPECT_EQ(screens.events.back(), "placed");
        // A QR order prints two receipts, and it is the last one that has to carry the final
        // status.
        EXPECT_EQ(screens.receipts.back().ticketStatus, status);
        EXPECT_EQ(screens.kitchen, std::vector<std::string>{t.ticketId});
        ASSERT_EQ(screens.placed.size(), 1u);
        EXPECT_EQ(screens.placed[0].first, t.shortId.value_or(""));
    }
}

TEST_F(KioskCheckoutTest, CardIsChargedWhatTheCartShows) {
    answers("00");
    auto s = openCart();
    screens.choices.push_back(1);
    payAndWait(*s);
    ASSERT_FALSE(terminal.received.empty());
    // The amount is the last comma-separated field of the request, in cents: 19.00 goes out as
    // 1900, with coupon and surcharge included.
    EXPECT_EQ(terminal.received[0].payload.substr(terminal.received[0].payload.rfind(',') + 1), "1900");
}

TEST_F(KioskCheckoutTest, ProceedToPayRunsOnce) {
    answers("00");
    auto s = openCart();
    // Two choices are queued so that a second payment, if it were let through, would find an
    // answer and show up as a second ticket.
    screens.choices = {1, 1};
    auto first = [](KioskCartState* c) -> QCoro::Task<void> { co_await c->pay(); };
    // The call returns at the first point where the payment has to wait for the terminal, so the
    // lines below run while it is still open.
    first(s.get());
    EXPECT_FALSE(s->canPay());  // disabled while the card payment runs
    QCoro::waitFor(s->pay());   // a second tap meanwhile does nothing
    ASSERT_TRUE(drive([&]() { return !screens.placed.empty(); }));
    EXPECT_EQ(tickets().size(), 1u);
    // One choice is left over, which proves that the second tap never reached the payment page.
    EXPECT_EQ(screens.choices.size(), 1u);
}

TEST_F(KioskCheckoutTest, ReadyTimeFollowsTheSetting) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        for (auto& t : tickets()) ASSERT_TRUE(term.db().remove<TicketsObject>(*t.id).ok());
        screens = ScriptedKiosk{};
        pref().set(key::KIOSK_BUFFER_TIME_USAGE, on);
        auto s = openCart();
        // Paying at the counter stores the ticket without involving a terminal, so only the
        // setting differs between the two rounds.
        screens.choices.push_back(2);
        payAndWait(*s);
        ASSERT_EQ(tickets().size(), 1u);
        // The buffer of 20 minutes becomes 20 x 60000 = 1200000 ms on top of the clock's time.
        // With the setting off the field has to stay empty, not hold 0.
        if (on) EXPECT_EQ(tickets()[0].kioskBufferTime, term.clock.nowMs() + 20 * 60000);
        else EXPECT_FALSE(tickets()[0].kioskBufferTime.has_value());
    }
}

// The disclaimer at every press; the suggestions once per visit of the cart: "Add" returns to the cart
// with the lines added, the next press goes straight on.
TEST_F(KioskCheckoutTest, DisclaimerAndSuggestions) {
    pref().set(key::DISCAILMER_BODY, "Contains nuts");
    kiosk->addSuggestedProducts(cat.product(3, "Cookie", 2.50));
    kiosk->addSuggestedProducts(burger);  // in the cart already
    auto s = openCart();
    screens.suggestionAnswers.push_back(std::vector<OrderModel>{});
    // One added line stands for the customer pressing "Add"; it brings the cart from two lines to
    // three.
    screens.suggestionAnswers.back()->push_back(OrderModel{});
    QCoro::waitFor(s->pay());
    ASSERT_EQ(screens.suggested.size(), 1u);
    ASSERT_EQ(screens.suggested[0].size(), 1u);
    EXPECT_EQ(screens.suggested[0][0].menu.name, "Cookie");
    EXPECT_EQ(cart.lines.size(), 3u);
    EXPECT_TRUE(screens.placed.empty());
    // Choice 0 is Cancel, so the second press gets past the suggestions to the payment page and
    // ends there without a ticket.
    screens.choices.push_back(0);
    QCoro::waitFor(s->pay());
    EXPECT_EQ(screens.suggested.size(), 1u);
    EXPECT_EQ(screens.disclaimers, 2);
    EXPECT_TRUE(tickets().empty());
    // Cancelling has to release the pay button, or the customer could not try again.
    EXPECT_TRUE(s->canPay());
}

// No card terminal chosen, or a Verifone one without its address: the customer is told to pay at the
// counter, staff's log names the setting, and nothing is stored or dialled.
TEST_F(KioskCheckoutTest, PayByCardWithoutACardTerminal) {
    struct Case {
        const char* what;
        std::string kind, ip;
        // The name is matched with its quotation marks, so that the short "IP" is not found inside
        // some longer word in the log.
        const char* setting;
    };
    const std::vector<Case> cases = {
        {"no integration", "", "127.0.0.1", "\"PAYMENT_TYPE\""},
        {"cash only", "CASH", "127.0.0.1", "\"PAYMENT_TYPE\""},
        {"a Verifone without an address", "EFTPOS", "", "\"IP\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screens = ScriptedKiosk{};
        // Messages of the case before are cleared, otherwise the one expected below could be a
        // leftover.
        term.host.forms.clear();
        pref().set(key::PAYMENT_TYPE, c.kind);
        pref().set(key::IP, c.ip);
        terminal.received.clear();
        // The capture is created anew for each case and before pay(), so it holds the log lines of
        // this payment alone.
        LogCapture logs;
        auto s = openCart();
        screens.choices.push_back(1);
        payAndWait(*s);
        EXPECT_EQ(s->lastOutcome(), KioskCheckout::Outcome::Refused);
        EXPECT_TRUE(term.host.saw(KioskCheckout::kPayAtCounter));
        EXPECT_TRUE(logs.contains(QString::fromLatin1(c.setting))) << logs.all().toStdString();
        EXPECT_TRUE(tickets().empty());
        EXPECT_TRUE(terminal.received.empty());
        EXPECT_TRUE(s->canPay());
    }
}

// SmartConnect: the ticket is stored unpaid and unsent, the record written, then the broker asked. An
// approval books it once under the terminal's reference, a decline voids it; an outcome the broker never
// told leaves it for the recovery, which books it and sends it on, or voids it when the card was declined.
TEST_F(KioskCheckoutTest, SmartConnectTicketIsStoredBeforeTheTerminalIsAsked) {
    pref().set(key::PAYMENT_TYPE, "smartConnect");
    std::vector<std::string> atTheBroker;
    // Takes a snapshot at the moment the purchase reaches the broker: the recovery record's
    // status, the last ticket's status and the number of kitchen prints. This is how the order of
    // the steps is checked, since the final state would look the same if the ticket were stored
    // afterwards.
    broker.onPurchase = [&]() {
        const auto all = tickets();
        atTheBroker.push_back(pref().get(key::PAYMENT_STATUS) + " " + (all.empty() ? "-" : all.back().ticketStatus.value_or("")) + " " +
                              std::to_string(screens.kitchen.size()));
    };
    DataPaymentRecorder booking(data());
    KioskCardRecovery kioskCards(data(), screens);
    // Each call builds a new PaymentRecovery, as a program start does. The callback hands the
    // outcome to kioskCards, which is what sends a booked order to the kitchen. It is driven like
    // a payment because the recovery asks the broker over loopback.
    auto recover = [&]() {
        PaymentRecovery r{{pref(), term.dialogs, verifone, windcave, smartConnect, booking, receipts,
                           [&](const std::string& id, bool booked) { kioskCards.settled(id, booked); }}};
        auto done = test::startVoid(r.oldPaymentStatus());
        ASSERT_TRUE(drive([&]() { return *done; }));
    };
    struct Case {
        const char* what;
        std::vector<SmartConnectService::Poll> polls;
        std::optional<std::string> lastResult;  // what the recovery learns; none: no recovery
        KioskCheckout::Outcome outcome;
        std::string status;  // of the ticket in the end
        int records;         // "EFTPOS" payment records in the end
        bool kitchen;
    };
    using Poll = SmartConnectService::Poll;
    // A body that is not JSON stands for an outcome that got lost: the payment ends as
    // Unconfirmed, with the ticket neither booked nor voided until the recovery learns the result.
    const std::vector<Case> cases = {
        {"approved", {Poll::completed("OK-ACCEPTED")}, std::nullopt, KioskCheckout::Outcome::Placed, "PAID", 1, true},
        {"declined", {Poll::completed("DECLINED")}, std::nullopt, KioskCheckout::Outcome::Declined, "VOID", 0, false},
        {"never told, then approved", {Poll::raw("not json")}, "OK-ACCEPTED", KioskCheckout::Outcome::Unconfirmed, "PAID", 1, true},
        {"never told, then declined", {Poll::raw("not json")}, "DECLINED", KioskCheckout::Outcome::Unconfirmed, "VOID", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& t : tickets()) ASSERT_TRUE(term.db().remove<TicketsObject>(*t.id).ok());
        screens = ScriptedKiosk{};
        atTheBroker.clear();
        // Closes the recovery record so that a case cannot start with one left open by the case
        // before.
        ASSERT_TRUE(PaymentRecoveryRecord::markComplete(pref()));
        broker.polls = c.polls;
        // The broker counts the polls it has answered; starting again at 0 makes the new list
        // begin with its first entry.
        broker.pollsServed = 0;
        auto s = openCart();
        screens.choices.push_back(1);
        payAndWait(*s);
        EXPECT_EQ(s->lastOutcome(), c.outcome);
        // The single entry shows that the purchase was requested once, with the record open, the
        // ticket unpaid and nothing sent to the kitchen.
        EXPECT_EQ(atTheBroker, std::vector<std::string>{"INCOMPLETE UNPAID 0"});
        ASSERT_EQ(tickets().size(), 1u);
        const std::string id = tickets()[0].ticketId;
        if (c.lastResult) {
            // The record carries the ticket's id as its invoice number, and that link is what lets
            // the recovery find the order.
            EXPECT_EQ(PaymentRecoveryRecord::read(pref()).invoiceNo, id);
            EXPECT_EQ(tickets()[0].ticketStatus, "UNPAID");
            EXPECT_TRUE(screens.kitchen.empty());
            // What the broker reports about its last transaction. The amount is in cents, so 1900
            // matches the 19.00 of this cart.
            broker.lastBody = Json{{"data", Json{{"TransactionResult", *c.lastResult}, {"AmountTotal", "1900"}}}};
            recover();
            // A stop before the record was marked: the next start books nothing more.
            ASSERT_TRUE(pref().set(key::PAYMENT_STATUS, "INCOMPLETE"));
            recover();
        }
        EXPECT_FALSE(PaymentRecoveryRecord::read(pref()).incomplete());
        // The ticket is read again because the recovery may have changed it since it was stored.
        const TicketsObject t = tickets()[0];
        EXPECT_EQ(t.ticketStatus, c.status);
        const auto records = data().payments().getPaymentRecordByTicket(id);
        // After two recoveries an approved payment must still have one record, and a declined one
        // none.
        EXPECT_EQ(records.size(), static_cast<size_t>(c.records));
        if (c.records) {
            EXPECT_DOUBLE_EQ(records[0].amount, 19.00);
            EXPECT_DOUBLE_EQ(t.paid, 19.00);
            EXPECT_DOUBLE_EQ(t.subtotal, 20.00);
        }
        EXPECT_EQ(!screens.kitchen.empty(), c.kitchen);
        if (c.kitchen) {
            EXPECT_EQ(screens.kitchen.back(), id);
        }
    }
}

// The payment choice offers each tile its setting switches on, crypto first.
TEST_F(KioskCheckoutTest, PaymentChoiceTiles) {
    using C = KioskCheckout::Choice;
    struct Case {
        bool pin, counter, eftpos;
        std::vector<C> tiles;
    };
    const std::vector<Case> cases = {
        {false, false, true, {C::Card, C::Cancel}},
        {true, true, true, {C::Qr, C::Counter, C::Card, C::Cancel}},
        {false, true, true, {C::Counter, C::Card, C::Cancel}},
        {true, false, false, {C::Qr, C::Cancel}},
        {false, false, false, {C::Cancel}},
    };
    // offered() depends on the settings alone, so no cart or page is needed. Cancel closes the
    // list in all cases, even when the three settings are off and it is the only tile.
    for (const auto& c : cases) {
        pref().set(key::PIN_ENABLE, c.pin);
        pref().set(key::PAY_AT_COUNTER, c.counter);
        pref().set(key::EFTPOS_ON_KIOSK, c.eftpos);
        EXPECT_EQ(KioskCheckout::offered(pref()), c.tiles) << c.pin << c.counter << c.eftpos;
    }
}
