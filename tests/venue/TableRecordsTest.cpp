/*
 * Checks tables, floor groups and bookings: their JSON forms, the response roots that carry them,
 * and their behaviour in a store. Strictness differs from root to root, since the table root
 * insists on its data, the group root on its three members, and the booking root on none of them.
 * The store tests cover replacement by id, rows that lack some columns, and the query conditions.
 * Most inputs are complete fixtures with one or a few members changed, so each expected result can
 * be traced to those changes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "VenueTestSupport.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

namespace vorn {
namespace {

using test::absent;
using test::with;

// "id" and "table_id" differ, 4 against 40, so mixing them up would show. The null seat count lets
// the full round trip cover an empty member too.
Json table() {
    return Json::parse(R"({"id": 4, "table_id": 40, "user_id": 3, "terminal_id": "1", "name": "T4",
        "total_seat_count": 4, "occupied_seat_count": null, "occupied_total_price": 12, "alerttime": 15,
        "tablesgroup_id": 1, "status": "active", "is_delete": 0, "created_at": "c", "updated_at": "u",
        "position": 2})");
}
Json group() {
    return Json::parse(R"({"id": 1, "user_id": 3, "floorname": "Ground", "image_background": "http://127.0.0.1/f.png",
        "is_delete": 0, "created_at": "c", "updated_at": "u"})");
}
// Has 19 members, the same number that a booking writes when nothing but its id is set.
Json booking() {
    return Json::parse(R"({"id": 7, "user_id": 3, "customer_email": "g@example.com", "customer_name": "Guest",
        "customer_phone": "555", "person_count": 2, "reservation_date": "2024-03-05", "reservation_time": "19:00",
        "notes": null, "created_at": "c", "updated_at": "u", "reservation_id": "R-7",
        "reservation_status": "ACCEPT", "table_id": 4, "reservation_from": 1000, "reservation_upto": 2000,
        "cust_mail_accept": 1, "shop_mail": 0, "cust_mail_remind": 0})");
}

// A missing optional member is written as null in its usual place, so the keys and their order
// match the complete fixture even though two members were removed.
TEST(TableModelObjectJson, ReadWriteAndFailures) {
    TableModelObject t = TableModelObject::fromJson(with(table(), {{"alerttime", absent()}, {"status", absent()}}));
    EXPECT_FALSE(t.alerttime);
    EXPECT_FALSE(t.status);
    Json out = t.toJson();
    EXPECT_EQ(test::keysOf(out), test::keysOf(table()));
    EXPECT_TRUE(out["alerttime"].is_null());
    EXPECT_EQ(TableModelObject::fromJson(table()).toJson(), table());

    // The total price is a whole number, so 12.5 is refused and not rounded. "terminal_id" is
    // text, so the number 1 fails. "status" may be missing, but it may not be a number.
    const std::vector<std::pair<std::string, Json>> bad = {
        {"occupied_total_price", 12.5},
        {"terminal_id", absent()},
        {"terminal_id", 1},
        {"id", nullptr},
        {"total_seat_count", "4"},
        {"status", 1},
        {"is_delete", absent()},
    };
    for (const auto& [k, v] : bad) EXPECT_THROW(TableModelObject::fromJson(with(table(), {{k, v}})), rec::DecodeError) << k;
}

// "data" must be an array of valid tables, and null counts as missing. "status" may be left out,
// yet the text "yes" in its place fails the root, and so does one bad table among good ones.
TEST(TableModelRoot, DataIsRequiredStatusAndTimeAreNot) {
    struct Case {
        Json root;
        bool ok;
        // Compared only when the root is accepted; the 0 in the failing rows is a filler.
        size_t size;
    };
    const Case cases[] = {
        {{{"status", true}, {"data", Json::array()}, {"lastUpdatedTime", "1"}}, true, 0},
        {{{"data", Json::array({table()})}}, true, 1},
        {{{"status", true}, {"lastUpdatedTime", "1"}}, false, 0},
        {{{"status", true}, {"data", nullptr}}, false, 0},
        {{{"status", "yes"}, {"data", Json::array()}}, false, 0},
        {{{"data", Json::array({table(), with(table(), {{"id", 5}, {"name", 5}})})}}, false, 0},
        {{{"data", Json::array({1})}}, false, 0},
    };
    for (const auto& c : cases) {
        auto r = tableModelFromJson(c.root.dump());
        ASSERT_EQ(r.ok(), c.ok) << c.root.dump();
        if (r.ok()) {
            EXPECT_EQ(r->data.size(), c.size);
        }
    }
    // JSON that is no object and text that is no JSON both come back as a failed result, not as an
    // exception.
    EXPECT_FALSE(tableModelFromJson("[]").ok());
    EXPECT_FALSE(tableModelFromJson("{").ok());
}

// The group root needs all three members, where the table root needs its data alone, and a null
// "lastUpdatedTime" fails.
TEST(TableGroupObjectJson, ReadWriteAndRoot) {
    TableGroupObject g = TableGroupObject::fromJson(with(group(), {{"image_background", absent()}}));
    EXPECT_FALSE(g.image_background);
    EXPECT_TRUE(g.toJson()["image_background"].is_null());
    EXPECT_EQ(TableGroupObject::fromJson(group()).toJson(), group());
    // "image_background" is left out of this list because it is the one member a group can do
    // without.
    for (const char* k : {"id", "user_id", "floorname", "is_delete", "created_at", "updated_at"})
        EXPECT_THROW(TableGroupObject::fromJson(with(group(), {{k, absent()}})), rec::DecodeError) << k;

    Json root = {{"status", true}, {"data", Json::array()}, {"lastUpdatedTime", "1"}};
    EXPECT_TRUE(tableGroupModelFromJson(root.dump()).ok());
    EXPECT_FALSE(tableGroupModelFromJson(with(root, {{"lastUpdatedTime", nullptr}}).dump()).ok());
    EXPECT_FALSE(tableGroupModelFromJson(with(root, {{"status", absent()}}).dump()).ok());
    EXPECT_FALSE(tableGroupModelFromJson(with(root, {{"data", absent()}}).dump()).ok());
}

TEST(TableBookingObjectJson, ReadWrite) {
    TableBookingObject b = TableBookingObject::fromJson(booking());
    // A booking arrives only from the back office, so it is in step with it whatever the member says.
    EXPECT_EQ(b.isSync, 1);
    EXPECT_EQ(TableBookingObject::fromJson(with(booking(), {{"is_sync", 0}})).isSync, 1);
    Json out = b.toJson();
    // The sync flag is ignored on reading and left out on writing, so it exists on this side
    // alone. A local change has to be marked by setting isSync in code.
    EXPECT_FALSE(out.contains("is_sync"));
    EXPECT_EQ(out, booking());

    TableBookingObject bare = TableBookingObject::fromJson({{"id", 7}});
    EXPECT_EQ(bare.id, 7);
    EXPECT_FALSE(bare.reservationId);
    EXPECT_FALSE(bare.tableId);
    // The empty members are written as null and not dropped, so the output keeps its full size.
    EXPECT_EQ(bare.toJson().size(), 19u);

    // Apart from "id" these members may be missing, but a wrong type still fails the whole
    // booking.
    const std::vector<std::pair<std::string, Json>> bad = {
        {"id", absent()}, {"id", "7"}, {"reservation_id", 7}, {"person_count", 2.5}, {"reservation_from", "1000"},
    };
    for (const auto& [k, v] : bad) EXPECT_THROW(TableBookingObject::fromJson(with(booking(), {{k, v}})), rec::DecodeError) << k;
}

// Absent and null are both accepted. When there is no data, its key is left out on writing, while
// "status" and "lastUpdatedTime" are kept. A value of the wrong type, such as "true" as text,
// fails, and one bad booking fails the list.
TEST(TableBookingModelRoot, DataMayBeAbsent) {
    auto none = tableBookingModelRootFromJson(R"({"status": true, "lastUpdatedTime": "5"})");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->data);
    EXPECT_EQ(test::keysOf(none->toJson()), (std::vector<std::string>{"status", "lastUpdatedTime"}));
    auto nulls = tableBookingModelRootFromJson(R"({"status": null, "data": null, "lastUpdatedTime": null})");
    ASSERT_TRUE(nulls.ok());
    EXPECT_FALSE(nulls->data);
    Json two = {{"status", true}, {"data", Json::array({booking(), with(booking(), {{"id", 8}})})}};
    auto both = tableBookingModelRootFromJson(two.dump());
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both->data->size(), 2u);
    EXPECT_FALSE(
        tableBookingModelRootFromJson(with(two, {{"data", Json::array({booking(), with(booking(), {{"notes", 1}})})}}).dump()).ok());
    EXPECT_FALSE(tableBookingModelRootFromJson(R"({"status": "true"})").ok());
}

class VenueTablesStore : public ::testing::Test {
protected:
    test::TempStore<TableModelObject, TableGroupObject, TableBookingObject> ts;
    store::Store& db() { return *ts.db; }
    // R cannot be deduced from the condition, so callers name it. It has to be one of the types
    // registered in ts and have an id field, from which the result list is built.
    template <class R>
    std::vector<int64_t> find(store::Cond c) {
        return test::idsOf(db().query<R>().where(std::move(c)).findAll(), &R::id);
    }
};

// Records are compared as a whole after reading, each type with at least one empty field, so a
// null that turned into 0 or "" on the way would be caught. A second put under the same id
// replaces the row: the table is renamed while the count stays 1.
TEST_F(VenueTablesStore, RoundTripsAndReplaceById) {
    TableModelObject t = TableModelObject::fromJson(with(table(), {{"status", nullptr}}));
    ASSERT_TRUE(db().put(t).ok());
    EXPECT_EQ(db().get<TableModelObject>(4), t);
    TableModelObject renamed = TableModelObject::fromJson(with(table(), {{"name", "Window"}}));
    ASSERT_TRUE(db().put(renamed).ok());
    EXPECT_EQ(db().query<TableModelObject>().count(), 1);
    EXPECT_EQ(db().get<TableModelObject>(4)->name, "Window");

    TableGroupObject g = TableGroupObject::fromJson(with(group(), {{"image_background", nullptr}}));
    ASSERT_TRUE(db().put(g).ok());
    EXPECT_EQ(db().get<TableGroupObject>(1), g);

    // Nearly all fields of this booking are empty, which makes it the hardest round trip of the
    // three types.
    TableBookingObject bare = TableBookingObject::fromJson({{"id", 9}});
    TableBookingObject full = TableBookingObject::fromJson(booking());
    ASSERT_TRUE(db().put(bare).ok());
    ASSERT_TRUE(db().put(full).ok());
    EXPECT_EQ(db().get<TableBookingObject>(9), bare);
    EXPECT_EQ(db().get<TableBookingObject>(7), full);
    TableBookingObject rejected = TableBookingObject::fromJson(with(booking(), {{"reservation_status", "REJECT"}}));
    ASSERT_TRUE(db().put(rejected).ok());
    EXPECT_EQ(db().query<TableBookingObject>().count(), 2);
    EXPECT_EQ(db().get<TableBookingObject>(7)->reservationStatus, "REJECT");
}

// Raw SQL fills only some columns, which stands for rows with gaps. A left-out column then reads
// as rec::kIntNoValue for a required integer, as "" for a required text, and as no value for an
// optional.
TEST_F(VenueTablesStore, OldRowsReadBackWithDefaults) {
    // A row written before a property existed reads it as "no value" or the type's stand-in.
    ASSERT_TRUE(db().write([&]() -> Status {
                        char* err = nullptr;
                        // The column names follow the properties, such as tablesgroupId, and not
                        // the JSON members, such as "tablesgroup_id".
                        int rc = sqlite3_exec(db().handle(),
                                              "INSERT INTO \"TableGroupObject\" (\"id\", \"floorname\") VALUES (3, 'Old');"
                                              "INSERT INTO \"TableModelObject\" (\"id\", \"tablesgroupId\", \"isDelete\", \"tableId\","
                                              " \"userId\", \"totalSeatCount\") VALUES (8, 3, 0, 1, 1, 2);",
                                              nullptr, nullptr, &err);
                        // SQLite allocates the error text, and the caller has to release it with
                        // sqlite3_free.
                        if (err) sqlite3_free(err);
                        // SQLITE_OK is 0. Any other code becomes a failed Status, which the ok()
                        // check outside then reports.
                        return rc == 0 ? Status{} : fail("insert failed");
                    })
                    .ok());
    auto g = db().get<TableGroupObject>(3);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->isDelete, rec::kIntNoValue);
    EXPECT_EQ(g->createdAt, "");
    EXPECT_TRUE(find<TableGroupObject>(TableGroupObjectQueryFilter::isDeleteEqualTo()).empty());
    auto t = db().get<TableModelObject>(8);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "");
    EXPECT_FALSE(t->status);
}

TEST_F(VenueTablesStore, TableConditions) {
    std::vector<TableModelObject> ts;
    // Counts up as the list is walked, so the names get ids 1 to 4 in the order in which they are
    // written.
    int64_t id = 1;
    for (auto [name, groupId, deleted] :
         std::vector<std::tuple<const char*, int64_t, int64_t>>{{"Temp", 1, 0}, {"TEMP 1", 2, 0}, {"Temporary", 1, 1}, {"Tmp", 1, 0}}) {
        ts.push_back(
            TableModelObject::fromJson(with(table(), {{"id", id++}, {"name", name}, {"tablesgroup_id", groupId}, {"is_delete", deleted}})));
    }
    ASSERT_TRUE(db().putAll(ts).ok());
    using F = TableModelObjectQueryFilter;
    using V = std::vector<int64_t>;
    // Without an argument the search finds "Temp", "TEMP 1" and "Temporary" but not "Tmp": part of
    // the name is enough and letter case is ignored. Table 3 is deleted and still found, so a
    // caller who wants live tables must add the deletion condition.
    EXPECT_EQ(find<TableModelObject>(F::nameContains()), (V{1, 2, 3}));
    // Table 2 drops out for its group and table 3 for its deletion.
    EXPECT_EQ(find<TableModelObject>(F::isDeleteEqualTo() && F::tablesgroupIdEqualTo(1)), (V{1, 4}));
}

// Booking 4 has no times, status or day. It matches none of the conditions on those fields, not
// even the open range below 4000, and is found through its table alone.
TEST_F(VenueTablesStore, BookingConditions) {
    // Times, status and day are passed as Json so that a booking can be given nullptr for them.
    auto make = [](int64_t id, Json from, Json upto, Json status, Json day, int64_t tableId) {
        return TableBookingObject::fromJson(with(booking(), {{"id", id},
                                                             {"reservation_from", from},
                                                             {"reservation_upto", upto},
                                                             {"reservation_status", status},
                                                             {"reservation_date", day},
                                                             {"table_id", tableId},
                                                             {"reservation_id", "R-" + std::to_string(id)}}));
    };
    std::vector<TableBookingObject> bs = {
        make(1, 1000, 2000, "ACCEPT", "2024-03-05", 4),
        make(2, 3000, 4000, "accept", "2024-03-05", 4),
        make(3, 5000, 6000, "PENDING", "2024-3-5", 5),
        make(4, nullptr, nullptr, nullptr, nullptr, 4),
    };
    ASSERT_TRUE(db().putAll(bs).ok());
    // Decoding sets isSync to 1 whatever the JSON says, so the flag is changed on a booking read
    // back from the store, which is then stored again under the same id.
    TableBookingObject local = *db().get<TableBookingObject>(3);
    local.isSync = 0;
    ASSERT_TRUE(db().put(local).ok());
    using F = TableBookingObjectQueryFilter;
    using V = std::vector<int64_t>;
    // Bounds are the main point. Start times are 1000, 3000 and 5000: "greater than 1000" leaves
    // out booking 1, while "between 1000 and 3000" keeps both ends. Days are compared as plain
    // text, so "2024-3-5" does not equal "2024-03-05". The badge row combines four conditions;
    // booking 2 shares table and day with booking 1 but fails on the lower-case status and on its
    // start at 3000, past 1500.
    const std::vector<test::CondCase> cases = {
        {"after, bound excluded", F::reservationFromGreaterThan(1000), V{2, 3}},
        {"between, bounds included", F::reservationFromBetween(1000, 3000), V{1, 2}},
        {"before end, bound excluded", F::reservationUptoLessThan(4000), V{1}},
        {"day text as a whole", F::reservationDateEqualTo("2024-03-05"), V{1, 2}},
        {"reference", F::reservationIdEqualTo("R-3"), V{3}},
        {"accepted, case counts", F::reservationStatusEqualTo(), V{1}},
        {"table", F::tableIdEqualTo(4), V{1, 2, 4}},
        {"only local changes wait for upload", F::isSyncEqualTo(), V{3}},
        {"the table badge",
         F::reservationStatusEqualTo() && F::tableIdEqualTo(4) && F::reservationDateEqualTo("2024-03-05") &&
             F::reservationFromBetween(0, 1500),
         V{1}},
    };
    for (const auto& c : cases) EXPECT_EQ(find<TableBookingObject>(c.cond), c.ids) << c.name;
}

}  // namespace
}  // namespace vorn
