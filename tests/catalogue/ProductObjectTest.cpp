/*
 * Tests the product record along its whole path: decoding a download, writing it back as JSON,
 * copying it for a sale, and storing and searching it. The first tests need no store; ProductStore
 * opens one in a temporary directory for the rest. The cases start from productJson, a complete
 * valid record, and change only what they are about. Dates need care, since they decode as UTC but
 * come back from the store as local time.
 */
#include <gtest/gtest.h>

#include "catalogue/ProductObject.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::store;

namespace {

// Returns a new record on each call, so a test may change or erase keys without affecting another.
// Optional fields are filled in too, which lets the tests erase them.
Json productJson(int64_t id = 7) {
    Json j = Json::parse(R"({"id": 7, "category_id": 1, "subcategory_id": 11, "user_id": 3, "name": "Flat White",
        "short_name": "FW", "description": null, "sale_price": 4.5, "photo": null, "color": "#303030",
        "vat_id": "GST", "code": "FW01", "tags": null, "banner": "new", "show_only": 0, "askprice": 0, "askqty": 1,
        "kitchennote": 0, "weight": 1, "discountable": 1, "cost": 1.2, "is_delete": 0,
        "created_at": "2024-03-01T09:00:00.000Z", "updated_at": "2024-03-02T09:00:00.000Z", "is_inventory": 0,
        "position": 3, "is_inactive": 0, "is_hidden": 0, "is_sync": 1, "inactive_reason": ""})");
    j["id"] = id;
    return j;
}

TEST(ProductObject, MissingOptionalKeysTakeTheirDefaults) {
    Json j = productJson();
    // The flags fall back to 0 except is_sync, which falls back to 1. A missing subcategory
    // becomes no value, and is then written as an explicit null instead of being left out.
    for (const char* k : {"position", "is_inactive", "is_hidden", "is_sync", "inactive_reason", "subcategory_id"}) j.erase(k);
    // A whole number is accepted for a floating-point price and is written back as a float.
    j["sale_price"] = 12;
    ProductObject p = ProductObject::fromJson(j);
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(p.is_inactive, 0);
    EXPECT_EQ(p.isHidden, 0);
    EXPECT_EQ(p.is_sync, 1);
    EXPECT_EQ(p.inactive_reason, "");
    EXPECT_FALSE(p.subcategoryId.has_value());
    EXPECT_DOUBLE_EQ(p.salePrice, 12.0);
    Json back = p.toJson();
    EXPECT_TRUE(back.contains("subcategory_id") && back["subcategory_id"].is_null());
    EXPECT_TRUE(back["sale_price"].is_number_float());
}

TEST(ProductObject, BadRecordsFailTheDownload) {
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
    };
    // Types are strict in both directions: a price sent as text is refused, and so is 1.0 in an
    // integer field although its value is whole.
    const std::vector<Case> cases = {
        {"no id", [](Json& j) { j.erase("id"); }},
        {"no name", [](Json& j) { j.erase("name"); }},
        {"null sale price", [](Json& j) { j["sale_price"] = nullptr; }},
        {"no cost", [](Json& j) { j.erase("cost"); }},
        {"price as text", [](Json& j) { j["sale_price"] = "4.50"; }},
        {"fraction in an integer", [](Json& j) { j["category_id"] = 1.0; }},
        {"no created_at", [](Json& j) { j.erase("created_at"); }},
        {"date that is no date", [](Json& j) { j["updated_at"] = "last Tuesday"; }},
        {"text where a number belongs", [](Json& j) { j["position"] = "3"; }},
    };
    for (const auto& c : cases) {
        Json bad = productJson(8);
        c.spoil(bad);
        // The valid product comes before the bad one, which shows that one bad record rejects the
        // whole download, not just itself.
        Json root = {{"status", true}, {"data", Json::array({productJson(7), bad})}, {"lastUpdatedTime", "5"}};
        // Created before the parse so that it catches the message, which has to name the record
        // type.
        test::LogCapture log;
        auto r = productModelFromJson(root.dump());
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(log.contains("ProductObject")) << c.what << ": " << log.all().toStdString();
    }
}

TEST(ProductObject, RootMayLackStatusAndTime) {
    Json root = {{"data", Json::array({productJson()})}};
    auto r = productModelFromJson(root.dump());
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->lastUpdatedTime.has_value());
    EXPECT_EQ(r->data.size(), 1u);
    // Status and time may be missing, but the single-product root needs a real record: null data
    // is refused.
    auto single = productModelNFromJson(R"({"status": true, "data": null})");
    EXPECT_FALSE(single.ok());
    auto one = productModelNFromJson(Json({{"status", true}, {"data", productJson()}}).dump());
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(toJson(*one)["data"]["name"], "Flat White");
}

TEST(ProductObject, WritesThirtyKeysInOrder) {
    // Keys are collected in written order, so a new field must be added to the expected list at
    // the place where the writer puts it.
    Json j = ProductObject::fromJson(productJson()).toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected = {
        "id",           "category_id", "subcategory_id", "user_id",      "name",    "short_name",     "description", "sale_price",
        "photo",        "color",       "vat_id",         "code",         "tags",    "banner",         "show_only",   "askprice",
        "askqty",       "kitchennote", "weight",         "discountable", "cost",    "is_delete",      "created_at",  "updated_at",
        "is_inventory", "position",    "is_inactive",    "is_hidden",    "is_sync", "inactive_reason"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(j["created_at"], "2024-03-01T09:00:00.000Z");  // still held in UTC after decoding
}

TEST(ProductObject, CopyWithClearsWeighingAndAskingForQuantity) {
    ProductObject p = ProductObject::fromJson(productJson());
    // These three are selling state, not stored data. They differ between p and c at the end, yet
    // storedEqual holds once weight and askqty have been put back.
    p.count = 3;
    p.selectedModifiers = {ModifiersObject{}, ModifiersObject{}};
    p.selectedSize = SizesObject{};
    ProductObject c = p.copyWith();
    // The source record has weight 1 and askqty 1, so the zeros come from copyWith itself. Code
    // that needs either value must set it again on the copy, as done below.
    EXPECT_EQ(c.weight, 0);
    EXPECT_EQ(c.askqty, 0);
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(c.selectedModifiers.empty());
    EXPECT_FALSE(c.selectedSize);
    c.weight = p.weight;
    c.askqty = p.askqty;
    EXPECT_TRUE(rec::storedEqual(p, c));
}

class ProductStore : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = Store::open(dir.path());
        ASSERT_TRUE(s.ok());
        store = std::move(*s);
        ASSERT_TRUE(store->registerCollection<ProductObject>().ok());
    }
    // Starts from a complete record and replaces only the searchable fields. A null isDelete is
    // possible and is not the same as 0.
    void add(int64_t id, std::string name, std::optional<std::string> shortName, std::optional<std::string> code,
             std::optional<int64_t> isDelete = 0) {
        ProductObject p = ProductObject::fromJson(productJson(id));
        p.name = std::move(name);
        p.shortName = std::move(shortName);
        p.code = std::move(code);
        p.isDelete = isDelete;
        ASSERT_TRUE(store->put(p).ok());
    }
    // The condition is taken by value and moved into the query, so each call needs a new one. Ids
    // come back in the order findAll gives, which the expected lists rely on.
    std::vector<int64_t> ids(Cond c) {
        std::vector<int64_t> out;
        for (auto& p : store->query<ProductObject>().where(std::move(c)).findAll()) out.push_back(p.id);
        return out;
    }
    // Must stay above the store: members are destroyed in reverse order, so the directory outlives
    // the store using it.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(ProductStore, StoredRoundTripReadsBackLocalTime) {
    ProductObject p = ProductObject::fromJson(productJson());
    ASSERT_TRUE(store->put(p).ok());
    auto back = store->get<ProductObject>(7);
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(rec::storedEqual(*back, p));  // the same instants, but read back local rather than UTC
    EXPECT_EQ(back->createdAt->usec, p.createdAt->usec);
    EXPECT_FALSE(back->createdAt->utc);
    EXPECT_EQ(back->toJson()["created_at"].get<std::string>().back(), '0');  // no "Z"
    // Text without a "Z" decodes as local time, so once a product has been through the store,
    // another trip through JSON changes nothing.
    ProductObject again = ProductObject::fromJson(back->toJson());
    EXPECT_TRUE(rec::storedEqual(again, *back));
}

TEST_F(ProductStore, SearchConditions) {
    add(1, "Flat White", "FW", "ABC1");
    add(2, "Latte", "lat", "xyz");
    add(3, "Iced latte", std::nullopt, "ABC2", 1);
    add(4, "Mocha", std::nullopt, "abc3", std::nullopt);
    // The contains filters ignore case, while codeEqualTo does not: "ABC3" misses the stored
    // "abc3". A null short name matches nothing. Searching does not look at the deleted flag, so
    // product 3 is found although it is deleted; combine it with isDeleteEqualTo to leave such
    // products out.
    EXPECT_EQ(ids(ProductObjectQueryFilter::nameContains("LATTE")), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(ids(ProductObjectQueryFilter::shortNameContains("fw")), (std::vector<int64_t>{1}));
    EXPECT_EQ(ids(ProductObjectQueryFilter::codeContains("abc")), (std::vector<int64_t>{1, 3, 4}));
    EXPECT_EQ(ids(ProductObjectQueryFilter::codeEqualTo("ABC3")), (std::vector<int64_t>{}));
    EXPECT_EQ(ids(ProductObjectQueryFilter::codeEqualTo("abc3")), (std::vector<int64_t>{4}));
    // A product whose deleted flag is null is in no list.
    EXPECT_EQ(ids(ProductObjectQueryFilter::isDeleteEqualTo()), (std::vector<int64_t>{1, 2}));
    // Conditions can be combined and negated: the live products are 1 and 2, and taking out id 2
    // leaves 1.
    EXPECT_EQ(ids(ProductObjectQueryFilter::isDeleteEqualTo() && !store::q::anyOf(&ProductObject::id, std::vector<int64_t>{2})),
              (std::vector<int64_t>{1}));
}

// Storing a download replaces the row with the same id as a whole, without merging. The local
// price of 9 goes back to 4.5 and the change flag from 0 to 1, so an edit made here is lost if a
// download arrives first.
TEST_F(ProductStore, DownloadAgainReplacesAndChangedFlagIsOverwritten) {
    ProductObject p = ProductObject::fromJson(productJson());
    p.is_sync = 0;  // changed on this terminal
    p.salePrice = 9;
    ASSERT_TRUE(store->put(p).ok());
    auto root = productModelFromJson(Json({{"data", Json::array({productJson()})}}).dump());
    ASSERT_TRUE(root.ok());
    ASSERT_TRUE(store->putAll(root->data).ok());
    auto back = store->get<ProductObject>(7);
    EXPECT_EQ(back->is_sync, 1);
    EXPECT_DOUBLE_EQ(back->salePrice, 4.5);
    EXPECT_EQ(store->query<ProductObject>().where(ProductObjectQueryFilter::is_syncEqualTo()).count(), 0);
}

}  // namespace
