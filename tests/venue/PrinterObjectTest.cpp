/*
 * Checks a printer record as it is decoded from JSON, written back, copied with changes and kept
 * in a store. Nearly every decoding and store test starts from one complete JSON object and alters
 * single members through `with`, so a failure points at the member that was changed. Later tests
 * read the two text fields that carry structure of their own, the category list and the meta data.
 * The store tests rest on the decoding rules checked first, above all on how the printer id is
 * chosen, because that id is the storage key.
 */
#include <gtest/gtest.h>

#include "VenueTestSupport.h"
#include "venue/PrinterObject.h"

namespace vorn {
namespace {

using test::absent;
using test::with;

// A complete record that decodes without error. It has neither "printer_id" nor "is_sync", so
// decoding must fill both in; the tests that expect 12 and 1 for them depend on that absence.
Json kitchenPrinter() {
    return Json::parse(R"({
        "id": 12, "terminalId": 1, "user_id": 3, "printerName": "Kitchen", "printerType": "PRINTER_KITCHEN",
        "ipAddress": "127.0.0.1", "portNum": "9101", "associatedCategory": "[3, 7]", "header": "Vorn",
        "topLogo": null, "bottomLogo": null, "footer": "Thanks", "font": "1", "copies": "0",
        "margintop": "0", "marginbottom": "0", "marginleft": "0", "split_print": false, "marginright": "0",
        "barCodeVisibility": true, "orderTypeVisibility": true, "customerDetailsVisibility": false,
        "orderNumberVisibility": true, "invoiceNumberVisibility": true, "timeVisibility": true,
        "openDrawer": false, "created_at": "2026-11-01", "updated_at": "2026-11-02", "is_delete": false,
        "relayServer": false, "relay_ip": null, "relay_port": null, "enable": true,
        "department_width": "2", "department_height": "2", "customer_name_width": "1",
        "customer_name_height": "1", "item_width": "1", "item_height": "2", "sub_item_width": "1",
        "sub_item_height": "1", "departmentVisibility": true, "beep": true, "printerMech": "IP",
        "meta_data": {"beep_count": 2}
    })");
}

// Walks the values that decoding derives instead of copying. The printer id comes from
// "printer_id" when that holds a number and otherwise from "id": 40 beats 12, while null or a
// missing member gives 12. With neither present both ids stay empty and no error is raised.
TEST(PrinterObjectDecode, IdsFlagsAndOptions) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Json>> changes;
        std::optional<int64_t> id, printerId;
        int64_t isSync;
        // Compared as text, so the expected JSON has to be in the compact form, without the space
        // that the fixture has after its colon.
        std::optional<std::string> meta;
    };
    // Absent or null meta data becomes the four characters null, not an empty optional, and a text
    // member keeps its JSON quotes. In each of these cases the field therefore holds text that can
    // be parsed as JSON again.
    const std::vector<Case> cases = {
        {"server printer takes its id as printer id", {}, 12, 12, 1, R"({"beep_count":2})"},
        {"own printer id wins", {{"printer_id", 40}}, 12, 40, 1, R"({"beep_count":2})"},
        {"null printer id falls back", {{"printer_id", nullptr}}, 12, 12, 1, R"({"beep_count":2})"},
        {"no ids at all", {{"id", absent()}}, std::nullopt, std::nullopt, 1, R"({"beep_count":2})"},
        {"unsynced flag kept", {{"is_sync", 0}}, 12, 12, 0, R"({"beep_count":2})"},
        {"no meta data is the text null", {{"meta_data", absent()}}, 12, 12, 1, "null"},
        {"null meta data too", {{"meta_data", nullptr}}, 12, 12, 1, "null"},
        {"text meta data is quoted", {{"meta_data", "x"}}, 12, 12, 1, R"("x")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // kitchenPrinter() parses a new object on each pass, so the changes of one row cannot leak
        // into the next.
        PrinterObject p = PrinterObject::fromJson(with(kitchenPrinter(), c.changes));
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.printerId, c.printerId);
        EXPECT_EQ(p.isSync, c.isSync);
        EXPECT_EQ(p.meta_data, c.meta);
    }
}

// Erasing the nine keys together shows that decoding needs none of them.
TEST(PrinterObjectDecode, OptionalMembersMayBeMissing) {
    Json j = kitchenPrinter();
    for (const char* k :
         {"beep", "portNum", "associatedCategory", "topLogo", "bottomLogo", "relay_ip", "relay_port", "created_at", "updated_at"})
        j.erase(k);
    PrinterObject p = PrinterObject::fromJson(j);
    EXPECT_FALSE(p.beep);
    // On an optional, EXPECT_FALSE asks whether there is a value at all, so an empty text would
    // fail here.
    EXPECT_FALSE(p.portNum);
    EXPECT_FALSE(p.associatedCategory);
    EXPECT_FALSE(p.createdAt);
}

// Each row spoils one member, and that must fail the whole decode. Nothing is converted: "1" is no
// integer, 1 and 0 are no flags, 12.5 is no id. "printer_id" and "is_sync" may be missing, yet a
// wrong type in them still fails, so the fallback from "printer_id" to "id" covers absence and
// null but not a mistyped value.
TEST(PrinterObjectDecode, MissingOrMistypedMembersFail) {
    const std::vector<std::pair<std::string, Json>> bad = {
        {"enable", absent()},
        {"split_print", absent()},
        {"printerMech", nullptr},
        {"terminalId", "1"},
        {"enable", 1},
        {"is_sync", "1"},
        {"printer_id", "40"},
        {"id", 12.5},
        {"header", 5},
        {"department_width", absent()},
        {"is_delete", 0},
    };
    for (const auto& [key, value] : bad) {
        SCOPED_TRACE(key + " = " + value.dump());
        EXPECT_THROW(PrinterObject::fromJson(with(kitchenPrinter(), {{key, value}})), rec::DecodeError);
    }
}

// Pins both the set of keys and their order. The fixture has 45 members and the writer adds
// "printer_id" and "is_sync", which makes 47. The order is not that of the input: "split_print"
// comes before "marginbottom", and "relay_port" before "relay_ip".
TEST(PrinterObjectEncode, FortySevenKeysInWriterOrder) {
    Json out = PrinterObject::fromJson(kitchenPrinter()).toJson();
    const std::vector<std::string> order = {"id",
                                            "terminalId",
                                            "user_id",
                                            "printerName",
                                            "printerType",
                                            "ipAddress",
                                            "portNum",
                                            "associatedCategory",
                                            "header",
                                            "topLogo",
                                            "bottomLogo",
                                            "footer",
                                            "font",
                                            "copies",
                                            "margintop",
                                            "split_print",
                                            "marginbottom",
                                            "marginleft",
                                            "marginright",
                                            "barCodeVisibility",
                                            "orderTypeVisibility",
                                            "customerDetailsVisibility",
                                            "orderNumberVisibility",
                                            "invoiceNumberVisibility",
                                            "timeVisibility",
                                            "openDrawer",
                                            "created_at",
                                            "updated_at",
                                            "printer_id",
                                            "is_delete",
                                            "relayServer",
                                            "enable",
                                            "department_width",
                                            "department_height",
                                            "customer_name_width",
                                            "customer_name_height",
                                            "item_width",
                                            "item_height",
                                            "sub_item_width",
                                            "sub_item_height",
                                            "departmentVisibility",
                                            "is_sync",
                                            "beep",
                                            "relay_port",
                                            "relay_ip",
                                            "printerMech",
                                            "meta_data"};
    // Tests the expected list itself, so a key dropped from it by mistake shows up as a wrong
    // count before the long comparison.
    ASSERT_EQ(order.size(), 47u);
    EXPECT_EQ(test::keysOf(out), order);
    // In memory the field is text, but it must leave as a JSON object and not as a quoted string.
    EXPECT_EQ(out["meta_data"], Json::parse(R"({"beep_count":2})"));
    EXPECT_EQ(out["printer_id"], 12);

    // Every member comes back with its value, except the three read-side conversions.
    Json in = kitchenPrinter();
    // Loops over the input, so the two members added by the writer are not compared here. Reading
    // a missing key with [] on a non-const Json inserts null, so for null members such as
    // "topLogo" it is the key list above that proves they were written.
    for (auto it = in.begin(); it != in.end(); ++it) EXPECT_EQ(out[it.key()], it.value()) << it.key();

    // Null is reached in two ways: from the text null that decoding stores for absent meta data,
    // and from an optional that was emptied in code.
    Json noMeta = PrinterObject::fromJson(with(kitchenPrinter(), {{"meta_data", absent()}})).toJson();
    EXPECT_TRUE(noMeta["meta_data"].is_null());
    PrinterObject none = PrinterObject::fromJson(kitchenPrinter());
    none.meta_data.reset();
    EXPECT_TRUE(none.toJson()["meta_data"].is_null());
}

// The fields that may be replaced are isSync, isDelete and associatedCategory; a change to
// printerName compiles but throws std::logic_error when it runs. The starting values 40 and 0
// differ from the decoding defaults 12 and 1, so a copy that fell back to the defaults would be
// noticed.
TEST(PrinterObjectCopy, ReplacesOnlyItsThreeFields) {
    PrinterObject p = PrinterObject::fromJson(with(kitchenPrinter(), {{"printer_id", 40}, {"is_sync", 0}}));
    EXPECT_EQ(p.copyWith(), p);
    PrinterObject synced = p.copyWith(rec::change(&PrinterObject::isSync, 1));
    EXPECT_EQ(synced.isSync, 1);
    // Undoing the one change must give an object equal to the source, which shows that the copy
    // altered nothing else that the comparison covers.
    synced.isSync = 0;
    EXPECT_EQ(synced, p);
    PrinterObject deleted = p.copyWith(rec::change(&PrinterObject::isDelete, true), rec::change(&PrinterObject::associatedCategory, "[9]"));
    EXPECT_TRUE(deleted.isDelete);
    EXPECT_EQ(deleted.categoryIds(), std::vector<int64_t>{9});
    EXPECT_EQ(deleted.printerId, 40);
    // Here nullopt means "leave as it is", not "clear": the copy keeps "[3, 7]". To empty a field,
    // assign it directly, as is done with meta_data in the encoding test.
    EXPECT_EQ(p.copyWith(rec::change(&PrinterObject::associatedCategory, std::nullopt)).associatedCategory, p.associatedCategory);
    EXPECT_THROW(p.copyWith(rec::change(&PrinterObject::printerName, "x")), std::logic_error);
}

// Categories are stored as text, and categoryIds() turns that text into numbers. The space after a
// comma is optional, and an entry that is no number is skipped, so "[3, x, 7]" gives 3 and 7.
// Empty text, "[]" and no value all give an empty list and no error.
TEST(PrinterObjectCategories, ReadAndWritten) {
    struct Case {
        std::optional<std::string> text;
        std::vector<int64_t> ids;
    };
    const Case cases[] = {
        {"[3, 7]", {3, 7}}, {"[3,7]", {3, 7}}, {"[]", {}}, {"", {}}, {std::nullopt, {}}, {"[12]", {12}}, {"[3, x, 7]", {3, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        PrinterObject p;
        p.associatedCategory = c.text;
        EXPECT_EQ(p.categoryIds(), c.ids);
    }
    // Writing puts a comma and a space between ids, the same form as in the fixture, and an empty
    // list becomes "[]" rather than empty text.
    EXPECT_EQ(PrinterObject::formatCategoryIds({3, 7}), "[3, 7]");
    EXPECT_EQ(PrinterObject::formatCategoryIds({}), "[]");
}

// The keys in the text differ from the field names: "pw" fills printWidth and "hr" fills
// ruleLength, both of them as text and not as numbers.
TEST(PrinterObjectOptions, ReadFromMetaData) {
    PrinterObject p;
    p.meta_data = R"({"beep_count": 3, "selected_products": [5, 8], "pw": "372", "hr": ""})";
    PrinterOptions o = p.options();
    EXPECT_EQ(o.beepCount, 3);
    EXPECT_EQ(o.selectedProducts, (std::vector<int64_t>{5, 8}));
    EXPECT_EQ(o.printWidth, "372");
    EXPECT_EQ(o.ruleLength, "");
    // Text that is no JSON object, or no JSON at all, gives options without a beep count instead
    // of an exception. The text null matters most, since decoding stores it for each printer that
    // arrives without meta data.
    for (const char* text : {"null", "\"x\"", "[1]", "not json"}) {
        p.meta_data = text;
        EXPECT_FALSE(p.options().beepCount) << text;
    }
}

// GoogleTest builds a new fixture object for each test, so ts is created afresh and destroyed when
// the test ends.
class PrinterStoreTest : public ::testing::Test {
protected:
    test::TempStore<PrinterObject> ts;
    store::Store& db() { return *ts.db; }
    std::vector<PrinterObject> find(store::Cond c) { return db().query<PrinterObject>().where(std::move(c)).findAll(); }
};

// The storage key is printerId, not id. The first put finds no key, lets the database assign one
// and writes it back into fresh; the second put then hits the same row, so the count stays 1. Code
// that stores a new printer must keep using the object it passed in, or it loses the key.
TEST_F(PrinterStoreTest, StoredUnderPrinterId) {
    // A printer without a printer id gets one from the database and keeps it.
    PrinterObject fresh = PrinterObject::fromJson(with(kitchenPrinter(), {{"id", absent()}}));
    ASSERT_TRUE(db().put(fresh).ok());
    ASSERT_TRUE(fresh.printerId);
    ASSERT_TRUE(db().put(fresh).ok());
    EXPECT_EQ(db().query<PrinterObject>().count(), 1);

    // A download naming a stored printer id replaces it whatever else differs.
    PrinterObject down =
        PrinterObject::fromJson(with(kitchenPrinter(), {{"id", 99}, {"printer_id", *fresh.printerId}, {"printerName", "Bar"}}));
    ASSERT_TRUE(db().put(down).ok());
    EXPECT_EQ(db().query<PrinterObject>().count(), 1);
    EXPECT_EQ(db().get<PrinterObject>(*fresh.printerId)->printerName, "Bar");

    // Two printers sharing the back office's id are still two printers.
    PrinterObject other = PrinterObject::fromJson(with(kitchenPrinter(), {{"id", 99}, {"printer_id", 5000}}));
    ASSERT_TRUE(db().put(other).ok());
    EXPECT_EQ(db().query<PrinterObject>().count(), 2);
}

// No value and an empty value must stay apart in the store: the absent beep comes back empty,
// while the header "" comes back as "". The lookup uses 12 because the printer id fell back to
// "id".
TEST_F(PrinterStoreTest, RoundTripKeepsAbsentAsAbsent) {
    PrinterObject p = PrinterObject::fromJson(with(kitchenPrinter(), {{"beep", absent()}, {"header", ""}}));
    ASSERT_TRUE(db().put(p).ok());
    auto back = db().get<PrinterObject>(12);
    // An ASSERT, because the lines below dereference back.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_FALSE(back->beep);
    EXPECT_EQ(back->header, "");
}

// Called without an argument, isDeleteEqualTo() finds printers that are not deleted and
// isSyncEqualTo() those whose isSync is 0.
TEST_F(PrinterStoreTest, Conditions) {
    // The four printers share "id" 12, so each needs its own "printer_id"; without it they would
    // fall back to the same key and replace one another.
    auto make = [](int64_t pid, const char* type, bool deleted, int64_t sync) {
        return PrinterObject::fromJson(
            with(kitchenPrinter(), {{"printer_id", pid}, {"printerType", type}, {"is_delete", deleted}, {"is_sync", sync}}));
    };
    std::vector<PrinterObject> ps = {make(1, "PRINTER_KITCHEN", false, 1), make(2, "PRINTER_RECEIPT", false, 0),
                                     make(3, "PRINTER_KITCHEN", true, 0), make(4, "printer_kitchen", false, 1)};
    ASSERT_TRUE(db().putAll(ps).ok());
    auto ids = [](const std::vector<PrinterObject>& r) { return test::idsOf(r, &PrinterObject::printerId); };
    using F = PrinterObjectQueryFilter;
    EXPECT_EQ(ids(find(F::isDeleteEqualTo())), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(ids(find(F::isSyncEqualTo())), (std::vector<int64_t>{2, 3}));
    // Of the undeleted printers 1, 2 and 4, number 2 has another type and number 4 differs in
    // letter case alone, so the comparison is case-sensitive and leaves 1.
    EXPECT_EQ(ids(find(F::isDeleteEqualTo() && F::printerTypeEqualTo("PRINTER_KITCHEN"))), std::vector<int64_t>{1});
    EXPECT_EQ(ids(find(F::printerIdEqualTo(3))), std::vector<int64_t>{3});
}

}  // namespace
}  // namespace vorn
