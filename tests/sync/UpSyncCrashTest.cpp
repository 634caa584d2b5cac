#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/NetworkUtil.h"
#include "core/Money.h"
#include "data/TicketPayments.h"
#include "data/RecordKinds.h"
#include "sales/PaymentRecordObject.h"
#include "store/Kinds.h"
#include "support/CrashHarness.h"
#include "support/TestSupport.h"
#include "sync/SyncController.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_UPSYNC_CRASH_DIR";

// Run as a child process by the test below: takes the back office's sales (its own among them, merged over
// the stored copies), sells paid tickets (one to three tenders each) and uploads them in small requests,
// reporting each up-sync that returned, until it is killed.
TEST(UpSyncCrash, ChildSellsAndUploadsUntilKilled) {
    CrashChild child(kChildDirVar, "7", 1, "Flat white");
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    child.pref->set(key::STAFF_ID, "3");
    DatabaseController& data = *child.data;
    SyncController sync(*child.pref, child.clock, data, SyncController::Options{50});
    for (int run = 0; run < 100000; ++run) {
        const Status merged = awaitTask(sync.totalDownSync());
        ASSERT_TRUE(merged.ok()) << merged.error().message;
        for (int i = 0; i < 40; ++i) {
            auto id = child.sellTakeoutOf12(i);
            ASSERT_TRUE(id.ok()) << id.error().message;
            for (const TicketPayment& pay : tendersOf12(*id, i % 3 + 1)) ASSERT_TRUE(data.payments().tender(pay).ok());
        }
        ASSERT_TRUE(awaitTask(sync.allUpsync()));
        std::printf("uploaded %d %lld\n", run, static_cast<long long>(sync.uploadRequests()));
        std::fflush(stdout);
    }
}

// A sale's rows as stored, their upload flag left out: what an upload may never change.
template <class R>
std::map<int64_t, std::string> salesRows(store::Store& db) {
    std::map<int64_t, std::string> out;
    const int flag = R::schema().columnIndex("isSync");
    for (const R& r : db.query<R>().findAll()) {
        store::Row row = store::toRow(r);
        row[static_cast<size_t>(flag)] = rec::Value{};
        std::string text;
        for (const auto& v : row) text += rec::describe(v) + "|";
        out[*store::detail::rowIdOf(r)] = text;
    }
    return out;
}

std::string keyOf(const Json& record, const std::string& key) {
    const Json& v = record[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// The payment records the back office holds, by their key, those in `leftOut` left out: how often each is
// held and its amount.
struct Booked {
    std::map<std::string, int> count;
    std::map<std::string, int64_t> cents;
};
Booked heldPayments(const Pref& pref, const std::string& key, const std::set<std::string>& leftOut) {
    Booked out;
    std::optional<Json> held = awaitTask(NetworkUtil(pref).get(Config::endPoint() + QStringLiteral("down-sync?timestamp=0")));
    EXPECT_TRUE(held && (*held)["data"]["payment_record"].is_array());
    if (!held || !(*held)["data"]["payment_record"].is_array()) return out;
    for (const Json& r : (*held)["data"]["payment_record"]) {
        const std::string k = keyOf(r, key);
        if (leftOut.count(k)) continue;
        ++out.count[k];
        out.cents[k] = toCents(r["amount"].get<double>());
    }
    return out;
}

// Kills the selling, uploading terminal at several points of its up-sync (in the middle of a request, between
// a request's answer and its marks, while the next is read) against a back office that outlives it. After
// each kill the terminal starts again and finishes the upload: every sale is as it was, every payment record
// is held by the back office exactly once, with its amount, and nothing waits any more.
TEST(UpSyncCrash, KilledMidUploadEveryPaymentIsBookedOnceAndNoSaleChanges) {
    QProcess sim;
    sim.setProgram(QStringLiteral(VORN_SIM_BINARY));
    sim.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    sim.start();
    QString url;
    while (url.isEmpty() && sim.waitForReadyRead(10000)) {
        const QString line = QString::fromUtf8(sim.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("listening on "))) url = line.mid(13);
    }
    ASSERT_FALSE(url.isEmpty()) << "the simulator did not start";
    const QByteArray before = qgetenv("VORN_SERVER");
    qputenv("VORN_SERVER", url.toUtf8());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string paymentKey = data::kindOf<PaymentRecordObject>()->recordKey;
    // The simulator's demo account holds payment records of its own before any upload.
    std::set<std::string> demo;
    {
        auto pref = Pref::inMemory();
        for (const auto& [k, n] : heldPayments(*pref, paymentKey, {}).count) demo.insert(k);
    }
    // The upload is the last sixth or so of a step: most kills land in it. A step begins with the merge of the
    // back office's sales, where the first kill lands.
    const double fractions[] = {0.02, 0.6, 0.86, 0.9, 0.93, 0.96, 0.99};
    for (double fraction : fractions) {
        SCOPED_TRACE(fraction);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        ASSERT_NO_FATAL_FAILURE(
            killMidStep(dir.path(), "UpSyncCrash.ChildSellsAndUploadsUntilKilled", env, "uploaded", 3, fraction, [](auto&, auto&) {}));

        qputenv(kChildDirVar, dir.path().toUtf8());
        CrashChild again(kChildDirVar, "7", 1, "Flat white");
        qunsetenv(kChildDirVar);
        ASSERT_TRUE(again.data);
        store::Store& db = again.data->store();
        const auto tickets = salesRows<TicketsObject>(db);
        const auto payments = salesRows<PaymentRecordObject>(db);
        const auto lines = salesRows<OrderObject>(db);
        SyncController sync(*again.pref, again.clock, *again.data, SyncController::Options{50});
        // A kill just after a sale was rung up and before it was paid leaves that sale waiting with no payment.
        const auto waiting = [&db] {
            return db.query<TicketsObject>().where(store::q::eq(&TicketsObject::isSync, int64_t{0})).count() +
                   db.query<OrderObject>().where(store::q::eq(&OrderObject::isSync, int64_t{0})).count() +
                   db.query<PaymentRecordObject>().where(store::q::eq(&PaymentRecordObject::isSync, int64_t{0})).count();
        };
        for (int i = 0; i < 10 && waiting() > 0; ++i) ASSERT_TRUE(awaitTask(sync.allUpsync()));

        EXPECT_EQ(salesRows<TicketsObject>(db), tickets) << "an upload changed a ticket";
        EXPECT_EQ(salesRows<PaymentRecordObject>(db), payments) << "an upload changed a payment record";
        EXPECT_EQ(salesRows<OrderObject>(db), lines) << "an upload changed a line";
        EXPECT_EQ(db.query<TicketsObject>().where(store::q::eq(&TicketsObject::isSync, int64_t{0})).count(), 0);
        EXPECT_EQ(db.query<OrderObject>().where(store::q::eq(&OrderObject::isSync, int64_t{0})).count(), 0);

        Booked booked = heldPayments(*again.pref, paymentKey, demo);
        int64_t localCents = 0, bookedCents = 0;
        size_t taken = 0;  // the payment records this terminal took (the demo's came down with the merge)
        for (const PaymentRecordObject& p : db.query<PaymentRecordObject>().findAll()) {
            const std::string k = keyOf(rec::recordJson(p), paymentKey);
            if (demo.count(k)) continue;
            ++taken;
            EXPECT_EQ(booked.count[k], 1) << "payment record " << k << " is booked " << booked.count[k] << " times";
            EXPECT_EQ(booked.cents[k], toCents(p.amount)) << "payment record " << k;
            localCents += toCents(p.amount);
        }
        for (const auto& [k, cents] : booked.cents) bookedCents += cents;
        EXPECT_EQ(bookedCents, localCents) << "the back office holds payments this terminal never took";
        EXPECT_EQ(booked.count.size(), taken);
    }
    if (before.isEmpty()) qunsetenv("VORN_SERVER");
    else qputenv("VORN_SERVER", before);
    sim.kill();
    sim.waitForFinished(3000);
}

}  // namespace
