/*
 * Plays whole card payments through PaymentController, as the kiosk runs them, and through
 * CardTerminals, against fake Verifone, Windcave and SmartConnect services. A kiosk payment is
 * routed by the payment type saved in pref, and its result stays empty when there is no outcome
 * the kiosk may act on. The recovery record, also in pref, is the state that links one payment to
 * the next: it is opened before the terminal is called and closed by the caller. The clock starts
 * at a fixed moment, so references made from it can be compared as exact text. The last test pins
 * the numbers, names and texts of PaymentStatus.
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
#include "terminals/CardTerminals.h"
#include "terminals/PaymentController.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "support/PaymentsTestSupport.h"
#include "TerminalRig.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using test::VerifoneTerminal;
using test::WindcaveService;
using Received = VerifoneTerminal::Received;
using Action = VerifoneTerminal::Action;

namespace {

// Holds a PaymentController wired to the rig's fakes. Tests pick the terminal by setting
// PAYMENT_TYPE before they call pay, then drive the returned task to its end and look at the
// result, the alerts and the saved record.
class KioskCardPaymentTest : public test::TerminalRig {
protected:
    // A short guard: how long "no response" takes is not what these tests are about.
    KioskCardPaymentTest()
        : TerminalRig(1'700'000'123'456, PaymentUtil::Timing{std::chrono::milliseconds(30000), std::chrono::milliseconds(2000),
                                                             std::chrono::milliseconds(1000), std::chrono::milliseconds(5000), 10}) {}
    // The alert is answered in advance with no value, so a payment that waits for it to be
    // dismissed can finish without a customer.
    void SetUp() override {
        TerminalRig::SetUp();
        script.answerWith("paymentAlertWithoutConfirm", std::nullopt);
    }
    // The payment connection answers "??" until the run gives up; a later connection (the status
    // check) answers `checkCode`, or nothing when it is empty.
    void noResponseThen(std::string checkCode) {
        // The two phases are told apart by the connection count alone, so the count has to be 0
        // when the payment starts. The script answers only RS?, the status question; the purchase
        // request itself gets no reply.
        terminal.setScript([this, checkCode](const Received& r) -> std::vector<Action> {
            if (r.command != "RS?") return {};
            if (terminal.connections == 1) return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, "??"))};
            if (checkCode.empty()) return {};
            return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, checkCode))};
        });
    }
    // Looks at the outer optional only: it says that the task has ended, not that the payment gave
    // an answer. Returns false when the task is still running after the drive limit, so tests
    // assert on it before they read the value.
    template <class T>
    bool drive(const std::shared_ptr<std::optional<T>>& out) {
        return driveUntil([&]() { return out->has_value(); });
    }
    // Two optionals are nested here. The outer one is filled when the task ends; the inner one is
    // empty when the kiosk gets no answer to act on. The two texts are the long ticket id, which
    // Windcave receives as MRef, and the short ticket number, which goes into the recovery record.
    std::shared_ptr<std::optional<std::optional<KioskPaymentResult>>> pay(double amount) {
        return test::startTask(kiosk.triggerPayment(amount, "6f1c0e2a-kiosk", "K-17"));
    }
    std::vector<std::string> alerts() const { return script.texts("paymentAlertWithoutConfirm"); }

    // The controller takes a reference to *pref while the fixture is being constructed, so pref
    // must exist before SetUp runs. The function returning 4 supplies the digit that ends a
    // Windcave reference.
    PaymentController kiosk{{*pref, clock, dialogs, verifone, windcave, smartConnect, []() { return 4; }}};
};

}  // namespace

TEST_F(KioskCardPaymentTest, VerifoneOutcomes) {
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    struct Case {
        const char* code;
        std::optional<bool> success;  // none: no answer for the kiosk
        std::string shown;
    };
    // Two codes count as paid, 00 and 09, and share one text. Code 90 reads "Settlement Ok" but is
    // still a failed payment, so success can't be judged from the wording.
    const std::vector<Case> cases = {
        {"00", true, "Payment Successful"}, {"09", true, "Payment Successful"},    {"BB", false, "Terminal Busy"},
        {"01", false, "Payment Failed"},    {"CC", false, "Transaction Canceled"}, {"55", false, "Transaction declined"},
        {"91", false, "Host Unavailable"},  {"99", false, "System error"},         {"90", false, "Settlement Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Alerts are compared as a whole list, so those of the previous code must go first. The
        // comparison also proves that one payment shows exactly one alert.
        script.shown.clear();
        verifoneAnswers(c.code);
        auto out = pay(10.5);
        ASSERT_TRUE(drive(out));
        ASSERT_TRUE(out->value().has_value());
        EXPECT_EQ(out->value()->success, *c.success);
        // The amount comes back even for a refused payment, so callers have to look at success
        // before they count it as paid.
        EXPECT_DOUBLE_EQ(out->value()->paidAmount, 10.5);
        EXPECT_EQ(alerts(), std::vector<std::string>{c.shown});
    }
    // Cents on the wire, with the last 7 digits of the clock as reference, customer-facing.
    EXPECT_EQ(terminal.received[0].payload, "PR,0123456,0,1050");
    // Dialogs were cleared before the last code, so this is that payment's waiting text, while
    // received[0] above is still the first code's request.
    EXPECT_EQ(script.ofKind("paymentWaiting").front().text, "Please follow the eftpos machine to finish the payment..");
    // The SmartConnect object is given the amount even though this payment went to the Verifone
    // terminal.
    EXPECT_DOUBLE_EQ(smartConnect.amount(), 10.5);
}

TEST_F(KioskCardPaymentTest, NoResponseAsksTheTerminalNotTheCustomer) {
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    struct Case {
        const char* what;
        std::string checkCode;
        std::optional<bool> success;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"the check finds it approved", "00", true, "Payment Successful"},
        {"the check finds it declined", "55", false, "Transaction declined"},
        {"the check learns nothing", "", std::nullopt, PaymentController::kSeeStaff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.shown.clear();
        // noResponseThen treats connection 1 as the payment, so without this reset the second case
        // would start at connection 3 and never play the unanswered phase. Clearing the received
        // list makes front and back belong to this case alone.
        terminal.connections = 0;
        terminal.received.clear();
        noResponseThen(c.checkCode);
        auto out = pay(8);
        ASSERT_TRUE(drive(out));
        if (c.success) {
            ASSERT_TRUE(out->value().has_value());
            EXPECT_EQ(out->value()->success, *c.success);
        } else {
            // An empty answer is kept apart from a declined one: the terminal may have charged the
            // card, so the kiosk must not be told that the payment failed.
            EXPECT_FALSE(out->value().has_value());
        }
        EXPECT_EQ(alerts(), std::vector<std::string>{c.shown});
        // Nobody at the kiosk is asked to accept a payment the terminal did not confirm.
        EXPECT_TRUE(script.ofKind("paymentAlert").empty());
        // One connection for the payment and one for the check; a third would mean that the kiosk
        // had asked again or charged again.
        EXPECT_EQ(terminal.connections, 2);
        // The check must carry the reference of the purchase, or the terminal's answer could be
        // about some other transaction.
        EXPECT_EQ(terminal.received.back().reference, terminal.received.front().reference);
        EXPECT_TRUE(script.openKinds().empty());
    }
}

TEST_F(KioskCardPaymentTest, VerifoneNotSetUpAnswersAtOnce) {
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    // Each pair spoils one setting, with either an empty text or "1", and leaves the other usable.
    // The kiosk answers with a plain failure, not with an empty result, because no request went
    // out and the outcome is certain.
    for (const auto& [ip, port] :
         std::vector<std::pair<std::string, std::string>>{{"1", "20001"}, {"127.0.0.1", "1"}, {"", "20001"}, {"127.0.0.1", ""}}) {
        pref->set(key::IP, ip);
        pref->set(key::PORT, port);
        auto out = pay(5);
        ASSERT_TRUE(drive(out));
        ASSERT_TRUE(out->value().has_value());
        EXPECT_FALSE(out->value()->success);
    }
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(terminal.connections, 0);
}

TEST_F(KioskCardPaymentTest, NoCardKindDoesNothing) {
    for (const char* kind : {"", "CASH", "OFFLINE"}) {
        // The empty kind leaves the setting unwritten, which tests a kiosk where no type was
        // chosen. It has to come first in the list, since the later kinds stay saved.
        if (*kind) pref->set(key::PAYMENT_TYPE, kind);
        auto out = pay(5);
        ASSERT_TRUE(drive(out));
        // No result at all, unlike the failure given for a Verifone terminal that is not set up:
        // here no card payment was attempted.
        EXPECT_FALSE(out->value().has_value());
    }
    EXPECT_TRUE(script.shown.empty());
}

TEST_F(KioskCardPaymentTest, WindcaveOutcomes) {
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    pref->set(key::SURCHARGE_ENABLE, true);
    struct Case {
        const char* what;
        WindcaveService::Reply reply;
        std::optional<KioskPaymentResult> want;
        std::string mark;
    };
    // The fee arrives in cents and is added to the amount: 20 + 35 / 100 = 20.35. A declined
    // payment reports the plain 20. With an unreadable status there is no result, and the saved
    // mark is "0", not "COMPLETE", so the payment is not taken for a closed one.
    const std::vector<Case> cases = {
        {"approved with a card fee", WindcaveService::approved({}, {{"AmtS", "35"}}), KioskPaymentResult{true, 20.35, false, {}},
         "COMPLETE"},
        {"declined", WindcaveService::declined(), KioskPaymentResult{false, 20, false, {}}, "COMPLETE"},
        {"status unreadable", {500, ""}, std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the COMPLETE left by one case would still be there in the next and could
        // hide a mark that was not written.
        pref->remove(key::PAYMENT_STATUS.key);
        windcaveService.setStatusReplies({c.reply});
        auto out = pay(20);
        ASSERT_TRUE(drive(out));
        ASSERT_EQ(out->value().has_value(), c.want.has_value());
        if (c.want) {
            EXPECT_EQ(out->value()->success, c.want->success);
            EXPECT_DOUBLE_EQ(out->value()->paidAmount, c.want->paidAmount);
        }
        EXPECT_EQ(pref->get(key::PAYMENT_STATUS), c.mark);
    }
    // Dialogs are not cleared between these cases, so the last alert is that of the unreadable
    // status.
    EXPECT_EQ(script.texts("paymentAlertWithoutConfirm").back(), PaymentController::kSeeStaff);
    // The first purchase's TxnRef is the clock's 1700000123456 followed by the digit 4 from the
    // fixture.
    const auto p = windcaveService.ofType("Purchase").front();
    EXPECT_EQ(p.values.at("TxnRef"), "17000001234564");
    EXPECT_EQ(p.values.at("MRef"), "6f1c0e2a-kiosk");
}

// One run of five payments that share the recovery record, so their order matters: the first two
// are closed by hand, the third stays open, and the last two show what later payments may do while
// it is open.
TEST_F(KioskCardPaymentTest, SmartConnectOutcomesAndTheRecordOfAFailure) {
    pref->set(key::PAYMENT_TYPE, "smartConnect");
    // The record is on file before the broker hears of the purchase.
    std::string atTheBroker;
    // Reads the settings at the moment the purchase reaches the broker. Looking only after the
    // payment would not show whether the record came first, and a crash in between would lose the
    // charge.
    broker.onPurchase = [&]() { atTheBroker = pref->get(key::PAYMENT_STATUS) + "/" + pref->get(key::INVOICE_NO); };
    // Accepted: the record stays open until the kiosk has booked its ticket under the reference.
    auto ok = pay(12);
    ASSERT_TRUE(drive(ok));
    ASSERT_TRUE(ok->value().has_value());
    EXPECT_TRUE(ok->value()->success);
    EXPECT_TRUE(ok->value()->recorded);
    EXPECT_EQ(atTheBroker, "INCOMPLETE/K-17");
    EXPECT_EQ(pref->get(key::PAYMENT_STATUS), "INCOMPLETE");
    // The result and the record carry the same reference, so a ticket booked by the kiosk and one
    // settled by the recovery can be recognised as the same payment. It begins with the ticket
    // number, K-17.
    EXPECT_EQ(ok->value()->reference, pref->get(key::PAYMENT_INCOMPLETE_ID));
    EXPECT_EQ(ok->value()->reference.rfind("K-17-", 0), 0u);
    EXPECT_EQ(alerts().back(), "Payment Successful");
    EXPECT_EQ(receipts.smartConnect.size(), 1u);
    // Plays the kiosk closing the record after booking. Left open, it would belong to the accepted
    // payment and the next one could not write its own.
    ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));

    // Declined: shown, and answered as declined so the kiosk voids its ticket before closing the record.
    broker.polls = {test::SmartConnectService::Poll::completed("DECLINED")};
    auto declined = pay(12);
    ASSERT_TRUE(drive(declined));
    ASSERT_TRUE(declined->value().has_value());
    EXPECT_FALSE(declined->value()->success);
    EXPECT_TRUE(declined->value()->recorded);
    EXPECT_EQ(alerts().back(), "DECLINED");
    EXPECT_EQ(script.ofKind("paymentAlertWithoutConfirm").back().title, "Alert..Payment...");
    ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));

    // No result from the broker: the customer sees staff, and the payment waits for the recovery.
    broker.polls = {test::SmartConnectService::Poll::raw("not json")};
    // A reply that can't be parsed says nothing about the card, so the payment ends without a
    // result and its record stays INCOMPLETE.
    auto failed = pay(12.4);
    ASSERT_TRUE(drive(failed));
    EXPECT_FALSE(failed->value().has_value());
    EXPECT_EQ(alerts().back(), PaymentController::kSeeStaff);
    // Kept as a copy, because the next payment is checked against this reference.
    const auto rec = PaymentRecoveryRecord::read(*pref);
    EXPECT_TRUE(rec.incomplete());
    EXPECT_EQ(rec.type, "smartConnect");
    EXPECT_EQ(rec.paying, "12.4");
    EXPECT_EQ(rec.invoiceNo, "K-17") << "the kiosk ticket the recovery settles";

    // A second unknown outcome never writes over the first: that record is all staff have of it.
    broker.polls = {test::SmartConnectService::Poll::raw("not json")};
    // SmartConnect references depend on the moment, so a minute later the new payment has a
    // different one. An unchanged incompleteId then proves that the old record was kept, not
    // rewritten with equal values.
    clock.advance(60000);
    auto again = pay(7);
    ASSERT_TRUE(drive(again));
    EXPECT_EQ(PaymentRecoveryRecord::read(*pref).paying, "12.4");
    EXPECT_EQ(PaymentRecoveryRecord::read(*pref).incompleteId, rec.incompleteId);

    // A later accepted payment does not wipe that open record, and keeps none of its own.
    broker.polls = {test::SmartConnectService::Poll::completed("OK-ACCEPTED")};
    auto later = pay(3);
    ASSERT_TRUE(drive(later));
    EXPECT_TRUE(later->value()->success);
    // The kiosk still takes payments over an open record, where CardTerminals refuses them. The
    // false flag tells the caller that this payment has no record to close; closing one anyway
    // would wipe the 12.4 still waiting for recovery.
    EXPECT_FALSE(later->value()->recorded);
    EXPECT_TRUE(PaymentRecoveryRecord::read(*pref).incomplete());
    EXPECT_EQ(PaymentRecoveryRecord::read(*pref).paying, "12.4");
}

TEST_F(KioskCardPaymentTest, AnUnpairedKioskChargesNothingAndKeepsNoRecord) {
    pref->set(key::PAYMENT_TYPE, "smartConnect");
    // Without this id the kiosk counts as not paired. That has to be found out before the record
    // is written, or an open record would remain for a purchase the broker never heard of.
    pref->remove(key::smartConnectApiUUid.key);
    auto out = pay(12);
    ASSERT_TRUE(drive(out));
    EXPECT_FALSE(out->value().has_value());
    EXPECT_EQ(alerts().back(), PaymentController::kNotPaired);
    EXPECT_TRUE(broker.requests.empty());
    EXPECT_FALSE(PaymentRecoveryRecord::read(*pref).incomplete());
}

// Calls CardTerminals directly, with one request sent to the three terminal kinds in turn. It
// checks what the caller gets back: the reference, whether the outcome is known, and a record
// still open for the caller to close.
TEST_F(KioskCardPaymentTest, PortWritesTheRecordBeforeTheTerminalIsCalled) {
    CardTerminals terminals{{*pref, clock, verifone, windcave, smartConnect, []() { return 7; }}};
    std::string markAtTheTerminal;
    // The mark is read when the PR request arrives, so it shows what was saved before the charge.
    // PR itself gets no reply; the approval comes with the answer to RS?.
    terminal.setScript([&](const Received& r) -> std::vector<Action> {
        if (r.command == "PR") markAtTheTerminal = pref->get(key::PAYMENT_STATUS) + "/" + pref->get(key::PAYMENT_INCOMPLETE_ID);
        if (r.command != "RS?") return {};
        return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, "00"))};
    });
    CardPaymentRequest req;
    req.kind = TerminalKind::Verifone;
    req.amount = 42.3;
    req.ticketId = "T-9";
    req.address = QStringLiteral("127.0.0.1");
    req.port = QString::number(terminal.port());
    req.recovery = CardPaymentRequest::Recovery{42.3, 0};
    auto out = test::startTask(terminals.triggerPayment(req));
    ASSERT_TRUE(drive(out));
    EXPECT_TRUE((*out)->approved);
    EXPECT_TRUE((*out)->outcomeKnown);
    EXPECT_TRUE((*out)->recordWritten);
    EXPECT_DOUBLE_EQ((*out)->charged, 42.3);
    // The last seven digits of 1700000123456, with the leading zero kept. The same text is in the
    // record and on the wire, where 42.3 becomes 4230 cents.
    EXPECT_EQ((*out)->transactionRef, "0123456");
    EXPECT_EQ(markAtTheTerminal, "INCOMPLETE/0123456");
    EXPECT_EQ(terminal.received[0].payload, "PR,0123456,0,4230");
    // Marking the outcome is the caller's.
    EXPECT_EQ(pref->get(key::PAYMENT_STATUS), "INCOMPLETE");
    EXPECT_EQ(pref->get(key::INVOICE_NO), "T-9");
    // CardTerminals refuses a new charge while a record is open, so it must be closed before the
    // same request goes to the next terminal.
    ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));

    // Windcave: the clock's milliseconds and one digit; an unreadable end keeps the outcome open.
    windcaveService.setStatusReplies({{200, "garbage"}});
    req.kind = TerminalKind::Windcave;
    auto open = test::startTask(terminals.triggerPayment(req));
    ASSERT_TRUE(drive(open));
    EXPECT_FALSE((*open)->approved);
    // A reply with status 200 but an unreadable body is not a decline. Approved is false in both
    // cases, so callers need outcomeKnown to tell them apart.
    EXPECT_FALSE((*open)->outcomeKnown);
    EXPECT_EQ((*open)->status, PaymentStatus::NO_RESPONSE);
    // The same clock value as before, now ending in the 7 that this test's own function returns.
    EXPECT_EQ((*open)->transactionRef, "17000001234567");
    EXPECT_EQ(pref->get(key::TYPE), "WINCAVE");
    ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));

    // SmartConnect: the ticket id and the moment make the reference; a broker failure is no known outcome.
    broker.omitPollingUrl = true;
    req.kind = TerminalKind::SmartConnect;
    auto sc = test::startTask(terminals.triggerPayment(req));
    ASSERT_TRUE(drive(sc));
    // The broker accepted the request with 201 but gave no address to poll, so the purchase may be
    // running. The result text is "FAILED", yet the outcome counts as unknown and must not be
    // treated as a decline.
    EXPECT_EQ((*sc)->httpStatus, 201);
    EXPECT_EQ((*sc)->transactionResult, "FAILED");
    EXPECT_FALSE((*sc)->outcomeKnown);
    EXPECT_EQ((*sc)->transactionRef.rfind("T-9-", 0), 0u) << (*sc)->transactionRef;

    EXPECT_EQ(terminalKindOf("smartConnect"), TerminalKind::SmartConnect);
    // A saved type that names no card terminal gives no kind, so the caller must handle the empty
    // case before it builds a request.
    EXPECT_EQ(terminalKindOf("CASH"), std::nullopt);
}

// Pins the numeric values as well as the texts, so inserting or reordering a status fails here and
// not in code that relies on the numbers. The texts are not unique: a plain approval and one with
// signature both read "Payment Successful", so a status can't be found back from its text.
TEST(PaymentStatusTest, ValuesKeepTheirOrderNamesAndTexts) {
    const std::vector<std::tuple<PaymentStatus, int, const char*, const char*>> cases = {
        {PaymentStatus::TERMINAL_BUSY, 0, "PaymentStatus.TERMINAL_BUSY", "Terminal Busy"},
        {PaymentStatus::PAYMENT_SUCCESS, 1, "PaymentStatus.PAYMENT_SUCCESS", "Payment Successful"},
        {PaymentStatus::PAYMENT_FAILED, 2, "PaymentStatus.PAYMENT_FAILED", "Payment Failed"},
        {PaymentStatus::TRANSACTION_CANCELLED, 3, "PaymentStatus.TRANSACTION_CANCELLED", "Transaction Canceled"},
        {PaymentStatus::TRANSACTION_DECLINED, 4, "PaymentStatus.TRANSACTION_DECLINED", "Transaction declined"},
        {PaymentStatus::HOST_UNAVAILABLE, 5, "PaymentStatus.HOST_UNAVAILABLE", "Host Unavailable"},
        {PaymentStatus::NO_RESPONSE, 6, "PaymentStatus.NO_RESPONSE", "Can't get response from Eftpos . Please check the machine"},
        {PaymentStatus::SYSTEM_ERROR, 7, "PaymentStatus.SYSTEM_ERROR", "System error"},
        {PaymentStatus::UNKNOWN_ERROR, 8, "PaymentStatus.UNKNOWN_ERROR", "Unknown Error"},
        {PaymentStatus::APPROVED_WITH_SIGNATURE, 9, "PaymentStatus.APPROVED_WITH_SIGNATURE", "Payment Successful"},
        {PaymentStatus::SETTLEMENT_OK, 10, "PaymentStatus.SETTLEMENT_OK", "Settlement Ok"},
    };
    // Makes a newly added status fail until it has a row of its own, provided kPaymentStatusCount
    // is raised with it.
    ASSERT_EQ(cases.size(), static_cast<size_t>(kPaymentStatusCount));
    for (const auto& [s, index, name, text] : cases) {
        EXPECT_EQ(static_cast<int>(s), index);
        EXPECT_EQ(toString(s), name);
        EXPECT_EQ(paymentStatusMessage(s), text);
    }
}
