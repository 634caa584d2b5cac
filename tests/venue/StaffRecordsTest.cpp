/*
 * Checks staff and role records and the lookups built on them. Staff members are decoded strictly,
 * while a role keeps its permission list as JSON text that is interpreted when a grant is asked
 * for. The store tests write records and then ask StaffDirectory for a user by PIN, a staff member
 * by id, or the role of a staff member. A staff record holds its role as text while a role's id is
 * a number, so that last lookup has to bridge the two types.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "access/StaffDirectory.h"
#include "store/Store.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

using namespace vorn;

namespace {

Json staff() {
    return Json::parse(R"({"id": 7, "user_id": 3, "name": "Aroha", "pin": 123, "role": "4", "is_delete": 0,
                           "created_at": "2024-01-01 10:00:00", "updated_at": "2024-01-02 10:00:00"})");
}

// Comparing the dumped texts covers order, types and values of all members at once.
TEST(StaffObject, ReadsEveryMemberAndWritesThemInOrder) {
    StaffObject s = StaffObject::fromJson(staff());
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.pin, 123);
    EXPECT_EQ(s.role, "4");
    EXPECT_EQ(s.createdAt, "2024-01-01 10:00:00");
    EXPECT_EQ(s.toJson().dump(), staff().dump());
}

// pin is a number and role is text, although both consist of digits, and neither is converted from
// the other type.
TEST(StaffObject, EveryMemberIsRequiredAndStrictlyTyped) {
    struct Case {
        const char* key;
        Json value;  // null: the key is removed
    };
    const Case cases[] = {
        {"pin", "1234"},  // a PIN sent as text
        {"role", 4},      // a role id sent as a number
        {"is_delete", nullptr},
        {"name", nullptr},
        {"created_at", nullptr},
        {"user_id", 1.5},
    };
    for (const auto& c : cases) {
        Json j = staff();
        // Null serves as the mark for removal, so this table cannot express a member that is
        // present with the value null.
        if (c.value.is_null()) j.erase(c.key);
        else j[c.key] = c.value;
        EXPECT_THROW(StaffObject::fromJson(j), rec::DecodeError) << c.key;
    }
}

// An empty list is a valid download, but a missing "lastUpdatedTime" is not.
TEST(StaffObject, DownloadRootNeedsItsThreeMembers) {
    EXPECT_TRUE(staffResponseRootFromJson(R"({"status": true, "data": [], "lastUpdatedTime": "5"})").ok());
    EXPECT_FALSE(staffResponseRootFromJson(R"({"status": true, "data": []})").ok());
    // One bad entry fails the whole batch.
    Json bad = staff();
    bad["pin"] = "0123";
    Json root = {{"status", true}, {"data", Json::array({staff(), bad})}, {"lastUpdatedTime", "5"}};
    EXPECT_FALSE(staffResponseRootFromJson(root.dump()).ok());
}

// The permissions arrive as an array but are written as a string, so the output of toJson is not
// in the form of its input. An absent list becomes the text null and raises no error.
TEST(RolesObject, KeepsPermissionsAsTheirJsonText) {
    Json j = Json::parse(R"({"id": 4, "name": "Cashier", "permissions": [{"title": "Discount", "value": true},
                             {"title": "Refund", "value": false}], "user_id": 3, "is_delete": 0,
                             "created_at": "c", "updated_at": "u"})");
    RolesObject r = RolesObject::fromJson(j);
    EXPECT_EQ(r.permissions, R"([{"title":"Discount","value":true},{"title":"Refund","value":false}])");
    Json out = r.toJson();
    EXPECT_TRUE(out["permissions"].is_string());
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "permissions", "user_id", "is_delete", "created_at", "updated_at"}));

    j.erase("permissions");
    EXPECT_EQ(RolesObject::fromJson(j).permissions, "null");
}

// The whole title must match, letter case included. "Discount" is not granted by "Item Discount",
// and "Refund" is found but refused because its value is false.
TEST(RolesObject, GrantsOnlyAnExactTitleWithValueTrue) {
    RolesObject r;
    r.permissions = R"([{"title": "Item Discount", "value": true}, {"title": "Refund", "value": false},
                        {"title": "Settings", "value": true}])";
    struct Case {
        const char* title;
        bool granted;
    };
    for (const Case& c : {Case{"Settings", true}, Case{"Discount", false}, Case{"Item Discount", true}, Case{"Refund", false},
                          Case{"settings", false}, Case{"", false}})
        EXPECT_EQ(r.grants(c.title), c.granted) << c.title;

    // Whatever cannot be read as a clear grant counts as a refusal: a missing value, 1 in place of
    // true, a numeric title, or text that is no JSON. None of these may throw.
    for (const char* text : {"[]", "null", "{}", R"([{"title": "Refund"}])", R"([{"title": 1, "value": true}])",
                             R"([{"title": "Refund", "value": 1}])", "not json"}) {
        r.permissions = text;
        EXPECT_FALSE(r.grants("Refund")) << text;
    }
    r.permissions = R"([{"title": "Refund", "value": 1}])";
    // permissionList() reports the failure that grants() turns into a plain false for the same
    // text.
    EXPECT_FALSE(r.permissionList().ok());
}

// Here the given part has to lie inside a title, with letter case respected. "Item Discount Plus"
// is longer than the title and so does not match. "Refund" lies in two titles, but both have the
// value false.
TEST(RolesObject, GrantsContainingATitlePartWithValueTrue) {
    RolesObject r;
    r.permissions = R"([{"title": "Item Discount", "value": true}, {"title": "Refund", "value": false},
                        {"title": "Full Refund", "value": false}])";
    struct Case {
        const char* part;
        bool granted;
    };
    for (const Case& c : {Case{"Discount", true}, Case{"Item Discount", true}, Case{"Item", true}, Case{"Refund", false},
                          Case{"discount", false}, Case{"Item Discount Plus", false}})
        EXPECT_EQ(r.grantsContaining(c.part), c.granted) << c.part;
    r.permissions = "not json";
    EXPECT_FALSE(r.grantsContaining("Discount"));
}

class StaffStoreTest : public ::testing::Test {
protected:
    // If the store cannot be opened, the ASSERT ends SetUp and GoogleTest skips the test body, so
    // no test runs with an empty db. The collections are registered before the first put.
    void SetUp() override {
        auto s = store::Store::open(dir.path());
        ASSERT_TRUE(s.ok());
        db = std::move(*s);
        StaffDirectory::registerCollections(*db);
    }
    void put(Json j) {
        StaffObject s = StaffObject::fromJson(j);
        ASSERT_TRUE(db->put(s).ok());
    }
    // Declared before db because members are destroyed in reverse order: the store closes first,
    // then its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
};

// Ids 7 and 3 share PIN 123, and 7 is stored first, so the answer 3 comes from the lower id and
// not from the order of storing. PIN 555 belongs to a deleted record alone and finds nobody.
TEST_F(StaffStoreTest, PinLookupIsNumericLiveOnlyAndLowestIdFirst) {
    Json a = staff();  // id 7, pin 123
    put(a);
    Json gone = staff();
    gone["id"] = 8;
    gone["pin"] = 555;
    gone["is_delete"] = 1;
    put(gone);
    Json twin = staff();
    twin["id"] = 3;
    twin["name"] = "Twin";
    put(twin);
    StaffDirectory dirx(*db);
    // "0123" typed on the pad is the number 123.
    auto found = dirx.currentUser(QString("0123").toLongLong());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 3);
    EXPECT_FALSE(dirx.currentUser(555));
    ASSERT_TRUE(dirx.staffById(8));  // by id, deleted or not
}

// Deletion arrives as an ordinary replacement with "is_delete" set to 1: the row stays, the count
// remains 1, and the new values can be read by id.
TEST_F(StaffStoreTest, ADownloadReplacesTheRecordOfTheSameId) {
    put(staff());
    Json again = staff();
    again["is_delete"] = 1;
    again["name"] = "Renamed";
    put(again);
    EXPECT_EQ(db->query<StaffObject>().count(), 1);
    EXPECT_EQ(db->get<StaffObject>(7)->name, "Renamed");
    EXPECT_EQ(db->get<StaffObject>(7)->isDelete, 1);
}

// The staff member's role "4" finds the role with id 4 even though that role is deleted.
TEST_F(StaffStoreTest, RoleIsFoundByTheStaffRoleTextWhateverItsDeletion) {
    RolesObject r = RolesObject::fromJson(
        Json::parse(R"({"id": 4, "name": "Old", "permissions": [], "user_id": 3, "is_delete": 1, "created_at": "c", "updated_at": "u"})"));
    ASSERT_TRUE(db->put(r).ok());
    StaffDirectory dirx(*db);
    StaffObject s = StaffObject::fromJson(staff());
    ASSERT_TRUE(dirx.roleOf(s));
    // "5" names no stored role, and the other texts are no whole numbers. "4x" shows that the text
    // is not read merely up to its last leading digit, which would wrongly give role 4.
    for (const char* role : {"5", "four", "", "4x"}) {
        s.role = role;
        EXPECT_FALSE(dirx.roleOf(s)) << role;
    }
}

}  // namespace
