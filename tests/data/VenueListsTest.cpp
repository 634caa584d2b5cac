/*
 * Checks the lists the venue data gives out: floors with their open tickets, bookings by time,
 * date and table, printers and payment types. Each test stores rows on both sides of a filter,
 * such as a deleted table or a booking that ends exactly on the limit, and compares what comes
 * back. Changes then go through the venue calls and are read back, to see what they store and, for
 * bookings and printers, that the row waits for upload again.
 */
#include "DataFixture.h"

#include "sales/PaymentTypeObject.h"
#include "venue/PrinterObject.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"
#include "data/DataSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class VenueLists : public DataTest {
protected:
    static TableModelObject table(int64_t id, const std::string& name, int64_t group, int64_t deleted = 0) {
        TableModelObject t;
        t.id = t.tableId = id;
        t.name = name;
        t.tablesgroupId = group;
        t.isDelete = deleted;
        return t;
    }
    // Stores the ticket with whatever status is given, so it also makes the paid one that a floor
    // must leave out.
    void openTicket(const std::string& id, const std::string& status, int64_t tableId) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = status;
        t.ticketType = "dining";
        t.tableId = tableId;
        ASSERT_TRUE(db().putLocal(t).ok());
    }
    // Bookings start out as uploaded, so a flag of 0 later shows that a venue call cleared it. The
    // date text is fixed and does not follow the from time.
    static TableBookingObject booking(int64_t id, int64_t from, int64_t upto, const std::string& status = "ACCEPT") {
        TableBookingObject b;
        b.id = id;
        b.reservationId = "R" + std::to_string(id);
        b.reservationDate = "2025-11-01";
        b.tableId = 3;
        b.reservationFrom = from;
        b.reservationUpto = upto;
        b.reservationStatus = status;
        b.isSync = 1;
        return b;
    }
    template <class R, class M>
    static std::vector<int64_t> idsOf(const std::vector<R>& rs, M R::*m) {
        std::vector<int64_t> out;
        // Wrapping the field in an optional lets one helper read both plain and optional id
        // fields. An optional field must hold a value here, since the result is dereferenced
        // unchecked.
        for (const auto& r : rs) out.push_back(*std::optional<int64_t>(r.*m));
        return out;
    }
    using Ids = std::vector<int64_t>;
};

TEST_F(VenueLists, AFloorsTablesWithTheirOpenTickets) {
    ASSERT_TRUE(data->ingest()
                    .take<TableModelObject>({table(7, "B", 1), table(3, "C", 1), table(5, "A", 1), table(9, "Z", 2), table(4, "D", 1, 1)})
                    .ok());
    openTicket("T1", "UNPAID", 3);
    openTicket("T2", "HOLD", 3);
    openTicket("T3", "LATER", 5);
    openTicket("T4", "PAID", 7);
    openTicket("T5", "UNPAID", 9);  // another floor
    auto floor = data->venue().getTableDataModelByGroup(1);
    // Five tables went in; table 9 is on floor 2 and table 4 is deleted, which leaves 3, 5 and 7.
    ASSERT_EQ(floor.size(), 3u);
    std::vector<std::vector<std::string>> tickets;
    Ids order;
    for (const auto& m : floor) {
        order.push_back(m.table.id);
        std::vector<std::string> ids;
        for (const auto& t : m.tickets) ids.push_back(t.ticketId);
        tickets.push_back(ids);
        // The table helper sets no position, and such tables come out with this box, not mirrored.
        EXPECT_EQ(m.box, (TableDataModel::Box{10, 20, 30, 40}));
        EXPECT_FALSE(m.mirrored);
    }
    EXPECT_EQ(order, (Ids{3, 5, 7}));
    // Table 3 keeps its UNPAID and HOLD tickets in order. The LATER ticket of table 5 and the PAID
    // one of table 7 are left out, but their tables still appear with an empty list.
    EXPECT_EQ(tickets, (std::vector<std::vector<std::string>>{{"T1", "T2"}, {}, {}}));
    EXPECT_EQ(idsOf(data->venue().getAllTablesByGroupId(1), &TableModelObject::id), (Ids{5, 7, 3}));  // by name
    EXPECT_TRUE(data->venue().getTableDataModelByGroup(8).empty());

    TableGroupObject empty;
    empty.id = 8;
    // A floor without tables still gives the booking screen one entry, and on floor 1 an entry
    // with id 0 comes before the real tables.
    auto forBooking = data->venue().getAllTablesForBookinh(empty);
    ASSERT_EQ(forBooking.size(), 1u);
    EXPECT_EQ(forBooking[0].name, "UN");
    EXPECT_EQ(forBooking[0].terminalId, "0");
    TableGroupObject first;
    first.id = 1;
    EXPECT_EQ(idsOf(data->venue().getAllTablesForBookinh(first), &TableModelObject::id), (Ids{0, 3, 5, 7}));

    EXPECT_FALSE(data->venue().getTableById(std::nullopt).has_value());
    // Table 4 is deleted and missing from the lists above, yet it can still be read by id and
    // updated.
    auto t = data->venue().getTableById(4);
    ASSERT_TRUE(t.has_value());
    t->name = "Window";
    ASSERT_TRUE(data->venue().UpdateTable(*t).ok());
    EXPECT_EQ(data->venue().getTableById(4)->name, "Window");
    EXPECT_EQ(tables.reloads, 1);
}

// Bounds: the range list leaves out both ends, the table's list keeps them; the recent list starts after
// local midnight twenty days back.
TEST_F(VenueLists, BookingsByTimeDateAndTable) {
    const int64_t from = kNow, to = kNow + 3600000;
    // Over the hour from..to, booking 1 starts on the lower limit, 3 ends on the upper one, 4
    // starts on the upper one, and 2 and 5 lie strictly inside.
    ASSERT_TRUE(data->ingest()
                    .take<TableBookingObject>({booking(1, from, to - 1), booking(2, from + 1, to - 1), booking(3, from + 1, to),
                                               booking(4, to, to + 1), booking(5, from + 5, to - 5, "PENDING")})
                    .ok());
    EXPECT_EQ(idsOf(data->venue().getallTableBookingsFromAndTo(from, to), &TableBookingObject::id), (Ids{2, 5}));
    // Booking 5 shares the date and table and lies inside the range, so it is its PENDING status
    // that keeps it out; the range list above takes it.
    EXPECT_EQ(idsOf(data->venue().getTableBookingsByDateAndTableId("2025-11-01", 3, from, to), &TableBookingObject::id), (Ids{1, 2, 3, 4}));
    EXPECT_TRUE(data->venue().getTableBookingsByDateAndTableId("2025-11-02", 3, from, to).empty());
    EXPECT_EQ(data->venue().getTableBookingsByDate("2025-11-01").size(), 5u);

    const QTimeZone zone("Australia/Sydney");
    clock.setZone(zone);
    const QDateTime now(QDate(2025, 11, 21), QTime(8, 30), zone);
    clock.set(now.toMSecsSinceEpoch());
    // Twenty days before 21 November is 1 November, and midnight is taken in the clock's own zone.
    // Booking 6 starts exactly then and is left out; booking 7 starts one millisecond later and is
    // listed.
    const int64_t midnight = QDateTime(QDate(2025, 11, 1), QTime(0, 0), zone).toMSecsSinceEpoch();
    ASSERT_TRUE(data->ingest().take<TableBookingObject>({booking(6, midnight, midnight + 1), booking(7, midnight + 1, midnight + 2)}).ok());
    auto recent = idsOf(data->venue().getallTableBookingsAfterTodays(), &TableBookingObject::id);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), 6), 0);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), 7), 1);

    ASSERT_TRUE(data->venue().updateBookingStatus("R5", "ACCEPT").ok());
    // A reservation id that matches no booking is accepted without an error.
    ASSERT_TRUE(data->venue().updateBookingStatus("R99", "ACCEPT").ok());
    auto accepted = db().get<TableBookingObject>(5);
    EXPECT_EQ(accepted->reservationStatus, "ACCEPT");
    EXPECT_EQ(accepted->isSync, 0) << "the answer waits for the up-sync";
    // Set back to 1 so that the 0 read below can come from updateTableBooking alone.
    accepted->isSync = 1;
    ASSERT_TRUE(data->venue().updateTableBooking(*accepted).ok());
    EXPECT_EQ(db().get<TableBookingObject>(5)->isSync, 0);
}

TEST_F(VenueLists, PrintersAndShortLists) {
    auto printer = [](int64_t id, const std::string& type, bool deleted) {
        PrinterObject p;
        p.printerId = id;
        p.printerType = type;
        p.isDelete = deleted;
        p.isSync = 1;
        return p;
    };
    ASSERT_TRUE(data->ingest()
                    .take<PrinterObject>(
                        {printer(1, "PRINTER_RECEIPT", false), printer(2, "PRINTER_ORDER", true), printer(3, "PRINTER_ORDER", false)})
                    .ok());
    EXPECT_EQ(idsOf(data->venue().loadAllPrinter(), &PrinterObject::printerId), (Ids{1, 3}));
    EXPECT_EQ(idsOf(data->venue().loadPrinterByType("PRINTER_ORDER"), &PrinterObject::printerId), (Ids{3}));
    // Without an argument the call looks for the order printer: it skips receipt printer 1 and the
    // deleted printer 2.
    EXPECT_EQ(data->venue().getPrinterByType()->printerId, 3);
    EXPECT_TRUE(data->venue().getPrinterById(2).has_value()) << "found though deleted";
    EXPECT_FALSE(data->venue().getPrinterById(std::nullopt).has_value());
    PrinterObject made = printer(0, "PRINTER_LABEL", false);
    // The id is cleared so that insertPrinter has to assign one and return it.
    made.printerId.reset();
    auto id = data->venue().insertPrinter(made);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(data->venue().getPrinterById(*id)->printerType, "PRINTER_LABEL");
    // Deleting marks the row and leaves it stored, flagged for upload; an unknown id such as 99 is
    // no error.
    ASSERT_TRUE(data->venue().deletePrinter(3).ok());
    ASSERT_TRUE(data->venue().deletePrinter(99).ok());
    EXPECT_TRUE(data->venue().getPrinterById(3)->isDelete);
    EXPECT_EQ(data->venue().getPrinterById(3)->isSync, 0);
    EXPECT_FALSE(data->venue().getPrinterByType().has_value());

    auto type = [](int64_t id, const std::string& name, int64_t isPos, int64_t deleted) {
        PaymentTypeObject t;
        t.id = id;
        t.name = name;
        t.isPos = isPos;
        t.isDelete = deleted;
        return t;
    };
    ASSERT_TRUE(data->ingest().take<PaymentTypeObject>({type(4, "Card", 1, 0), type(5, "Online", 0, 0), type(6, "Old", 1, 1)}).ok());
    // Queries anew on each call, so the second use sees the changed setting.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& t : data->venue().getAllPaymentType()) out.push_back(t.name);
        return out;
    };
    // Online is left out because isPos is 0, and Old because it is deleted.
    EXPECT_EQ(names(), std::vector<std::string>{"Card"});
    // With this setting on, a CRYPTO entry that was not among the stored types is added at the
    // end, carrying user id 42.
    pref->set(key::PIN_ENABLE, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Card", "CRYPTO"}));
    EXPECT_EQ(data->venue().getAllPaymentType().back().userId, 42);
}

}  // namespace
