/*
 * Follows a customer record from JSON through copying and encoding into a temporary store and out
 * again through query filters and the venue lookups. Most tests start from the valid record of
 * ann() and change single keys, so a failure points to one rule; absent() removes a key, which is
 * not the same as setting it to null. The store tests add records through put() and compare the
 * ids that come back. The last part checks the reply that bundles a customer with sales records,
 * using a small record type of its own.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "VenueTestSupport.h"
#include "support/TestSupport.h"
#include "venue/CustomerAggragationRoot.h"
#include "venue/CustomerObject.h"
#include "venue/VenueQueries.h"

namespace vorn {
namespace {

using test::absent;
using test::with;

// A valid record that the tests alter through with(). The odd spellings are the keys the decoder
// reads, so correcting them here would break it. Whole numbers stand where the object holds
// fractions, as in credit.
Json ann() {
    return Json::parse(R"({
        "id": 7, "customer_id": "11700000000000", "customer_code": "A-1", "user_id": 3, "terminal_id": 1,
        "tel": "0123 456", "name": "Ann", "addressLine1": "1 High St", "addressLine2": null, "zipCode": "AB1",
        "email": "ann@example.com", "is_delete": 0, "created_at": "2026-11-01", "updated_at": null,
        "credit": 5, "loyality": 0, "is_sync": 0, "customerPromotion": null, "cussstomerMapp": "{\"12\":2}",
        "customer_wallet_points": 40, "creatAt": 1700000000000
    })");
}

TEST(CustomerObjectDecode, Conversions) {
    CustomerObject c = CustomerObject::fromJson(ann());
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.credit, 5.0);
    EXPECT_EQ(c.loyalitys, 0.0);
    // The value comes from the key creatAt. The keys created_at and updated_at are separate and do
    // not feed it.
    EXPECT_EQ(c.updateAt, 1700000000000);
    EXPECT_EQ(c.customerWalletPoints, 40);
    EXPECT_FALSE(c.selected);
    // A missing or null is_sync becomes 1. The base record has 0, so the result cannot simply be
    // the record's own value.
    EXPECT_EQ(CustomerObject::fromJson(with(ann(), {{"is_sync", absent()}})).isSync, 1);
    EXPECT_EQ(CustomerObject::fromJson(with(ann(), {{"is_sync", nullptr}})).isSync, 1);
    EXPECT_FALSE(CustomerObject::fromJson(with(ann(), {{"id", absent()}})).id);
    // The flag selected is not taken from JSON: a true in the input is ignored without an error.
    EXPECT_FALSE(CustomerObject::fromJson(with(ann(), {{"selected", true}})).selected);
}

TEST(CustomerObjectDecode, FailuresOfStrictMembers) {
    // Types are not converted: a number in quotes fails, and so does 1.0 for a whole-number
    // member. The fallback of is_sync covers only a missing or null value, not one of the wrong
    // type.
    const std::vector<std::pair<std::string, Json>> bad = {
        {"customer_id", absent()}, {"user_id", nullptr},
        {"terminal_id", "1"},      {"tel", 123},
        {"name", absent()},        {"email", nullptr},
        {"is_delete", absent()},   {"credit", absent()},
        {"credit", "5"},           {"loyality", nullptr},
        {"loyality", absent()},    {"id", 7.5},
        {"is_sync", 1.0},          {"customer_wallet_points", "40"},
        {"creatAt", "1700"},       {"zipCode", 12},
    };
    for (const auto& [key, value] : bad) {
        SCOPED_TRACE(key + " = " + value.dump());
        EXPECT_THROW(CustomerObject::fromJson(with(ann(), {{key, value}})), rec::DecodeError);
    }
}

TEST(CustomerObjectEncode, TwentyOneKeys) {
    CustomerObject fresh;
    fresh.customerId = "11700000000000";
    fresh.updateAt = 1700000000000;
    Json out = fresh.toJson();
    // Compared as a list, so the order of the keys counts as well as their names. The flag
    // selected is not among them.
    EXPECT_EQ(test::keysOf(out),
              (std::vector<std::string>{"id",       "customer_id", "customer_code",     "user_id",        "terminal_id",
                                        "tel",      "name",        "addressLine1",      "addressLine2",   "zipCode",
                                        "email",    "is_delete",   "created_at",        "updated_at",     "credit",
                                        "loyality", "is_sync",     "customerPromotion", "cussstomerMapp", "customer_wallet_points",
                                        "creatAt"}));
    // An unset member is written as null; its key is not left out.
    EXPECT_TRUE(out["id"].is_null());
    EXPECT_TRUE(out["addressLine1"].is_null());
    EXPECT_EQ(out["creatAt"], 1700000000000);
    // Compared as text, because a numeric comparison could not tell 0 from 0.0.
    EXPECT_EQ(out["credit"].dump(), "0.0");
    EXPECT_EQ(CustomerObject::fromJson(ann()).toJson()["credit"].dump(), "5.0");
}

TEST(CustomerObjectCopy, KeepsWhatItMayNotReplace) {
    CustomerObject src = CustomerObject::fromJson(ann());
    src.selected = true;
    // The source is marked as selected, but the copy is not: each copy starts unselected.
    CustomerObject synced = src.copyWith(rec::change(&CustomerObject::isSync, 1));
    EXPECT_EQ(synced.isSync, 1);
    EXPECT_FALSE(synced.selected);
    // The wallet-point balance and the back office's figures survive every copy.
    EXPECT_EQ(synced.customerWalletPoints, 40);
    EXPECT_EQ(synced.loyalitys, src.loyalitys);
    EXPECT_EQ(synced.cussstomerMapp, src.cussstomerMapp);
    EXPECT_EQ(synced.updateAt, src.updateAt);
    synced.isSync = src.isSync;
    synced.selected = true;
    // With the two known differences undone, the records must be equal as a whole. That catches
    // any other member the copy might have changed, including those not checked one by one above.
    EXPECT_EQ(synced, src);

    // A change to nothing is ignored and the old value stays, so a copy can replace a member such
    // as this but cannot empty it. The address below behaves the same way.
    EXPECT_EQ(src.copyWith(rec::change(&CustomerObject::id, std::nullopt)).id, 7);
    EXPECT_EQ(src.copyWith(rec::change(&CustomerObject::id, 9)).id, 9);
    EXPECT_EQ(src.copyWith(rec::change(&CustomerObject::addressLine1, std::nullopt)).addressLine1, "1 High St");
    EXPECT_EQ(src.copyWith(rec::change(&CustomerObject::credit, 12.5), rec::change(&CustomerObject::tel, "999")).credit, 12.5);
    // Members that a copy may not replace throw when named, so a wrong call is noticed and not
    // dropped in silence.
    EXPECT_THROW(src.copyWith(rec::change(&CustomerObject::customerId, "x")), std::logic_error);
    EXPECT_THROW(src.copyWith(rec::change(&CustomerObject::customerWalletPoints, 0)), std::logic_error);
}

TEST(CustomerResponseRoot, WholeBatchFailsOnOneBadRecord) {
    auto good = Json{{"status", true}, {"data", Json::array({ann()})}, {"lastUpdatedTime", "9"}};
    auto root = customerResponseRootFromJson(good.dump());
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(root->data.size(), 1u);
    EXPECT_EQ(root->toJson()["data"][0], CustomerObject::fromJson(ann()).toJson());

    test::LogCapture log;
    // In the third entry the first customer is valid and only the second, with id 8, has a null
    // credit. The batch still fails as a whole, and the log has to name the record that caused it.
    const std::vector<Json> bad = {
        with(good, {{"lastUpdatedTime", absent()}}),
        with(good, {{"status", absent()}}),
        with(good, {{"data", Json::array({ann(), with(ann(), {{"credit", nullptr}, {"id", 8}})})}}),
    };
    for (const auto& b : bad) EXPECT_FALSE(customerResponseRootFromJson(b.dump()).ok()) << b.dump();
    EXPECT_TRUE(log.contains("CustomerObject id 8")) << log.all().toStdString();
}

class CustomerStoreTest : public ::testing::Test {
protected:
    test::TempStore<CustomerObject> ts;
    store::Store& db() { return *ts.db; }
    // Stores the base record with the given changes and returns it with the id the store assigned.
    // Tests use that id to recognise the record in query results.
    CustomerObject put(std::vector<std::pair<std::string, Json>> changes) {
        CustomerObject c = CustomerObject::fromJson(with(ann(), changes));
        c.id.reset();  // a received customer never keeps the sender's id
        EXPECT_TRUE(db().put(c).ok());
        return c;
    }
    std::vector<int64_t> find(store::Cond c) {
        return test::idsOf(db().query<CustomerObject>().where(std::move(c)).findAll(), &CustomerObject::id);
    }
};

TEST_F(CustomerStoreTest, CustomerIdIsTheKey) {
    CustomerObject first = put({});
    ASSERT_TRUE(first.id);
    CustomerObject fresh = db().get<CustomerObject>(*first.id).value();
    EXPECT_EQ(fresh.customerWalletPoints, 40);
    EXPECT_EQ(fresh, first);

    // A second customer with the same key takes its place; another key adds one.
    CustomerObject again = put({{"name", "Ann B"}});
    // The record was sent without an id and comes back with the first one's: the matching
    // customer_id decided which row it replaced.
    EXPECT_EQ(again.id, first.id);
    put({{"customer_id", "2"}});
    EXPECT_EQ(db().query<CustomerObject>().count(), 2);
    // Here the record brings its own id, 500, along with a customer_id already stored. The older
    // row gives way, so the count stays at two and the first id no longer finds anything.
    CustomerObject moved = CustomerObject::fromJson(with(ann(), {{"id", 500}, {"name", "Moved"}}));
    ASSERT_TRUE(db().put(moved).ok());
    EXPECT_EQ(db().query<CustomerObject>().count(), 2);
    EXPECT_FALSE(db().get<CustomerObject>(*first.id));

    EXPECT_EQ(venue::getByCustomerIdSync(db(), std::string("11700000000000"))->name, "Moved");
    // The key must match exactly: one trailing space is enough to miss, and an empty or missing
    // key finds nobody.
    EXPECT_FALSE(venue::getByCustomerIdSync(db(), std::string("11700000000000 ")));
    EXPECT_FALSE(venue::getByCustomerIdSync(db(), std::string("")));
    EXPECT_FALSE(venue::getByCustomerIdSync(db(), std::nullopt));
    auto found = QCoro::waitFor(venue::getByCustomerId(db(), std::string("2")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->customerId, "2");
}

TEST_F(CustomerStoreTest, LookupCaseCounts) {
    put({{"customer_id", "abc"}});
    EXPECT_TRUE(venue::getByCustomerIdSync(db(), std::string("abc")));
    EXPECT_FALSE(venue::getByCustomerIdSync(db(), std::string("ABC")));
}

TEST_F(CustomerStoreTest, Conditions) {
    int64_t a = *put({{"customer_id", "1"},
                      {"name", "Ann"},
                      {"tel", "0123 456"},
                      {"customer_code", "C-1"},
                      {"email", "Ann@Example.com"},
                      {"creatAt", 100},
                      {"is_sync", 1}})
                     .id;
    int64_t j = *put({{"customer_id", "2"},
                      {"name", "JOANNA"},
                      {"tel", "777"},
                      {"customer_code", "c-1"},
                      {"email", "jo@example.com"},
                      {"creatAt", 200},
                      {"is_delete", 1}})
                     .id;
    int64_t n = *put({{"customer_id", "3"},
                      {"name", "Bob"},
                      {"tel", "555"},
                      {"customer_code", nullptr},
                      {"email", "bob@example.com"},
                      {"creatAt", nullptr},
                      {"addressLine1", nullptr}})
                     .id;
    using F = CustomerObjectQueryFilter;
    using V = std::vector<int64_t>;
    // Text searches and the email comparison ignore case, so "ann" also finds JOANNA, while the
    // customer code keeps "C-1" apart from "c-1". Null matches neither the address search nor the
    // time bound. For the bound of 100, the record at exactly 100 is out and the one at 200 is in.
    // Called without an argument, the last two filters look for 0.
    const std::vector<test::CondCase> cases = {
        {"tel contains", F::telContains("123"), V{a}},
        {"name contains any case", F::nameContains("ann"), V{a, j}},
        {"email contains", F::emailContains("EXAMPLE"), V{a, j, n}},
        {"address contains", F::addressLine1Contains("high"), V{a, j}},
        {"email equal any case", F::emailEqualTo("ann@example.com"), V{a}},
        {"code equal case counts", F::customerCodeEqualTo("C-1"), V{a}},
        {"changed after, bound excluded", F::updateAtGreaterThan(100), V{j}},
        {"live", F::isDeleteEqualTo(), V{a, n}},
        {"unsynced", F::isSyncEqualTo(), V{j, n}},
    };
    for (const auto& c : cases) EXPECT_EQ(find(c.cond), c.ids) << c.name;
}

TEST_F(CustomerStoreTest, PhoneNumberMatchesDigitsExactly) {
    int64_t a = *put({{"customer_id", "1"}, {"tel", "0123 456"}}).id;
    // A deleted customer with a punctuated number: the lookup is expected to find it by its
    // digits, whatever is_delete says.
    int64_t b = *put({{"customer_id", "2"}, {"tel", "+44 (20) 7946-0958"}, {"is_delete", 1}}).id;
    put({{"customer_id", "3"}, {"tel", "0123 4567"}});
    put({{"customer_id", "4"}, {"tel", ""}});
    struct Case {
        const char* typed;
        std::optional<int64_t> id;
    };
    // Spaces, dashes, brackets and the plus sign do not count, so " 0123-456 " finds "0123 456".
    // The digits must match in full: a missing leading zero finds nothing, and the longer number
    // of the third customer is not returned. Star and question mark do not act as wildcards, and
    // input without digits does not find the customer whose number is empty.
    const Case cases[] = {
        {"0123 456", a},         {"0123456", a},       {" 0123-456 ", a},          {"44 20 7946 0958", b},
        {"0123*", std::nullopt}, {"*", std::nullopt},  {"0123 45?", std::nullopt}, {"123456", std::nullopt},
        {"", std::nullopt},      {"  ", std::nullopt}, {"n/a", std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = venue::isCustomerAvailableInThisPhoneNumber(db(), c.typed);
        EXPECT_EQ(found ? found->id : std::nullopt, c.id) << c.typed;
    }
}

// Stand-ins for the sales records the reply carries.
struct Line {
    int64_t id = 0;
    std::string ticketId;
    static const rec::Schema<Line>& schema() {
        // The static local is built on the first call and then shared, so the returned reference
        // stays valid for later decoding and encoding.
        static const rec::Schema<Line> s("Line", "id", rec::IdKind::Own,
                                         {VORN_FIELD(Line, id).json("id"), VORN_FIELD(Line, ticketId).json("ticket_id")});
        return s;
    }
    static Line fromJson(const Json& j) { return rec::fromJson<Line>(j); }
    Json toJson() const { return rec::toJson(*this); }
};
using Aggregation = BasicCustomerAggregation<Line, Line>;

TEST(CustomerAggregation, DecodesAndFails) {
    Json full = {{"status", true},
                 {"all_transaction", Json::array({Json{{"id", 1}, {"ticket_id", "T1"}}})},
                 {"alltickets", Json::array({Json{{"id", 2}, {"ticket_id", "T1"}}, Json{{"id", 3}, {"ticket_id", "T2"}}})},
                 {"data", ann()}};
    auto r = customerAggregationFromJson<Line, Line>(full.dump());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->all_transaction.size(), 1u);
    EXPECT_EQ(r->alltickets.size(), 2u);
    EXPECT_EQ(r->data.customerId, "11700000000000");
    EXPECT_EQ(test::keysOf(r->toJson()), (std::vector<std::string>{"status", "all_transaction", "alltickets", "data"}));
    EXPECT_EQ(r->toJson()["data"], CustomerObject::fromJson(ann()).toJson());

    // A missing or null list reads as empty, unlike status and data, which must be there.
    auto lists = customerAggregationFromJson<Line, Line>(with(full, {{"alltickets", absent()}, {"all_transaction", nullptr}}).dump());
    ASSERT_TRUE(lists.ok());
    EXPECT_TRUE(lists->alltickets.empty());
    EXPECT_TRUE(lists->all_transaction.empty());

    // A list of the wrong type or with one bad entry fails the whole reply, as does a customer
    // without a required member. The status must be a real boolean; 1 is not accepted for true.
    const std::vector<Json> bad = {
        with(full, {{"status", absent()}}),
        with(full, {{"status", 1}}),
        with(full, {{"data", absent()}}),
        with(full, {{"data", with(ann(), {{"loyality", absent()}})}}),
        with(full, {{"alltickets", Json::object()}}),
        with(full, {{"alltickets", Json::array({1})}}),
        with(full, {{"all_transaction", Json::array({Json{{"id", "1"}, {"ticket_id", "T"}}})}}),
    };
    // The extra parentheses keep the comma between the template arguments from splitting the
    // expression into two macro arguments.
    for (const auto& b : bad) EXPECT_FALSE((customerAggregationFromJson<Line, Line>(b.dump()).ok())) << b.dump();
}

}  // namespace
}  // namespace vorn
