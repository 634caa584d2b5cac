// Ingest and search figures for the catalogue path:
//  - decoding a download of 50,000 products and storing them by the kind's own download path, against a bare
//    prepared-statement insert loop of the same rows into the same table in one transaction, and the decode alone;
//  - case-free product search over 20,000 products.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

#include "catalogue/ProductObject.h"
#include "core/Log.h"
#include "data/RecordKinds.h"
#include "store/Store.h"
#include "InTurns.h"
#include "StoredRows.h"

using namespace vorn;

namespace {

std::string makeDownload(int n) {
    Json data = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json p;
        p["id"] = i;
        p["category_id"] = i % 12;
        p["subcategory_id"] = i % 5 ? Json(i % 40) : Json(nullptr);
        p["user_id"] = 1;
        p["name"] = std::string("Product ").append(std::to_string(i)).append(i % 7 ? " Latte" : " Crème brûlée");
        p["short_name"] = std::string("P").append(std::to_string(i));
        p["description"] = "A product of the benchmark menu";
        p["sale_price"] = 3.5 + (i % 17) * 0.25;
        p["photo"] = nullptr;
        p["color"] = "#303030";
        p["vat_id"] = "GST";
        p["code"] = std::string("C").append(std::to_string(100000 + i));
        p["tags"] = nullptr;
        p["banner"] = nullptr;
        p["show_only"] = 0;
        p["askprice"] = 0;
        p["askqty"] = 0;
        p["kitchennote"] = 0;
        p["weight"] = 0;
        p["discountable"] = 1;
        p["cost"] = 1.25;
        p["is_delete"] = i % 50 == 0 ? 1 : 0;
        p["created_at"] = "2024-03-01T09:00:00.000Z";
        p["updated_at"] = "2024-03-02T09:00:00.000Z";
        p["is_inventory"] = 0;
        p["position"] = i % 30;
        p["is_inactive"] = 0;
        p["is_hidden"] = 0;
        p["is_sync"] = 1;
        p["inactive_reason"] = "";
        data.push_back(std::move(p));
    }
    return Json{{"status", true}, {"data", std::move(data)}, {"lastUpdatedTime", "1"}}.dump();
}

const std::string& download() {
    static const std::string d = makeDownload(50000);
    return d;
}

// One ingest into a fresh store: the seconds of the download's own path (each list of records stored as it is
// read, in one transaction).
double timedIngest() {
    QTemporaryDir dir;
    auto s = store::Store::open(dir.path());
    (*s)->registerCollection<ProductObject>();
    const auto t0 = std::chrono::steady_clock::now();
    auto stored = data::kindOf<ProductObject>()->readAndStore(**s, download(), {}, {});
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!stored.ok() || stored->records != 50000) {
        std::fprintf(stderr, "ingest failed\n");
        std::exit(1);
    }
    return secs;
}

// The decode alone (the records read in the same lists and dropped): what of the ingest is not the store's.
void BM_DecodeOnly(benchmark::State& state) {
    download();
    for (auto _ : state) {
        size_t n = 0;
        auto read = rec::decodeRootInLists<ProductObject>(download(), {}, store::kStoredListSize, [&n](std::vector<ProductObject>& list) {
            n += list.size();
            return Status{};
        });
        if (!read.ok() || n != 50000) state.SkipWithError("decode failed");
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}

// The rows exactly as the program stores them, read back from one ingest.
bench::StoredRows storedRows() {
    QTemporaryDir dir;
    {
        auto s = store::Store::open(dir.path());
        (*s)->registerCollection<ProductObject>();
        if (!data::kindOf<ProductObject>()->readAndStore(**s, download(), {}, {}).ok()) std::abort();
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/vorn.db").toUtf8().constData(), &db);
    bench::StoredRows out = bench::readStoredRows(db, "ProductObject");
    sqlite3_close(db);
    return out;
}

// The same rows, already as values, bound column by column into one prepared INSERT in a fresh store.
double timedBareInsert(const bench::StoredRows& stored) {
    QTemporaryDir dir;
    {
        auto s = store::Store::open(dir.path());  // same pragmas, table and indexes
        (*s)->registerCollection<ProductObject>();
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/vorn.db").toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    bench::bareInsert(db, stored);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sqlite3_close(db);
    return secs;
}

bench::InTurns gIngest;

void BM_DecodeAndStoreBesideBareLoop(benchmark::State& state) {
    download();  // made once, outside the timed part
    const bench::StoredRows stored = storedRows();
    bench::timeInTurns(state, gIngest, timedIngest, [&stored] { return timedBareInsert(stored); });
    state.SetItemsProcessed(state.iterations() * 50000);
}

void BM_CaseFreeSearch(benchmark::State& state) {
    QTemporaryDir dir;
    auto s = store::Store::open(dir.path());
    (*s)->registerCollection<ProductObject>();
    auto root = productModelFromJson(makeDownload(20000));
    (*s)->putAll(root->data);
    const char* needles[] = {"LATTE", "crÈme", "p1999", "nothing-like-this"};
    size_t k = 0, found = 0;
    for (auto _ : state) {
        const std::string needle = needles[k++ % 4];
        auto r = (*s)->query<ProductObject>()
                     .where(ProductObjectQueryFilter::isDeleteEqualTo() &&
                            (ProductObjectQueryFilter::nameContains(needle) || ProductObjectQueryFilter::shortNameContains(needle) ||
                             ProductObjectQueryFilter::codeContains(needle)))
                     .findAll();
        found += r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["results"] = static_cast<double>(found) / state.iterations();
}

}  // namespace

BENCHMARK(BM_DecodeAndStoreBesideBareLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CaseFreeSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Log::setEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gIngest.print("ingest of 50000 products, decode and store beside the bare insert loop");
    return 0;
}
