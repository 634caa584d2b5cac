// The main road's taps as the program itself answers them, on a database that already holds 100,000 settled
// tickets: the table screen's reload, a free table's order screen opening, a product tap, the send of three
// lines with a modifier, the reopening of the sent ticket, the payment screen's load and a cash tender that
// closes the ticket. The ports that leave the terminal (kitchen print, bill, card terminal) only count, so
// what is timed is the terminal's own work; the data service writes with synchronous=FULL, as it runs.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "OrderWorld.h"
#include "base/Pref.h"
#include "catalogue/CategoryObject.h"
#include "payments/PaymentScreenState.h"
#include "payments/PaymentServices.h"
#include "tables/TableController.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

using namespace vorn;

namespace {

constexpr int kTickets = 100000;
constexpr int64_t kTable = 3;

// Approves each card payment without suspending, so no waiting for a terminal is measured.
class ApprovingTerminal : public PaymentTerminal {
public:
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest) override {
        CardPaymentOutcome o;
        o.approved = true;
        o.status = PaymentStatus::PAYMENT_SUCCESS;
        o.recordWritten = true;
        co_return o;
    }
};

// The bill, the drawer and the closing notice answer at once; the notice is closed as a person closes it.
class CountingBill : public BillPrinting, public PaymentFeedback {
public:
    QCoro::Task<void> printBill(TicketsObject) override {
        // Only bills are counted; the other calls do nothing or return at once.
        ++bills;
        co_return;
    }
    QCoro::Task<void> printToKitchen(std::string) override { co_return; }
    QCoro::Task<void> openDrawer(bool) override { co_return; }
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert) override { co_return RouteResult(Json(false)); }
    void successSound() override {}
    void declinedSound() override {}
    void customerDisplay(const std::string&, const std::string&, const std::string&) override {}
    void clearCustomerDisplay() override {}
    int bills = 0;
};

// The state shared by the benchmarks. The table controller and payment program stay empty until
// main has opened the world and filled it. They are declared after the world, terminal and bill
// they are built on, so they are destroyed first.
struct Road {
    bench::World w;
    ApprovingTerminal terminal;
    CountingBill bill;
    std::unique_ptr<TableController> tables;
    std::unique_ptr<PaymentProgram> payments;

    // Gathers the world's objects and the payment program's ports for one payment screen. It reads
    // through payments and the world's gate, so it may be called only once main has set them up.
    PaymentScreenState::Services paymentServices() {
        return PaymentScreenState::Services{
            *w.pref, w.clock, w.nav, w.dialogs, *w.gate, payments->data, payments->terminals, payments->printing, payments->feedback, {}};
    }
    OrderParams freeTable() {
        OrderParams p = OrderParams::newTicket("dining", false);
        p.tableId = kTable;
        p.guest = 2;
        return p;
    }
    // A table's order of three lines, one with a modifier, sent as "Send" sends it; answers its ticket id.
    std::string sentTicket() {
        w.clock.advance(2000);  // the data service refuses the same cart twice within a second
        // The session ends with this function, and only the id is handed back. Whoever opens the
        // ticket next must load it from the stored data.
        OrderSession s(w.services(), freeTable());
        s.start();
        addThreeLines(s);
        QCoro::waitFor(s.send());
        return s.currentTicketId().value_or("");
    }
    void addThreeLines(OrderSession& s) {
        for (int64_t id : {4, 1, 2}) {
            ProductObject p = w.data->store().get<ProductObject>(id).value();
            QCoro::waitFor(s.addNewOrder(p));
        }
        ModifiersObject m;
        m.id = 301;
        m.modifiersName = "Oat milk";
        m.price = 0.8;
        // addModifier is not told which line it is for, so the line is selected first. Index 1 is
        // the second line added, that of product 1.
        s.onOrderSelect(*s.unorderedList()[1].id);
        s.addModifier(m);
    }
};
// Gives the registered functions, which receive only the benchmark state, access to the objects in
// main. It must be set before they run.
Road* gRoad = nullptr;

// The floor of 24 tables and the menu's 12 categories.
void fillVenue(DatabaseController& data) {
    std::vector<CategoryObject> categories;
    for (int64_t id = 1; id <= 12; ++id) {
        CategoryObject c;
        // Both ids get the same number, as do those of the tables below.
        c.id = c.catId = id;
        c.catName = "Category " + std::to_string(id);
        categories.push_back(c);
    }
    // Stops the program when the categories are refused, as the order screen's check needs them.
    // The tables are handled alike at the end.
    if (!data.ingest().take<CategoryObject>(categories)) std::exit(1);
    TableGroupObject group;
    group.id = 1;
    group.floorname = "Ground Floor";
    std::vector<TableModelObject> floor;
    // Numbers the tables 1 to 24, which includes the one the orders are placed on, and puts them
    // all in group 1.
    for (int i = 1; i <= 24; ++i) {
        TableModelObject t;
        t.id = t.tableId = i;
        t.name = "T" + std::to_string(i);
        t.tablesgroupId = 1;
        t.status = "active";
        t.alerttime = 30;
        floor.push_back(t);
    }
    if (!data.ingest().take<TableGroupObject>({group}) || !data.ingest().take<TableModelObject>(floor)) std::exit(1);
}

void BM_TableScreen(benchmark::State& state) {
    for (auto _ : state) {
        // Loads group 1, the floor that fillVenue stored.
        gRoad->tables->loadTableData(1);
        benchmark::DoNotOptimize(gRoad->tables->tables().data());
    }
}

void BM_OpenFreeTable(benchmark::State& state) {
    for (auto _ : state) {
        auto s = std::make_unique<OrderSession>(gRoad->w.services(), gRoad->freeTable());
        s->start();
        // Guards the figure: a screen that opened without its menu would look fast. SkipWithError
        // does not leave the loop, so the break does.
        if (!s->loaded() || s->categories().empty() || s->products().empty()) {
            state.SkipWithError("the menu did not load");
            break;
        }
        // Opening is what is timed; the session is destroyed while the clock is stopped.
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_ProductTap(benchmark::State& state) {
    Road& r = *gRoad;
    const ProductObject p = r.w.data->store().get<ProductObject>(7).value();
    auto s = std::make_unique<OrderSession>(r.w.services(), r.freeTable());
    s->start();
    int added = 0;
    for (auto _ : state) {
        QCoro::waitFor(s->addNewOrder(p));
        // A tap meets between 0 and 19 earlier ones. After the twentieth a fresh session takes
        // over, and its opening is not timed.
        if (++added == 20) {  // a table's cart, not an ever-longer one
            state.PauseTiming();
            s = std::make_unique<OrderSession>(r.w.services(), r.freeTable());
            s->start();
            added = 0;
            state.ResumeTiming();
        }
    }
}

void BM_Send(benchmark::State& state) {
    Road& r = *gRoad;
    // The print count is shared and keeps growing over earlier benchmarks and runs, so the check
    // below works on the difference.
    const int before = r.w.print.kitchen;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass sends the same three lines, so the clock must move on for the data service to
        // accept them again.
        r.w.clock.advance(2000);
        auto s = std::make_unique<OrderSession>(r.w.services(), r.freeTable());
        s->start();
        r.addThreeLines(*s);
        state.ResumeTiming();
        QCoro::waitFor(s->send());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    // Expects one kitchen print for each pass, so a send that was refused or lost makes the result
    // an error instead of a fast time.
    if (r.w.print.kitchen - before != static_cast<int>(state.iterations())) state.SkipWithError("a send was not printed");
}

void BM_ReopenTicket(benchmark::State& state) {
    Road& r = *gRoad;
    // Sent once before the loop. Reopening leaves the ticket as it was, so each pass can use the
    // same one.
    const std::string id = r.sentTicket();
    for (auto _ : state) {
        OrderParams p = r.freeTable();
        // With a ticket id set, start() brings in the sent lines instead of an empty cart.
        p.ticketId = id;
        auto s = std::make_unique<OrderSession>(r.w.services(), p);
        s->start();
        if (s->orderedList().size() != 3) state.SkipWithError("the sent lines did not open");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_PaymentScreen(benchmark::State& state) {
    Road& r = *gRoad;
    const std::string id = r.sentTicket();
    for (auto _ : state) {
        // Creating the state and loading it are both timed; its destruction is not.
        auto st = PaymentScreenState::create(r.paymentServices(), id, false);
        QCoro::waitFor(st->loadData());
        benchmark::DoNotOptimize(st->figures().total());
        state.PauseTiming();
        st.reset();
        state.ResumeTiming();
    }
}

void BM_CashTender(benchmark::State& state) {
    Road& r = *gRoad;
    const int before = r.bill.bills;
    for (auto _ : state) {
        state.PauseTiming();
        // A tender closes its ticket, so each pass needs a new one. Sending it, loading the screen
        // and choosing cash all happen with the clock stopped, which leaves only the confirmation
        // to be timed.
        const std::string id = r.sentTicket();
        auto st = PaymentScreenState::create(r.paymentServices(), id, false);
        QCoro::waitFor(st->loadData());
        st->chooseCash();
        state.ResumeTiming();
        QCoro::waitFor(st->keypadOk());
        state.PauseTiming();
        // Read back from the stored tickets, so the check covers what was written and not just
        // what the screen shows. It runs before timing resumes.
        if (r.w.data->tickets().getTicketById(id)->ticketStatus != "PAID") state.SkipWithError("the tender did not close the ticket");
        st.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(r.bill.bills - before);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Made after the application object and so destroyed before it.
    Road road;
    gRoad = &road;
    bench::World& w = road.w;
    if (!w.open(QStringLiteral("road-bench.db"))) return 1;
    bench::fill(w.data->store(), w.clock.nowMs(), kTickets);
    fillVenue(*w.data);
    // Waits until the world is open, as the data controller is dereferenced here.
    road.tables = std::make_unique<TableController>(*w.data);
    // The bill object is passed twice because it serves both as the bill printer and as the
    // payment feedback.
    road.payments.reset(new PaymentProgram{*w.data, road.terminal, road.bill, road.bill});
    // Comes after the bulk filling, so the sends and tenders are timed with this setting in force.
    sqlite3_exec(w.data->store().handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    benchmark::Initialize(&argc, argv);
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("table screen reload", BM_TableScreen)->Unit(ms);
    benchmark::RegisterBenchmark("free table: order screen opened", BM_OpenFreeTable)->Unit(ms);
    benchmark::RegisterBenchmark("product tap", BM_ProductTap)->Unit(ms);
    // The minimum of one second counts only timed work. With the preparation of each pass paused,
    // the run itself takes longer than that.
    benchmark::RegisterBenchmark("send 3 lines, one modifier", BM_Send)->Unit(ms)->MinTime(1.0);
    benchmark::RegisterBenchmark("sent ticket reopened", BM_ReopenTicket)->Unit(ms);
    benchmark::RegisterBenchmark("payment screen loaded", BM_PaymentScreen)->Unit(ms);
    benchmark::RegisterBenchmark("cash tender closes the ticket", BM_CashTender)->Unit(ms)->MinTime(1.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
