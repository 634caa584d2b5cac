// Splits and the pay-later list on a busy database (100,000 tickets, 5,000 of them waiting to be paid
// later): the amount due of a 100-line ticket split into 10 parts, stored and relayed; the pay-later list
// as it opens; and its customer search over a date range.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Money.h"
#include "core/MoneySplit.h"
#include "data/CartAmounts.h"
#include "DataWorld.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "payments/PayLaterSearch.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/CustomerObject.h"

using namespace vorn;

namespace {

// Times three pieces of till work against one database that is filled once and shared by all of
// them. main builds the world, publishes it through gData, gRelay and gClock, fills it, and then
// registers and runs the benchmark functions, which take nothing but the benchmark state and so
// reach the data through those pointers. The split stores its parts and turns the Qt event loop
// itself until CountingRelay has seen the frame; the two pay-later runs call straight through and
// wait for nothing.
constexpr int kTickets = 100000;
constexpr int kLater = 5000;
const std::string kBig = "7-big";

// Counts the frames it is handed, so a relay can be waited for.
class CountingRelay : public RelayPort {
public:
    void emitSocketDataForSlaves(const std::string& event, const Json&) override {
        // Other events pass uncounted, so the wait in BM_SplitTender ends on a split's frame and
        // not on some other one.
        if (event == "PAYMENT_SPLIT") ++splits;
    }
    // The completion is dropped uncalled, so nothing measured here may depend on its answer.
    void addPendingShortId(int64_t, Completion<std::optional<std::string>>) override {}
    int splits = 0;
};

DatabaseController* gData = nullptr;
CountingRelay* gRelay = nullptr;
const Clock* gClock = nullptr;

void fill(DatabaseController& data, int64_t now) {
    auto& db = data.store();
    std::vector<TicketsObject> tickets;
    std::vector<CustomerObject> customers;
    for (int c = 0; c < 500; ++c) {
        CustomerObject cu;
        cu.customerId = "cu-" + std::to_string(c);
        cu.name = "Customer " + std::to_string(c);
        customers.push_back(cu);
    }
    for (int i = 0; i < kTickets; ++i) {
        // One ticket in 20 waits: 100000 / 5000 = 20, so i = 0, 20, 40 and so on give exactly
        // 5,000. The division must come out whole for the count to match kLater.
        const bool later = i % (kTickets / kLater) == 0;
        TicketsObject t;
        t.ticketId = "7-" + std::to_string(i);
        t.terminalId = 7;
        t.ticketType = "takeout";
        t.ticketStatus = later ? "LATER" : "PAID";
        // Waiting tickets have an i that is a multiple of 20, and so is 500, so they gather on 25
        // customers: cu-0, cu-20 and on to cu-480, with 200 waiting tickets each.
        t.customerId = "cu-" + std::to_string(i % 500);
        t.subtotal = 40;
        t.paid = later ? 0 : 40;
        // Tickets lie 315 seconds apart, the oldest about 364 days back and the newest 315 seconds
        // before now, so a 90-day range covers roughly a quarter of them.
        t.createAt = t.updateAt = now - static_cast<int64_t>(kTickets - i) * 315000;
        t.payAt = t.createAt + 60000;
        t.isSync = 1;
        tickets.push_back(t);
    }
    TicketsObject big;
    big.ticketId = kBig;
    big.terminalId = 7;
    big.ticketType = "dining";
    big.ticketStatus = "UNPAID";
    big.createAt = big.updateAt = now;
    std::vector<OrderObject> lines;
    for (int k = 0; k < 100; ++k) {
        OrderObject o;
        o.orderId = kBig + "-" + std::to_string(k);
        o.ticketId = kBig;
        o.productId = 1;
        o.productCount = 1 + k % 3;
        o.tempRate = 3.35 + k % 7;
        o.updateAt = now;
        lines.push_back(o);
        // Counts run 1, 2, 3 and rates 3.35 to 9.35, which adds up to 1251.65 over the 100 lines.
        // In cents that does not divide by ten, so equal shares would leave 5 cents over.
        big.subtotal += o.productCount * o.tempRate;
    }
    tickets.push_back(big);
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines) || !db.putAll(customers)) std::exit(1);
}

void BM_SplitTender(benchmark::State& state) {
    for (auto _ : state) {
        // Read before the parts are stored, so that a frame sent during the store itself still
        // counts and the wait below ends at once.
        const int before = gRelay->splits;
        // What the screen does: the amount due from the lines, ten parts in cents, stored, relayed.
        const auto lineModels = gData->tickets().getTickets(kBig);
        const int64_t due = toCents(cartTotal(lineModels));
        std::vector<PaymentSplitModel> parts;
        // Shares are worked out in whole cents and turned back into amounts one by one, which
        // keeps binary fractions out of the division.
        for (int64_t share : splitCents(due, 10)) {
            PaymentSplitModel p;
            p.total_value = fromCents(due);
            p.splitted_value = fromCents(share);
            p.split_count = 10;
            p.ticket_id = kBig;
            parts.push_back(p);
        }
        if (!gData->payments().replaceSplitParts(kBig, parts)) std::exit(1);
        while (gRelay->splits == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        benchmark::DoNotOptimize(parts.size());
    }
}

void BM_PayLaterList(benchmark::State& state) {
    for (auto _ : state) {
        auto tickets = payLaterTickets(*gData);
        state.counters["tickets"] = static_cast<double>(tickets.size());
        benchmark::DoNotOptimize(tickets.data());
    }
}

void BM_PayLaterSearch(benchmark::State& state) {
    PayLaterState fields;
    const QDate today = gClock->now().date();
    fields.startDateField = today.addDays(-90).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    fields.endDateField = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Customer 1 has no waiting ticket itself, but Customer 100, 120, 140, 160 and 180 do, and
    // their names begin with the same text.
    fields.customerField = "Customer 1";
    for (auto _ : state) {
        const PayLaterSearch r = filterPayLater(*gData, fields, gClock->timeZone());
        state.counters["tickets"] = static_cast<double>(r.tickets.size());
        benchmark::DoNotOptimize(r.tickets.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the world that is given its address, so it is destroyed after it.
    CountingRelay relay;
    bench::DataWorld world("7", "split.db", 0, &relay);  // the relay's pause is the link's, not this work
    DatabaseController& data = *world.data;
    SystemClock& clock = world.clock;
    gData = &data;
    gRelay = &relay;
    gClock = &clock;
    fill(data, clock.nowMs());

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("100-line ticket split into 10 parts, stored and relayed", BM_SplitTender)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("pay-later list, 5,000 of 100,000 tickets", BM_PayLaterList)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("pay-later search, 90 days and a customer text", BM_PayLaterSearch)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
