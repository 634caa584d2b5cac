/*
 * Checks the back office simulator that other tests run against, mostly over HTTP and, for upload
 * and download sync, by calling its handlers directly. The download tests fetch a body, decode it
 * with the program's own parsers and compare the result with the records the simulator holds.
 * Marks tie the cases together: a download answers with what changed after the mark it is given,
 * so a mark has to be taken before the change that is expected to come down.
 */
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include <set>

#include <QDir>

#include "BackofficeSim.h"
#include "catalogue/CatalogueKinds.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "deals/DealKinds.h"
#include "sales/SalesKinds.h"
#include "venue/VenueKinds.h"

using namespace vorn;

namespace {

// The url is taken by value, so the coroutine keeps its own copy while it is suspended; nam is a
// reference and must outlive the task, which holds because callers wait for it at once. The body
// is returned whatever the outcome, so a refusal can be read like any answer, and a request cut
// off after 5 seconds shows up as a failed decode.
QCoro::Task<QByteArray> fetch(QNetworkAccessManager& nam, QString url) {
    QNetworkRequest req{QUrl(url)};
    req.setTransferTimeout(5000);
    auto* reply = co_await nam.get(req);
    QByteArray body = reply->readAll();
    reply->deleteLater();
    co_return body;
}

TEST(BackofficeSim, DownloadsOnlyWhatChangedAfterTheMark) {
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(), 0);
    QNetworkAccessManager nam;
    const QString base = sim.baseUrl() + "/api/product?timestamp=";

    auto all = productModelFromJson(QCoro::waitFor(fetch(nam, base + "0")).toStdString());
    ASSERT_TRUE(all.ok());
    EXPECT_GE(all->data.size(), 40u);
    ASSERT_TRUE(all->lastUpdatedTime.has_value());

    // Sends back the mark that came with the full download. Nothing may come down, so a record
    // stamped exactly at the mark counts as already seen.
    auto none = productModelFromJson(QCoro::waitFor(fetch(nam, base + QString::fromStdString(*all->lastUpdatedTime))).toStdString());
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->data.empty());

    // The record keeps its id and changes only its price, so the upsert replaces it and gives it a
    // stamp later than the mark.
    Json changed = all->data[0].toJson();
    changed["sale_price"] = 9.9;
    sim.upsert("product", Json::array({changed}));
    auto some = productModelFromJson(QCoro::waitFor(fetch(nam, base + QString::fromStdString(*all->lastUpdatedTime))).toStdString());
    ASSERT_TRUE(some.ok());
    ASSERT_EQ(some->data.size(), 1u);
    EXPECT_DOUBLE_EQ(some->data[0].salePrice, 9.9);
    EXPECT_EQ(sim.records("product").size(), all->data.size());  // replaced, not appended

    auto tags = priceTagResponseRootFromJson(QCoro::waitFor(fetch(nam, sim.baseUrl() + "/api/pricetag?timestamp=")).toStdString());
    ASSERT_TRUE(tags.ok());
    EXPECT_FALSE(tags->data.empty());
    auto prices =
        productPriceTagRootFromJson(QCoro::waitFor(fetch(nam, sim.baseUrl() + "/api/productpricetags?timestamp=0")).toStdString());
    ASSERT_TRUE(prices.ok());
    EXPECT_FALSE(prices->data.empty());
    // Counts the full, the empty and the changed download. The price tag request has a path that
    // begins with the same text and must not be counted.
    EXPECT_EQ(sim.requestsTo("/api/product").size(), 3);
}

// Returns pointers into the areas' own tables, so they are valid only as long as those tables are.
// A new area has to be added to this list, or its kinds go unchecked and its demo files are
// reported as undeclared.
std::vector<const store::Kind*> allKinds() {
    std::vector<const store::Kind*> out;
    for (const auto* table : {&catalogueKinds(), &venueKinds(), &sales::salesKinds(), &deals::dealKinds()})
        for (const auto& k : *table) out.push_back(&k);
    return out;
}

// Every kind an area declares downloads from the simulator and decodes with its declared envelope, with
// as many records as its demo data holds; every demo file belongs to a declared kind.
TEST(BackofficeSim, EveryDeclaredKindIsServedAndDecodes) {
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(), 0);
    QNetworkAccessManager nam;
    std::set<QString> declared;
    for (const store::Kind* k : allKinds()) {
        if (k->path.empty()) {
            EXPECT_NE(k->table, nullptr) << k->name;  // a kind that is never downloaded is at least kept
            continue;
        }
        const QString path = QString::fromStdString(k->path);
        EXPECT_TRUE(declared.insert(path).second) << k->path << " is declared twice";
        const std::string text = QCoro::waitFor(fetch(nam, sim.baseUrl() + "/api/" + path + "?timestamp=0")).toStdString();
        auto n = k->decode(text, rec::DecodeContext{});
        ASSERT_TRUE(n.ok()) << k->path << ": " << n.error().message;
        // The decoder returns how many records it read; a lower number than the simulator holds
        // means some were dropped.
        EXPECT_EQ(*n, sim.records(path).size()) << k->path;
        EXPECT_FALSE(k->recordKey.empty()) << k->name;
    }
    // The check in the other direction: a file's name without .json has to equal a declared path,
    // so product.json needs a kind whose path is product.
    const QDir fixtures(sim.fixturesDir() + QStringLiteral("/downloads"));
    for (const QString& file : fixtures.entryList({QStringLiteral("*.json")}, QDir::Files))
        EXPECT_TRUE(declared.count(QFileInfo(file).completeBaseName())) << file.toStdString() << " is no declared kind";
}

TEST(BackofficeSim, UnknownPathIsAJsonRefusal) {
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(), 0);
    QNetworkAccessManager nam;
    Json j = Json::parse(QCoro::waitFor(fetch(nam, sim.baseUrl() + "/api/nothing")).toStdString(), nullptr, false);
    EXPECT_EQ(j["status"], false);
}

}  // namespace

// Marks are milliseconds or, as the full sync sends them, ISO-8601 times; an upload is kept as synced
// and comes down after the mark it was made after.
TEST(BackofficeSim, ReadsIsoMarksAndServesUploadsAfterThem) {
    // The same moment in both forms: 1762000000 seconds is 12:26:40 UTC on 1 November 2025. An
    // empty mark and the text null both read as 0, which asks for everything.
    EXPECT_EQ(sim::BackofficeSim::markOf("1762000000000"), 1762000000000);
    EXPECT_EQ(sim::BackofficeSim::markOf("2025-11-01T12:26:40.000Z"), 1762000000000);
    EXPECT_EQ(sim::BackofficeSim::markOf(""), 0);
    EXPECT_EQ(sim::BackofficeSim::markOf("null"), 0);

    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(), 0);
    // Taken before the upload, so the uploaded ticket is later than the mark and the demo tickets
    // are not.
    const int64_t mark = sim.stamp();
    Json t = sim.records("ticket").at(0);
    // New ids make the copied ticket a separate record and not a replacement of the demo one. It
    // goes up with is_sync 0 and must come down with 1.
    t["ticket_id"] = "T-2";
    t["trans_id"] = "tx-2";
    t["is_sync"] = 0;
    sim::BackofficeSim::Request up{"POST", "/api/up-sync", {}, QByteArray::fromStdString(Json{{"data", {{"ticket", {t}}}}}.dump()), {}};
    const Json reply = Json::parse(sim.handler("POST", "/api/up-sync")(up).body.toStdString());
    EXPECT_EQ(reply["status"], true);
    EXPECT_EQ(reply["ticket_trans_ids"], Json::array({"tx-2"}));
    sim::BackofficeSim::Request down{"GET", "/api/down-sync", QUrlQuery(QStringLiteral("timestamp=%1").arg(mark)), {}, {}};
    const Json changes = Json::parse(sim.handler("GET", "/api/down-sync")(down).body.toStdString());
    ASSERT_EQ(changes["data"]["ticket"].size(), 1u);
    EXPECT_EQ(changes["data"]["ticket"][0]["is_sync"], 1);
    // The other lists must come back empty, which shows that the upload touched tickets alone.
    for (const char* list : {"payment_record", "orders", "ordermodifier", "attendance", "printer", "customer", "open_drawer"})
        EXPECT_TRUE(changes["data"][list].empty()) << list;
}
