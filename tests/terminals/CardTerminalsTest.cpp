#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "base/BaseSettings.h"
#include "terminals/TerminalsSettings.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "fakes/VerifoneTerminal.h"
#include "terminals/CardTerminals.h"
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
