#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "DataFixture.h"
#include "support/CrashHarness.h"

#include "core/Money.h"
#include "sales/PaymentRecordObject.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_PAYMENT_CRASH_DIR";
const char* kChildTerminalVar = "VORN_PAYMENT_CRASH_TERMINAL";

// Run as a child process by the test below: opens tickets of 12.00 and pays each in one to three tenders,
// every other one from a customer account (which books two records), reporting each tender that returned,
// until it is killed.
TEST(PaymentCrash, ChildPaysUntilKilled) {
    // Every run is the same terminal: a run that makes ids faster than the clock moves must not meet the
    // ids of the run before.
    const std::string terminal = qEnvironmentVariable(kChildTerminalVar, QStringLiteral("7")).toStdString();
    CrashChild child(kChildDirVar, terminal, 1, "Lunch");
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    child.pref->set(key::STAFF_ID, "3");
    DatabaseController& data = *child.data;
    for (int i = 0; i < 1000000; ++i) {
        auto id = child.sellTakeoutOf12(i);
        ASSERT_TRUE(id.ok()) << id.error().message;
        int k = 0;
        for (TicketPayment& pay : tendersOf12(*id, i % 3 + 1)) {
            if ((i + k++) % 2) {
                pay.paymentType = "Customer";
                pay.customerId = "c-1";
            }
            ASSERT_TRUE(data.payments().tender(pay).ok());
            const int64_t paidCents = toCents(data.tickets().getTicketById(*id)->paid);
            std::printf("paid %s %lld\n", id->c_str(), static_cast<long long>(paidCents));
            std::fflush(stdout);
        }
    }
}

// Kills the child forty times over one file, one terminal id throughout, at different points of a
// payment: each time the file must pass the integrity check, and every ticket's paid total must be exactly
// what its records hold.
TEST(PaymentCrash, KilledMidRunNeverLeavesAPaymentHalfBooked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::map<std::string, int64_t> reported;  // ticket -> paid cents last reported
    const double fractions[] = {0.15, 0.3, 0.45, 0.6, 0.75, 0.9};
    for (int run = 0; run < 40; ++run) {
        const double fraction = fractions[run % 6];
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        env.insert(QString::fromLatin1(kChildTerminalVar), QStringLiteral("7"));
        ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "PaymentCrash.ChildPaysUntilKilled", env, "paid", 60, fraction,
                                            [&](const std::string& id, const QByteArray& cents) { reported[id] = cents.toLongLong(); }));

        auto opened = store::Store::open(dir.path(), QStringLiteral("pos.db"));
        ASSERT_TRUE(opened.ok());
        auto& db = **opened;
        std::map<std::string, int64_t> recordedCents;
        int64_t accountSide = 0, accountTenders = 0;
        for (const auto& r : db.query<PaymentRecordObject>().findAll()) {
            if (r.ticketId) recordedCents[*r.ticketId] += toCents(r.amount);
            if (r.name == "Customer") ++(r.ticketId ? accountTenders : accountSide);
        }
        EXPECT_EQ(accountSide, accountTenders) << "an account tender without its account record, or the reverse";
        int paidTickets = 0;
        for (const auto& t : db.query<TicketsObject>().findAll()) {
            EXPECT_EQ(recordedCents[t.ticketId], toCents(t.paid))
                << "ticket " << t.ticketId << " paid " << t.paid << " is not what its records hold";
            if (t.ticketStatus == "PAID") {
                ++paidTickets;
                EXPECT_EQ(recordedCents[t.ticketId], 1200) << "ticket " << t.ticketId << " is paid without its tenders";
            }
            auto it = reported.find(t.ticketId);
            if (it != reported.end()) {
                EXPECT_GE(toCents(t.paid), it->second) << "a reported tender is gone";
            }
        }
        EXPECT_GT(paidTickets, 0);
        for (const auto& [id, cents] : reported)
            EXPECT_TRUE(TicketsObjectByIndex::getByTicketIdSync(db, id).has_value()) << "ticket " << id << " is gone";
    }
}

}  // namespace
