#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <thread>
#include <set>

#include "DataFixture.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_TICKET_CRASH_DIR";

// Run as a child process by the test below: saves tickets of 1 to 7 lines (each line with two modifiers)
// as fast as it can and reports each save that returned, until it is killed. The note holds the number of
// lines, so the survivor check needs nothing but the file.
TEST(TicketSaveCrash, ChildSavesUntilKilled) {
    const QByteArray dirPath = qgetenv(kChildDirVar);
    if (dirPath.isEmpty()) GTEST_SKIP() << "runs only as the crash test's child";
    auto pref = Pref::inMemory();
    pref->set(key::TERMINAL_ID, "7");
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
    p.name = "Tea";
    ASSERT_TRUE(data.store().put(p).ok());
    for (int i = 0; i < 1000000; ++i) {
        NewTicket t;
        t.terminalId = 7;
        t.type = "takeout";
        t.shortId = "#" + std::to_string(i);
        t.origin = TicketOrigin::Online;
        const int count = i % 7 + 1;
        t.note = std::to_string(count);
        for (int k = 0; k < count; ++k) {
            OrderModel l;
            l.menu = p;
            l.count = 1;
            l.tempRate = 2.5;
            l.notePrice = 0;
            l.rateOfDiscount = 0;
            for (int m = 0; m < 2; ++m) {
                ModifierModel mm;
                mm.id = 100 + m;
                mm.name = "Milk";
                mm.quantity = 1;
                mm.price = 0.3;
                l.modifiers.push_back(mm);
            }
            t.cart.push_back(std::move(l));
            t.subtotal += 2.5;
        }
        auto id = awaitTask(data.createTicket(std::move(t)));
        ASSERT_TRUE(id.ok()) << id.error().message;
        std::printf("saved %s %d\n", id->c_str(), count);
        std::fflush(stdout);
    }
}

// Runs the child forty times over one file, always as terminal 7, killing it at different points of a save:
// each time the file must pass the integrity check and hold whole tickets only, every reported one among
// them; a restarted run never reuses the id of a stored ticket.
TEST(TicketSaveCrash, KilledMidRunLeavesOnlyWholeTickets) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::map<std::string, int> reported;
    const double fractions[] = {0.3, 0.6, 0.9};
    for (int run = 0; run < 40; ++run) {
        const double fraction = fractions[run % 3];
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TicketSaveCrash.ChildSavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QElapsedTimer timer;
        QByteArray pending;
        int seen = 0;
        while (seen < 40) {
            ASSERT_TRUE(child.waitForReadyRead(20000))
                << "the child stopped saving: " << child.readAllStandardError().toStdString();
            pending += child.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> parts = pending.left(nl).split(' ');
                pending.remove(0, nl + 1);
                if (parts.size() != 3 || parts[0] != "saved") continue;
                if (seen++ == 0) timer.start();
                reported[parts[1].toStdString()] = parts[2].toInt();
            }
        }
        // Reacting at once would always land between two saves: wait part of one save first.
        const auto oneSave = std::chrono::microseconds(timer.nsecsElapsed() / 1000 / (seen - 1));
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(oneSave * fraction));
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
        std::map<std::string, int> lines;
        for (const auto& o : db.query<OrderObject>().findAll()) ++lines[o.ticketId];
        std::map<std::string, int> modifiers;
        for (const auto& m : db.query<OrderModifierObject>().findAll()) ++modifiers[m.orderId];
        std::set<std::string> stored;
        for (const auto& t : db.query<TicketsObject>().findAll()) {
            stored.insert(t.ticketId);
            const int expected = std::stoi(t.co_ref_note.value_or("0"));
            EXPECT_EQ(lines[t.ticketId], expected) << "ticket " << t.ticketId << " is stored with part of its lines";
        }
        for (const auto& o : db.query<OrderObject>().findAll()) {
            EXPECT_TRUE(stored.count(o.ticketId)) << "line " << o.orderId << " without its ticket";
            EXPECT_EQ(modifiers[o.orderId], 2) << "line " << o.orderId << " with part of its modifiers";
        }
        for (const auto& [id, count] : reported) {
            EXPECT_TRUE(stored.count(id)) << "ticket " << id << " was reported saved but is gone";
            EXPECT_EQ(lines[id], count) << id;
        }
    }
}

}  // namespace
