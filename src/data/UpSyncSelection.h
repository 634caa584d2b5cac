#pragma once
#include <string>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductObject.h"
#include "core/Result.h"
#include "record/Value.h"
#include "store/Kinds.h"
#include "sales/AttendanceObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"
#include "venue/TableBookingObject.h"

namespace vorn {

class DataContext;

// The data service's side of the upload: what waits for it, kind by kind (in database-id order, through
// the partial indexes on the sync flag), and the completions that mark rows accepted once the back
// office has answered with success. A selection answers the database's error rather than an empty list.
//
// A row changed on the terminal while its upload was in flight must go up again. Tickets and lines carry
// a new transaction id with every change and are marked by the ids the back office accepted; every other
// kind is marked only when the stored row is still exactly the row that was selected and uploaded (the
// selected row is its own change stamp), so a later change stays unsynced. Each completion is one
// transaction.
class UpSyncSelection {
public:
    explicit UpSyncSelection(DataContext& ctx) : ctx_(ctx) {}

    // --- by the kind's upload description (store/Kinds.h), for any uploaded kind ---
    // Its rows waiting for upload: all of them, or those `which` names.
    Result<std::unique_ptr<store::UploadRows>> waiting(const store::Kind& kind, const store::Waiting& which = {});
    // How many of its rows wait, training records left out.
    Result<int64_t> countWaiting(const store::Kind& kind);
    // Marks what the back office accepted of `sent`: by the reply's transaction ids when the kind is
    // confirmed so (`reply` the whole answer; a reply without the list marks nothing), else every row
    // still unchanged. The number marked.
    Result<int64_t> complete(const store::Kind& kind, const store::UploadRows& sent, const Json& reply);
    // The same for rows of R's kind sent on the kind's own path.
    template <class R>
    Result<int64_t> completeSent(const store::Kind& kind, std::vector<R> sent) {
        store::detail::TypedUploadRows<R> rows;
        rows.rows = std::move(sent);
        return complete(kind, rows, Json::object());
    }

    Result<std::vector<TicketsObject>> getUnSyncTickets();
    Result<std::vector<OrderObject>> getUnSyncOrders();
    Result<std::vector<OrderModifierObject>> getUnSyncOrderModifiers();
    Result<std::vector<PaymentRecordObject>> getUnSyncPaymentRecords();
    Result<std::vector<AttendanceObject>> getUnSyncAttendance();
    Result<std::vector<DrawerObject>> getUnSyncDrawers();
    Result<std::vector<PrinterObject>> getUnSyncPrinters();
    Result<std::vector<CustomerObject>> getUnSyncCustomers();
    Result<std::vector<TableBookingObject>> getUnSyncTableBookings();
    Result<std::vector<ProductObject>> unSyncProducts();
    Result<std::vector<CategoryObject>> unSyncCategory();
    Result<std::vector<ModifiersObject>> unSyncModifiers();

    // `sent`: the rows as selected and sent; `transIds`: the answer's list, numbers or texts, each compared
    // as text. A sent row is marked when its transaction id is in the list and its stored row still carries
    // it; the number marked. The tickets completion then reloads the table views.
    Result<int64_t> completeTicketSync(const std::vector<TicketsObject>& sent, const Json& transIds);
    Result<int64_t> completeOrderSync(const std::vector<OrderObject>& sent, const Json& transIds);

    // `uploaded`: the rows as selected and sent; the number marked.
    Result<int64_t> completeOrderModifierSync(const std::vector<OrderModifierObject>& uploaded);
    Result<int64_t> completePaymentRecordSync(const std::vector<PaymentRecordObject>& uploaded);
    Result<int64_t> completeAttendanceSync(const std::vector<AttendanceObject>& uploaded);
    Result<int64_t> completeDrawerSync(const std::vector<DrawerObject>& uploaded);
    Result<int64_t> completePrinterSync(const std::vector<PrinterObject>& uploaded);
    Result<int64_t> completeCustomerSync(const std::vector<CustomerObject>& uploaded);
    Result<int64_t> completeTableBookingSync(const std::vector<TableBookingObject>& uploaded);
    Result<int64_t> completeProductUpSync(const std::vector<ProductObject>& uploaded);
    Result<int64_t> completeCategoryUpSync(const std::vector<CategoryObject>& uploaded);
    Result<int64_t> completeModifierUpSync(const std::vector<ModifiersObject>& uploaded);

    // The printer settings' save: marked for upload and stored; the printer's database id.
    Result<int64_t> updatePrinter(PrinterObject printer);

    // The answer's transaction ids as texts: integers by their digits, texts as they are; anything else is
    // left out. Fails when the answer is not a list.
    static Result<std::vector<std::string>> transIdTexts(const Json& transIds);

private:
    DataContext& ctx_;
};

}  // namespace vorn
