/*
 * Runs the sales records through a SQLite database and checks what comes back. Test data starts as
 * sample JSON patched with the values a test cares about, is turned into typed records, written
 * with putLocal, putAllLocal or putReceived, and then read by id, by unique key or through the
 * generated filters. The fixture opens the store before each test body, and the tests share its db
 * and, for time windows, its clock. Rows from older programs are imitated with raw SQL instead of
 * a put. Many checks compare exact counts or whole result lists, so a stray extra row fails them
 * as surely as a missing one.
 */
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "sales/AttendanceObject.h"
#include "sales/CashInRecordObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
#include "SalesFixture.h"

using namespace vorn;
using vorn::test::patched;

namespace {

// Stands for "no value" in integer properties that cannot be null. It is the smallest 64-bit
// integer, so it stays distinct from 0, which is real data in flags such as is_sync.
constexpr int64_t kNoValue = std::numeric_limits<int64_t>::min();
// Milliseconds, the unit of the stored times: 3 * kMinute is 180000.
constexpr int64_t kMinute = 60 * 1000;

// Opens the store for each test and holds the helpers that build, write and read records. Exact
// counts in the tests rely on the tables being empty when a body starts.
class SalesStore : public test::SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        // Opened here so that a body can use db at once. Raw SQL needs this too, because the
        // tables must exist before bareRow inserts into them.
        openStore();
    }
    // A row as an older program left it: nothing but its id.
    template <class R>
    R bareRow() {
        // Going around the store's own put keeps the record type from filling the other columns
        // with its constructor values. The id is fixed at 1, so a test can ask for one such row
        // per type.
        const std::string sql = "INSERT INTO \"" + R::schema().name + "\" (\"id\") VALUES (1)";
        EXPECT_EQ(sqlite3_exec(db->handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        auto r = db->get<R>(1);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If the row is
        // not found, the failure is recorded and a default record is returned.
        EXPECT_TRUE(r.has_value());
        return r.value_or(R{});
    }
    // Works on its own copy of the record: putLocal gives that copy its id, and the caller's
    // object keeps the id it came with. What is returned is the record read from the database, so
    // callers can look at properties that storedEqual does not compare.
    template <class R>
    R storedAndReadBack(R r) {
        EXPECT_TRUE(db->putLocal(r).ok());
        EXPECT_TRUE(r.id);
        auto back = db->get<R>(int64_t{*r.id});
        EXPECT_TRUE(back.has_value());
        // The test of back comes first because a failed EXPECT above does not stop the function,
        // and an empty optional must not be dereferenced. The schema name in the message tells
        // which record type failed.
        EXPECT_TRUE(back && rec::storedEqual(*back, r)) << R::schema().name;
        return back.value_or(R{});
    }
    // The ticket id is patched in first and the changes after it, so an entry in changes has the
    // last word. Properties not named in either keep the sample's values.
    TicketsObject ticket(const std::string& ticketId, Json changes = Json::object()) {
        return TicketsObject::fromJson(patched(patched(test::ticketJson(), {{"ticket_id", ticketId}}), changes));
    }
    // A line is tied to its ticket by the text in ticket_id alone. No such ticket has to be
    // stored, and several tests below store lines without one.
    OrderObject line(const std::string& orderId, const std::string& ticketId, Json changes = Json::object()) {
        return OrderObject::fromJson(patched(patched(test::orderJson(), {{"order_id", orderId}, {"ticket_id", ticketId}}), changes));
    }
    // Takes the list by value, so ids assigned during the write stay in this copy and the caller's
    // records do not get them. A failed ASSERT returns from this helper, not from the test that
    // called it.
    template <class R>
    void putAll(std::vector<R> rs) {
        ASSERT_TRUE(db->putAllLocal(rs).ok());
    }
    // The query has no sort, so ids come in the order the store yields the rows. The expected
    // lists are written in insertion order and are compared position by position.
    std::vector<std::string> ticketIds(const store::Cond& c) {
        std::vector<std::string> out;
        for (auto& t : db->query<TicketsObject>().where(c).findAll()) out.push_back(t.ticketId);
        return out;
    }
};

}  // namespace

TEST_F(SalesStore, EveryKindRoundTripsThroughItsCollection) {
    TicketsObject t = ticket("42-1", {{"marked_as_complete_by_kds", true},
                                      {"readKds", "1,2"},
                                      {"writeKds", ""},
                                      {"co_ref_note", "door 2"},
                                      {"is_sync", 0},
                                      {"uber_order", nullptr}});
    // These properties live on the object in memory and have no stored column. They are filled
    // here so that finding them empty after the read proves they were not saved; storedEqual still
    // has to hold, so it must leave them out.
    t.orders = {Json{{"id", 1}}};
    t.customerName = "Ada";
    t.onlineStatus = "PENDING";
    TicketsObject back = storedAndReadBack(t);
    EXPECT_TRUE(back.orders.empty());
    EXPECT_FALSE(back.customerName || back.onlineStatus || back.customer);

    // The two nullable flags keep all three states.
    for (std::optional<bool> v : {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
        // Gives each state its own key: no value is 0 + 0 = kds-0, false is 1 + 0 = kds-1, true is
        // 1 + 1 = kds-2. With a shared key, each put would replace the ticket before it.
        TicketsObject k = ticket("kds-" + std::to_string(v.has_value() + v.value_or(false)));
        k.marked_as_complete_by_kds = v;
        k.uber_order = v;
        TicketsObject b = storedAndReadBack(k);
        // Comparing the optionals themselves checks presence as well as value, so a null that came
        // back as false would fail.
        EXPECT_EQ(b.marked_as_complete_by_kds, v);
        EXPECT_EQ(b.uber_order, v);
    }
    // Empty kitchen-display lists stay empty.
    TicketsObject e = ticket("42-2");
    e.readKds.clear();
    e.writeKds.clear();
    EXPECT_TRUE(storedAndReadBack(e).readKds.empty());

    // The returned record is dropped where the checks inside the helper are all that is wanted.
    storedAndReadBack(line("o-1", "42-1", {{"tag_id", 3}, {"marked_as_complete_by_kds", nullptr}}));
    storedAndReadBack(OrderModifierObject::fromJson(test::modifierJson()));
    storedAndReadBack(PaymentRecordObject::fromJson(patched(test::paymentJson(), {{"cash_out", nullptr}})));
    storedAndReadBack(AttendanceObject::fromJson(
        patched(test::attendanceJson(), {{"breaks", Json::array({Json{{"breakStart", 1}, {"type", "paid"}}})}})));
    DrawerObject d = storedAndReadBack(DrawerObject::fromJson(test::drawerJson()));
    EXPECT_FALSE(d.date.has_value());

    PaymentTypeObject pt = PaymentTypeObject::fromJson(test::paymentTypeJson());
    ASSERT_TRUE(db->putLocal(pt).ok());
    // The payment type is fetched under 3, the id its sample JSON carries: putLocal keeps an id
    // that is already set and does not hand out a new one.
    auto ptBack = db->get<PaymentTypeObject>(3);
    ASSERT_TRUE(ptBack);
    EXPECT_TRUE(rec::storedEqual(*ptBack, pt));

    EXPECT_EQ(db->query<CashInRecordObject>().count(), 0);  // opened empty with the others
    CashInRecordObject c;
    // An id chosen by the caller is accepted even though no row has it yet, so the record is
    // inserted under 5.
    c.id = 5;
    c.recordId = "3234-1";
    c.amount = 12.5;
    ASSERT_TRUE(db->putLocal(c).ok());
    EXPECT_TRUE(rec::storedEqual(*db->get<CashInRecordObject>(5), c));
}

// Rows written before a property existed read the property's stored default.
TEST_F(SalesStore, OlderRowsReadTheDefaultsOfMissingProperties) {
    auto t = bareRow<TicketsObject>();
    EXPECT_EQ(t.createAt, kNoValue);
    EXPECT_EQ(t.editedTerminal, kNoValue);
    EXPECT_EQ(t.terminalId, kNoValue);
    EXPECT_EQ(t.updateAt, kNoValue);
    // NaN plays the part for doubles that kNoValue plays for integers. It does not equal even
    // itself, so EXPECT_EQ cannot check it.
    for (double v : {t.discount, t.gratuity, t.paid, t.subtotal, t.surcharge}) EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(t.ticketId, "");
    EXPECT_EQ(t.ticketType, "");
    EXPECT_FALSE(t.trainingMode);
    EXPECT_TRUE(t.readKds.empty() && t.writeKds.empty());
    // An optional used as a condition tells whether it holds a value, not what the value is. A
    // flag that read back as a stored false would therefore fail here too.
    EXPECT_FALSE(t.marked_as_complete_by_kds || t.uber_order || t.shortId || t.isSync || t.deliveryTime);

    auto o = bareRow<OrderObject>();
    EXPECT_EQ(o.kotPrint, kNoValue);
    EXPECT_EQ(o.isSync, kNoValue);
    EXPECT_TRUE(std::isnan(o.productCount) && std::isnan(o.tempRate) && std::isnan(o.rateOfDiscount));
    EXPECT_EQ(o.transId, "");
    EXPECT_FALSE(o.notePrice || o.marked_as_complete_by_kds || o.refund);

    auto m = bareRow<OrderModifierObject>();
    EXPECT_EQ(m.isSync, kNoValue);
    EXPECT_EQ(m.modifier, "");
    EXPECT_TRUE(std::isnan(m.price));

    // The payment record's sync flag reads as its constructor default, 0, not as "no value".
    auto p = bareRow<PaymentRecordObject>();
    EXPECT_EQ(p.isSync, 0);
    EXPECT_EQ(p.credit, kNoValue);
    EXPECT_EQ(p.reason, "");
    EXPECT_FALSE(p.cashOut || p.date || p.staffId);

    auto a = bareRow<AttendanceObject>();
    EXPECT_EQ(a.attendanceId, "");
    EXPECT_EQ(a.currentDate, "");
    EXPECT_EQ(a.isSync, kNoValue);
    EXPECT_EQ(a.terminal_id, kNoValue);
    EXPECT_FALSE(a.checkOutTime || a.total_break || a.breaks);
    // In memory the breaks are absent, yet the JSON carries an empty array, so a reader of the
    // JSON gets a list in both cases.
    EXPECT_EQ(a.toJson()["breaks"], Json::array());

    auto pt = bareRow<PaymentTypeObject>();
    EXPECT_EQ(pt.name, "");
    EXPECT_EQ(pt.isPos, kNoValue);

    auto d = bareRow<DrawerObject>();
    EXPECT_EQ(d.drawerId, "");
    EXPECT_EQ(d.staffId, kNoValue);

    auto c = bareRow<CashInRecordObject>();
    // Falls back to 0 like the payment record's flag, while lines, modifiers and attendances above
    // fall back to kNoValue. An old row of this kind therefore looks the same as one explicitly
    // marked 0.
    EXPECT_EQ(c.isSync, 0);
    EXPECT_EQ(c.staffId, kNoValue);
    EXPECT_EQ(c.createdAt, "");
    EXPECT_TRUE(std::isnan(c.amount));
}

// Each unique key takes the place of the stored record that holds it; keys are case-sensitive.
TEST_F(SalesStore, UniqueKeysReplaceAndLookUpExactly) {
    // Neither ticket has an id when it is put, so the shared ticket id alone makes the second
    // write land on the first one's row. A count of 1 and a subtotal of 99 show that the later
    // content won.
    TicketsObject first = ticket("T-1");
    ASSERT_TRUE(db->putLocal(first).ok());
    TicketsObject again = ticket("T-1", {{"subtotal", 99}});
    ASSERT_TRUE(db->putLocal(again).ok());
    ASSERT_EQ(db->query<TicketsObject>().count(), 1);
    EXPECT_EQ(TicketsObjectByIndex::getByTicketIdSync(*db, "T-1")->subtotal, 99.0);
    EXPECT_FALSE(TicketsObjectByIndex::getByTicketIdSync(*db, "t-1"));
    EXPECT_FALSE(TicketsObjectByIndex::getByTicketIdSync(*db, "T-2"));
    // waitFor runs the event loop until the coroutine finishes, which lets an ordinary test
    // function check the asynchronous lookup against the synchronous one.
    auto async = QCoro::waitFor(TicketsObjectByIndex::getByTicketId(*db, "T-1"));
    ASSERT_TRUE(async);
    EXPECT_EQ(async->subtotal, 99.0);

    // A stored copy keeps its id and updates in place.
    TicketsObject stored = *TicketsObjectByIndex::getByTicketIdSync(*db, "T-1");
    TicketsObject paid = stored.copyWith(rec::change(&TicketsObject::ticketStatus, "PAID"));
    ASSERT_TRUE(db->putLocal(paid).ok());
    EXPECT_EQ(paid.id, stored.id);
    EXPECT_EQ(db->get<TicketsObject>(*stored.id)->ticketStatus, "PAID");

    // Here the clash lies inside a single batch: the second line must find the first, written
    // moments earlier in the same call. The product count of 5 shows that the last one in the list
    // wins.
    putAll(std::vector<OrderObject>{line("O-1", "T-1"), line("O-1", "T-1", {{"product_count", 5}})});
    EXPECT_EQ(db->query<OrderObject>().count(), 1);
    EXPECT_EQ(OrderObjectByIndex::getByOrderIdSync(*db, "O-1")->productCount, 5.0);
    EXPECT_FALSE(OrderObjectByIndex::getByOrderIdSync(*db, "o-1"));

    // Hides the record type behind plain functions, so that kinds with different C++ types and
    // lookup functions can go through one loop. putTwice writes two records with the same key,
    // count must then be 1, and lookUpOther asks for a key that was not stored.
    struct Keyed {
        const char* what;
        std::function<void()> putTwice;
        std::function<int64_t()> count;
        std::function<bool()> lookUpOther;
    };
    const std::vector<Keyed> kinds = {
        {"modifier",
         [&] {
             putAll(std::vector<OrderModifierObject>{OrderModifierObject::fromJson(test::modifierJson()),
                                                     OrderModifierObject::fromJson(test::modifierJson())});
         },
         [&] { return db->query<OrderModifierObject>().count(); },
         [&] { return OrderModifierObjectByIndex::getByOrdermodifierIdSync(*db, "x").has_value(); }},
        {"payment",
         [&] {
             putAll(std::vector<PaymentRecordObject>{PaymentRecordObject::fromJson(test::paymentJson()),
                                                     PaymentRecordObject::fromJson(test::paymentJson())});
         },
         [&] { return db->query<PaymentRecordObject>().count(); },
         [&] { return PaymentRecordObjectByIndex::getByRecordIdSync(*db, "x").has_value(); }},
        {"attendance",
         [&] {
             putAll(std::vector<AttendanceObject>{AttendanceObject::fromJson(test::attendanceJson()),
                                                  AttendanceObject::fromJson(test::attendanceJson())});
         },
         [&] { return db->query<AttendanceObject>().count(); },
         [&] { return AttendanceObjectByIndex::getByAttendanceIdSync(*db, "x").has_value(); }},
        {"drawer",
         [&] {
             // The two drawers differ in id but share the sample's drawer id. The second takes the
             // first one's place and brings its own id along, so the surviving row has id 2.
             putAll(std::vector<DrawerObject>{DrawerObject::fromJson(patched(test::drawerJson(), {{"id", 1}})),
                                              DrawerObject::fromJson(patched(test::drawerJson(), {{"id", 2}}))});
         },
         [&] { return db->query<DrawerObject>().count(); }, [&] { return DrawerObjectByIndex::getByDrawerIdSync(*db, "x").has_value(); }},
        {"payment type",
         [&] {
             // Payment types are matched by id: both records carry 3, and the changed name shows
             // which one was kept. With no lookup by another key to try, the last function simply
             // returns false.
             putAll(std::vector<PaymentTypeObject>{PaymentTypeObject::fromJson(test::paymentTypeJson()),
                                                   PaymentTypeObject::fromJson(patched(test::paymentTypeJson(), {{"name", "Renamed"}}))});
         },
         [&] { return db->query<PaymentTypeObject>().count(); }, [] { return false; }},
    };
    for (const auto& k : kinds) {
        k.putTwice();
        EXPECT_EQ(k.count(), 1) << k.what;
        EXPECT_FALSE(k.lookUpOther()) << k.what;
    }
    EXPECT_EQ(db->get<PaymentTypeObject>(3)->name, "Renamed");
    EXPECT_EQ(DrawerObjectByIndex::getByDrawerIdSync(*db, "421761990000000")->id, 2);
}

// The kinds received by key have no plain put: a caller must say whether the record is ours or received.
template <class R>
concept PlainPutCompiles = requires(store::Store& s, R& r) {
    // This expression is only checked for validity and is not run. Because it depends on R, a put
    // that does not compile makes the concept false instead of breaking the build.
    s.put(r);
};
// If a plain put became callable for one of these kinds, the build would stop here, before a test
// could run.
static_assert(!PlainPutCompiles<TicketsObject> && !PlainPutCompiles<OrderObject> && !PlainPutCompiles<OrderModifierObject> &&
              !PlainPutCompiles<PaymentRecordObject> && !PlainPutCompiles<AttendanceObject> && !PlainPutCompiles<DrawerObject>);
// Shows that the concept can be true at all. Without it, a mistake in the requires expression
// would make the checks above pass for the wrong reason.
static_assert(PlainPutCompiles<PaymentTypeObject>);

// Stores one ticket first, so that the final count can tell a batch that was undone, leaving 1,
// from one that was half kept, leaving 2.
TEST_F(SalesStore, ABatchThatRollsBackLeavesTheCallersIdsAsTheyCame) {
    TicketsObject held = ticket("T-held");
    ASSERT_TRUE(db->putLocal(held).ok());
    std::vector<TicketsObject> again{ticket("T-c"), ticket("T-d")};
    // The second record is refused by the database: the first one's write rolls back with it.
    ASSERT_EQ(sqlite3_exec(db->handle(),
                           "CREATE TRIGGER refuse BEFORE INSERT ON \"TicketsObject\" WHEN "
                           "NEW.\"ticketId\" = 'T-d' BEGIN SELECT RAISE(ABORT, 'no'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_FALSE(db->putAllLocal(again).ok());
    EXPECT_FALSE(again[0].id.has_value());  // rolled back: the id it was given names nothing
    EXPECT_FALSE(again[1].id.has_value());
    EXPECT_EQ(db->query<TicketsObject>().count(), 1);
}

// A received record brings the sender's database id, which names some other record here.
TEST_F(SalesStore, ReceivedRecordsNeverOverwriteByTheSendersId) {
    OrderModifierObject local = OrderModifierObject::fromJson(test::modifierJson());
    ASSERT_TRUE(db->putLocal(local).ok());
    OrderModifierObject received =
        OrderModifierObject::fromJson(patched(test::modifierJson(), {{"id", *local.id}, {"ordermodifier_id", "other"}}));
    ASSERT_TRUE(db->putReceived(received).ok());
    // The sender's id is ignored and the key decides. "other" is not stored yet, so the record is
    // inserted under a new id, which is written back into received, and the local modifier stays
    // as it was.
    EXPECT_NE(received.id, local.id);
    EXPECT_EQ(db->query<OrderModifierObject>().count(), 2);

    // The same key received again takes the stored record's place and id.
    OrderModifierObject update =
        OrderModifierObject::fromJson(patched(test::modifierJson(), {{"id", 999}, {"ordermodifier_id", "other"}, {"price", 3}}));
    // 999 names no row here, so going by it would have added a third modifier. The key "other"
    // leads to the stored row instead, and update.id changes from 999 to that row's id.
    ASSERT_TRUE(db->putReceived(update).ok());
    EXPECT_EQ(update.id, received.id);
    EXPECT_EQ(db->get<OrderModifierObject>(*received.id)->price, 3.0);
    EXPECT_EQ(db->query<OrderModifierObject>().count(), 2);
}

TEST_F(SalesStore, TicketConditions) {
    // The ids are chosen to trip near matches: 42-OOT contains OOT but does not begin with it, and
    // 42TAB7 and 42tab8 hold the same marker in different case. Properties a ticket does not name
    // keep the sample's values, and cases such as the null order state depend on that.
    putAll(std::vector<TicketsObject>{
        ticket("OOT-1", {{"ticket_type", "ONLINE_ORDER"},
                         {"order_state", ""},
                         {"is_sync", 0},
                         {"create_at", 100},
                         {"update_at", 500},
                         {"ticket_status", "PAID"},
                         {"pay_at", 300}}),
        ticket("oot-2", {{"ticket_type", "ONLINE_PICKUP"}, {"create_at", 200}, {"update_at", 600}, {"ticket_status", "paid"}}),
        ticket("42TAB7", {{"table_id", 4}, {"is_sync", 1}, {"create_at", 300}, {"update_at", 400}}),
        ticket("42tab8", {{"table_id", 4},
                          {"is_sync", 0},
                          {"create_at", 50},
                          {"update_at", 100},
                          {"trainingMode", true},
                          {"customer_id", "C-1"},
                          {"terminal_id", 7}}),
        ticket("42-OOT", {{"order_state", "ready"}, {"edited_terminal", 9}, {"create_at", 400}, {"update_at", 100}}),
    });
    using F = TicketsObjectQueryFilter;
    struct Case {
        const char* what;
        store::Cond cond;
        std::vector<std::string> expect;
    };
    // Filters called without arguments have their value built in; isSyncEqualTo, for one, matches
    // 0. For the bounds, create times 100, 200 and 300 fall within 100 to 300 while 50 and 400 do
    // not, and an update time of exactly 500 is inside 400 to 500 but not greater than 500.
    const std::vector<Case> cases = {
        {"online prefix ignores case", F::ticketIdStartsWith(), {"OOT-1", "oot-2"}},
        {"table-side marker is case-sensitive", F::ticketIdContains(), {"42TAB7"}},
        {"type contains ignores case", F::ticketTypeContains("online"), {"OOT-1", "oot-2"}},
        {"type equal is case-sensitive", F::ticketTypeEqualTo("online_order"), {}},
        {"status equal is case-sensitive", F::ticketStatusEqualTo("PAID"), {"OOT-1"}},
        {"unsynced leaves out null and 1", F::isSyncEqualTo(), {"OOT-1", "42tab8"}},
        {"null state is not the empty text", F::order_stateIsNull(), {"oot-2", "42TAB7", "42tab8"}},
        {"state equal", F::order_stateEqualTo("ready"), {"42-OOT"}},
        {"between includes both bounds", F::createAtBetween(100, 300), {"OOT-1", "oot-2", "42TAB7"}},
        {"greater than excludes the bound", F::updateAtGreaterThan(500), {"oot-2"}},
        {"update window", F::updateAtBetween(400, 500), {"OOT-1", "42TAB7"}},
        {"paid window", F::payAtBetween(300, 300), {"OOT-1"}},
        {"training", F::trainingModeEqualTo(), {"42tab8"}},
        {"customer", F::customerIdEqualTo("C-1"), {"42tab8"}},
        {"terminal", F::terminalIdEqualTo(7), {"42tab8"}},
        {"edited terminal", F::editedTerminalEqualTo(9), {"42-OOT"}},
        {"table", F::tableIdEqualTo(4) && F::isSyncEqualTo(), {"42tab8"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ticketIds(c.cond), c.expect) << c.what;

    auto k = TicketsObjectQuerySortBy::sortByCreateAtDesc();
    std::vector<std::string> newest;
    for (auto& t : db->query<TicketsObject>().sortBy(k).findAll()) newest.push_back(t.ticketId);
    // The create times in this order are 400, 300, 200, 100 and 50, which differs from insertion
    // order, so an ignored sort would show.
    EXPECT_EQ(newest, (std::vector<std::string>{"42-OOT", "42TAB7", "oot-2", "OOT-1", "42tab8"}));
}

TEST_F(SalesStore, LineConditions) {
    putAll(std::vector<OrderObject>{
        line("1", "T-a", {{"customerid", "C-1"}, {"customerPromoId", 5}, {"update_at", 100}, {"is_sync", 0}}),
        line("2", "T-a", {{"customerid", "C-1"}, {"update_at", 200}, {"trans_id", "77"}}),
        line("3", "t-A", {{"update_at", 300}, {"trainingMode", true}, {"kot_print", 1}}),
    });
    using F = OrderObjectQueryFilter;
    struct Case {
        const char* what;
        store::Cond cond;
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {"ticket id is case-sensitive", F::ticketIdEqualTo("T-a"), {"1", "2"}},
        {"free items ignore lines without a promotion", F::customeridEqualTo("C-1") && F::customerPromoIdIsNotNull(), {"1"}},
        {"upload confirmation", F::transIdEqualTo("77"), {"2"}},
        {"unsynced", F::isSyncEqualTo(), {"1"}},
        {"not printed", F::kotPrintEqualTo(), {"1", "2"}},
        {"training", F::trainingModeEqualTo(), {"3"}},
        {"equal bounds", F::updateAtBetween(200, 200), {"2"}},
        {"greater than excludes the bound", F::updateAtGreaterThan(200), {"3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (auto& o : db->query<OrderObject>().where(c.cond).findAll()) got.push_back(o.orderId);
        EXPECT_EQ(got, c.expect) << c.what;
    }
    // Two lines carry T-a and collapse into one entry, while t-A stays separate because case
    // counts in the comparison. The property step then returns bare ticket ids instead of whole
    // lines.
    auto ids = db->query<OrderObject>()
                   .distinctBy(OrderObjectQueryWhereDistinct::distinctByTicketId())
                   .property(OrderObjectQueryProperty::ticketIdProperty());
    EXPECT_EQ(ids, (std::vector<std::string>{"T-a", "t-A"}));
    EXPECT_EQ(sales::getOrdersByTicketId(*db, "T-a").size(), 2u);
    // The spelling t-a matches neither stored ticket id, so the result is empty and not an error.
    EXPECT_TRUE(sales::getOrdersByTicketId(*db, "t-a").empty());
}

// The sweep for unprinted orders looks at lines changed between five hours and two minutes ago.
TEST_F(SalesStore, UnprintedLineWindow) {
    // The ages below hold only while the fixture's clock stands at this same moment, since the
    // sweep measures from the clock it is given.
    const int64_t now = kNow;
    // Both ends of the window count: exactly 2 and exactly 300 minutes are in, while 1 and 360
    // minutes are out. Line d has the right age but is already printed. The three lines of
    // three-min must yield their ticket id once.
    putAll(std::vector<OrderObject>{
        line("a1", "three-min", {{"update_at", now - 3 * kMinute}}),
        line("a2", "three-min", {{"update_at", now - 3 * kMinute}}),
        line("a3", "three-min", {{"update_at", now - 4 * kMinute}}),
        line("b", "one-min", {{"update_at", now - 1 * kMinute}}),
        line("c", "six-hours", {{"update_at", now - 360 * kMinute}}),
        line("d", "printed", {{"update_at", now - 3 * kMinute}, {"kot_print", 1}}),
        line("e", "edge-two", {{"update_at", now - 2 * kMinute}}),
        line("f", "edge-five-hours", {{"update_at", now - 300 * kMinute}}),
        line("g", "just-inside", {{"update_at", now - 2 * kMinute - 1}}),
    });
    auto ids = sales::getUnprintedTicketIds(*db, *clock);
    // Sorting removes any dependence on the order in which the sweep returns its tickets; the
    // expected list is in alphabetical order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"edge-five-hours", "edge-two", "just-inside", "three-min"}));
}

TEST_F(SalesStore, TicketIsNotPrintedAfterTwoMinutesWithAnUnsentLine) {
    TicketsObject t = ticket("T-late", {{"create_at", kNow - 120000}});
    // Ten minutes old but without lines, as T-sent is ten minutes old with its one line printed.
    // Both show that age alone does not make a ticket count as not printed.
    TicketsObject empty = ticket("T-empty", {{"create_at", kNow - 600000}});
    TicketsObject sent = ticket("T-sent", {{"create_at", kNow - 600000}});
    putAll(std::vector<TicketsObject>{t, empty, sent});
    // putAll stored copies, so the ticket objects in this test have no database id. The lines are
    // tied to them by ticket id text.
    putAll(std::vector<OrderObject>{line("l1", "T-late"), line("l2", "T-sent", {{"kot_print", 1}})});
    EXPECT_FALSE(t.isNotPrinted(*db, *clock));  // exactly 120 s: not yet
    // The limit itself does not count as late, so the smallest step of the clock past it has to
    // turn the answer from false to true.
    clock->advance(1);
    EXPECT_TRUE(t.isNotPrinted(*db, *clock));
    EXPECT_FALSE(empty.isNotPrinted(*db, *clock));
    EXPECT_FALSE(sent.isNotPrinted(*db, *clock));
}

TEST_F(SalesStore, PaymentAndOtherConditions) {
    // Builds a payment as ticket builds a ticket: record id and name first, then the changes on
    // top. A payment that does not name ticket_id keeps the sample's, which the ticket case below
    // relies on.
    auto payment = [](const std::string& recordId, const std::string& name, Json changes = Json::object()) {
        return PaymentRecordObject::fromJson(patched(patched(test::paymentJson(), {{"record_id", recordId}, {"name", name}}), changes));
    };
    putAll(std::vector<PaymentRecordObject>{
        payment("32341762000000001", "CashInRecord", {{"ticket_id", nullptr}, {"date", 100}, {"amount", -5}}),
        // A tender of terminal 3234: its record id starts with the same digits.
        payment("32341762000000002", "Cash", {{"date", 200}, {"is_sync", 0}}),
        payment("VA-5a1b", "Cash", {{"ticket_id", nullptr}, {"customer_id", "C-1"}, {"date", 300}, {"reason", "Voucher Transaction"}}),
        payment("421762000000003", "EFTPOS", {{"trainingMode", true}, {"date", 400}}),
    });
    using F = PaymentRecordObjectQueryFilter;
    struct Case {
        const char* what;
        store::Cond cond;
        std::vector<std::string> expect;
    };
    // With dates 100, 200, 300 and 400, the range 200 to 300 takes the middle two and "greater
    // than 300" takes 400 alone. The two payments whose ticket_id was set to null must not turn up
    // in the ticket case.
    const std::vector<Case> cases = {
        {"cash movements need prefix and name", F::recordIdStartsWith(), {"32341762000000001"}},
        {"cash movements of a day", F::recordIdStartsWith() && F::dateBetween(100, 100), {"32341762000000001"}},
        {"between includes both bounds", F::dateBetween(200, 300), {"32341762000000002", "VA-5a1b"}},
        {"greater than excludes the bound", F::dateGreaterThan(300), {"421762000000003"}},
        {"ticket", F::ticketIdEqualTo("421762000000000"), {"32341762000000002", "421762000000003"}},
        {"customer", F::customerIdEqualTo("C-1"), {"VA-5a1b"}},
        {"unsynced", F::isSyncEqualTo(), {"32341762000000002"}},
        {"training", F::trainingModeEqualTo(), {"421762000000003"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (auto& p : db->query<PaymentRecordObject>().where(c.cond).findAll()) got.push_back(p.recordId);
        EXPECT_EQ(got, c.expect) << c.what;
    }
    // The checks on the record itself have to agree with the stored query: isCashMovement holds
    // for the same single payment that recordIdStartsWith finds. Comparing with == also tests that
    // the other payments answer false.
    for (auto& p : db->query<PaymentRecordObject>().findAll()) {
        EXPECT_EQ(p.isCashMovement(), p.recordId == "32341762000000001") << p.recordId;
        EXPECT_EQ(p.isVoucherSale(), p.recordId == "VA-5a1b") << p.recordId;
    }

    auto day = [](const std::string& id, const std::string& date, int64_t staff) {
        return AttendanceObject::fromJson(
            patched(test::attendanceJson(), {{"attendanceId", id}, {"currentDate", date}, {"staffId", staff}}));
    };
    putAll(std::vector<AttendanceObject>{day("a", "2024-05-01", 1), day("b", "2024-05-31", 2), day("c", "2024-06-01", 1)});
    using A = AttendanceObjectQueryFilter;
    auto attendance = [&](const store::Cond& c) {
        std::vector<std::string> got;
        for (auto& a : db->query<AttendanceObject>().where(c).findAll()) got.push_back(a.attendanceId);
        return got;
    };
    // Dates are kept as year-month-day text, so a part such as 2024-05 selects a month. The
    // equality filter compares the whole text, which is why the same argument finds nothing below.
    EXPECT_EQ(attendance(A::currentDateContains("2024-05")), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(attendance(A::currentDateEqualTo("2024-05")).empty());
    // Staff member 1 has both "a" and "c", so the date has to narrow the result to "c".
    EXPECT_EQ(attendance(A::currentDateEqualTo("2024-06-01") && A::staffIdEqualTo(1)), std::vector<std::string>{"c"});
    EXPECT_EQ(attendance(A::attendanceIdEqualTo("b") && A::currentDateEqualTo("2024-05-31")), std::vector<std::string>{"b"});

    auto type = [](int64_t id, Json changes) {
        return PaymentTypeObject::fromJson(patched(patched(test::paymentTypeJson(), {{"id", id}}), changes));
    };
    // Type 2 fails only the is_pos condition and type 3 only the is_delete one. If either half of
    // the combined filter were lost, a second type would be offered.
    putAll(std::vector<PaymentTypeObject>{type(1, {}), type(2, {{"is_pos", 0}}), type(3, {{"is_delete", 1}})});
    auto offered = db->query<PaymentTypeObject>()
                       .where(PaymentTypeObjectQueryFilter::isDeleteEqualTo() && PaymentTypeObjectQueryFilter::isPosEqualTo())
                       .findAll();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].id, 1);

    // The drawers need different drawer ids, or the second would replace the first. The range from
    // 10 to 10 then finds d1, as both of its ends are included, and passes over d2 at 20.
    putAll(
        std::vector<DrawerObject>{DrawerObject::fromJson(patched(test::drawerJson(), {{"drawer_id", "d1"}, {"time", 10}, {"is_sync", 0}})),
                                  DrawerObject::fromJson(patched(test::drawerJson(), {{"drawer_id", "d2"}, {"time", 20}}))});
    EXPECT_EQ(db->query<DrawerObject>().where(DrawerObjectQueryFilter::timeBetween(10, 10)).count(), 1);
    EXPECT_EQ(db->query<DrawerObject>().where(DrawerObjectQueryFilter::isSyncEqualTo()).findFirst()->drawerId, "d1");
}
