/*
 * Checks how a card payment still marked INCOMPLETE in the preferences is resolved against
 * Verifone, Windcave and SmartConnect terminals. Apart from the check of the record itself, the
 * tests store a record with interrupted(), set up what the terminal service replies and call
 * recover(), which builds a new PaymentRecovery over the same preferences. They then compare the
 * stored mark, the bookings caught by recorder and the dialogs caught by script. The mark turns
 * COMPLETE once the outcome is known and, if approved, booked; it stays INCOMPLETE when the
 * outcome could not be learnt or the booking failed. Recorder and script live as long as the test,
 * so loops over several cases clear what the previous case left in them.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "base/BaseSettings.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "fakes/VerifoneTerminal.h"
#include "fakes/WindcaveService.h"
#include "terminals/PaymentRecovery.h"
#include "support/PaymentsTestSupport.h"
#include "TerminalRig.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using test::VerifoneTerminal;
using test::WindcaveService;

namespace {

// A program that stopped during a card payment, started again with the terminal services on loopback.
class PaymentRecoveryTest : public test::TerminalRig {
protected:
    // Puts ticket T-77 into the recorder, because the records written by interrupted() name that
    // ticket. Alerts without confirmation are answered at once with no value, so a recovery that
    // shows one is not held up waiting for an operator.
    void SetUp() override {
        TerminalRig::SetUp();
        TicketsObject t;
        t.ticketId = "T-77";
        t.subtotal = 50;
        recorder.tickets["T-77"] = t;
        script.answerWith("paymentAlertWithoutConfirm", std::nullopt);
    }
    // What the payment screen wrote before it called the terminal.
    void interrupted(const std::string& type, double paying, double paidTotal, double balance, const std::string& reference = "4567890") {
        // ASSERT_TRUE only leaves this helper when the write fails, not the calling test; the
        // failure is still reported.
        ASSERT_TRUE(PaymentRecoveryRecord::write(*pref, {type, reference, "T-77", paying, paidTotal, balance}));
    }
    // Makes the terminal answer each request with the given response code, building the answer
    // from the request it received. The code is captured by copy because the script runs later,
    // inside recover(), when a string made just for this call is already gone.
    void verifoneAnswers(const std::string& code) {
        terminal.setScript([code](const VerifoneTerminal::Received& r) -> std::vector<VerifoneTerminal::Action> {
            return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, code))};
        });
    }
    // Runs the recovery of a freshly started program to its end, moving fake time while it waits.
    bool recover() {
        // A new object for each call carries nothing over from an earlier run, so the preferences
        // are its only memory of the payment. That is what makes two calls in one test equal two
        // program starts. The object is local, so the task has to be driven to its end before this
        // function returns.
        PaymentRecovery recovery{{*pref, dialogs, verifone, windcave, smartConnect, recorder, receipts}};
        auto done = test::startVoid(recovery.oldPaymentStatus());
        return driveUntil([&]() { return *done; });
    }
    std::string mark() const { return pref->get(key::PAYMENT_STATUS); }
    std::vector<std::string> alerts() const { return script.texts("paymentAlertWithoutConfirm"); }
};

}  // namespace

// The mark has to be the last key written: a program that stops halfway through writing then
// leaves no INCOMPLETE mark over half a record. Amounts are stored as text with a decimal, so 12
// becomes "12.0", and the paying amount is stored under CONTROLLER too. A balance of 3.0 is stored
// as "0.0", while the negative balances used further down mean money still due.
TEST_F(PaymentRecoveryTest, RecordIsWrittenWithItsMarkLast) {
    interrupted("EFTPOS", 12, 30.5, 3.0);
    const auto rec = PaymentRecoveryRecord::read(*pref);
    EXPECT_EQ(rec.status, "INCOMPLETE");
    EXPECT_EQ(rec.paying, "12.0");
    EXPECT_EQ(pref->get(key::CONTROLLER), "12.0");
    EXPECT_EQ(rec.paid, "30.5");
    EXPECT_EQ(rec.balance, "0.0");  // an excess is never written
    EXPECT_EQ(rec.invoiceNo, "T-77");
    EXPECT_EQ(rec.incompleteId, "4567890");
    EXPECT_EQ(pref->keys().back(), "PAYMENT_STATUS");
}

// Runs each Verifone response code through a whole recovery. An approval books the payment and
// closes the record; a refusal closes it without a booking; a busy terminal, an unavailable host
// or silence leaves it open, since none of them tells whether the money was taken.
TEST_F(PaymentRecoveryTest, VerifoneAnswersSettleOrLeaveTheTicket) {
    struct Case {
        const char* what;
        const char* code;  // nullptr: the terminal stays silent
        double balance, paying;
        std::string mark;
        // Empty when no booking may happen, otherwise the ticket status the booking has to carry.
        std::optional<std::string> settledAs;
        std::string alert;
    };
    // The stored balance decides the ticket status of an approved payment: 0.0 gives PAID, while
    // -12.5 leaves 12.50 due and gives UNPAID. An approval with a paying amount of 0 is still
    // passed on once, with amount 0, so that the ticket gets its status.
    const std::vector<Case> cases = {
        {"approved, full due", "00", 0.0, 20, "COMPLETE", "PAID", "Payment Successful"},
        {"approved, part", "00", -12.5, 20, "COMPLETE", "UNPAID", "Payment Successful"},
        {"approved, nothing to book", "00", 0.0, 0, "COMPLETE", "PAID", "Payment Successful"},
        {"declined", "55", 0.0, 20, "COMPLETE", std::nullopt, "Transaction declined"},
        {"cancelled", "CC", 0.0, 20, "COMPLETE", std::nullopt, "Transaction Canceled"},
        {"other code", "01", 0.0, 20, "COMPLETE", std::nullopt, "Payment Failed"},
        {"terminal busy", "BB", 0.0, 20, "INCOMPLETE", std::nullopt, "Terminal Busy"},
        {"host unavailable", "91", 0.0, 20, "INCOMPLETE", std::nullopt, "Host Unavailable"},
        {"silent terminal", nullptr, 0.0, 20, "INCOMPLETE", std::nullopt, "Host Unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.settled.clear();
        script.shown.clear();
        if (c.code) {
            verifoneAnswers(c.code);
        } else {
            // Without a script the terminal takes the request and sends nothing back, so only the
            // recovery's own time limit can end the wait.
            terminal.setScript({});
        }
        // Writing the record again sets the mark back to INCOMPLETE; without it, the COMPLETE left
        // by the previous case would make this recovery do nothing.
        interrupted("EFTPOS", c.paying, 32.5, c.balance);
        const int64_t start = clock.nowMs();
        ASSERT_TRUE(recover());
        EXPECT_EQ(mark(), c.mark);
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        if (c.settledAs) {
            ASSERT_EQ(recorder.settled.size(), 1u);
            EXPECT_EQ(recorder.settled[0].ticketStatus, *c.settledAs);
            EXPECT_EQ(recorder.settled[0].ticketId, "T-77");
            EXPECT_DOUBLE_EQ(recorder.settled[0].paidTotal, 32.5);
            EXPECT_DOUBLE_EQ(recorder.settled[0].amount, c.paying);
            EXPECT_EQ(recorder.settled[0].reference, "4567890");
        } else {
            EXPECT_TRUE(recorder.settled.empty());
        }
        if (!c.code) {
            // The wait for a silent terminal lasts 20 seconds on the fake clock, which recover()
            // moves forward, so the test does not spend that time itself.
            EXPECT_EQ(clock.nowMs() - start, 20000);
        }
        EXPECT_TRUE(script.openKinds().empty());
    }
    // Recovery asks for the result of the stored reference and sends no other command. Anything
    // but RS? here could start a second payment.
    EXPECT_EQ(terminal.received.back().payload, "RS?,4567890,0");
    for (const auto& r : terminal.received) EXPECT_EQ(r.command, "RS?");
}

// Code 09 leaves the decision to the operator. Yes books the payment and closes the record, no
// closes it without a booking, and a dialog that ends without an answer decides nothing, so the
// payment is offered again at the next start.
TEST_F(PaymentRecoveryTest, ApprovedWithSignatureAsksTheOperator) {
    verifoneAnswers("09");
    for (const auto& [answer, settles, markAfter] : std::vector<std::tuple<RouteResult, bool, std::string>>{
             {Json(true), true, "COMPLETE"}, {Json(false), false, "COMPLETE"}, {std::nullopt, false, "INCOMPLETE"}}) {
        recorder.settled.clear();
        script.answerWith("paymentAlert", answer);
        interrupted("EFTPOS", 20, 20, 0);
        ASSERT_TRUE(recover());
        EXPECT_EQ(recorder.settled.size(), settles ? 1u : 0u);
        EXPECT_EQ(mark(), markAfter);
    }
    EXPECT_EQ(script.ofKind("paymentAlert").front().text, "Approved With Signature");
}

// Nothing is expected to listen on port 1, so the connection itself fails. The result has to match
// that of an unavailable host: the same alert, no booking and the record still open.
TEST_F(PaymentRecoveryTest, TerminalOutOfReachLeavesThePaymentForStaff) {
    pref->set(key::PORT, "1");
    interrupted("EFTPOS", 20, 20, 0);
    ASSERT_TRUE(recover());
    EXPECT_EQ(mark(), "INCOMPLETE");
    EXPECT_EQ(alerts(), std::vector<std::string>{"Host Unavailable"});
    EXPECT_TRUE(recorder.settled.empty());
}

// Windcave is polled by its transaction reference until a reply is complete. Only a complete and
// approved transaction is booked; an HTTP error or a transaction that never completes leaves the
// record open and tells the staff so.
TEST_F(PaymentRecoveryTest, WindcaveOutcomes) {
    struct Case {
        const char* what;
        std::vector<WindcaveService::Reply> replies;
        std::string mark;
        bool settled;
        std::vector<std::string> alerts;
    };
    // In the case with status 3 the receipt part says APPROVED and AP is 1, yet nothing is booked:
    // those fields alone do not make a payment approved. Its alert begins with a line break
    // because the reply has a DL2 text and no line before it. A user error closes the record
    // without an alert.
    const std::vector<Case> cases = {
        {"approved after polling",
         {WindcaveService::pending(), WindcaveService::approved()},
         "COMPLETE",
         true,
         {"APPROVED", "Payment Successful"}},
        // Finished without the money: kept open, it would stop every card payment after it.
        {"declined", {WindcaveService::declined()}, "COMPLETE", false, {"TRANSACTION", "Payment failed"}},
        {"complete, status not 8",
         {WindcaveService::scr({{"Complete", "1"}, {"TxnStatusId", "3"}, {"StatusId", "6"}, {"DL2", "VOID"}},
                               {{"AP", "1"}, {"RT", "APPROVED"}})},
         "COMPLETE",
         false,
         {"\nVOID", "Payment failed"}},
        {"user error", {WindcaveService::scr({{"Complete", "1"}}, {{"RT", "User Error"}})}, "COMPLETE", false, {}},
        {"HTTP 500", {{500, ""}}, "INCOMPLETE", false, {"The payment status could not be read. It will be asked again at the next start."}},
        {"never complete",
         {WindcaveService::pending()},
         "INCOMPLETE",
         false,
         {"The payment status could not be read. It will be asked again at the next start."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.settled.clear();
        script.shown.clear();
        windcaveService.setStatusReplies(c.replies);
        interrupted("WINCAVE", 20, 20, 0, "17000000000003");
        ASSERT_TRUE(recover());
        EXPECT_EQ(mark(), c.mark);
        EXPECT_EQ(recorder.settled.size(), c.settled ? 1u : 0u);
        EXPECT_EQ(alerts(), c.alerts);
        EXPECT_EQ(script.shown.front().text, "Requesting last transaction");
        EXPECT_TRUE(script.openKinds().empty());
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(windcaveService.problems.empty()) << windcaveService.problems.front();
    EXPECT_EQ(windcaveService.requests.back().values.at("TxnRef"), "17000000000003");
}

// While the transaction is pending, the service offers button B1 and a receipt. The press has to
// go back as a UI request with the button's name and value. Both replies carry the same receipt,
// but just one copy may be printed.
TEST_F(PaymentRecoveryTest, WindcaveButtonsAndReceiptsDuringTheRecovery) {
    windcaveService.setStatusReplies({WindcaveService::pending("ACCEPT?", {{"B1", "OK"}, {"Rcpt", "SIGNATURE RECEIPT"}}),
                                      WindcaveService::approved({{"Rcpt", "SIGNATURE RECEIPT"}})});
    // Returning no value leaves the progress dialog open. It is answered only once it shows
    // exactly one button, as a progress dialog without buttons has nothing to press.
    script.answer("windcaveProgress", [](const DialogForm& f) -> std::optional<RouteResult> {
        if (f.buttons.size() != 1) return std::nullopt;
        return RouteResult(Json("B1"));
    });
    interrupted("WINCAVE", 20, 20, 0, "17000000000003");
    ASSERT_TRUE(recover());
    // The button's request may reach the service after the recovery has ended, so its arrival is
    // waited for rather than checked at once.
    ASSERT_TRUE(test::waitUntil([&]() { return windcaveService.ofType("UI").size() == 1; }));
    EXPECT_EQ(windcaveService.ofType("UI")[0].values.at("Name"), "B1");
    EXPECT_EQ(windcaveService.ofType("UI")[0].values.at("Val"), "OK");
    EXPECT_EQ(receipts.windcave, std::vector<std::string>{"SIGNATURE RECEIPT\n"});
    EXPECT_EQ(mark(), "COMPLETE");
}

// SmartConnect reports the register's last transaction, so an accepted result counts only if its
// amount matches: the stored 20 dollars must come back as 2000 cents, and 1500 leaves the payment
// open. The body of an HTTP 500 is not believed even when it says OK-ACCEPTED.
TEST_F(PaymentRecoveryTest, SmartConnectOutcomes) {
    struct Case {
        const char* what;
        int status;
        Json body;
        std::string mark;
        bool settled;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"accepted",
         200,
         Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}, {"AmountTotal", "2000"}}}},
         "COMPLETE",
         true,
         {"Payment Successful"}},
        {"declined",
         200,
         Json{{"data", Json{{"TransactionResult", "DECLINED"}, {"AmountTotal", "2000"}}}},
         "COMPLETE",
         false,
         {"DECLINED"}},
        // The register's last transaction may be another one: its outcome is not this payment's.
        {"accepted, another amount",
         200,
         Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}, {"AmountTotal", "1500"}}}},
         "INCOMPLETE",
         false,
         {"The card terminal's last transaction is not this payment of $20.00. Check the terminal's own list of transactions; the "
          "payment stays open."}},
        {"broker error", 500, Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}}}}, "INCOMPLETE", false, {}},
        {"no result", 200, Json{{"data", Json::object()}}, "INCOMPLETE", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.settled.clear();
        script.shown.clear();
        broker.lastStatus = c.status;
        broker.lastBody = c.body;
        interrupted("smartConnect", 20, 20, 0, "T-77");
        ASSERT_TRUE(recover());
        EXPECT_EQ(mark(), c.mark);
        EXPECT_EQ(recorder.settled.size(), c.settled ? 1u : 0u);
        EXPECT_EQ(alerts(), c.alerts);
    }
    // An unpaired register asks nothing and leaves the payment.
    pref->remove(key::smartConnectApiUUid.key);
    const size_t asked = broker.requests.size();
    interrupted("smartConnect", 20, 20, 0, "T-77");
    ASSERT_TRUE(recover());
    EXPECT_EQ(mark(), "INCOMPLETE");
    EXPECT_EQ(broker.requests.size(), asked);
}

// The first run books the payment and sets the mark to COMPLETE. The second finds that mark and
// stops before asking the terminal, hence one booking and one status request after two starts.
TEST_F(PaymentRecoveryTest, ABookedPaymentIsNeverBookedAgain) {
    verifoneAnswers("00");
    interrupted("EFTPOS", 20, 20, 0);
    ASSERT_TRUE(recover());
    ASSERT_TRUE(recover());
    EXPECT_EQ(recorder.settled.size(), 1u);
    EXPECT_EQ(terminal.statusRequests(), 1);
}

// A payment approved by the terminal but not stored on the ticket must keep its INCOMPLETE mark,
// or the money would be taken with no record of it. The second alert names the ticket and the
// reason.
TEST_F(PaymentRecoveryTest, ABookingThatFailsStaysForTheNextStart) {
    verifoneAnswers("00");
    recorder.failSettle = true;
    interrupted("EFTPOS", 20, 20, 0);
    ASSERT_TRUE(recover());
    EXPECT_EQ(mark(), "INCOMPLETE");
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[1],
              "The payment could not be recorded on ticket T-77: the ticket could not be stored. "
              "It will be offered again at the next start.");

    // Amounts that do not read are no booking either.
    recorder.failSettle = false;
    recorder.settled.clear();
    // The mark is still INCOMPLETE from the failed booking, so the next recover() takes up the
    // same record, now with an amount that is not a number. The terminal still approves and
    // booking would work again, so the unreadable amount is all that prevents it.
    pref->set(key::PAYING, "twelve");
    ASSERT_TRUE(recover());
    EXPECT_TRUE(recorder.settled.empty());
    EXPECT_EQ(mark(), "INCOMPLETE");
}

// A record of a type that belongs to no card terminal is left as it is: no dialog, no request to
// the terminal and no change of the mark.
TEST_F(PaymentRecoveryTest, AnUnknownKindDoesNothing) {
    interrupted("CASH", 20, 20, 0);
    ASSERT_TRUE(recover());
    EXPECT_EQ(mark(), "INCOMPLETE");
    EXPECT_TRUE(script.shown.empty());
    EXPECT_TRUE(terminal.received.empty());
}
