#include <QProcessEnvironment>
#include <cstdio>
#include <map>
#include <set>

#include "DataFixture.h"
#include "support/CrashHarness.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_MERGE_CRASH_DIR";

NewTicket tableTicket(const ProductObject& p, int lines, std::string note, int n) {
    NewTicket t;
    t.terminalId = 7;
    t.type = "dining";
    t.tableId = 4;
    t.shortId = "#" + std::to_string(n);
    t.origin = TicketOrigin::Online;
    t.note = std::move(note);
    for (int k = 0; k < lines; ++k) {
        OrderModel l;
        l.menu = p;
        l.count = 1;
        l.tempRate = 2.5;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        t.cart.push_back(std::move(l));
        t.subtotal += 2.5;
    }
    return t;
}

// Run as a child process by the test below: opens two tickets on one table and merges the second into the
// first, over and over, reporting each merge that returned, until it is killed. The notes say how many
// lines each ticket was made with and which ticket the second joins, so the check needs only the file.
TEST(TicketMergeCrash, ChildMergesUntilKilled) {
    CrashChild child(kChildDirVar, "7", 1, "Tea");
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    DatabaseController& data = *child.data;
    for (int i = 0; i < 1000000; ++i) {
        const int kept = i % 3 + 1, joining = i % 4 + 1;
        auto target =
            awaitTask(data.creation().createTicket(tableTicket(child.product, kept, "T " + std::to_string(kept), 2 * i), child.questions));
        ASSERT_TRUE(target.ok()) << target.error().message;
        auto other = awaitTask(data.creation().createTicket(
            tableTicket(child.product, joining, "O " + std::to_string(joining) + " " + *target, 2 * i + 1), child.questions));
        ASSERT_TRUE(other.ok()) << other.error().message;
        ASSERT_TRUE(data.updates().mergeTickets({*target, *other}).ok());
        std::printf("merged %s 1\n", other->c_str());
        std::fflush(stdout);
    }
}

// Kills the child at different points of its merges: each time every pair on file is either as it was made
// (both open, each with its own lines) or wholly merged (the first holding every line and both amounts, the
// second "MERGED" with none), and every reported merge is whole.
TEST(TicketMergeCrash, KilledMidMergeLeavesBothTicketsOrTheMergedOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::set<std::string> reported;
    const double fractions[] = {0.2, 0.5, 0.8};
    for (int run = 0; run < 15; ++run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "TicketMergeCrash.ChildMergesUntilKilled", env, "merged", 20, fractions[run % 3],
                                            [&](const std::string& id, const QByteArray&) { reported.insert(id); }));

        auto opened = store::Store::open(dir.path(), QStringLiteral("pos.db"));
        ASSERT_TRUE(opened.ok());
        auto& db = **opened;
        std::map<std::string, int> lines;
        for (const auto& o : db.query<OrderObject>().findAll()) ++lines[o.ticketId];
        std::map<std::string, TicketsObject> byId;
        for (const auto& t : db.query<TicketsObject>().findAll()) byId[t.ticketId] = t;
        for (const auto& [id, t] : byId) {
            const std::string note = t.co_ref_note.value_or("");
            if (note.rfind("O ", 0) != 0) continue;
            const int joining = std::stoi(note.substr(2));
            const std::string targetId = note.substr(note.find(' ', 2) + 1);
            ASSERT_TRUE(byId.count(targetId)) << "the first ticket of " << id << " is gone";
            const TicketsObject& target = byId[targetId];
            const int kept = std::stoi(target.co_ref_note.value_or("T 0").substr(2));
            if (t.ticketStatus == "MERGED") {
                EXPECT_EQ(lines[id], 0) << id;
                EXPECT_EQ(lines[targetId], kept + joining) << targetId;
                EXPECT_DOUBLE_EQ(target.subtotal, 2.5 * (kept + joining)) << targetId;
                EXPECT_DOUBLE_EQ(t.subtotal, 0) << id;
            } else {
                EXPECT_FALSE(reported.count(id)) << id << " was reported merged but is not";
                EXPECT_EQ(t.ticketStatus, "UNPAID") << id;
                EXPECT_EQ(target.ticketStatus, "UNPAID") << targetId;
                EXPECT_EQ(lines[id], joining) << id;
                EXPECT_EQ(lines[targetId], kept) << targetId;
                EXPECT_DOUBLE_EQ(target.subtotal, 2.5 * kept) << targetId;
            }
        }
    }
}

}  // namespace
