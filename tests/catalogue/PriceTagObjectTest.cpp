/*
 * Tests price tags and the product prices attached to them, from the downloaded JSON through
 * decoding to storage and queries. A tag's own price is an integer and its dates stay text,
 * whereas a product price is floating point. SetUp opens a store in a temporary directory and
 * registers both collections before a test writes to them. Root parsers report bad input through
 * their result, while fromJson on a single record throws.
 */
#include <gtest/gtest.h>

#include "catalogue/PriceTagObject.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// The null id is deliberate input: a tag may arrive without one, and the store then assigns it.
const char* kTag =
    R"({"id": null, "user_id": 1, "tag_name": "Happy Hour", "tag_price": 0, "product_id": 0, "is_delete": 0,
        "created_at": "2024-01-01", "updated_at": "2024-01-02"})";

class PriceTags : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = store::Store::open(dir.path());
        ASSERT_TRUE(s.ok());
        db = std::move(*s);
        ASSERT_TRUE(db->registerCollection<PriceTagObject>().ok());
        ASSERT_TRUE(db->registerCollection<ProductPriceTagObject>().ok());
    }
    // Declared before db so that it is destroyed after it: the store goes away before its
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
};

TEST_F(PriceTags, TagWithoutIdGetsANewIdEachDownload) {
    // Each round decodes the same text again, so the object has no id when it is stored, and
    // putAll fills one in. The second download therefore adds a row instead of replacing the
    // first, which gives two rows with different ids.
    for (int round = 0; round < 2; ++round) {
        auto root = priceTagResponseRootFromJson(std::string(R"({"status": true, "lastUpdatedTime": "1", "data": [)") + kTag + "]}");
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db->putAll(root->data).ok());
        ASSERT_TRUE(root->data[0].id.has_value());
    }
    auto all = db->query<PriceTagObject>().findAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0].id, all[1].id);
    EXPECT_EQ(all[0].createdAt, "2024-01-01");  // dates stay texts
}

TEST_F(PriceTags, DecodeFailuresAndWriterOrder) {
    // Each entry overrides one key of a valid tag, so that key alone causes the failure: a
    // fraction in the integer price, a null name, a number sent as text.
    for (const char* spoil : {R"("tag_price": 1.5)", R"("tag_name": null)", R"("is_delete": "0")"}) {
        Json j = Json::parse(kTag);
        j.update(Json::parse(std::string("{") + spoil + "}"));
        EXPECT_THROW(PriceTagObject::fromJson(j), rec::DecodeError) << spoil;
    }
    Json j = Json::parse(kTag);
    j.erase("user_id");
    EXPECT_THROW(PriceTagObject::fromJson(j), rec::DecodeError);
    Json out = PriceTagObject::fromJson(Json::parse(kTag)).toJson();
    // Collects the keys in the order they were written; the comparison fails on a moved key as
    // well as on a missing one.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "user_id", "tag_name", "tag_price", "product_id", "is_delete", "created_at", "updated_at"}));
}

TEST_F(PriceTags, ProductPricesAndLookups) {
    auto root = productPriceTagRootFromJson(R"({"status": true, "lastUpdatedTime": "1", "data": [
        {"id": 1, "user_id": 1, "product_id": 101, "pricetags_id": 1, "price": 5},
        {"id": 2, "user_id": 1, "product_id": 102, "pricetags_id": 1, "price": 2.5},
        {"id": 3, "user_id": 1, "product_id": 101, "pricetags_id": 1, "price": 9},
        {"id": 4, "user_id": 1, "product_id": 101, "pricetags_id": 2, "price": 1}]})");
    ASSERT_TRUE(root.ok());
    EXPECT_DOUBLE_EQ(root->data[0].price, 5.0);
    EXPECT_TRUE(root->data[0].toJson()["price"].is_number_float());
    ASSERT_TRUE(db->putAll(root->data).ok());
    // Rows 1, 2 and 3 carry tag 1. Adding product 101 leaves rows 1 and 3, and findFirst must
    // return row 1, whose price is 5 and not 9.
    EXPECT_EQ(db->query<ProductPriceTagObject>().where(ProductPriceTagObjectQueryFilter::pricetagsIdEqualTo(1)).count(), 3);
    auto first =
        db->query<ProductPriceTagObject>()
            .where(ProductPriceTagObjectQueryFilter::pricetagsIdEqualTo(1) && ProductPriceTagObjectQueryFilter::productIdEqualTo(101))
            .findFirst();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id, 1);
    EXPECT_FALSE(
        productPriceTagRootFromJson(
            R"({"status": true, "lastUpdatedTime": "1", "data": [{"id": 1, "user_id": 1, "product_id": 101, "pricetags_id": 1, "price": "5"}]})")
            .ok());
}

// Deleting is only a flag on the row: the filter used for lists leaves the tag out, but a lookup
// by id still finds it, so a reference to tag 5 can still be resolved.
TEST_F(PriceTags, DeletedTagLeavesThePickerButIsFoundById) {
    Json j = Json::parse(kTag);
    j["id"] = 5;
    j["is_delete"] = 1;
    PriceTagObject t = PriceTagObject::fromJson(j);
    ASSERT_TRUE(db->put(t).ok());
    EXPECT_EQ(db->query<PriceTagObject>().where(PriceTagObjectQueryFilter::isDeleteEqualTo()).count(), 0);
    EXPECT_TRUE(db->get<PriceTagObject>(5).has_value());
}

}  // namespace
