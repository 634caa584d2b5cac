// The order session's hot paths on a sales database of 20,000 tickets: a 50-line send with two modifiers
// per line (one transaction for the ticket, its lines and modifiers, then the hand-over to the kitchen
// print), and the opening of a stored 100-line ticket (menu, lines with their modifiers, the lock).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/Pref.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "order/OrderSession.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

#include "OrderWorld.h"

using namespace vorn;

namespace {

constexpr int kTickets = 20000;

using bench::World;
World* gWorld = nullptr;

// The cart of a send: 50 lines of different products, two modifiers each.
void fillCart(OrderSession& s) {
    ModifiersObject a, b;
    a.id = 301;
    a.modifiersName = "Oat milk";
    a.price = 0.5;
    b.id = 302;
    b.modifiersName = "Extra shot";
    b.price = 0.8;
    for (int i = 0; i < 50; ++i) {
        ProductObject p = gWorld->data->store().get<ProductObject>(1 + i).value();
        QCoro::waitFor(s.addNewOrder(p));
        s.onOrderSelect(*s.unorderedList().back().id);
        s.addModifier(a);
        s.addModifier(b);
        s.onOrderSelect(*s.unorderedList().back().id);
    }
}

void BM_Send50(benchmark::State& state) {
    World& w = *gWorld;
    const int before = w.print.kitchen;
    for (auto _ : state) {
        state.PauseTiming();
        w.clock.advance(2000);  // the data service refuses the same cart twice within a second
        auto session = std::make_unique<OrderSession>(w.services(), OrderParams::newTicket("takeout", false));
        session->start();
        fillCart(*session);
        state.ResumeTiming();
        QCoro::waitFor(session->send());
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    if (w.print.kitchen - before != static_cast<int>(state.iterations())) state.SkipWithError("a send was not printed");
}

void BM_Open100(benchmark::State& state) {
    World& w = *gWorld;
    size_t lines = 0;
    for (auto _ : state) {
        OrderParams p = OrderParams::newTicket("dining", false);
        p.tableId = 4;
        p.ticketId = w.bigTicket;
        auto session = std::make_unique<OrderSession>(w.services(), p);
        session->start();  // the opening load runs to its end at once: nothing in it waits
        lines = session->orderedList().size();
        state.PauseTiming();
        session.reset();  // the unlock is the screen's leaving, not its opening
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    World w;
    gWorld = &w;
    if (!w.open(QStringLiteral("order-bench.db"))) return 1;
    bench::fill(w.data->store(), w.clock.nowMs(), kTickets);
    {
        // A stored 100-line ticket with two modifiers on every line, sent earlier.
        auto s = std::make_unique<OrderSession>(w.services(), OrderParams::newTicket("takeout", false));
        s->start();
        fillCart(*s);
        fillCart(*s);
        QCoro::waitFor(s->send());
        w.bigTicket = s->currentTicketId().value_or("");
        if (w.bigTicket.empty() || w.data->tickets().getTickets(w.bigTicket).size() != 100) {
            std::fprintf(stderr, "the 100-line ticket was not stored\n");
            return 1;
        }
    }
    sqlite3_exec(w.data->store().handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("send 50 lines x 2 modifiers (synchronous=FULL)", BM_Send50)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("open a stored 100-line ticket", BM_Open100)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
