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
#include "base/PrefKeys.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "order/OrderSession.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

using namespace vorn;

namespace {

constexpr int kTickets = 20000;

class SilentRelay : public RelayPort {
public:
    void emitSocketDataForSlaves(const std::string&, const Json&) override {}
    void addPendingShortId(int64_t, Completion<std::optional<std::string>>) override {}
};

class CountingPrint : public OrderPrintPort {
public:
    QCoro::Task<void> printToKitchen(std::string) override {
        ++kitchen;
        co_return;
    }
    void printToPrinter(TicketsObject) override {}
    QCoro::Task<void> openDrawer(bool) override { co_return; }
    QCoro::Task<void> printAlert(std::string, std::string, std::optional<TicketsObject>) override { co_return; }
    void printSmartPosReceipt() override {}
    int kitchen = 0;
};
class NoCards : public OrderCardPort {
public:
    QCoro::Task<CardChargeOutcome> charge(CardCharge) override { co_return CardChargeOutcome{}; }
};
class NoDisplay : public CustomerDisplayPort {
public:
    void fireCustomerDisplay(const Json&) override {}
    void sendAlertToCustomerDisplay(const std::string&) override {}
};
class StayingShell : public OrderShell {
public:
    QCoro::Task<void> openPayment(std::string) override { co_return; }
    void replaceWithPayment(std::string) override {}
    void leaveOrder() override {}
    void replaceWithNewOrder(Json) override {}
    void goToTable(std::optional<Json>) override {}
    void restartOrder(Json) override {}
    void openPaymentSettings() override {}
    QCoro::Task<std::optional<std::string>> askPagerNumber() override { co_return std::nullopt; }
    void errorSound() override {}
};

struct World {
    FakeClock clock{1762000000000};
    IdSource ids{clock};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    Navigator nav;
    Dialogs dialogs{nav};
    SilentRelay relay;
    QTemporaryDir dir;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    CountingPrint print;
    NoCards cards;
    NoDisplay display;
    StayingShell shell;
    std::string bigTicket;

    OrderServices services() { return OrderServices{*pref, clock, *data, dialogs, *gate, print, cards, display, shell}; }
};
World* gWorld = nullptr;

void fill(store::Store& db, int64_t now) {
    std::vector<ProductObject> products;
    for (int64_t id = 1; id <= 400; ++id) {
        ProductObject p;
        p.id = id;
        p.name = "Product " + std::to_string(id);
        p.categoryId = 1 + id % 12;
        p.salePrice = 4;
        p.isDelete = 0;
        products.push_back(std::move(p));
    }
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    for (int i = 0; i < kTickets; ++i) {
        const int64_t at = now - static_cast<int64_t>(kTickets - i) * 26 * 1000;
        TicketsObject t;
        t.ticketId = "42" + std::to_string(at);
        t.terminalId = 42;
        t.ticketType = "dining";
        t.ticketStatus = "PAID";
        t.subtotal = t.paid = 20;
        t.createAt = t.updateAt = at;
        t.isSync = 1;
        tickets.push_back(t);
        for (int k = 0; k < 5; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + (i + k) % 400;
            o.productCount = 1;
            o.tempRate = 4;
            o.batch = std::to_string(at * 1000);
            o.kotPrint = 1;
            o.isSync = 1;
            lines.push_back(std::move(o));
        }
    }
    if (!db.putAllLocal(products) || !db.putAllLocal(tickets) || !db.putAllLocal(lines)) {
        std::fprintf(stderr, "filling the database failed\n");
        std::exit(1);
    }
}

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
    w.pref->set(key::TERMINAL_ID, "42");
    w.pref->set(key::USER_ID, "42");
    w.pref->set(key::STAFF_ID, "3");
    DatabaseOptions o;
    o.directory = w.dir.path();
    o.fileName = QStringLiteral("order-bench.db");
    o.timing.ticketRelayDelayMs = 3600 * 1000;  // relays would only read the ticket again, off the measured path
    w.data = std::make_unique<DatabaseController>(*w.pref, w.clock, w.ids, w.dialogs, w.relay, o);
    if (!w.data->initialiseDbs()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    w.staff = std::make_unique<StaffDirectory>(w.data->store());
    w.gate = std::make_unique<PinGate>(w.nav, *w.pref, *w.staff);
    fill(w.data->store(), w.clock.nowMs());
    {
        // A stored 100-line ticket with two modifiers on every line, sent earlier.
        auto s = std::make_unique<OrderSession>(w.services(), OrderParams::newTicket("takeout", false));
        s->start();
        fillCart(*s);
        fillCart(*s);
        QCoro::waitFor(s->send());
        w.bigTicket = s->currentTicketId().value_or("");
        if (w.bigTicket.empty() || w.data->getTickets(w.bigTicket).size() != 100) {
            std::fprintf(stderr, "the 100-line ticket was not stored\n");
            return 1;
        }
    }
    sqlite3_exec(w.data->store().handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("send 50 lines x 2 modifiers (synchronous=FULL)", BM_Send50)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("open a stored 100-line ticket", BM_Open100)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
