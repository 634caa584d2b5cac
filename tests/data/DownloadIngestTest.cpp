/*
 * Checks what a download does to records already stored on the terminal. The tests put local rows
 * in place, pass incoming ones to data->ingest(), and read the rows back to see which copy
 * survived, with which upload flag, and whether it was replaced in place. The merge tables send
 * their rows in one download, so row i is found again under a key built from i. Other tests force
 * a write to fail to show that a download is stored whole or not at all. PrinterLists covers the
 * effect of category downloads on the printers' lists.
 */
#include "DataFixture.h"

#include "catalogue/CategoryAvailability.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "data/RecordKinds.h"
#include "fakes/RecordingKitchenDisplay.h"
#include "sales/AttendanceObject.h"
#include "sales/PaymentRecordObject.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"
#include "store/Kinds.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class DownloadIngest : public DataTest {
protected:
    // The merge tests need just the order kEarlier < kNow < kLater, not the size of the step.
    static constexpr int64_t kEarlier = kNow - 60000;
    static constexpr int64_t kLater = kNow + 60000;

    // The base set-up runs first, then the display is registered, so that a test can count the
    // loads its downloads cause.
    void SetUp() override {
        DataTest::SetUp();
        data->setKitchenDisplay(&kds);
    }
    static TicketsObject ticket(const std::string& id, const std::string& status, int64_t updateAt, std::optional<int64_t> isSync,
                                double paid = 0) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = status;
        t.ticketType = "dining";
        t.terminalId = 3;
        t.updateAt = t.createAt = updateAt;
        t.isSync = isSync;
        t.paid = paid;
        return t;
    }
    static OrderObject orderLine(const std::string& id, int64_t updateAt, int64_t isSync, double count) {
        OrderObject o;
        o.orderId = id;
        o.ticketId = "T1";
        o.productId = 1;
        o.productCount = count;
        o.tempRate = 4.5;
        o.updateAt = updateAt;
        o.isSync = isSync;
        o.transId = "tx-" + id;
        return o;
    }
    static CustomerObject customer(const std::string& id, double credit, int64_t isSync, int64_t updateAt) {
        CustomerObject c;
        c.customerId = id;
        c.name = "Ann " + id;
        c.tel = "0400 000 " + id;
        c.credit = credit;
        c.isSync = isSync;
        c.updateAt = updateAt;
        return c;
    }
    // Makes the write of one record fail inside SQLite, as a full disk or a broken row would.
    void failWritesOf(const std::string& table, const std::string& column, const std::string& value) {
        // ABORT undoes the refused statement alone; rows written earlier in the same transaction
        // stay until it is rolled back, so a test that finds none of them has proved the rollback.
        // The trigger is temporary, so it exists for this connection alone and has to be made on
        // the one that writes. Its name comes from the table, so a second one for the same table
        // needs the first dropped. The value is pasted between quotes and must not contain one.
        const std::string sql = "CREATE TEMP TRIGGER \"refuse_" + table + "\" BEFORE INSERT ON \"" + table + "\" WHEN new.\"" + column +
                                "\" = '" + value + "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
        ASSERT_EQ(sqlite3_exec(db().handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    RecordingKitchenDisplay kds;
};

// Stored ticket (status, upload flag, time) against an incoming one: which survives. A paid ticket stays
// paid against an open copy; payment settles an open one whatever the times; an unsynced local void or
// refund is never overwritten by a paid copy; otherwise the strictly newer one wins.
TEST_F(DownloadIngest, TicketMergeTable) {
    struct Case {
        const char* local;
        int64_t localSync;
        int64_t localAt;
        const char* incoming;
        int64_t incomingAt;
        bool takesOver;
    };
    // Rows that differ in one thing show the rules at work. An uploaded void gives way to a paid
    // copy from kLater, the same void with flag 0 does not. An unpaid ticket at kNow is settled by
    // a payment from kEarlier, but an unpaid copy from kNow does not replace it, since equal times
    // are not newer.
    const std::vector<Case> cases = {
        {"PAID", 1, kNow, "UNPAID", kLater, false},     {"PAID", 1, kNow, "HOLD", kLater, false},
        {"PAID", 0, kNow, "UNPAID", kLater, false},     {"UNPAID", 1, kNow, "PAID", kEarlier, true},
        {"HOLD", 0, kNow, "PAID", kEarlier, true},      {"LATER", 0, kNow, "PAID", kNow, true},
        {"UNPAID", 0, kNow, "UNPAID", kEarlier, false}, {"UNPAID", 1, kNow, "UNPAID", kNow, false},
        {"UNPAID", 1, kNow, "HOLD", kLater, true},      {"UNPAID", 0, kNow, "HOLD", kLater, true},
        {"VOID", 0, kNow, "PAID", kLater, false},       {"REFUND", 0, kNow, "PAID", kEarlier, false},
        {"VOID", 1, kNow, "PAID", kLater, true},        {"VOID", 1, kNow, "PAID", kEarlier, false},
        {"PAID", 1, kNow, "PAID", kLater, true},        {"PAID", 1, kNow, "PAID", kEarlier, false},
        {"PAID", 0, kNow, "REFUND", kLater, true},      {"MERGED", 1, kNow, "PAID", kEarlier, false},
    };
    std::vector<TicketsObject> download;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        TicketsObject local = ticket("T" + std::to_string(i), c.local, c.localAt, c.localSync, 1.0);
        // The incoming tickets have no writeKds list, so finding kds-2 afterwards, even where the
        // incoming one won, shows that the merge carries the local list over.
        local.writeKds = {"kds-2"};
        // Stored in order into an empty table, so T0 gets id 1, T1 gets id 2 and so on; the check
        // on i + 1 below depends on that.
        ASSERT_TRUE(db().putLocal(local).ok());
        download.push_back(ticket("T" + std::to_string(i), c.incoming, c.incomingAt, 0, 2.0));
        download.back().id = 900 + int64_t(i);  // the sender's id means nothing here
    }
    LogCapture log;
    ASSERT_TRUE(data->ingest().take<TicketsObject>(download).ok());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto stored = data->tickets().getTicketById("T" + std::to_string(i));
        ASSERT_TRUE(stored.has_value());
        const std::string row = std::string(c.local) + (c.localSync ? " synced" : " unsynced") + " <- " + c.incoming;
        EXPECT_EQ(stored->ticketStatus, c.takesOver ? c.incoming : c.local) << row;
        EXPECT_EQ(stored->id, int64_t(i) + 1) << row << ": replaced in place";
        EXPECT_EQ(stored->writeKds, rec::TextList{"kds-2"}) << row;
        // A ticket that takes over is marked as uploaded although it was sent with flag 0. A
        // surviving local one keeps its own flag, so a change not yet uploaded stays marked as
        // such.
        EXPECT_EQ(stored->isSync, c.takesOver ? 1 : c.localSync) << row;
    }
    EXPECT_TRUE(log.contains("no result"));
    // One reload for the whole download, not one per ticket. The count below shows that no ticket
    // ended up in two rows.
    EXPECT_EQ(tables.reloads, 1);
    EXPECT_EQ(db().query<TicketsObject>().count(), int64_t(cases.size()));
}

// A ticket with no local copy is stored with the flag it came with, absent for N1 and 0 for N2.
// One that replaces a local copy is marked 1 instead. With no local list to protect, N2's own
// writeKds is kept too.
TEST_F(DownloadIngest, ANewTicketKeepsTheDownloadsFlagsAndAFailedOneStoresNothing) {
    std::vector<TicketsObject> download = {ticket("N1", "UNPAID", kNow, std::nullopt), ticket("N2", "PAID", kNow, 0)};
    download[1].writeKds = {"kds-9"};
    ASSERT_TRUE(data->ingest().take<TicketsObject>(download).ok());
    EXPECT_EQ(data->tickets().getTicketById("N1")->isSync, std::nullopt);
    EXPECT_EQ(data->tickets().getTicketById("N2")->isSync, 0);
    EXPECT_EQ(data->tickets().getTicketById("N2")->writeKds, rec::TextList{"kds-9"});

    // N3 comes before N4 in the list, so its absence shows that the refusal of N4 undid it. The
    // reload count still stands at 1 from the first download.
    failWritesOf("TicketsObject", "ticketId", "N4");
    std::vector<TicketsObject> more = {ticket("N3", "UNPAID", kNow, 1), ticket("N4", "UNPAID", kNow, 1)};
    EXPECT_FALSE(data->ingest().take<TicketsObject>(more).ok());
    EXPECT_FALSE(data->tickets().getTicketById("N3").has_value()) << "the whole list is one transaction";
    EXPECT_EQ(tables.reloads, 1) << "no reload for a download that stored nothing";
}

// Stored line (upload flag, time) against an incoming one; a taken line is marked as uploaded.
TEST_F(DownloadIngest, LineMergeTable) {
    struct Case {
        std::optional<int64_t> localAt;  // none: not stored
        int64_t localSync;
        int64_t incomingAt;
        bool takesOver;
    };
    // A line needs a strictly later time to win, whatever the stored upload flag: kNow against
    // kNow stays local, kEarlier against kNow is replaced. The first row has no stored line, so
    // its localSync is not used.
    const std::vector<Case> cases = {
        {std::nullopt, 0, kNow, true}, {kEarlier, 1, kNow, true}, {kEarlier, 0, kNow, true}, {kNow, 1, kNow, false},
        {kNow, 0, kNow, false},        {kLater, 0, kNow, false},  {kLater, 1, kNow, false},
    };
    std::vector<OrderObject> download;
    // Row 0 stores nothing, so database ids do not follow the row number as they do in the ticket
    // table; the id given to a local line is remembered instead.
    std::map<size_t, int64_t> localIds;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string id = "L" + std::to_string(i);
        if (c.localAt) {
            OrderObject local = orderLine(id, *c.localAt, c.localSync, 1);
            ASSERT_TRUE(db().putLocal(local).ok());
            localIds[i] = *local.id;
        }
        download.push_back(orderLine(id, c.incomingAt, 0, 2));
    }
    ASSERT_TRUE(data->ingest().take<OrderObject>(download).ok());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto stored = data->tickets().getOrderByIdOrder("L" + std::to_string(i));
        ASSERT_TRUE(stored.has_value()) << i;
        EXPECT_EQ(stored->productCount, c.takesOver ? 2 : 1) << "row " << i;
        // A line is marked 1 even when it is new here, as in row 0, although it arrives with 0. A
        // new ticket keeps the flag it came with.
        EXPECT_EQ(stored->isSync, c.takesOver ? 1 : c.localSync) << "row " << i;
        if (localIds.count(i)) {
            EXPECT_EQ(stored->id, localIds[i]) << "row " << i << ": one row per line";
        }
    }
    EXPECT_EQ(db().query<OrderObject>().count(), int64_t(cases.size()));
    EXPECT_EQ(kds.loads, 1);
    ASSERT_TRUE(data->ingest().take<OrderObject>({}).ok());
    EXPECT_EQ(kds.loads, 2) << "the kitchen display reloads after every download";
}

// Stored customer (upload flag, time) against an incoming one: a balance changed here and not yet uploaded
// is not overwritten by the back office's older one.
TEST_F(DownloadIngest, CustomerMergeTable) {
    struct Case {
        bool stored;
        int64_t localSync;
        int64_t localAt;
        int64_t incomingAt;
        bool takesOver;
    };
    // An uploaded local copy gives way even when it is from kLater. With flag 0 the incoming copy
    // needs a strictly later time, so equal times keep the local credit of 20.0 and kEarlier
    // against kNow takes the incoming 5.0.
    const std::vector<Case> cases = {
        {false, 0, 0, kNow, true},    {true, 1, kNow, kNow, true},    {true, 1, kLater, kNow, true},
        {true, 0, kNow, kNow, false}, {true, 0, kLater, kNow, false}, {true, 0, kEarlier, kNow, true},
    };
    std::vector<CustomerObject> download;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string id = "C" + std::to_string(i);
        if (c.stored) {
            CustomerObject local = customer(id, 20.0, c.localSync, c.localAt);
            ASSERT_TRUE(db().put(local).ok());
        }
        download.push_back(customer(id, 5.0, 1, c.incomingAt));
        download.back().id = 1;  // the sender's id: must not overwrite customer 1
    }
    ASSERT_TRUE(data->ingest().take<CustomerObject>(download).ok());
    for (size_t i = 0; i < cases.size(); ++i) {
        auto stored = data->customers().getCustomerById("C" + std::to_string(i));
        ASSERT_TRUE(stored.has_value()) << i;
        EXPECT_EQ(stored->credit, cases[i].takesOver ? 5.0 : 20.0) << "row " << i;
    }
    // The incoming customers all carried id 1. A full count shows that they were matched by
    // customerId and did not pile up on one row.
    EXPECT_EQ(db().query<CustomerObject>().count(), int64_t(cases.size()));
}

// Modifiers, payment records and attendance merge by their key alike: an unsynced local copy survives one
// that is not newer; otherwise the incoming record replaces it in place, with the download's flags.
TEST_F(DownloadIngest, KeyMergesKeepUnsyncedLocalCopies) {
    OrderModifierObject localMod;
    localMod.ordermodifierId = "M1";
    localMod.orderId = "L1";
    localMod.price = 0.5;
    localMod.createAt = kNow;
    localMod.isSync = 0;
    OrderModifierObject syncedMod = localMod;
    syncedMod.ordermodifierId = "M2";
    syncedMod.isSync = 1;
    // putLocal fills in the id of the object it is given, hence the pointers to the originals; the
    // check on M2 compares against that id.
    for (auto* m : {&localMod, &syncedMod}) ASSERT_TRUE(db().putLocal(*m).ok());
    std::vector<OrderModifierObject> mods = {localMod, syncedMod};
    // The copies keep createAt at kNow, so the times are equal and the upload flag decides: M1
    // with 0 stays at 0.5, M2 with 1 becomes 0.9. The id 77 is the sender's and has to be ignored.
    for (auto& m : mods) {
        m.price = 0.9;
        m.isSync = 0;
        m.id = 77;
    }
    ASSERT_TRUE(data->ingest().take<OrderModifierObject>(mods).ok());
    EXPECT_EQ(OrderModifierObjectByIndex::getByOrdermodifierIdSync(db(), "M1")->price, 0.5);
    auto m2 = OrderModifierObjectByIndex::getByOrdermodifierIdSync(db(), "M2");
    EXPECT_EQ(m2->price, 0.9);
    EXPECT_EQ(m2->id, syncedMod.id);
    EXPECT_EQ(m2->isSync, 0) << "as the download says";

    PaymentRecordObject pay;
    pay.recordId = "P1";
    pay.name = "Cash";
    pay.amount = 10;
    pay.date = kNow;
    pay.isSync = 0;
    ASSERT_TRUE(db().putLocal(pay).ok());
    // Payments compare by date. P1 is unsynced with 10 at kNow: the copy from kEarlier with 1 is
    // dropped, the one from kLater with 12 wins.
    PaymentRecordObject older = pay, newer = pay, fresh = pay;
    older.amount = 1;
    older.date = kEarlier;
    newer.amount = 12;
    newer.date = kLater;
    fresh.recordId = "P2";
    fresh.id = pay.id;  // another terminal's id that happens to be ours for P1
    ASSERT_TRUE(data->ingest().take<PaymentRecordObject>({older}).ok());
    EXPECT_EQ(PaymentRecordObjectByIndex::getByRecordIdSync(db(), "P1")->amount, 10);
    ASSERT_TRUE(data->ingest().take<PaymentRecordObject>({newer, fresh}).ok());
    EXPECT_EQ(PaymentRecordObjectByIndex::getByRecordIdSync(db(), "P1")->amount, 12);
    EXPECT_TRUE(PaymentRecordObjectByIndex::getByRecordIdSync(db(), "P2").has_value());
    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 2);

    AttendanceObject shift;
    shift.attendanceId = "A1";
    shift.currentDate = "2025-11-01";
    shift.checkInTime = kEarlier;
    shift.updateAt = kNow;
    shift.isSync = 0;
    ASSERT_TRUE(db().putLocal(shift).ok());
    // The echo carries a check-out the local row lacks, but its updateAt is the same, so the
    // unsynced row stays without one. Moving updateAt to kLater, with nothing else changed, lets
    // it through.
    AttendanceObject echoed = shift;
    echoed.checkOutTime = kLater;
    ASSERT_TRUE(data->ingest().take<AttendanceObject>({echoed}).ok());
    EXPECT_EQ(AttendanceObjectByIndex::getByAttendanceIdSync(db(), "A1")->checkOutTime, std::nullopt);
    echoed.updateAt = kLater;
    ASSERT_TRUE(data->ingest().take<AttendanceObject>({echoed}).ok());
    EXPECT_EQ(AttendanceObjectByIndex::getByAttendanceIdSync(db(), "A1")->checkOutTime, kLater);
    EXPECT_EQ(db().query<AttendanceObject>().count(), 1);
}

// L1 and C1 come first in their lists and are not refused themselves, so a count of 0 shows that
// the failure of the second record undid the first as well.
TEST_F(DownloadIngest, EachMergeOfAKindIsOneTransaction) {
    failWritesOf("OrderObject", "orderId", "L2");
    EXPECT_FALSE(data->ingest().take<OrderObject>({orderLine("L1", kNow, 0, 1), orderLine("L2", kNow, 0, 1)}).ok());
    EXPECT_EQ(db().query<OrderObject>().count(), 0);
    failWritesOf("CustomerObject", "customerId", "C2");
    EXPECT_FALSE(data->ingest().take<CustomerObject>({customer("C1", 1, 1, kNow), customer("C2", 1, 1, kNow)}).ok());
    EXPECT_EQ(db().query<CustomerObject>().count(), 0);
}

class PrinterLists : public DownloadIngest {
protected:
    static CategoryObject category(int64_t id, int64_t isDelete = 0) {
        CategoryObject c;
        c.id = c.catId = id;
        c.catName = "Category " + std::to_string(id);
        c.isDelete = isDelete;
        return c;
    }
    // Printers start with isSync 1, so a 0 read later shows that a category download changed the
    // list and marked the printer for upload. No list, an empty text and "[]" are three different
    // inputs.
    static PrinterObject printer(int64_t id, std::optional<std::string> list, bool deleted = false) {
        PrinterObject p;
        p.printerId = id;
        p.printerName = "Printer " + std::to_string(id);
        p.associatedCategory = std::move(list);
        p.isDelete = deleted;
        p.isSync = 1;
        return p;
    }
    // Both helpers dereference the row they fetch, so the printer must be stored.
    std::optional<std::string> listOf(int64_t printerId) { return db().get<PrinterObject>(printerId)->associatedCategory; }
    int64_t syncOf(int64_t printerId) { return db().get<PrinterObject>(printerId)->isSync; }
};

// A category new to the venue joins every list that routes by category and lacks it; a deleted one leaves
// every list; lists that print everything or do not read stay as they are.
TEST_F(PrinterLists, NewAndDeletedCategoriesKeepTheListsInStep) {
    // These categories are known before the second download, so printer 1 is not given 7 though
    // its list lacks it. In the second download 9 is the one live category that is new.
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(2), category(5), category(7)}).ok());
    ASSERT_TRUE(
        data->ingest()
            .take<PrinterObject>({printer(1, "[2, 5]"), printer(2, "[]"), printer(3, ""), printer(4, std::nullopt), printer(5, "[2, x]"),
                                  printer(6, "[2, 9]"), printer(7, "[5]"), printer(8, "[2, 7]"), printer(9, "[2]", true)})
            .ok());
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(9), category(11, 1), category(5, 1)}).ok());
    struct Case {
        int64_t printer;
        std::optional<std::string> list;
        bool changed;
    };
    // Printer 7 loses its sole entry in the same download that adds 9, and has to end as "[9]": a
    // bare "[]" would mean every category.
    const std::vector<Case> cases = {
        {1, "[2, 9]", true},                                                     // 9 joins, 5 leaves; 11 arrived deleted and does not join
        {2, "[]", false},                                                        // prints every category
        {3, "", false},         {4, std::nullopt, false}, {5, "[2, x]", false},  // unreadable: neither gains nor loses
        {6, "[2, 9]", false},                                                    // already routes 9
        {7, "[9]", true},                                                        // 5 leaves, 9 joins
        {8, "[2, 7, 9]", true}, {9, "[2]", false},                               // a deleted printer gains nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listOf(c.printer), c.list) << "printer " << c.printer;
        EXPECT_EQ(syncOf(c.printer), c.changed ? 0 : 1) << "printer " << c.printer << ": changed lists go up";
    }
    EXPECT_EQ(db().get<CategoryObject>(5)->isDelete, 1);
    // The rows are 2, 5, 7, 9 and 11: a deleted category keeps its row, also when it arrived
    // deleted.
    EXPECT_EQ(db().query<CategoryObject>().count(), 5);
}

// After a reset the printers may come down before the categories: those are new to this terminal, not to
// the venue, and the back office's lists stay as they are. Categories made later still join.
TEST_F(PrinterLists, AResetDownloadLeavesTheBackOfficesListsAlone) {
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(2), category(5)}).ok());
    // The categories stored above are wiped too, so the next category download counts as a first
    // one, although this terminal once knew 2 and 5.
    ASSERT_TRUE(data->deleteDb().ok());
    ASSERT_TRUE(data->ingest().take<PrinterObject>({printer(1, "[2, 5]"), printer(2, "[7]")}).ok());
    // 8 is in no list and joins none, because the whole download is the first after the reset.
    // Adding it would change what the printers print and mark them for upload.
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(2), category(5), category(7), category(8)}).ok());
    EXPECT_EQ(listOf(1), "[2, 5]");
    EXPECT_EQ(listOf(2), "[7]");
    EXPECT_EQ(syncOf(1), 1);
    // Categories are stored by now, so 12 counts as new to the venue and is appended to both
    // lists.
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(12)}).ok());
    EXPECT_EQ(listOf(1), "[2, 5, 12]");
    EXPECT_EQ(listOf(2), "[7, 12]");
    EXPECT_EQ(syncOf(1), 0);
}

TEST_F(DownloadIngest, ModifierGroupsAvailabilityWindowsAndMissingLists) {
    ModifierCategoryObject group;
    group.id = 40;
    group.modicatId = 4;
    group.modifierscategoriesName = "Milk";
    group.drawerOpen = 0;
    ASSERT_TRUE(db().put(group).ok());
    // Both copies have modicatId 4, but ids 40 and 4. The match is by modicatId, so the row keeps
    // id 40, takes the new name, and no row 4 appears.
    ModifierCategoryObject again = group;
    again.id = 4;
    again.modifierscategoriesName = "Milks";
    ModifierCategoryObject fresh = group;
    fresh.id = fresh.modicatId = 6;
    ASSERT_TRUE(data->ingest().take<ModifierCategoryObject>({again, fresh}).ok());
    auto stored = db().get<ModifierCategoryObject>(40);
    EXPECT_EQ(stored->modifierscategoriesName, "Milks");
    // The stored group and the incoming one both say 0; the merge sets 1.
    EXPECT_EQ(stored->drawerOpen, 1);
    EXPECT_FALSE(db().get<ModifierCategoryObject>(4).has_value());
    EXPECT_TRUE(db().get<ModifierCategoryObject>(6).has_value());

    auto window = [](int64_t id) {
        CategoryAvailability w;
        w.id = id;
        w.catId = 2;
        w.day = 1;
        w.start = "09:00:00";
        w.end = "11:00:00";
        w.isActive = 1;
        return w;
    };
    ASSERT_TRUE(data->ingest().take<CategoryAvailability>({window(1), window(2), window(3), window(4)}).ok());
    // A download of windows replaces the whole set: 1, 2 and 4 vanish because the new list lacks
    // them, and an empty list clears the table.
    ASSERT_TRUE(data->ingest().take<CategoryAvailability>({window(3), window(5)}).ok());
    EXPECT_EQ(db().query<CategoryAvailability>().property(&CategoryAvailability::id), (std::vector<int64_t>{3, 5}));
    ASSERT_TRUE(data->ingest().take<CategoryAvailability>({}).ok());
    EXPECT_EQ(db().query<CategoryAvailability>().count(), 0);

    // A list missing from the download is not an empty one: takeIfAny has nothing to take and
    // still succeeds.
    EXPECT_TRUE(data->ingest().takeIfAny<CustomerPromotions>(std::nullopt).ok());
    EXPECT_TRUE(data->ingest().takeIfAny<SurchargeObject>(std::nullopt).ok());
    EXPECT_EQ(db().query<SurchargeObject>().count(), 0);
}

// A product download is stored as it is read, list by list, in one transaction: a fault at its very end
// (past several lists) leaves the products as they were.
TEST_F(DownloadIngest, AProductDownloadStoredAsItIsReadIsWholeOrNothing) {
    auto product = [](int id, const std::string& name) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
               R"(", "sale_price": 2.5, "cost": 1, "position": 0, "created_at": "2024-03-01T09:00:00.000Z", "updated_at": "2024-03-02T09:00:00.000Z"})";
    };
    // Builds n records numbered from 1. A non-empty last replaces the final one, so the fault
    // comes after n - 1 good records. lastUpdatedTime stands behind the data, so a reader meets it
    // after the records.
    auto download = [&](int n, const std::string& last) {
        std::string t = R"({"status": true, "data": [)";
        for (int i = 1; i <= n; ++i) t += (i > 1 ? "," : "") + (i == n && !last.empty() ? last : product(i, "New " + std::to_string(i)));
        return t + R"(], "lastUpdatedTime": "9"})";
    };
    const store::Kind& kind = *data::kindOf<ProductObject>();
    struct Case {
        const char* name;
        int products;
        std::string last;  // the last record's text; empty: a good one
        bool refuseLast;   // the database refuses the last product
    };
    const Case cases[] = {
        {"small, good", 600, "", false},
        {"small, its last record bad", 600, R"({"id": 600, "name": "x"})", false},
        {"small, its last write refused", 600, "", true},
        {"large, good", 3000, "", false},
        {"large, cut short", 3000, R"({"id": 3000, "name": )", false},
        {"large, its last write refused", 3000, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Dropping the trigger lets a later case write the table
        // again and create a trigger of the same name.
        ASSERT_EQ(sqlite3_exec(db().handle(), "DELETE FROM \"ProductObject\"; DROP TRIGGER IF EXISTS \"refuse_ProductObject\"", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        // Product 1 is also in the download, as "New 1". A failed download therefore has to bring
        // back the old name, not just remove added rows.
        ProductObject old;
        old.id = 1;
        old.name = "Old";
        std::vector<ProductObject> before{old};
        ASSERT_TRUE(db().putAll(before).ok());
        // Matches the name the builder gives the last product, for instance "New 3000", so the
        // refusal comes at the end of the list.
        if (c.refuseLast) failWritesOf("ProductObject", "name", "New " + std::to_string(c.products));
        const std::string text = download(c.products, c.last);
        const bool good = c.last.empty() && !c.refuseLast;
        LogCapture log;
        auto stored = data->ingest().takeText(kind, text, {});
        ASSERT_EQ(stored.ok(), good) << (stored.ok() ? "stored" : stored.error().message);
        if (good) {
            EXPECT_EQ(stored->records, static_cast<size_t>(c.products));
            EXPECT_EQ(stored->lastUpdatedTime, "9");
            EXPECT_EQ(db().query<ProductObject>().count(), c.products);
            EXPECT_EQ(db().get<ProductObject>(1)->name, "New 1");
            EXPECT_EQ(db().get<ProductObject>(c.products)->name, "New " + std::to_string(c.products));
        } else {
            EXPECT_EQ(db().query<ProductObject>().count(), 1);
            EXPECT_EQ(db().get<ProductObject>(1)->name, "Old");
        }
    }
}

}  // namespace
