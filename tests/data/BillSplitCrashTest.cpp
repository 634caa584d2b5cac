#include <QProcessEnvironment>
#include <cstdio>
#include <map>

#include "DataFixture.h"
#include "support/CrashHarness.h"

#include "core/Money.h"
#include "data/CartAmounts.h"

using namespace vorn;
using namespace vorn::test;

namespace {

const char* kChildDirVar = "VORN_SPLIT_CRASH_DIR";

// Run as a child process by the test below: opens tickets of three lines (one with a modifier) and splits
// part of them off by items, reporting each split that returned, until it is killed.
TEST(BillSplitCrash, ChildSplitsUntilKilled) {
    CrashChild child(kChildDirVar, "7", 1, "Lunch");
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    child.pref->set(key::STAFF_ID, "3");
    DatabaseController& data = *child.data;
    for (int i = 0; i < 1000000; ++i) {
        NewTicket t;
        t.terminalId = 7;
        t.type = "takeout";
        t.shortId = "#" + std::to_string(i);
        t.origin = TicketOrigin::Online;  // one cart after another, as the guard against a double send would refuse
        for (int k = 0; k < 3; ++k) {
            OrderModel l;
            l.menu = child.product;
            l.count = 3;
            l.tempRate = 2.5 + k;
            l.notePrice = k == 1 ? 0.5 : 0;
            l.rateOfDiscount = 0;
            if (k == 0) {
                ModifierModel m;
                m.id = 11;
                m.name = "Oat milk";
                m.price = 1;
                m.quantity = 1;
                l.modifiers.push_back(m);
            }
            t.cart.push_back(l);
        }
        t.subtotal = cartTotal(t.cart);
        auto id = awaitTask(data.creation().createTicket(std::move(t), child.questions));
        ASSERT_TRUE(id.ok()) << id.error().message;
        const auto lines = data.tickets().getTickets(*id);
        // One unit of the first line, the whole second line.
        std::vector<std::pair<OrderModel, double>> selection{{lines[0], 1}, {lines[1], lines[1].count}};
        TicketsObject split;
        split.ticketType = "takeout";
        split.ticketStatus = "UNPAID";
        split.terminalId = 7;
        auto made = data.locks().splitBill(*id, split, selection);
        ASSERT_TRUE(made.ok()) << made.error().message;
        std::printf("split %s %lld\n", made->first.c_str(), static_cast<long long>(toCents(made->second)));
        std::fflush(stdout);
    }
}

// Kills the child over one file at different points of a split: the file must pass the integrity check,
// and every ticket must hold exactly the lines its subtotal says, so a split is all there or not at all.
TEST(BillSplitCrash, KilledMidSplitLeavesEachTicketWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::map<std::string, int64_t> reported;
    const double fractions[] = {0.2, 0.45, 0.7, 0.9};
    for (int run = 0; run < 12; ++run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "BillSplitCrash.ChildSplitsUntilKilled", env, "split", 30, fractions[run % 4],
                                            [&](const std::string& id, const QByteArray& cents) { reported[id] = cents.toLongLong(); }));
        auto opened = store::Store::open(dir.path(), QStringLiteral("pos.db"));
        ASSERT_TRUE(opened.ok());
        auto& db = **opened;
        std::map<std::string, std::vector<AmountLine>> lines;
        std::map<std::string, std::vector<ModifierAmount>> modifiers;
        for (const auto& m : db.query<OrderModifierObject>().findAll()) modifiers[m.orderId].push_back({m.price, m.modifierCount});
        for (const auto& o : db.query<OrderObject>().findAll()) {
            AmountLine a;
            a.count = o.productCount;
            a.notePrice = o.notePrice;
            a.rateOfDiscount = o.rateOfDiscount;
            a.tempRate = o.tempRate;
            a.modifiers = modifiers[o.orderId];
            lines[o.ticketId].push_back(a);
        }
        int64_t allLines = 0, allTickets = 0;
        for (const auto& t : db.query<TicketsObject>().findAll()) {
            EXPECT_FALSE(lines[t.ticketId].empty()) << "ticket " << t.ticketId << " was stored without its lines";
            EXPECT_EQ(toCents(linesTotal(lines[t.ticketId])), toCents(t.subtotal)) << "ticket " << t.ticketId;
            allLines += toCents(linesTotal(lines[t.ticketId]));
            allTickets += toCents(t.subtotal);
        }
        EXPECT_EQ(allLines, allTickets);
        for (const auto& [id, cents] : reported) {
            auto t = TicketsObjectByIndex::getByTicketIdSync(db, id);
            ASSERT_TRUE(t.has_value()) << "a reported split ticket " << id << " is gone";
            EXPECT_EQ(toCents(t->subtotal), cents);
        }
    }
}

}  // namespace
