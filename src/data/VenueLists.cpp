/*
 * Answers the venue's stored reference data and makes the small writes to tables, bookings and
 * printers, all through the context's database. The object keeps nothing between calls: a list is
 * queried afresh each time. Deletion is a flag on the row, so the list readers filter on isDelete
 * while the reads by database id do not. Booking changes and the printer's deletion set isSync to
 * 0, the value the upload selection looks for. Saving a table instead ends in a reload of the
 * table views.
 */
#include "data/VenueLists.h"

#include <map>

#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "core/Clock.h"
#include "data/DataContext.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

// --- tables and floors ---

std::vector<TableDataModel> VenueLists::getTableDataModelByGroup(int64_t tableGroupId) {
    // Two queries serve the whole floor, not one per table: the tables first, then their open
    // tickets, grouped by table id and joined in the last loop. With tables 4 and 7 and two open
    // tickets on 7, table 4 comes out with an empty ticket list and table 7 with both.
    auto& db = ctx_.db();
    auto tables = db.query<TableModelObject>()
                      .where(q::eq(&TableModelObject::isDelete, int64_t{0}))
                      .where(q::eq(&TableModelObject::tablesgroupId, tableGroupId))
                      .findAll();
    std::vector<TableDataModel> out;
    // A floor without live tables ends here, so the ticket query never runs with an empty id list.
    if (tables.empty()) return out;
    // Only the open tickets of this floor's tables are read: the venue's other floors hold open tickets too,
    // and each read ticket is some thirty texts made and dropped.
    std::vector<int64_t> ids;
    ids.reserve(tables.size());
    for (const auto& table : tables) ids.push_back(table.id);
    std::map<int64_t, std::vector<TicketsObject>> open;
    // Open means exactly these two stored status texts; a further open status must be added here
    // or its tickets vanish from the floor view.
    for (auto& t : db.query<TicketsObject>()
                       .where(q::anyOf(&TicketsObject::ticketStatus, std::vector<std::string>{"UNPAID", "HOLD"}))
                       .where(q::anyOf(&TicketsObject::tableId, ids))
                       .findAll())
        if (t.tableId) open[*t.tableId].push_back(std::move(t));
    out.reserve(tables.size());
    for (auto& table : tables) {
        TableDataModel m;
        // Each table's tickets are its own: moved, not copied (a ticket holds some thirty texts).
        if (auto it = open.find(table.id); it != open.end()) m.tickets = std::move(it->second);
        // The table row is moved away last, after its id has served the ticket lookup.
        m.table = std::move(table);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<TableModelObject> VenueLists::getAllTablesByGroupId(int64_t tableGroupId) {
    return ctx_.db()
        .query<TableModelObject>()
        .where(q::eq(&TableModelObject::isDelete, int64_t{0}))
        .where(q::eq(&TableModelObject::tablesgroupId, tableGroupId))
        .sortBy(&TableModelObject::name)
        .findAll();
}

std::vector<TableModelObject> VenueLists::getAllTables() {
    return ctx_.db().query<TableModelObject>().where(q::eq(&TableModelObject::isDelete, int64_t{0})).findAll();
}

// A deleted table is still found by its id; callers that need a live one must look at isDelete
// themselves.
std::optional<TableModelObject> VenueLists::getTableById(std::optional<int64_t> id) {
    if (!id) return std::nullopt;
    return ctx_.db().get<TableModelObject>(*id);
}

// The views reload only after a successful write; a failed save returns its error and leaves them
// as they are. The whole row is stored as given.
Status VenueLists::UpdateTable(TableModelObject table) {
    auto& db = ctx_.db();
    if (Status st = db.write([&]() -> Status { return db.put(table); }); !st) return st;
    ctx_.reloadTables();
    return {};
}

// The group, table and user ids are all 0, and the text fields hold the single character 0.
// isDelete is 0 too, so the entry passes for a live table beside the stored ones.
TableModelObject VenueLists::noTable() {
    TableModelObject t;
    const std::string zero(1, '0');
    t.id = 0;
    t.tableId = 0;
    t.userId = 0;
    t.terminalId = zero;
    t.name = std::string("UN");
    t.totalSeatCount = 0;
    t.tablesgroupId = 0;
    t.isDelete = 0;
    t.createdAt = zero;
    t.updatedAt = zero;
    return t;
}

// The list is never empty: the placeholder stands at index 0 even on a floor without tables, and
// the first stored table follows at index 1.
std::vector<TableModelObject> VenueLists::getAllTablesForBookinh(const TableGroupObject& group) {
    std::vector<TableModelObject> out{noTable()};
    for (auto& t : ctx_.db()
                       .query<TableModelObject>()
                       .where(q::eq(&TableModelObject::isDelete, int64_t{0}))
                       .where(q::eq(&TableModelObject::tablesgroupId, group.id))
                       .findAll())
        out.push_back(std::move(t));
    return out;
}

std::vector<TableGroupObject> VenueLists::getAllTableGroups() {
    return ctx_.db().query<TableGroupObject>().where(q::eq(&TableGroupObject::isDelete, int64_t{0})).findAll();
}

// --- bookings ---

std::vector<TableBookingObject> VenueLists::getallTableBookingsAfterTodays() {
    // Twenty calendar days back, not 480 hours: across a daylight-saving change those land on another day.
    const QDateTime midnight(ctx_.clock.now().date().addDays(-20), QTime(0, 0), ctx_.clock.timeZone());
    // On 25 March the bound is 5 March 00:00 in the clock's time zone. The comparison is strict,
    // so a booking starting at exactly that moment is left out; there is no upper bound, so future
    // bookings are included.
    return ctx_.db().query<TableBookingObject>().where(q::gt(&TableBookingObject::reservationFrom, midnight.toMSecsSinceEpoch())).findAll();
}

// The date is compared as text, so it must be written just as reservationDate is stored.
std::vector<TableBookingObject> VenueLists::getTableBookingsByDate(const std::string& date) {
    return ctx_.db().query<TableBookingObject>().where(q::eq(&TableBookingObject::reservationDate, date)).findAll();
}

// The booking must lie wholly inside the range. For 100 to 200, one from 101 to 199 is listed,
// while 100 to 150 and 150 to 200 are not.
std::vector<TableBookingObject> VenueLists::getallTableBookingsFromAndTo(int64_t from, int64_t to) {
    return ctx_.db()
        .query<TableBookingObject>()
        .where(q::gt(&TableBookingObject::reservationFrom, from))
        .where(q::lt(&TableBookingObject::reservationUpto, to))
        .findAll();
}

// Only the start is tested against the range: a booking that began before it and is still running
// is not listed.
std::vector<TableBookingObject> VenueLists::getTableBookingsByDateAndTableId(const std::string& date, int64_t tableId, int64_t from,
                                                                             int64_t to) {
    return ctx_.db()
        .query<TableBookingObject>()
        .where(q::eq(&TableBookingObject::reservationDate, date))
        .where(q::eq(&TableBookingObject::tableId, tableId))
        .where(q::between(&TableBookingObject::reservationFrom, from, to))
        .where(q::eq(&TableBookingObject::reservationStatus, std::string("ACCEPT")))
        .findAll();
}

// An unknown reservation id counts as success with nothing written, so the status alone does not
// tell whether a booking was changed.
Status VenueLists::updateBookingStatus(const std::string& reservationId, const std::string& status) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        auto booking = db.query<TableBookingObject>().where(q::eq(&TableBookingObject::reservationId, reservationId)).findFirst();
        if (!booking) return {};
        booking->reservationStatus = status;
        // Answered here: the up-sync carries the answer to the back office's copy as well.
        booking->isSync = 0;
        return db.put(*booking);
    });
}

// The flag is set on this function's own copy; the caller's booking keeps its old value. The whole
// row is written, unlike the status change above, which starts from the stored booking.
Status VenueLists::updateTableBooking(TableBookingObject booking) {
    booking.isSync = 0;
    auto& db = ctx_.db();
    return db.write([&]() -> Status { return db.put(booking); });
}

// --- printers ---

std::vector<PrinterObject> VenueLists::loadAllPrinter() {
    // The printer's isDelete is a bool, unlike the 0 or 1 number of the other kinds here, so the
    // filter compares with false.
    return ctx_.db().query<PrinterObject>().where(q::eq(&PrinterObject::isDelete, false)).findAll();
}

std::vector<PrinterObject> VenueLists::loadPrinterByType(const std::string& printerType) {
    return ctx_.db()
        .query<PrinterObject>()
        .where(q::eq(&PrinterObject::isDelete, false))
        .where(q::eq(&PrinterObject::printerType, printerType))
        .findAll();
}

// Takes no type: it looks for the order printer alone and answers nullopt when no live one is
// stored.
std::optional<PrinterObject> VenueLists::getPrinterByType() {
    return ctx_.db()
        .query<PrinterObject>()
        .where(q::eq(&PrinterObject::isDelete, false))
        .where(q::eq(&PrinterObject::printerType, std::string("PRINTER_ORDER")))
        .findFirst();
}

std::optional<PrinterObject> VenueLists::getPrinterById(std::optional<int64_t> printerId) {
    if (!printerId) return std::nullopt;
    return ctx_.db().get<PrinterObject>(*printerId);
}

// The id is read back from the stored copy, since the caller's printer is const. The sync flag
// goes in as the caller set it.
Result<int64_t> VenueLists::insertPrinter(const PrinterObject& printer) {
    PrinterObject row = printer;
    auto& db = ctx_.db();
    if (Status st = db.write([&]() -> Status { return db.put(row); }); !st) return st.error();
    return *row.printerId;
}

// The row stays in the store, so the deletion itself can be uploaded and the printer can still be
// read by its id.
Status VenueLists::deletePrinter(int64_t printerId) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        auto p = db.get<PrinterObject>(printerId);
        if (!p) return {};
        p->isDelete = true;
        p->isSync = 0;
        return db.put(*p);
    });
}

// --- short lists ---

std::vector<PaymentTypeObject> VenueLists::getAllPaymentType() {
    auto types = ctx_.db()
                     .query<PaymentTypeObject>()
                     .where(q::eq(&PaymentTypeObject::isDelete, int64_t{0}))
                     .where(q::eq(&PaymentTypeObject::isPos, int64_t{1}))
                     .findAll();
    // This tender exists only in the returned list and is built anew on each call. Its id is fixed
    // at 1, and a user id setting that is no whole number becomes 0.
    if (ctx_.pref.get(key::PIN_ENABLE)) {
        PaymentTypeObject crypto;
        crypto.id = 1;
        crypto.userId = parseInteger(ctx_.pref.get(key::USER_ID)).value_or(0);
        crypto.name = "CRYPTO";
        crypto.color = "RED";
        crypto.isDelete = 0;
        crypto.isPos = 1;
        types.push_back(std::move(crypto));
    }
    return types;
}

std::vector<DiscountObject> VenueLists::getDiscounts() {
    return ctx_.db().query<DiscountObject>().where(q::eq(&DiscountObject::isDelete, int64_t{0})).findAll();
}

std::vector<VoidReasonObject> VenueLists::getVoidReasons() {
    return ctx_.db().query<VoidReasonObject>().where(q::eq(&VoidReasonObject::isDelete, int64_t{0})).findAll();
}

}  // namespace vorn
