/*
 * Builds complete JSON samples, wraps them as a download answer and puts their decoded objects
 * into a fresh store, so a test states just what differs from the norm. A sample may pass through
 * with or without, then goes either into downloadOf for a decoder or into putJson, which decodes
 * it and hands it to putAll. SetUp has to open the store and register the collections before
 * anything can be stored. Each test gets its own folder and store, while the id counter in exclude
 * lives on across tests.
 */
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <memory>

#include "catalogue/CatalogueKinds.h"
#include "catalogue/CatalogueQueries.h"
#include "catalogue/ProductObject.h"
#include "catalogue/ProductTagObject.h"
#include "store/Store.h"
#include "support/TestSupport.h"

namespace vorn::test {

// Back-office items of every kind, complete and valid; tests change one member at a time.
inline Json with(Json item, const std::string& key, Json value) {
    // The item came in by value, so the caller's sample stays as it was. A key that is absent is
    // added, which is how fileItem() can gain an is_delete.
    item[key] = std::move(value);
    return item;
}
inline Json without(Json item, const std::string& key) {
    // Removing a key is not the same as setting it to null: the decoder then finds no member at
    // all.
    item.erase(key);
    return item;
}
inline Json downloadOf(std::vector<Json> items, Json lastUpdated = "7") {
    Json root = Json::object();
    root["status"] = true;
    root["data"] = Json(items);
    root["lastUpdatedTime"] = std::move(lastUpdated);
    return root;
}

// The id is spliced in between two raw strings, so categoryItem(12) yields "cat_id":12.
// associatedCategory is a string that holds a list, not a JSON array.
inline Json categoryItem(int64_t id = 7) {
    return Json::parse(R"({"cat_id":)" + std::to_string(id) + R"(,"user_id":1,"cat_name":"Coffee","cat_description":"",
        "color":"#fff","is_delete":0,"created_at":"2026-11-01T08:00:00.000Z","updated_at":"2026-11-02T09:30:00.000Z",
        "icons":null,"position":2,"image":null,"associatedCategory":"[1, 2]","hide_from_menu":0,"is_pos":1,
        "is_sync":1,"inactive":0})");
}
inline Json subCategoryItem() {
    return Json::parse(R"({"sub_id":11,"category_id":7,"user_id":1,"sub_name":"Espresso Bar","sub_description":null,
        "position":3,"is_delete":0,"created_at":"2026-11-01 08:00:00","updated_at":"2026-11-01 08:00:00"})");
}
inline Json availabilityItem() {
    return Json::parse(R"({"id":51,"user_id":1,"cat_id":7,"day":1,"is_active":1,"start":"09:00:00","end":"17:00:00",
        "is_delete":0,"created_at":"2026-11-01T08:00:00Z","updated_at":"2026-11-01T08:00:00Z","group_id":null})");
}
inline Json exclusionItem() {
    return Json::parse(R"({"id":61,"master_id":4,"user_id":1,"type":"CATEGORY","excluded_id":12,"is_delete":0,
        "created_at":"x","updated_at":"y"})");
}
// position is the text "3" while price and cost are numbers; keep these types when editing, as
// they are part of what gets decoded.
inline Json modifierItem() {
    return Json::parse(R"({"id":301,"user_id":1,"modifiers_category_id":201,"modifiers_name":"Oat","price":0.8,
        "cost":0.25,"plus":null,"is_delete":0,"created_at":"c","updated_at":"u","position":"3","hide_online":0,
        "is_sync":1,"preselect":0,"image_id":null})");
}
inline Json groupItem() {
    return Json::parse(R"({"modicat_id":12,"user_id":1,"modifierscategories_name":"Milk","is_delete":0,"created_at":"c",
        "updated_at":"u","position":1,"min_modifier":0,"max_modifier":1,"allow_same":0,"is_mandatory":1,"hide_online":0})");
}
inline Json proModiCatItem() {
    return Json::parse(R"({"id":801,"user_id":1,"product_id":121,"modfiercat_id":204,"is_delete":0,
        "created_at":"2026-11-01T08:00:00.123Z","updated_at":"2026-11-01T08:00:00.000Z"})");
}
inline Json productModifierItem() {
    return Json::parse(R"({"id":701,"user_id":1,"product_id":7,"modifierscategories_id":201,"forced_count":2,
        "created_at":"c","updated_at":"u","is_delete":0})");
}
inline Json directItem() {
    return Json::parse(R"({"id":901,"user_id":1,"product_id":120,"modfier_id":317,"is_delete":0,"created_at":"c",
        "updated_at":"u","mod_cat_id":206})");
}
inline Json sizeItem() {
    return Json::parse(R"({"id":1001,"product_id":106,"size_name":"Small","size_amount":12,"created_at":"c",
        "updated_at":"u","user_id":1,"multiplier":1,"is_delete":0})");
}
inline Json sizeExcludedItem() {
    return Json::parse(R"({"id":1101,"user_id":1,"product_id":106,"size_id":1001,"modfier_id":305,"is_delete":0,
        "created_at":"c","updated_at":"u"})");
}
inline Json tagItem() { return Json::parse(R"({"product_id":"12","id":1201,"tag":"Vegan","user_id":1})"); }
inline Json noteItem() {
    return Json::parse(R"({"id":1301,"user_id":1,"note":"No ice","created_at":"2026-11-01 08:00:00",
        "updated_at":"2026-11-01T08:00:00Z","is_delete":0})");
}
inline Json fileItem() { return Json::parse(R"({"id":3})"); }

// A store in a temporary folder with every catalogue collection registered.
class CatalogueStore : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = store::Store::open(dir_.path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use db
        // without checking it.
        ASSERT_TRUE(s.ok());
        db = std::move(*s);
        ASSERT_TRUE(registerCatalogueCollections(*db).ok());
    }
    template <class R>
    void putAll(std::vector<R> rs) {
        ASSERT_TRUE(db->write([&] { return db->putAll(rs); }).ok());
    }
    template <class R>
    void putJson(const std::vector<Json>& items) {
        std::vector<R> rs;
        for (const auto& j : items) rs.push_back(R::fromJson(j));
        putAll(std::move(rs));
    }
    void exclude(const std::string& type, int64_t id, int64_t isDelete = 0) {
        // Counting up gives each exclusion its own id, so a second one for the same item is added
        // beside the first instead of replacing it. The values below are positional and depend on
        // the member order of DataExlusionObject.
        static int64_t next = 1;
        putAll(std::vector<DataExlusionObject>{{next++, 1, 1, type, id, isDelete, "", ""}});
    }

    // Members are destroyed in reverse order, so db closes before the folder holding its files is
    // removed. Keep dir_ declared first.
    QTemporaryDir dir_;
    std::unique_ptr<store::Store> db;
};

}  // namespace vorn::test
