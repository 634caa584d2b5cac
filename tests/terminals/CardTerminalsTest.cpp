#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimeZone>

#include "base/BaseSettings.h"
#include "terminals/TerminalsSettings.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "fakes/VerifoneTerminal.h"
#include "terminals/CardTerminals.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "support/PaymentsTestSupport.h"
#include "TerminalRig.h"

using namespace vorn;
using test::VerifoneTerminal;
using Action = VerifoneTerminal::Action;
using Received = VerifoneTerminal::Received;

namespace {

// The card terminals as the payment screens call them, over a Verifone terminal on loopback.
class CardTerminalsTest : public test::TerminalRig {
protected:
    CardPaymentRequest request() const {
        CardPaymentRequest r;
        r.kind = TerminalKind::Verifone;
        r.amount = 12.5;
        r.ticketId = "T-9";
        r.address = QStringLiteral("127.0.0.1");
        r.port = QString::number(terminal.port());
        r.recovery = CardPaymentRequest::Recovery{12.5, 0};
        return r;
    }
    // Runs one payment to its end, moving fake time while it waits for the terminal.
    std::optional<CardPaymentOutcome> pay(Pref& pref, TerminalKind kind = TerminalKind::Verifone) {
        CardTerminals cards{CardTerminals::Services{pref, clock, verifone, windcave, smartConnect, {}}};
        CardPaymentRequest r = request();
        r.kind = kind;
        auto out = test::startTask(cards.triggerPayment(r));
        if (!driveUntil([&]() { return out->has_value(); }, 200)) return std::nullopt;
        return **out;
    }
};

}  // namespace

// The purchase request went out and its answer was lost (the connection reset, or the terminal fell
// silent): the terminal is asked again on a new connection, and only what it says there closes the outcome.
TEST_F(CardTerminalsTest, ALostAnswerIsAskedForAgainBeforeItCounts) {
    struct Case {
        const char* what;
        bool resetAfterRequest;       // else silent on the first connection
        const char* answerOnRecheck;  // nullptr: silent there too
        bool approved, known;
    };
    const std::vector<Case> cases = {
        {"reset, then approved", true, "00", true, true},
        {"reset, then declined", true, "55", false, true},
        {"reset, then silent", true, nullptr, false, false},
        {"silent, then approved", false, "00", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));
        const int connectionsBefore = terminal.connections;
        terminal.setScript([&c, this, connectionsBefore](const Received& r) -> std::vector<Action> {
            if (terminal.connections == connectionsBefore + 1) {
                if (r.command == "PR" && c.resetAfterRequest) return {VerifoneTerminal::close()};
                return {};
            }
            if (r.command == "RS?" && c.answerOnRecheck) return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, c.answerOnRecheck))};
            return {};
        });
        const auto out = pay(*pref);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->approved, c.approved);
        EXPECT_EQ(out->outcomeKnown, c.known);
        EXPECT_EQ(terminal.connections, connectionsBefore + 2) << "asked again on a new connection";
        // Closing the record is the caller's, after it booked or told the outcome.
        EXPECT_EQ(pref->get(key::PAYMENT_STATUS), "INCOMPLETE");
    }
}

// Nothing reaches the terminal unless the record that recovers the payment is on disk, and an earlier
// payment's open record is never written over.
TEST_F(CardTerminalsTest, NoChargeWithoutADurableRecordOrOverAnOpenOne) {
    terminal.setScript([](const Received& r) -> std::vector<Action> {
        if (r.command == "RS?") return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, "00"))};
        return {};
    });

    ASSERT_TRUE(PaymentRecoveryRecord::write(*pref, {"EFTPOS", "7654321", "T-1", 30, 30, 0}));
    auto blocked = pay(*pref);
    ASSERT_TRUE(blocked.has_value());
    EXPECT_FALSE(blocked->recordWritten);
    EXPECT_NE(blocked->notStarted.find("ticket T-1"), std::string::npos) << blocked->notStarted;
    const auto kept = PaymentRecoveryRecord::read(*pref);
    EXPECT_EQ(kept.status, "INCOMPLETE");
    EXPECT_EQ(kept.invoiceNo, "T-1");
    EXPECT_EQ(kept.incompleteId, "7654321");

    // A settings file whose folder has become a plain file: the record can be in memory only.
    QTemporaryDir gone;
    const QString folder = QDir(gone.path()).filePath(QStringLiteral("settings"));
    auto onDisk = Pref::open(QDir(folder).filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(onDisk);
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto unsaved = pay(**onDisk);
    ASSERT_TRUE(unsaved.has_value());
    EXPECT_FALSE(unsaved->recordWritten);
    EXPECT_FALSE(unsaved->notStarted.empty());
    EXPECT_NE((*onDisk)->get(key::PAYMENT_STATUS), "INCOMPLETE") << "nothing was asked of the terminal";

    EXPECT_EQ(terminal.connections, 0);
}

// Two cloud-terminal tenders on one ticket: each is its own transaction, so each gets its own reference,
// the key its booking and the start-up recovery share.
TEST_F(CardTerminalsTest, EachCloudTenderOnATicketHasItsOwnReference) {
    using Poll = test::SmartConnectService::Poll;
    std::vector<std::string> refs;
    for (int tender = 0; tender < 2; ++tender) {
        broker.polls = {Poll::completed("OK-ACCEPTED")};
        const auto out = pay(*pref, TerminalKind::SmartConnect);
        ASSERT_TRUE(out.has_value());
        ASSERT_TRUE(out->approved);
        EXPECT_EQ(pref->get(key::PAYMENT_INCOMPLETE_ID), out->transactionRef);
        refs.push_back(out->transactionRef);
        ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));
        clock.advance(30000);
    }
    EXPECT_NE(refs[0], refs[1]);
}

namespace {

// A card payment the terminal never confirmed, met by the next card payment on a till that keeps running.
class OpenPaymentCheckTest : public CardTerminalsTest {
protected:
    void SetUp() override {
        CardTerminalsTest::SetUp();
        TicketsObject t;
        t.ticketId = "T-77";
        t.subtotal = 20;
        recorder.tickets["T-77"] = t;
        script.answerWith("paymentAlertWithoutConfirm", std::nullopt);
        script.answerWith("message", Json(true));  // "Check now"
    }
    CardTerminals cards{CardTerminals::Services{*pref, clock, verifone, windcave, smartConnect, {}, &dialogs, &recorder, &receipts}};

    std::optional<CardPaymentOutcome> payWithChecks() {
        auto out = test::startTask(cards.triggerPayment(request()));
        if (!driveUntil([&]() { return out->has_value(); }, 400)) return std::nullopt;
        return **out;
    }
};

}  // namespace

// The payment is refused over the open one, which is checked with its terminal there and then: an approval
// is booked once under its reference, a refusal is closed, an outcome still unknown stays; once it is no
// longer open the next card payment reaches the terminal without a restart.
TEST_F(OpenPaymentCheckTest, TheOpenPaymentIsCheckedAtOnceAndCardPaymentsGoOn) {
    const int64_t startedMs = clock.nowMs() - 5000;
    const std::string cloudRef = smartConnectReference("T-77", startedMs);
    const std::string stampOfStart =
        QDateTime::fromMSecsSinceEpoch(startedMs, QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    const std::string stampLongBefore =
        QDateTime::fromMSecsSinceEpoch(startedMs - 3'600'000, QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    auto last = [&](const char* result, Json amount, const std::string& stamp) {
        return Json{{"transactionTimeStamp", stamp}, {"data", Json{{"TransactionResult", result}, {"AmountTotal", amount}}}};
    };
    struct Case {
        const char* what;
        const char* type;
        std::string reference;
        std::function<void()> terminalSays;
        RecoveryEnd end;
    };
    const std::vector<Case> cases = {
        {"Verifone approved", "EFTPOS", "4567890", [&]() { verifoneAnswers("00"); }, RecoveryEnd::Booked},
        {"Verifone declined", "EFTPOS", "4567890", [&]() { verifoneAnswers("55"); }, RecoveryEnd::Released},
        {"Verifone silent", "EFTPOS", "4567890", [&]() { terminal.setScript({}); }, RecoveryEnd::Kept},
        {"SmartConnect approved, same amount", "smartConnect", cloudRef,
         [&]() { broker.lastBody = last("OK-ACCEPTED", "2000", stampOfStart); }, RecoveryEnd::Booked},
        {"SmartConnect declined, same amount", "smartConnect", cloudRef, [&]() { broker.lastBody = last("DECLINED", 2000, stampOfStart); },
         RecoveryEnd::Released},
        {"SmartConnect approved, another amount", "smartConnect", cloudRef,
         [&]() { broker.lastBody = last("OK-ACCEPTED", "1999", stampOfStart); }, RecoveryEnd::Kept},
        {"SmartConnect approved, no amount", "smartConnect", cloudRef,
         [&]() {
             broker.lastBody = Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}}}};
         },
         RecoveryEnd::Kept},
        {"SmartConnect's last one is older", "smartConnect", cloudRef,
         [&]() { broker.lastBody = last("OK-ACCEPTED", "2000", stampLongBefore); }, RecoveryEnd::Released},
        {"SmartConnect broker error", "smartConnect", cloudRef, [&]() { broker.lastStatus = 500; }, RecoveryEnd::Kept},
        {"Windcave approved", "WINCAVE", "17000000000003", [&]() { windcaveService.setStatusReplies({test::WindcaveService::approved()}); },
         RecoveryEnd::Booked},
        {"Windcave declined", "WINCAVE", "17000000000003", [&]() { windcaveService.setStatusReplies({test::WindcaveService::declined()}); },
         RecoveryEnd::Released},
        {"Windcave about another transaction", "WINCAVE", "17000000000003",
         [&]() {
             windcaveService.setStatusReplies({test::WindcaveService::approved({{"TxnRef", "17000000000004"}})});
         },
         RecoveryEnd::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.settled.clear();
        script.shown.clear();
        broker.lastStatus = 200;
        ASSERT_TRUE(PaymentRecoveryRecord::write(*pref, {c.type, c.reference, "T-77", 20, 20, 0}));
        c.terminalSays();

        const auto refused = payWithChecks();
        ASSERT_TRUE(refused.has_value());
        EXPECT_FALSE(refused->recordWritten);
        EXPECT_FALSE(refused->notStarted.empty());
        ASSERT_FALSE(script.ofKind("message").empty());
        EXPECT_NE(script.ofKind("message").front().text.find("ticket T-77, $20.00"), std::string::npos);
        EXPECT_TRUE(script.openKinds().empty());

        const auto rec = PaymentRecoveryRecord::read(*pref);
        if (c.end == RecoveryEnd::Booked) {
            ASSERT_EQ(recorder.settled.size(), 1u);
            EXPECT_EQ(recorder.settled[0].reference, c.reference);
            EXPECT_EQ(recorder.settled[0].ticketId, "T-77");
            EXPECT_DOUBLE_EQ(recorder.settled[0].amount, 20);
        } else {
            EXPECT_TRUE(recorder.settled.empty());
        }
        EXPECT_EQ(rec.incomplete(), c.end == RecoveryEnd::Kept);
        if (c.end == RecoveryEnd::Kept) {
            EXPECT_NE(refused->notStarted.find("Check open card payment"), std::string::npos) << refused->notStarted;
            ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));
            continue;
        }
        EXPECT_NE(refused->notStarted.find("take it again"), std::string::npos) << refused->notStarted;

        // Card payments go on at once.
        verifoneAnswers("00");
        const int connections = terminal.connections;
        const auto next = payWithChecks();
        ASSERT_TRUE(next.has_value());
        EXPECT_TRUE(next->notStarted.empty()) << next->notStarted;
        EXPECT_TRUE(next->approved);
        EXPECT_GT(terminal.connections, connections);
        EXPECT_EQ(recorder.settled.size(), c.end == RecoveryEnd::Booked ? 1u : 0u) << "the open one is never booked twice";
        ASSERT_TRUE(PaymentRecoveryRecord::markComplete(*pref));
    }
}

// "Not now" leaves the open payment as it was and says where it can be checked later.
TEST_F(OpenPaymentCheckTest, NotNowLeavesItOpen) {
    script.answerWith("message", Json(false));
    verifoneAnswers("00");
    ASSERT_TRUE(PaymentRecoveryRecord::write(*pref, {"EFTPOS", "4567890", "T-77", 20, 20, 0}));
    const auto refused = payWithChecks();
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->notStarted.find("Check open card payment"), std::string::npos) << refused->notStarted;
    EXPECT_TRUE(PaymentRecoveryRecord::read(*pref).incomplete());
    EXPECT_TRUE(recorder.settled.empty());
    EXPECT_EQ(terminal.connections, 0);
}
