/*
 * Runs decoders, store and catalogue queries against a simulated back office over HTTP. One test
 * downloads the kinds through get and load, which decode and store them, then follows ids from
 * record to record to prove that the links resolve. The other posts a changed category and reads
 * it back with a download limited by time. The simulator must be listening before get forms a URL.
 * Simulator and network manager belong to the fixture, so each test starts with a new pair.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <functional>
#include <set>

#include "BackofficeSim.h"
#include "CatalogueFixture.h"
#include "base/Pref.h"
#include "core/NetGuard.h"

namespace vorn::test {
namespace {

// The demo café's catalogue as the simulator serves it, downloaded and stored like a terminal would.
class DemoCatalogue : public CatalogueStore {
protected:
    // This override replaces the base SetUp, which must still run to create db, so it is called by
    // hand. Port 0 leaves the choice of port open, and baseUrl() supplies the address afterwards;
    // a result of 0 counts as failure.
    void SetUp() override {
        CatalogueStore::SetUp();
        ASSERT_NE(sim.listen(0), 0);
    }
    std::string get(const QString& path) {
        QUrl url(sim.baseUrl() + path);
        // A refused address gives an empty body without any request being sent, so the caller's
        // decoder or parser has to deal with empty text.
        if (!NetGuard::allow(url, QStringLiteral("catalogue test"))) return {};
        QNetworkReply* reply = net.get(QNetworkRequest(url));
        // The reply makes progress only while Qt's event loop runs, so the test has to wait here
        // before it reads the body.
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        std::string body = reply->readAll().toStdString();
        reply->deleteLater();
        return body;
    }
    // Downloads a kind, decodes it with its decoder and stores it; answers how many records came.
    template <class Root>
    size_t load(const char* kind, Result<Root> (*decode)(std::string_view)) {
        // Root is deduced from the decoder passed in, so name and decoder are the only things a
        // caller supplies. The downloaded text is a temporary that lives until the decoder
        // returns. Timestamp 0 asks for everything, whereas the upload test passes a later stamp
        // to get just the changes.
        auto root = decode(get(QStringLiteral("/api/%1?timestamp=0").arg(QLatin1String(kind))));
        EXPECT_TRUE(root.ok()) << kind << ": " << (root.ok() ? "" : root.error().message);
        // Zero makes the caller's "greater than 0" check fail as well, while the remaining kinds
        // are still tried.
        if (!root.ok()) return 0;
        auto data = root->data;
        EXPECT_TRUE(db->write([&] { return db->putAll(data); }).ok()) << kind;
        return data.size();
    }
    template <class R>
    std::set<int64_t> ids() {
        std::set<int64_t> out;
        // The schema knows which member is the key, so this works for catId and subId as well as
        // for id.
        for (const auto& r : db->query<R>().findAll()) out.insert(R::schema().idOf(r));
        return out;
    }

    sim::BackofficeSim sim;
    QNetworkAccessManager net;
};

TEST_F(DemoCatalogue, EveryKindDownloadsDecodesAndHangsTogether) {
    // Each load call is a different template instance; std::function gives them one type, so they
    // fit in one table.
    struct Kind {
        const char* name;
        std::function<size_t()> load;
    };
    const std::vector<Kind> kinds = {
        {"product", [&] { return load("product", productModelFromJson); }},
        {"category", [&] { return load("category", categoryModelFromJson); }},
        {"subcategory", [&] { return load("subcategory", subCategoryModelFromJson); }},
        {"cat_availability", [&] { return load("cat_availability", categoryAvailablityFromJson); }},
        {"dataexclusions", [&] { return load("dataexclusions", dataExclusionsFromJson); }},
        {"modifiers", [&] { return load("modifiers", modifiersRootFromJson); }},
        {"modifierscategory", [&] { return load("modifierscategory", modifiersCategoryRootFromJson); }},
        {"ProductModcatMappings", [&] { return load("ProductModcatMappings", proModiCatFromJson); }},
        {"productmodifiersmapping", [&] { return load("productmodifiersmapping", productModifierMappingFromJson); }},
        {"modifier_map_to_products_getapp", [&] { return load("modifier_map_to_products_getapp", productModifierDirectMappingFromJson); }},
        {"productsize", [&] { return load("productsize", sizesResponseRootFromJson); }},
        {"get_productsize_excluded", [&] { return load("get_productsize_excluded", sizeExcludedModifiersFromJson); }},
        {"product_tags_mobile", [&] { return load("product_tags_mobile", productTagsFromJson); }},
        {"quicknote", [&] { return load("quicknote", qucikNoteFromJson); }},
    };
    // Products are stored before the categories they point to, so links can be checked only once
    // this loop has finished.
    for (const auto& k : kinds) EXPECT_GT(k.load(), 0u) << k.name;
    // Files are decoded but not stored, and an empty list would pass here, unlike the kinds above.
    EXPECT_TRUE(filesRootFromJson(get(QStringLiteral("/api/files_get?timestamp=0"))).ok());
    auto pictures = KioskImages::fromJson(Json::parse(get(QStringLiteral("/api/kiosk_images"))));
    ASSERT_TRUE(pictures.data);
    EXPECT_EQ(kioskCaption(pictures.data->front()).secondLine, "COFFEE");

    // Every id a record names exists.
    const auto categories = ids<CategoryObject>(), groups = ids<ModifierCategoryObject>(), modifiers = ids<ModifiersObject>(),
               products = ids<ProductObject>(), sizes = ids<SizesObject>();
    for (const auto& p : db->query<ProductObject>().findAll()) EXPECT_TRUE(categories.count(*p.categoryId)) << p.id;
    for (const auto& s : db->query<SubCategoryObject>().findAll()) EXPECT_TRUE(categories.count(s.categoryId));
    for (const auto& w : db->query<CategoryAvailability>().findAll()) EXPECT_TRUE(categories.count(w.catId));
    for (const auto& m : db->query<ModifiersObject>().findAll()) EXPECT_TRUE(groups.count(*m.modifiersCategoryId));
    for (const auto& l : db->query<ProModiCatObject>().findAll())
        EXPECT_TRUE(products.count(l.productId) && groups.count(l.modfiercatId)) << l.id;
    // In this link productId is looked up among the categories, not the products: it ties a
    // modifier group to a whole category. The links in the loops before and after this one do name
    // products.
    for (const auto& l : db->query<ProductModifierObject>().findAll())
        EXPECT_TRUE(categories.count(l.productId) && groups.count(l.modifierscategoriesId)) << l.id;
    for (const auto& l : db->query<ProductModifierDirectMappingObject>().findAll())
        EXPECT_TRUE(products.count(l.productId) && groups.count(l.modCatId) && modifiers.count(l.modfierId)) << l.id;
    for (const auto& s : db->query<SizesObject>().findAll()) EXPECT_TRUE(products.count(s.productId));
    for (const auto& x : db->query<SizeExcludedModifiersObject>().findAll())
        EXPECT_TRUE(sizes.count(x.sizeId) && modifiers.count(x.modfierId));
    // A tag keeps its product id as text, so "12" must become 12 before it can be found in the
    // set.
    for (const auto& t : db->query<ProductTagObject>().findAll()) EXPECT_TRUE(products.count(std::stoll(t.productId)));

    // A latte offers milk (one forced), shots and syrups; the small one takes no extra shot.
    auto names = [&](std::optional<int64_t> size) {
        std::vector<std::string> out;
        for (const auto& g : getModifierGroups(*db, 1, 106, size)) out.push_back(g.category.modifierscategoriesName);
        return out;
    };
    // Comparing vectors checks the order of the groups as well as their names. Without a size, no
    // size exclusion applies and all three groups are offered.
    EXPECT_EQ(names(std::nullopt), (std::vector<std::string>{"Milk", "Extra Shot", "Syrup"}));
    // Size ids come from the downloaded data, so the small one is found by name; -1 stays if there
    // is none.
    int64_t small = -1;
    for (const auto& s : getSizeByProduct(*db, *Pref::inMemory(), 106))
        if (s.sizeName == "Small") small = s.id;
    EXPECT_EQ(names(small), (std::vector<std::string>{"Milk", "Syrup"}));
}

TEST_F(DemoCatalogue, UploadsComeBackWithTheNextDownload) {
    Json body = {{"data", Json::array({with(categoryItem(1), "cat_name", "Coffee & More")})}};
    QNetworkRequest req(QUrl(sim.baseUrl() + QStringLiteral("/api/category_insert")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ASSERT_TRUE(NetGuard::allow(req.url()));
    // The stamp is taken before the upload so that the change falls after it. The download below
    // then returns one record, the renamed category, and not the rest of the demo catalogue.
    const int64_t before = sim.stamp();
    QNetworkReply* reply = net.post(req, QByteArray::fromStdString(body.dump()));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(Json::parse(reply->readAll().toStdString())["status"], true);
    reply->deleteLater();
    auto root = categoryModelFromJson(get(QStringLiteral("/api/category?timestamp=%1").arg(before)));
    ASSERT_TRUE(root.ok());
    ASSERT_EQ(root->data.size(), 1u);
    EXPECT_EQ(root->data[0].catName, "Coffee & More");

    // This address answers with a single object in data instead of a list, hence the separate
    // decoder.
    auto one = modifiersRootOneFromJson(get(QStringLiteral("/api/modifiers_one?id=303")));
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->data.modifiersName, "Oat");
}

}  // namespace
}  // namespace vorn::test
