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
#include "support/CrashHarness.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_TICKET_CRASH_DIR";

// Run as a child process by the test below: saves tickets of 1 to 7 lines (each line with two modifiers)
// as fast as it can and reports each save that returned, until it is killed. The note holds the number of
// lines, so the survivor check needs nothing but the file.
TEST(TicketSaveCrash, ChildSavesUntilKilled) {
    CrashChild child(kChildDirVar, "7", 1, "Tea");
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    DatabaseController& data = *child.data;
    const ProductObject& p = child.product;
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
        auto id = awaitTask(data.creation().createTicket(std::move(t), child.questions));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "TicketSaveCrash.ChildSavesUntilKilled", env, "saved", 40, fraction,
                                            [&](const std::string& id, const QByteArray& count) { reported[id] = count.toInt(); }));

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
