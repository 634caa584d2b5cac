// A kiosk killed (SIGKILL) while the SmartConnect terminal's approval of a card payment is on its way
// back: at the next start the recovery books it, exactly once, and sends the order to the kitchen.
#include <QNetworkAccessManager>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "KioskWorld.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "kiosk/KioskCardRecovery.h"
#include "kiosk/KioskCheckout.h"
#include "sales/PaymentRecordObject.h"
#include "support/CrashHarness.h"
#include "support/PaymentsTestSupport.h"
#include "terminals/DataPaymentRecorder.h"
#include "terminals/PaymentController.h"
#include "terminals/PaymentLog.h"
#include "terminals/PaymentRecovery.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kDirVar = "VORN_KIOSK_CARD_CRASH_DIR";

// A kiosk terminal's card stack against a SmartConnect broker of its own on loopback, on real time.
struct KioskCardRig {
    explicit KioskCardRig(CrashChild& c) : child(c), broker(c.clock) {
        EXPECT_NE(broker.listen(), 0);
        Pref& p = *c.pref;
        p.set(key::PAYMENT_TYPE, "smartConnect");
        p.set(key::SMART_CONNECT_URL, broker.baseUrl().toStdString());
        p.set(key::smartConnectApiUUid, "reg-1");
    }
    CrashChild& child;
    SmartConnectService broker;
    QtTimerSource timers;
    QNetworkAccessManager nam;
    QTemporaryDir logDir;
    PaymentLog log{logDir.path(), child.clock};
    RecordingReceipts receipts;
    RecordingPaymentRecorder unused;
    PaymentUtil verifone{timers, &child.dialogs};
    PaymentIntegration windcave{
        PaymentIntegration::Services{*child.pref, child.clock, timers, nam, receipts, log, &child.dialogs, &unused, {}, {}}};
    SmartConnectController smartConnect{SmartConnectController::Services{*child.pref, child.clock, timers, nam, receipts, &child.dialogs}};
    PaymentController cards{{*child.pref, child.clock, child.dialogs, verifone, windcave, smartConnect, {}}};
    ScriptedKiosk kiosk;
};

// Run as the child of the test below: one kiosk card order of 12.00 after another, each approved by the
// broker, reporting each approval as it goes out, until it is killed.
TEST(KioskCardCrash, ChildPaysUntilKilled) {
    CrashChild child(kDirVar, "7", 1, "Lunch", true);
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    KioskCardRig rig(child);
    std::string paying;
    rig.broker.onPurchase = [&]() { paying = PaymentRecoveryRecord::read(*child.pref).invoiceNo; };
    rig.broker.onPoll = [&](const SmartConnectService::Poll& p) {
        if (p.result != "OK-ACCEPTED") return;
        std::printf("approved %s 1200\n", paying.c_str());
        std::fflush(stdout);
    };
    KioskCheckout checkout({*child.data, rig.kiosk, rig.kiosk, child.dialogs, *child.pref, child.clock, child.ids, &rig.cards});
    for (int i = 0; i < 100000; ++i) {
        KioskCheckout::Order order;
        order.lines = {child.lineOf(12)};
        order.total = order.subtotal = 12;
        const KioskCheckout::Outcome out = awaitTask(checkout.run(std::move(order), KioskCheckout::Card));
        ASSERT_EQ(out, KioskCheckout::Outcome::Placed);
    }
}

TEST(KioskCardCrash, KilledAfterTheApprovalIsBookedOnceAtTheNextStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> approved;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDirVar), dir.path());
    // The approval's "Payment Successful" stays a second before the kiosk books: the kill lands in it.
    ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "KioskCardCrash.ChildPaysUntilKilled", env, "approved", 3, 0.2,
                                        [&](const std::string& id, const QByteArray&) { approved.push_back(id); }));
    ASSERT_EQ(approved.size(), 3u);

    // The next start, over the same folder: the terminal says its last purchase was accepted.
    qputenv(kDirVar, dir.path().toUtf8());
    CrashChild restart(kDirVar, "7", 1, "Lunch", true);
    qunsetenv(kDirVar);
    ASSERT_TRUE(restart.data);
    const PaymentRecoveryRecord open = PaymentRecoveryRecord::read(*restart.pref);
    ASSERT_TRUE(open.incomplete()) << "the approval was booked before the kill; the kill must land in the alert";
    EXPECT_EQ(open.invoiceNo, approved.back());
    KioskCardRig rig(restart);
    rig.broker.lastBody = Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}, {"AmountTotal", "1200"}}}};
    DataPaymentRecorder booking(*restart.data);
    KioskCardRecovery kioskCards(*restart.data, rig.kiosk);
    for (int start = 0; start < 2; ++start) {
        PaymentRecovery recovery{{*restart.pref, restart.dialogs, rig.verifone, rig.windcave, rig.smartConnect, booking, rig.receipts,
                                  [&](const std::string& id, bool booked) { kioskCards.settled(id, booked); }}};
        QCoro::waitFor(recovery.oldPaymentStatus());
        EXPECT_FALSE(PaymentRecoveryRecord::read(*restart.pref).incomplete());
        // As if the program stopped again before the record was marked.
        ASSERT_TRUE(restart.pref->set(key::PAYMENT_STATUS, "INCOMPLETE"));
    }
    for (const std::string& id : approved) {
        SCOPED_TRACE(id);
        auto t = restart.data->tickets().getTicketById(id);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->ticketStatus, "PAID");
        EXPECT_DOUBLE_EQ(t->paid, 12);
        const auto records = restart.data->payments().getPaymentRecordByTicket(id);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, "EFTPOS");
        EXPECT_DOUBLE_EQ(records[0].amount, 12);
    }
    EXPECT_EQ(rig.kiosk.kitchen.empty() ? std::string() : rig.kiosk.kitchen.front(), approved.back());
}

}  // namespace
