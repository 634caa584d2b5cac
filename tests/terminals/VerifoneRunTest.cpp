/*
 * Runs whole payments and status checks of PaymentUtil against a fake terminal over a loopback
 * socket, while time moves only by hand. A script on the terminal decides the reply to each
 * received frame; a run is started as a task, and its shared optional is filled once the outcome
 * is known. Socket traffic takes real time but time-outs need the fake timers, so a test waits for
 * the traffic first and then advances the clock. The script must be in place before the run
 * starts. Received frames pile up over runs, so tests that count them within one run clear them
 * first.
 */
#include <gtest/gtest.h>

#include "fakes/ManualTimers.h"
#include "fakes/VerifoneTerminal.h"
#include "terminals/PaymentUtil.h"
#include "support/PaymentsTestSupport.h"

using namespace vorn;
using test::VerifoneTerminal;
using Action = VerifoneTerminal::Action;
using Received = VerifoneTerminal::Received;

namespace {

// The members are declared in order of need: timers use the clock, dialogs the navigator, and
// `util` both timers and dialogs. Being last, `util` is destroyed before what it points to.
class VerifoneRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(terminal.listen(), 0); }

    // Address and reference carry spaces that the run has to trim. The amount is already text in
    // cents, while the cash-out is a number that the run converts itself: 20.0 goes out as 2000.
    std::shared_ptr<std::optional<PaymentStatus>> pay(std::optional<double> cashOut = std::nullopt, bool cashOutOnly = false) {
        return test::startTask(util.triggerPayment("1050", QStringLiteral(" 127.0.0.1 "), QString::number(terminal.port()), " 1234567 ",
                                                   cashOut, cashOutOnly));
    }
    // Asks about a payment by its reference, without starting one; the reference is the same as in
    // pay() once trimmed.
    std::shared_ptr<std::optional<PaymentStatus>> check() {
        return test::startTask(util.checkPaymentRequestStatus(QStringLiteral("127.0.0.1"), QString::number(terminal.port()), "1234567"));
    }
    // Answers the first status request with this code and ignores the rest.
    void answerFirstStatus(const std::string& code) {
        // Replies to each status request in fact; with a final code the first reply already ends
        // the run.
        terminal.setScript([code](const Received& r) -> std::vector<Action> {
            if (r.command == "RS?") return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, code))};
            return {};
        });
    }
    template <class T>
    bool settle(const std::shared_ptr<std::optional<T>>& out) {
        // Moves no fake time. A run that passes here has ended through socket events, or through
        // timers the test fired before.
        return test::waitUntil([&]() { return out->has_value(); });
    }

    FakeClock clock{1'700'000'000'000};
    test::ManualTimers timers{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    test::DialogScript script{nav};
    VerifoneTerminal terminal;
    PaymentUtil util{timers, &dialogs};
};

}  // namespace

TEST_F(VerifoneRunTest, FinalCodesAnswerTheRunAndCloseItsDialog) {
    const std::vector<std::pair<std::string, PaymentStatus>> cases = {
        {"00", PaymentStatus::PAYMENT_SUCCESS},       {"09", PaymentStatus::APPROVED_WITH_SIGNATURE},
        {"90", PaymentStatus::SETTLEMENT_OK},         {"BB", PaymentStatus::TERMINAL_BUSY},
        {"CC", PaymentStatus::TRANSACTION_CANCELLED}, {"55", PaymentStatus::TRANSACTION_DECLINED},
        {"91", PaymentStatus::HOST_UNAVAILABLE},      {"99", PaymentStatus::SYSTEM_ERROR},
        {"01", PaymentStatus::PAYMENT_FAILED},
    };
    for (const auto& [code, want] : cases) {
        SCOPED_TRACE(code);
        answerFirstStatus(code);
        auto out = pay();
        ASSERT_TRUE(settle(out));
        EXPECT_EQ(**out, want);
        // Checked in each row, so a dialog left by one run cannot be hidden by the next.
        EXPECT_TRUE(script.openKinds().empty());
    }
    // The list grows over all the runs, so its front is the dialog of the first one.
    ASSERT_FALSE(script.shown.empty());
    EXPECT_EQ(script.shown.front().kind, "paymentWaiting");
    EXPECT_EQ(script.shown.front().text, "Please wait while we initiate payment transaction");
    EXPECT_TRUE(terminal.problems.empty());
}

TEST_F(VerifoneRunTest, TheTransactionFrameIsFollowedByTheStatusFrame) {
    struct Case {
        std::optional<double> cashOut;
        bool cashOutOnly;
        std::string first;
    };
    // Asking for cash-out only has no effect without an amount to pay out: the second row is still
    // a plain purchase. With 20.0 it turns the request from "PC" with both amounts into "CO" with
    // the cash-out alone.
    const std::vector<Case> cases = {
        {std::nullopt, false, "PR,1234567,0,1050"},
        {std::nullopt, true, "PR,1234567,0,1050"},
        {20.0, false, "PC,1234567,0,1050,2000"},
        {20.0, true, "CO,1234567,0,2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        terminal.received.clear();
        answerFirstStatus("00");
        auto out = pay(c.cashOut, c.cashOutOnly);
        ASSERT_TRUE(settle(out));
        // Stops the test before the two frames below are indexed.
        ASSERT_GE(terminal.received.size(), 2u);
        EXPECT_EQ(terminal.received[0].payload, c.first);
        EXPECT_EQ(terminal.received[1].payload, "RS?,1234567,0");
    }
}

TEST_F(VerifoneRunTest, NotFinalRepliesKeepTheRunAliveUntilTheGuard) {
    // "??" to every status request: each reply restarts the 2 s period, so only the 1 s re-sends go out.
    terminal.setScript([](const Received& r) -> std::vector<Action> {
        if (r.command == "RS?") return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, "??"))};
        return {};
    });
    const int64_t start = clock.nowMs();
    auto out = pay();
    while (!out->has_value()) {
        // Armed: the guard, the status period and the re-send.
        ASSERT_TRUE(test::waitUntil([&]() { return out->has_value() || timers.pending() == 3; }));
        if (out->has_value()) break;
        timers.advance(1000);
        // Ends the loop one second past the guard's time, should the guard fail to end the run.
        ASSERT_LE(clock.nowMs() - start, 121000);
    }
    ASSERT_TRUE(settle(out));
    EXPECT_EQ(**out, PaymentStatus::NO_RESPONSE);
    EXPECT_EQ(clock.nowMs() - start, 120000);
    // One status request at once and one re-send per second: no 2 s tick ever fired.
    EXPECT_EQ(terminal.statusRequests(), 120);
    EXPECT_EQ(timers.pending(), 0u);
    EXPECT_TRUE(script.openKinds().empty());
}

// The purchase went out and nothing came back: the terminal may have taken the card, so the outcome is
// unknown, never "Host Unavailable".
TEST_F(VerifoneRunTest, ASilentTerminalGivesUpAfterTenStatusTicks) {
    const int64_t start = clock.nowMs();
    auto out = pay();
    // The first status request must be out before time moves, or it could not be told from the one
    // sent by the first tick.
    ASSERT_TRUE(test::waitUntil([&]() { return terminal.statusRequests() == 1; }));
    for (int tick = 1; tick <= 10; ++tick) {
        ASSERT_FALSE(out->has_value()) << "answered before tick " << tick;
        timers.advance(2000);
        // The tenth tick still sends its request, so 11 are seen in all, and the run gives up at
        // 10 times 2 s, long before the 120 s guard.
        ASSERT_TRUE(test::waitUntil([&]() { return terminal.statusRequests() == 1 + tick; }));
    }
    ASSERT_TRUE(settle(out));
    EXPECT_EQ(**out, PaymentStatus::NO_RESPONSE);
    EXPECT_EQ(clock.nowMs() - start, 20000);
}

TEST_F(VerifoneRunTest, RepliesAreFramedAcrossReadsAndBadFramesAreNoAnswer) {
    struct Case {
        const char* what;
        std::function<std::vector<Action>(const Received&)> onStatus;
        PaymentStatus want;
    };
    const std::vector<Case> cases = {
        {"split over three writes",
         [](const Received& r) -> std::vector<Action> {
             // The first piece ends between the two length bytes, so the reader must hold a header
             // whose length is not yet known.
             const QByteArray f = VerifoneTerminal::frame(VerifoneTerminal::answer(r, "55"));
             return {VerifoneTerminal::raw(f.left(3)), VerifoneTerminal::raw(f.mid(3, 6), 30), VerifoneTerminal::raw(f.mid(9), 30)};
         },
         PaymentStatus::TRANSACTION_DECLINED},
        {"not final and final in one write",
         [](const Received& r) -> std::vector<Action> {
             return {VerifoneTerminal::raw(VerifoneTerminal::frame(VerifoneTerminal::answer(r, "??")) +
                                           VerifoneTerminal::frame(VerifoneTerminal::answer(r, "09")))};
         },
         PaymentStatus::APPROVED_WITH_SIGNATURE},
        {"a damaged approval is ignored",
         [](const Received& r) -> std::vector<Action> {
             QByteArray bad = VerifoneTerminal::frame(VerifoneTerminal::answer(r, "00"));
             // If the damaged frame were believed, the run would end as paid; the cancellation
             // behind it shows that it was skipped.
             bad[bad.size() - 1] = static_cast<char>(bad.back() ^ 0x5A);
             return {VerifoneTerminal::raw(bad + VerifoneTerminal::frame(VerifoneTerminal::answer(r, "CC")))};
         },
         PaymentStatus::TRANSACTION_CANCELLED},
        {"a short reply is ignored",
         [](const Received& r) -> std::vector<Action> {
             // The reference is right but the code field is missing. Read as an empty code it
             // would map to PAYMENT_FAILED and end the run before the approval arrives.
             return {VerifoneTerminal::reply("RS?," + r.reference + ",0"), VerifoneTerminal::reply(VerifoneTerminal::answer(r, "00"), 30)};
         },
         PaymentStatus::PAYMENT_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terminal.setScript([&c](const Received& r) -> std::vector<Action> {
            // The purchase frame comes first with index 0, so the status request after it has
            // index 1. Later requests stay unanswered, and the first reply alone must decide the
            // row.
            if (r.command == "RS?" && r.index <= 1) return c.onStatus(r);
            return {};
        });
        terminal.received.clear();
        auto out = pay();
        ASSERT_TRUE(settle(out));
        EXPECT_EQ(**out, c.want);
    }
}

TEST_F(VerifoneRunTest, ConnectionFailuresAndClosing) {
    // Nobody listening.
    VerifoneTerminal gone;
    ASSERT_NE(gone.listen(), 0);
    const QString gonePort = QString::number(gone.port());
    gone.stop();
    auto refused = test::startTask(util.triggerPayment("100", QStringLiteral("127.0.0.1"), gonePort, "1"));
    ASSERT_TRUE(settle(refused));
    // The purchase never left, so no card can have been charged and a definite failure may be
    // told. Compare the hang-up at the end, which comes after the purchase was sent.
    EXPECT_EQ(**refused, PaymentStatus::HOST_UNAVAILABLE);
    EXPECT_TRUE(script.openKinds().empty());

    // No port number, or an address the loopback guard refuses: never dialled.
    for (const auto& [host, port] : std::vector<std::pair<QString, QString>>{{QStringLiteral("127.0.0.1"), QStringLiteral("twenty")},
                                                                             {QStringLiteral("192.168.1.200"), QStringLiteral("20001")}}) {
        auto out = test::startTask(util.triggerPayment("100", host, port, "1"));
        ASSERT_TRUE(settle(out));
        EXPECT_EQ(**out, PaymentStatus::HOST_UNAVAILABLE);
    }

    // The terminal hangs up after the purchase request: it may have taken the card, so no failure is told.
    terminal.setScript([](const Received& r) -> std::vector<Action> {
        if (r.command == "PR") return {VerifoneTerminal::close()};
        return {};
    });
    auto closed = pay();
    // No time is advanced, so the hang-up itself ends a payment at once, whereas a status check
    // runs on after one.
    ASSERT_TRUE(settle(closed));
    EXPECT_EQ(**closed, PaymentStatus::NO_RESPONSE);
    EXPECT_TRUE(script.openKinds().empty());
}

TEST_F(VerifoneRunTest, StatusCheckSendsOnlyStatusRequests) {
    answerFirstStatus("00");
    auto out = check();
    ASSERT_TRUE(settle(out));
    EXPECT_EQ(**out, PaymentStatus::PAYMENT_SUCCESS);
    // A transaction frame here would charge the customer a second time for the payment being
    // looked up.
    ASSERT_EQ(terminal.received.size(), 1u);
    EXPECT_EQ(terminal.received[0].payload, "RS?,1234567,0");
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, "Processing payment");
    EXPECT_TRUE(script.openKinds().empty());

    // A hang-up is no answer: the check runs on to its tick limit, counting ticks that could not be sent.
    terminal.received.clear();
    terminal.setScript([](const Received&) -> std::vector<Action> { return {VerifoneTerminal::close()}; });
    const int64_t start = clock.nowMs();
    auto closed = check();
    // The terminal counts connections over the whole test: the first check made one, and this
    // check makes the second.
    ASSERT_TRUE(test::waitUntil([&]() { return terminal.received.size() == 1 && terminal.connections == 2; }));
    // Gives the hang-up time to reach the run, so that the ticks below find the connection closed.
    test::spin(50);
    // With the connection gone there are no requests to wait for, so each tick gets a short spin
    // instead. Ten ticks of 2 s make the 20 s expected below.
    for (int tick = 1; tick <= 10 && !closed->has_value(); ++tick) {
        timers.advance(2000);
        test::spin(5);
    }
    ASSERT_TRUE(settle(closed));
    EXPECT_EQ(**closed, PaymentStatus::HOST_UNAVAILABLE);
    EXPECT_EQ(clock.nowMs() - start, 20000);
}

// A reply naming another reference (a late answer to an earlier sale, or a terminal that mixes them up) says
// nothing of this one: the payment's outcome is open and goes to the recovery, never an approval nor a
// decline. A reply with no reference in its place is read as before.
TEST_F(VerifoneRunTest, RepliesForAnotherReferenceLeaveThePaymentOpen) {
    struct Case {
        const char* what;
        std::string reply;  // to the first status request; "$" stands for the run's reference
        PaymentStatus want;
    };
    // The run's own reference is 1234567. In the first three rows a foreign reference must
    // outweigh the code, whether it approves or declines; the last row has an empty reference
    // field and is accepted.
    const std::vector<Case> cases = {
        {"status approved for another", "RS?,0000001,0,00", PaymentStatus::NO_RESPONSE},
        {"purchase approved for another", "PR,8691618,0,00", PaymentStatus::NO_RESPONSE},
        {"declined for another", "RS?,0000001,0,55", PaymentStatus::NO_RESPONSE},
        {"approved for this one", "RS?,$,0,00", PaymentStatus::PAYMENT_SUCCESS},
        {"approved, no reference", "RS?,,0,00", PaymentStatus::PAYMENT_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terminal.setScript([&c](const Received& r) -> std::vector<Action> {
            if (r.command != "RS?") return {};
            std::string text = c.reply;
            if (auto at = text.find('$'); at != std::string::npos) text.replace(at, 1, r.reference);
            return {VerifoneTerminal::reply(text)};
        });
        auto out = pay();
        // No timer is fired, so a foreign reply ends a payment straight away as NO_RESPONSE and
        // does not leave it waiting for the next tick.
        ASSERT_TRUE(settle(out));
        EXPECT_EQ(**out, c.want);
        EXPECT_TRUE(script.openKinds().empty());
    }

    // The recovery's own check passes such a reply by and waits for the answer about its reference.
    terminal.setScript([](const Received& r) -> std::vector<Action> {
        if (r.command != "RS?") return {};
        // A check sends no purchase frame, so its first status request has index 0.
        if (r.index == 0) return {VerifoneTerminal::reply("RS?,0000001,0,00")};
        return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, "55"))};
    });
    terminal.received.clear();
    auto checked = check();
    ASSERT_TRUE(test::waitUntil([&]() { return terminal.statusRequests() == 1; }));
    // Lets the foreign reply arrive before the run is found still open; otherwise that could hold
    // merely because nothing had been read yet.
    test::spin(50);
    EXPECT_FALSE(checked->has_value());
    // Fires the next status tick, whose request gets the answer about the right reference.
    timers.advance(2000);
    ASSERT_TRUE(settle(checked));
    EXPECT_EQ(**checked, PaymentStatus::TRANSACTION_DECLINED);
    EXPECT_TRUE(terminal.problems.empty());
}

TEST_F(VerifoneRunTest, NothingFiresAfterTheAnswer) {
    answerFirstStatus("00");
    auto out = pay();
    ASSERT_TRUE(settle(out));
    // The caller's own result dialog stays while the run's time-outs would have passed.
    const int id = dialogs.show(Dialogs::formFor("paymentAlertWithoutConfirm", "Payment Successful", "Alert.."));
    EXPECT_EQ(timers.pending(), 0u);
    // Goes well past both the 20 s of ticks and the 120 s guard. A timer left over from the run
    // would fire now and could close the dialog opened above.
    timers.advance(200000);
    test::spin(20);
    EXPECT_TRUE(nav.isOpen(id));
}
