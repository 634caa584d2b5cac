// The customer screens on a venue of 20,000 customers: the list's search per keystroke (its first page,
// over name, number and e-mail) and the account's merge of 5,000 back-office payment records and 5,000
// tickets with this terminal's own.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DataWorld.h"
#include "customers/CustomerAccount.h"
#include "customers/CustomerListState.h"
#include "data/DatabaseController.h"
#include "store/Store.h"
#include "venue/CustomerObject.h"

using namespace vorn;

namespace {

constexpr int kCustomers = 20000;
constexpr int kTransactions = 5000;

DatabaseController* gData = nullptr;
Pref* gPref = nullptr;

const char* kFirst[] = {"Aroha", "Bea", "Chen", "Dmitri", "Emere", "Farah", "Gus", "Hine", "Ivan", "Jo"};
const char* kLast[] = {"Ngata", "Smith", "Wong", "Petrov", "Walker", "Khan", "Brown", "Tane", "Ivanov", "Lee"};

void fill(DatabaseController& data) {
    std::vector<CustomerObject> customers;
    customers.reserve(kCustomers);
    for (int i = 0; i < kCustomers; ++i) {
        CustomerObject c;
        c.customerId = "7" + std::to_string(1760000000000LL + i);
        c.customerCode = c.customerId;
        c.name = std::string(kFirst[i % 10]) + " " + kLast[(i / 10) % 10] + " " + std::to_string(i);
        c.tel = "021 " + std::to_string(100000 + i);
        c.email = "guest" + std::to_string(i) + "@example.com";
        customers.push_back(std::move(c));
    }
    if (!data.store().putAll(customers)) std::exit(1);
}

// Typing "hine tane 12" one key at a time, then a number and an e-mail: each keystroke's first page.
void BM_SearchPerKeystroke(benchmark::State& state) {
    CustomerListState list(*gData, *gPref);
    const std::vector<std::string> words = {"hine tane 12", "021 1049", "guest1777@"};
    std::vector<std::string> keystrokes;
    for (const auto& w : words)
        for (size_t n = 1; n <= w.size(); ++n) keystrokes.push_back(w.substr(0, n));
    // One keystroke per iteration, cycling through them: the time is a keystroke's.
    size_t shown = 0, at = 0;
    for (auto _ : state) {
        list.load(keystrokes[at++ % keystrokes.size()]);
        shown += list.shown().size();
    }
    benchmark::DoNotOptimize(shown);
}

void BM_AccountMerge(benchmark::State& state) {
    std::vector<PaymentRecordObject> office, local;
    std::vector<TicketsObject> officeTickets, localTickets;
    for (int i = 0; i < kTransactions; ++i) {
        PaymentRecordObject p;
        p.recordId = "R-" + std::to_string(i);
        p.amount = 10;
        office.push_back(p);
        TicketsObject t;
        t.ticketId = "T-" + std::to_string(i);
        officeTickets.push_back(t);
        if (i % 2 == 0) {  // half of them this terminal holds as well, and some only it has
            local.push_back(p);
            localTickets.push_back(t);
            p.recordId = "L-" + std::to_string(i);
            local.push_back(p);
        }
    }
    size_t n = 0;
    for (auto _ : state) {
        n += mergePayments(office, local).size();
        n += mergeTickets(officeTickets, localTickets).size();
    }
    benchmark::DoNotOptimize(n);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::DataWorld world("7", "customers.db");
    gData = world.data.get();
    gPref = world.pref.get();
    fill(*world.data);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("customer list search per keystroke, first page (20,000 customers)", BM_SearchPerKeystroke)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("account merge of 5,000 payment records and 5,000 tickets", BM_AccountMerge)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
