/*
 * Downloads deal lists over HTTP from a simulated back office into a fresh store and checks what
 * the store then holds. A download fetches the text, decodes it, takes the records out of the
 * decoded root and stores them as one batch. One test repeats every download and compares record
 * counts with the fixtures; the other reads several lists together through the deal queries.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include "BackofficeSim.h"
#include "DealFixtures.h"
#include "deals/ComboProductMappingObject.h"
#include "deals/CouponClient.h"

namespace vorn {
namespace {

class DealDownload : public test::DealStoreTest {
protected:
    // The base set-up opens db and comes first. fetch is built last, from the base URL of a
    // simulator that is already listening; a 0 from listen stops the set-up.
    void SetUp() override {
        test::DealStoreTest::SetUp();
        ASSERT_NE(sim.listen(0), 0);
        fetch = deals::httpFetch(nam, QUrl(sim.baseUrl() + QStringLiteral("/api/")));
    }
    // One per-kind download from the start, stored the way the ingest stores it: the whole list at once.
    template <class R, class Root>
    void download(Result<Root> (*decode)(std::string_view), const char* path) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("timestamp"), QStringLiteral("0"));
        auto text = test::awaitTask(fetch(QString::fromLatin1(path), query));
        ASSERT_TRUE(text) << path << ": " << text.error().message;
        auto root = decode(*text);
        ASSERT_TRUE(root) << path;
        auto records = test::recordsOf(*root);
        ASSERT_TRUE(db->putAll(records)) << path;
    }
    // The caller names R because only Root can be deduced from the decoder.
    template <class R, class Root>
    void downloadTwice(Result<Root> (*decode)(std::string_view), const char* path) {
        download<R>(decode, path);
        download<R>(decode, path);
        // The expected count comes from the fixture file, so a list of four must leave four
        // records after two downloads, not eight.
        EXPECT_EQ(all<R>().size(), test::simFixture(path).size()) << path;
    }
    // Members are destroyed in reverse order: fetch goes before the nam it was built from, and sim
    // goes last.
    sim::BackofficeSim sim;
    QNetworkAccessManager nam;
    deals::FetchText fetch;
};

TEST_F(DealDownload, SameBatchTwiceLeavesOneCopyOfEachRecord) {
    downloadTwice<ComboObject>(combosFromJson, "get_combos");
    downloadTwice<ComboGroupObject>(comboGroupFromJson, "combogroups_get_app");
    downloadTwice<ComboGroupProductObject>(comboGroupProductsFromJson, "combogroup_product_mapping_get_app");
    downloadTwice<ComboCategoryGroupingObject>(comboCategoryFromJson, "get_combo_cat_app");
    // The fourth link of this fixture has no id, so the repeat must find its stored copy by the
    // product and combo pair.
    downloadTwice<ProductsComboObject>(productsComboFromJson, "product_combo_mapping_app");
    downloadTwice<ComboProductMappingObject>(comboProductMappingFromJson, "get_combo_prod_map");
    downloadTwice<PromotionsObject>(promotionsFromJson, "get_promotion_app");
    downloadTwice<PromotionRulesObject>(promotionRulesFromJson, "get_promotion_rules_app");
    downloadTwice<CustomerPromotions>(customerPromotionsDownSyncFromJson, "down-sync-customer-promotion");
    downloadTwice<SurchargeObject>(surchargeFromJson, "get_surcharge_mobile");
}

TEST_F(DealDownload, DemoMenuDealsAreUsable) {
    download<ComboObject>(combosFromJson, "get_combos");
    download<ComboGroupObject>(comboGroupFromJson, "combogroups_get_app");
    download<ComboGroupProductObject>(comboGroupProductsFromJson, "combogroup_product_mapping_get_app");
    download<PromotionsObject>(promotionsFromJson, "get_promotion_app");
    download<PromotionRulesObject>(promotionRulesFromJson, "get_promotion_rules_app");
    download<SurchargeObject>(surchargeFromJson, "get_surcharge_mobile");

    for (int64_t combo : {1, 2}) {
        ASSERT_TRUE(deals::liveCombo(*db, combo));
        auto groups = deals::liveGroupsOfCombo(*db, combo);
        EXPECT_GE(groups.size(), 2u);
        bool someExtra = false;
        for (const auto& g : groups)
            for (const auto& p : deals::liveProductsOfGroup(*db, g.id)) {
                EXPECT_GE(p.productId, 101);
                EXPECT_LE(p.productId, 140);
                // The dereference relies on p being in group g: the lookup is empty only for a
                // pair that is not stored, and gives 0 for a missing price.
                someExtra |= *deals::comboExtraPrice(*db, p.productId, g.id) > 0;
            }
        EXPECT_TRUE(someExtra) << "combo " << combo;
    }
    std::set<std::string> kinds;
    for (const auto& p : deals::activePromotions(*db, {})) {
        kinds.insert(p.promoType);
        EXPECT_FALSE(deals::liveRulesOfPromotion(*db, p.id).empty()) << p.promoName;
    }
    // A set drops repeats, so 7 means seven different promotion types, however many promotions
    // there are.
    EXPECT_EQ(kinds.size(), 7u);
    EXPECT_TRUE(deals::weekdaySurcharge(*db, 6));
    EXPECT_FALSE(deals::weekdaySurcharge(*db, 3));
}

}  // namespace
}  // namespace vorn
