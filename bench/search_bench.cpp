// The order screen's searches per keystroke: the keyboard product search and the toolbar's product
// picker over 20,000 products (first 20 matches), and the customer picker over 50,000 customers. Each
// iteration is one keystroke, cycling through words typed one key at a time; the slowest keystroke of a
// run is reported beside the mean.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DataWorld.h"
#include "catalogue/ProductObject.h"
#include "data/DatabaseController.h"
#include "order/CustomerPickerState.h"
#include "order/SearchProductState.h"
#include "order/ProductSearchState.h"
#include "store/Store.h"
#include "venue/CustomerObject.h"

using namespace vorn;

namespace {

// Both fills derive each row from its index alone, so the rows matching a typed word can be worked
// out by hand and stay the same between runs.
constexpr int kProducts = 20000;
constexpr int kCustomers = 50000;

// Borrowed from the DataWorld in main, which outlives the benchmark runs.
DatabaseController* gData = nullptr;

// Each table has ten entries because fill picks from it with a remainder by 10. A shorter table
// would be read past its end.
const char* kWords[] = {"Flat", "White", "Chicken", "Burger", "Salad", "Wrap", "Tea", "Juice", "Pie", "Soup"};
const char* kFirst[] = {"Aroha", "Bea", "Chen", "Dmitri", "Emere", "Farah", "Gus", "Hine", "Ivan", "Jo"};
const char* kLast[] = {"Ngata", "Smith", "Wong", "Petrov", "Walker", "Khan", "Brown", "Tane", "Ivanov", "Lee"};

void fill(DatabaseController& data) {
    std::vector<ProductObject> products;
    products.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i) {
        ProductObject p;
        p.id = i + 1;
        // The digits of the index choose the words: product 1252 is "Chicken Wrap 1252", from last
        // digit 2 and tens digit 5. The number at the end makes each name unique.
        p.name = std::string(kWords[i % 10]) + " " + kWords[(i / 10) % 10] + " " + std::to_string(i);
        p.shortName = std::string(kWords[(i / 100) % 10]).substr(0, 3) + std::to_string(i);
        // Adding 100000 keeps the number at six digits, so the codes run from P100000 to P119999.
        p.code = "P" + std::to_string(100000 + i);
        p.salePrice = 4.5 + (i % 7);
        p.categoryId = 1 + i % 12;
        products.push_back(std::move(p));
    }
    std::vector<CustomerObject> customers;
    customers.reserve(kCustomers);
    for (int i = 0; i < kCustomers; ++i) {
        CustomerObject c;
        c.customerId = "7" + std::to_string(1760000000000LL + i);
        c.name = std::string(kFirst[i % 10]) + " " + kLast[(i / 10) % 10] + " " + std::to_string(i);
        c.tel = "021 " + std::to_string(100000 + i);
        c.email = "guest" + std::to_string(i) + "@example.com";
        customers.push_back(std::move(c));
    }
    if (!data.store().putAll(products) || !data.store().putAll(customers)) std::exit(1);
}

// Gives each word's prefixes, shortest first: "tea" becomes "t", "te", "tea". It cuts by bytes,
// which suits plain ASCII words, and never gives an empty string for a non-empty word.
std::vector<std::string> keystrokes(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const auto& w : words)
        for (size_t n = 1; n <= w.size(); ++n) out.push_back(w.substr(0, n));
    return out;
}

// Runs one keystroke per iteration and reports the slowest as a counter (in ms).
template <class Key>
void perKeystroke(benchmark::State& state, size_t count, Key key) {
    // The position runs on through all iterations and wraps by remainder, so count must not be
    // zero. The sizes are summed and handed to DoNotOptimize so that the searches cannot be
    // dropped as unused.
    size_t at = 0, shown = 0;
    double slowest = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        shown += key(at++ % count);
        // Nanoseconds to milliseconds. With aggregates only, the report gives the mean and median
        // of the repetitions' slowest keys, not the slowest key of them all.
        slowest = std::max(slowest, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    benchmark::DoNotOptimize(shown);
    state.counters["slowest_ms"] = slowest;
}

// Typed in lower case while the rows have capitals. Ignoring case, "chicken wrap 12" begins 11
// names (1252 and 12052 to 12952), and "p1049" begins 100 codes (P104900 to P104999). The three
// words make 31 keystrokes.
const std::vector<std::string> kProductWords = {"chicken wrap 12", "p1049", "tea juice 9"};

void BM_KeyboardSearch(benchmark::State& state) {
    // The dialog opens with a scanner's or keyboard's text and takes each further key.
    const std::vector<std::string> keys = keystrokes(kProductWords);
    perKeystroke(state, keys.size(), [&](size_t i) {
        const std::string& text = keys[i];
        // A new state is built for each key, so its construction with the text so far is part of
        // the measured time. The size minus one needs a non-empty text: the empty entry the
        // pickers add would wrap around here.
        ProductSearchState s(gData->menu(), text.substr(0, text.size() - 1));
        s.key(0, QString::fromStdString(text.substr(text.size() - 1)));
        return s.results().size();
    });
}

void BM_ProductPicker(benchmark::State& state) {
    // One picker serves all iterations and is built before timing starts, so each check follows on
    // from the state the previous key left.
    SearchProductState picker(gData->menu());
    std::vector<std::string> keys = keystrokes(kProductWords);
    keys.push_back("");  // a cleared field: the first page
    perKeystroke(state, keys.size(), [&](size_t i) {
        picker.check(keys[i]);
        return picker.products().size();
    });
}

void BM_CustomerPicker(benchmark::State& state) {
    CustomerPickerState picker(gData->customers());
    // In the filled data, "hine tane 12" begins 11 names, "021 1049" begins 100 phone numbers and
    // "guest1777@" begins a single email, so the words narrow to lists of different length.
    std::vector<std::string> keys = keystrokes({"hine tane 12", "021 1049", "guest1777@"});
    keys.push_back("");
    perKeystroke(state, keys.size(), [&](size_t i) {
        picker.check(keys[i]);
        return picker.customers().size();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::DataWorld world("7", "search.db");
    gData = world.data.get();
    // Must come before the benchmarks run, as the pickers read these rows through gData.
    fill(*world.data);
    benchmark::Initialize(&argc, argv);
    for (auto [name, fn] : {std::pair{"keyboard product search per key, first 20 (20,000 products)", &BM_KeyboardSearch},
                            std::pair{"product picker per keystroke, first 20 (20,000 products)", &BM_ProductPicker},
                            std::pair{"customer picker per keystroke, first 20 (50,000 customers)", &BM_CustomerPicker}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
