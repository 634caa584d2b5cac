/*
 * Exercises the controller as a whole: opening the database, replacing records by key, emptying
 * it, exporting it and delivering its events. Where it matters that data has reached the file, the
 * tests count through committedCount(), which reads over a second connection, or through the
 * sqlite3 program, and not through the controller's own store. A final test needs no database and
 * ties the exclusion kinds to their positions and names.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <sys/stat.h>

#include "DataFixture.h"

#include "catalogue/CategoryAvailability.h"
#include "data/DataCollections.h"
#include "deals/SurchargeObject.h"
#include "sales/AttendanceObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/PaymentRecordObject.h"
#include "venue/CustomerObject.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class DatabaseService : public DataTest {};

TEST_F(DatabaseService, OpensEveryCollection) {
    EXPECT_TRUE(data->isReady());
    // Adding or removing a collection changes this number. The loop below then checks that each
    // listed collection has exactly one table in the file.
    ASSERT_EQ(data::allCollections().size(), 48u);
    for (const rec::TableInfo* t : data::allCollections())
        EXPECT_EQ(committedCount("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + t->name + "'"), 1) << t->name;
    // A database that is already there is opened as it is.
    DatabaseController again(db(), *pref, clock, ids, dialogs, relay);
    // The second controller works on the store the fixture has already filled. Initialising it
    // must leave the three products from the set-up in place.
    ASSERT_TRUE(again.initialiseDbs().ok());
    EXPECT_EQ(again.tickets().getAllTicketCount(), 0);
    EXPECT_EQ(again.store().query<ProductObject>().count(), 3);
}

// The path leads through a regular file, so the folder cannot be created whatever rights the user
// running the test has. Initialising must report the failure and leave the controller not ready.
TEST_F(DatabaseService, NoFolderForTheDatabaseEndsStartUp) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    DatabaseOptions o;
    o.directory = file.fileName() + QStringLiteral("/inside-a-file");
    DatabaseController broken(*pref, clock, ids, dialogs, relay, o);
    EXPECT_FALSE(broken.initialiseDbs().ok());
    EXPECT_FALSE(broken.isReady());
}

// Sales records carry keys that other terminals and the back office share: storing one under a key that
// is already held leaves one record, the new one.
TEST_F(DatabaseService, KeysSharedWithOtherTerminalsReplace) {
    // Stores two records with the same key and expects one row, then compares a field in which the
    // two differ. The key argument picks that field, not the record's key, so a store that kept
    // the first record would fail here.
    auto twice = [&](auto first, auto second, auto key) {
        using R = decltype(first);
        ASSERT_TRUE(db().putLocal(first).ok());
        ASSERT_TRUE(db().putLocal(second).ok());
        // Reads the whole collection, so each record type may be tried only once in this test,
        // while its table is still empty.
        auto all = db().query<R>().findAll();
        ASSERT_EQ(all.size(), 1u) << R::schema().name;
        EXPECT_EQ(key(all[0]), key(second)) << R::schema().name;
    };
    OrderObject o1;
    o1.orderId = "o";
    o1.productCount = 1;
    OrderObject o2 = o1;
    o2.productCount = 2;
    twice(o1, o2, [](const OrderObject& o) { return o.productCount; });
    OrderModifierObject m1;
    m1.ordermodifierId = "m";
    m1.price = 1;
    OrderModifierObject m2 = m1;
    m2.price = 2;
    twice(m1, m2, [](const OrderModifierObject& m) { return m.price; });
    PaymentRecordObject p1;
    p1.recordId = "r";
    p1.amount = 1;
    PaymentRecordObject p2 = p1;
    p2.amount = 2;
    twice(p1, p2, [](const PaymentRecordObject& p) { return p.amount; });
    CustomerObject c1;
    c1.customerId = "c";
    c1.name = "one";
    CustomerObject c2 = c1;
    c2.name = "two";
    twice(c1, c2, [](const CustomerObject& c) { return c.name; });
    DrawerObject d1;
    d1.drawerId = "d";
    d1.time = 1;
    DrawerObject d2 = d1;
    d2.time = 2;
    twice(d1, d2, [](const DrawerObject& d) { return d.time; });
    AttendanceObject a1;
    a1.attendanceId = "a";
    a1.staffId = 1;
    AttendanceObject a2 = a1;
    a2.staffId = 2;
    twice(a1, a2, [](const AttendanceObject& a) { return a.staffId; });
}

// Emptying covers the tables and the stored sync times together, but not the terminal's
// registration. Both the ticket and the sync times are put in first, so that there is something to
// clear.
TEST_F(DatabaseService, ClearPosDataEmptiesAndForgetsSyncTimes) {
    ASSERT_TRUE(create(ticket({line(1, 1, 4)})).ok());
    pref->set(key::PRODUCT_TIME, "1761999000000");
    pref->set(key::TICKET_TIME, "1761999000000");
    pref->set(key::COMBO_CORE_TIME, "1761999000000");
    ASSERT_TRUE(data->deleteDb().ok());
    // Counts over the second connection, which proves that the deletion was committed.
    for (const rec::TableInfo* t : data::allCollections())
        EXPECT_EQ(committedCount("SELECT count(*) FROM \"" + t->name + "\""), 0) << t->name;
    for (const char* k : {"PRODUCT_TIME", "TICKET_TIME", "COMBO_CORE_TIME"}) EXPECT_FALSE(pref->contains(k)) << k;
    EXPECT_EQ(pref->get(key::TERMINAL_ID), "7");  // the terminal stays registered

    // Usable at once, without reopening.
    addProduct(1, "Flat white", 4.5);
    // The clock stands still unless moved, so this sends the same cart at a later moment than the
    // first ticket.
    clock.advance(2000);
    ASSERT_TRUE(create(ticket({line(1, 1, 4)})).ok());
    EXPECT_EQ(data->tickets().getAllTicketCount(), 1);
}

// Opens the exported file with a separate program, which shows that the copy is complete without
// the running database. This needs the sqlite3 command on the path of the machine running the
// tests.
TEST_F(DatabaseService, ExportIsAPrivateConsistentCopy) {
    ASSERT_TRUE(create(ticket({line(1, 2, 4.5), line(2, 1, 3)})).ok());
    auto path = data->exportDatabase();
    ASSERT_TRUE(path.ok()) << path.error().message;
    EXPECT_EQ(QFileInfo(*path).fileName(), QString::fromLatin1(DatabaseController::kExportFileName));
    EXPECT_TRUE(std::find(host.shown.begin(), host.shown.end(), "snackbar") != host.shown.end());
    EXPECT_TRUE(host.saw("File Backup Started"));
    struct stat st {};
    ASSERT_EQ(::stat(path->toUtf8().constData(), &st), 0);
    // Only the owner may read and write the copy, as it holds sales data.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {*path, QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM OrderObject;")});
    ASSERT_TRUE(p.waitForFinished(10000));
    // The integrity check prints ok, and the 2 stands for the two lines of the one ticket.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("ok\n2"));
    // A second export replaces the first.
    ASSERT_TRUE(data->exportDatabase().ok());
}

// Firing only queues an event, and listeners run later from the event loop. Code that fires
// therefore cannot count on a listener having acted by the next statement.
TEST_F(DatabaseService, BusDeliversAfterTheFiringCodeInOrder) {
    std::vector<std::string> heard;
    QObject listener;
    data->databaseEvents().listen(
        &listener, [&](const DatabaseEvent& e) { heard.push_back(std::holds_alternative<TableChangedEvent>(e) ? "table" : "ui"); });
    int tableOnly = 0;
    // Hears one event type only: two of the three events fired below are table changes, so it ends
    // at 2.
    data->databaseEvents().listenTo<TableChangedEvent>(&listener, [&]() { ++tableOnly; });
    data->databaseEvents().fire(TableChangedEvent{});
    data->databaseEvents().fire(UIUPDATEEVENT{});
    data->databaseEvents().fire(TableChangedEvent{});
    // Must come before waitUntil(), which lets the event loop deliver the queued events.
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(waitUntil([&]() { return heard.size() == 3; }, 1000));
    EXPECT_EQ(heard, (std::vector<std::string>{"table", "ui", "table"}));
    EXPECT_EQ(tableOnly, 2);
}

// Fixes the numeric value of each kind as well as its name. A kind inserted in the middle would
// shift those after it and fail here; the table has to stay in the order of the enum.
TEST(ExclusionKinds, IndexAndName) {
    const std::pair<exclusionKeys, const char*> kinds[] = {
        {exclusionKeys::CATEGORY, "CATEGORY"},
        {exclusionKeys::SUB_CATEGORY, "SUB_CATEGORY"},
        {exclusionKeys::PRODUCT, "PRODUCT"},
        {exclusionKeys::MODIFIER_CATEGORY, "MODIFIER_CATEGORY"},
        {exclusionKeys::MODIFIERS, "MODIFIERS"},
        {exclusionKeys::COMBOS, "COMBOS"},
        {exclusionKeys::COMBO_CATEGORY, "COMBO_CATEGORY"},
        {exclusionKeys::SURCHARGE, "SURCHARGE"},
    };
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(static_cast<size_t>(kinds[i].first), i) << kinds[i].second;
        EXPECT_STREQ(exclusionKeyName(kinds[i].first), kinds[i].second);
    }
}

}  // namespace
