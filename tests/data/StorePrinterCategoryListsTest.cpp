/*
 * Runs one category download against three stored printers and checks how each printer's category
 * list and upload mark come out. The store is a real one in a temporary directory, filled with
 * printers and then categories before the download, because the lists are changed on rows already
 * there. StorePrinterCategoryLists is handed to insertCategory, so both changes come from that one
 * call.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/CategoryObject.h"
#include "data/StorePrinterCategoryLists.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;

namespace {

CategoryObject category(int64_t id, int64_t isDelete = 0) {
    Json j = Json::parse(R"({"user_id":1,"cat_name":"Coffee","cat_description":"","color":"#fff",
        "created_at":"2026-11-01T08:00:00.000Z","updated_at":"2026-11-02T09:30:00.000Z","icons":null,"position":2,
        "image":null,"associatedCategory":null,"hide_from_menu":0,"is_pos":1,"is_sync":1,"inactive":0})");
    j["cat_id"] = id;
    j["is_delete"] = isDelete;
    return CategoryObject::fromJson(j);
}

// The printer starts with isSync 1, so a later 0 can only come from the download marking it for
// upload.
PrinterObject printer(int64_t id, std::optional<std::string> list, bool deleted = false) {
    PrinterObject p;
    p.printerId = id;
    p.associatedCategory = std::move(list);
    p.isDelete = deleted;
    p.isSync = 1;
    return p;
}

// The category download keeps the stored printers' lists in step and marks the changed ones for upload.
TEST(StorePrinterCategoryLists, CategoryDownloadUpdatesStoredPrinters) {
    QTemporaryDir dir;
    auto s = store::Store::open(dir.path());
    ASSERT_TRUE(s.ok());
    auto& db = **s;
    ASSERT_TRUE(db.registerCollection<CategoryObject>().ok());
    ASSERT_TRUE(db.registerCollection<PrinterObject>().ok());
    std::vector<PrinterObject> printers = {printer(1, "[1, 2]"), printer(2, "[]"), printer(3, "[2]", true)};
    ASSERT_TRUE(db.putAllLocal(printers).ok());
    std::vector<CategoryObject> first = {category(1), category(2)};
    ASSERT_TRUE(db.putAllLocal(first).ok());

    // Category 5 is new and category 2 arrives as deleted. Printer 1 therefore goes from [1, 2] to
    // [1, 5].
    std::vector<CategoryObject> download = {category(5), category(2, 1)};
    StorePrinterCategoryLists lists(db);
    ASSERT_TRUE(insertCategory(db, download, &lists).ok());

    auto kitchen = db.get<PrinterObject>(1);
    EXPECT_EQ(kitchen->associatedCategory, "[1, 5]");
    EXPECT_EQ(kitchen->isSync, 0);
    EXPECT_EQ(db.get<PrinterObject>(2)->associatedCategory, "[]");  // routes by no category: left alone
    EXPECT_EQ(db.get<PrinterObject>(2)->isSync, 1);
    auto p3 = db.get<PrinterObject>(3);
    ASSERT_TRUE(p3.has_value());
    // Printer 3 is itself deleted and still loses category 2, but it does not gain category 5.
    EXPECT_EQ(p3->associatedCategory, "[]");  // a deleted category leaves every list that holds it
    // Categories 1, 2 and 5: the deleted one keeps its row.
    EXPECT_EQ(db.query<CategoryObject>().count(), 3);
}

}  // namespace
