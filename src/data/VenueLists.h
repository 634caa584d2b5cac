#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/TableDataModel.h"
#include "sales/PaymentTypeObject.h"
#include "venue/DiscountObject.h"
#include "venue/PrinterObject.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"
#include "venue/VoidReasonObject.h"

namespace vorn {

class DataContext;

// The venue's reference data as the table, booking, printer and payment screens read it, and the few small
// writes they make. Lists are live records in stored order unless said otherwise; text comparisons count
// letter case. Times are epoch milliseconds.
class VenueLists {
public:
    explicit VenueLists(DataContext& ctx) : ctx_(ctx) {}

    // --- tables and floors ---
    // The floor's live tables by database id, each with its open tickets.
    std::vector<TableDataModel> getTableDataModelByGroup(int64_t tableGroupId);
    // The floor's live tables by name.
    std::vector<TableModelObject> getAllTablesByGroupId(int64_t tableGroupId);
    std::vector<TableModelObject> getAllTables();
    std::optional<TableModelObject> getTableById(std::optional<int64_t> id);
    // Stores the table, then the table views reload.
    Status UpdateTable(TableModelObject table);
    // The booking screen's choice of no table, then the floor's live tables.
    std::vector<TableModelObject> getAllTablesForBookinh(const TableGroupObject& group);
    // The table that stands for no table; never stored.
    static TableModelObject noTable();
    std::vector<TableGroupObject> getAllTableGroups();

    // --- bookings (every booking, whatever its status, unless said otherwise) ---
    // Starting after local midnight of the day twenty days ago.
    std::vector<TableBookingObject> getallTableBookingsAfterTodays();
    std::vector<TableBookingObject> getTableBookingsByDate(const std::string& date);
    // Starting after `from` and ending before `to`, both strict.
    std::vector<TableBookingObject> getallTableBookingsFromAndTo(int64_t from, int64_t to);
    // Accepted bookings of a table on a date, starting in [from, to].
    std::vector<TableBookingObject> getTableBookingsByDateAndTableId(const std::string& date, int64_t tableId, int64_t from, int64_t to);
    // The first booking with that reservation id takes the status and waits for the up-sync.
    Status updateBookingStatus(const std::string& reservationId, const std::string& status);
    // Stores the booking marked for upload.
    Status updateTableBooking(TableBookingObject booking);

    // --- printers ---
    std::vector<PrinterObject> loadAllPrinter();
    std::vector<PrinterObject> loadPrinterByType(const std::string& printerType);
    // The first live order printer.
    std::optional<PrinterObject> getPrinterByType();
    // Deleted or not.
    std::optional<PrinterObject> getPrinterById(std::optional<int64_t> printerId);
    // The printer id it is stored under.
    Result<int64_t> insertPrinter(const PrinterObject& printer);
    // Marks the printer deleted and for upload; nothing for an unknown id.
    Status deletePrinter(int64_t printerId);

    // --- short lists ---
    // The terminals' tenders; with "PIN_ENABLE" on, the crypto tender last.
    std::vector<PaymentTypeObject> getAllPaymentType();
    std::vector<DiscountObject> getDiscounts();
    std::vector<VoidReasonObject> getVoidReasons();

private:
    DataContext& ctx_;
};

}  // namespace vorn
