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

#include "core/Money.h"
#include "sales/PaymentRecordObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_PAYMENT_CRASH_DIR";
const char* kChildTerminalVar = "VORN_PAYMENT_CRASH_TERMINAL";

// Run as a child process by the test below: opens tickets of 12.00 and pays each in one to three tenders,
// every other one from a customer account (which books two records), reporting each tender that returned,
// until it is killed.
TEST(PaymentCrash, ChildPaysUntilKilled) {
    const QByteArray dirPath = qgetenv(kChildDirVar);
    if (dirPath.isEmpty()) GTEST_SKIP() << "runs only as the crash test's child";
    // Every run is the same terminal: a run that makes ids faster than the clock moves must not meet the
    // ids of the run before.
    const std::string terminal = qEnvironmentVariable(kChildTerminalVar, QStringLiteral("7")).toStdString();
    auto pref = Pref::inMemory();
    pref->set(key::TERMINAL_ID, terminal);
    pref->set(key::STAFF_ID, "3");
    SystemClock clock;
    IdSource ids(clock);
    Navigator nav;
    Dialogs dialogs(nav);
    RecordingRelay relay;
    DatabaseOptions o;
    o.directory = QString::fromUtf8(dirPath);
    o.fileName = QStringLiteral("pos.db");  // full sync, as a till runs
    DatabaseController data(*pref, clock, ids, dialogs, relay, o);
    ASSERT_TRUE(data.initialiseDbs().ok());
    ProductObject p;
    p.id = 1;
    p.name = "Lunch";
    ASSERT_TRUE(data.store().put(p).ok());
    for (int i = 0; i < 1000000; ++i) {
        NewTicket t;
        t.terminalId = std::stoll(terminal);
        t.type = "takeout";
        t.shortId = "#" + std::to_string(i);
        t.origin = TicketOrigin::Online;
        OrderModel l;
        l.menu = p;
        l.count = 1;
        l.tempRate = 12;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        t.cart.push_back(l);
        t.subtotal = 12;
        auto id = awaitTask(data.createTicket(std::move(t)));
        ASSERT_TRUE(id.ok()) << id.error().message;
        const int tenders = i % 3 + 1;
        int64_t paidCents = 0;
        for (int k = 0; k < tenders; ++k) {
            const int64_t cents = k + 1 < tenders ? 1200 / tenders : 1200 - paidCents;
            paidCents += cents;
            TicketPayment pay;
            pay.ticketId = *id;
            pay.status = paidCents == 1200 ? "PAID" : "UNPAID";
            pay.subtotal = 12;
            pay.paid = fromCents(paidCents);
            pay.amount = fromCents(cents);
            pay.paymentType = (i + k) % 2 ? "Customer" : "Cash";
            if (pay.paymentType == "Customer") pay.customerId = "c-1";
            ASSERT_TRUE(data.updateTicketPayment(pay).ok());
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
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        env.insert(QString::fromLatin1(kChildTerminalVar), QStringLiteral("7"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PaymentCrash.ChildPaysUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QElapsedTimer timer;
        QByteArray pending;
        int seen = 0;
        while (seen < 60) {
            ASSERT_TRUE(child.waitForReadyRead(20000))
                << "the child stopped paying: " << child.readAllStandardError().toStdString();
            pending += child.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> parts = pending.left(nl).split(' ');
                pending.remove(0, nl + 1);
                if (parts.size() != 3 || parts[0] != "paid") continue;
                if (seen++ == 0) timer.start();
                reported[parts[1].toStdString()] = parts[2].toLongLong();
            }
        }
        // Reacting at once would always land between two payments: wait part of one first.
        const auto onePayment = std::chrono::microseconds(timer.nsecsElapsed() / 1000 / (seen - 1));
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(onePayment * fraction));
        child.kill();  // SIGKILL: no clean-up of any kind
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        const QString file = QDir(dir.path()).filePath(QStringLiteral("pos.db"));
        QProcess check;
        check.start(QStringLiteral("sqlite3"), {file, QStringLiteral("PRAGMA integrity_check;")});
        ASSERT_TRUE(check.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));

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
            EXPECT_EQ(recordedCents[t.ticketId], toCents(t.paid)) << "ticket " << t.ticketId << " paid "
                                                                  << t.paid << " is not what its records hold";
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
