#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/CashDrawer.h"
#include "data/DataContext.h"
#include "data/DatabaseEvents.h"
#include "data/NewTicket.h"
#include "data/OrderModel.h"
#include "data/ReceivedRecords.h"
#include "data/RecordRelay.h"
#include "data/RefreshTicket.h"
#include "data/StaffAttendance.h"
#include "data/TicketCreation.h"
#include "data/TicketLocks.h"
#include "data/TicketPayments.h"
#include "data/TicketQueries.h"
#include "data/TicketUpdates.h"
#include "data/UpSyncSelection.h"
#include "data/Voids.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

namespace vorn {

class KitchenPrintPort;
class TableViewsPort;

// Where the data service keeps its database, and its timings.
struct DatabaseOptions {
    QString directory;  // empty: the documents folder
    QString fileName = QStringLiteral("vorn.db");
    bool fullSync = true;  // a committed sale survives a power cut
    DataContext::Timing timing;
};

// The terminal's one data service: it owns the database and every other part of the program reads and
// writes stored records through it. Records are plain values: callers get copies and hand back whole records.
class DatabaseController : public QObject {
    Q_OBJECT
public:
    using Options = DatabaseOptions;
    static constexpr const char* kExportFileName = "database-export.db";

    // Opens its own database in initialiseDbs.
    DatabaseController(Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay,
                       Options options = {});
    // Works on a database opened by the caller; initialiseDbs creates what it lacks.
    DatabaseController(store::Store& db, Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs,
                       RelayPort& relay, DataContext::Timing timing = {});
    ~DatabaseController() override;

    // --- the database ---
    // Opens the database with every collection; ready once it is open.
    Status initialiseDbs();
    Status openDatabase();
    bool isReady() const { return ready_; }
    store::Store& store() { return ctx_.db(); }
    // Empties every collection in one transaction; the settings stay.
    Status clearDatabase();
    // Empties the database and forgets the last-sync times, so the next sync downloads everything again.
    Status deleteDb();
    // A consistent copy of the live database in an owner-only file beside it; its path.
    Result<QString> exportDatabase();
    // The bus other terminals' and the cloud's changes are announced on.
    DatabaseEvents& databaseEvents() { return events_; }
    // Set late: the table screen and printing live above the data service.
    void setTableViews(TableViewsPort* views) { ctx_.tableViews = views; }
    void setKitchenPrinter(KitchenPrintPort* printer) { ctx_.kitchen = printer; }

    // --- ticket creation ---
    QCoro::Task<Result<std::string>> createTicket(NewTicket ticket) { return creation_.createTicket(std::move(ticket)); }
    Status createOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId,
                        const std::string& ticketId, int64_t userId) {
        return creation_.createOrders(staffId, lines, terminalId, ticketId, userId);
    }
    Status insertData(OrderModifierObject row) { return creation_.insertData(std::move(row)); }

    // --- locks and split lines ---
    Status lockTicket(const TicketsObject& t) { return locks_.lockTicket(t); }
    Status unLockTicket(const TicketsObject& t) { return locks_.unLockTicket(t); }
    QCoro::Task<Status> addTicket(TicketsObject t) { return locks_.addTicket(std::move(t)); }
    Status createNewOrderUpdate(const OrderModel& line, double count) { return locks_.createNewOrderUpdate(line, count); }
    Result<std::optional<OrderModel>> createNewOrder(const OrderModel& line, double count) {
        return locks_.createNewOrder(line, count);
    }
    Result<std::optional<OrderModel>> createNewVoidOrder(const OrderModel& line, double count) {
        return locks_.createNewVoidOrder(line, count);
    }
    std::optional<TicketsObject> getlastTicket() { return locks_.getlastTicket(); }

    // --- ticket and line updates ---
    Status updateTicket(std::optional<std::string> note, int64_t staffId, std::optional<std::string> customerId,
                        std::optional<int64_t> guest, const std::vector<OrderModel>& newLines,
                        std::optional<int64_t> tableId, int64_t terminalId, const std::string& ticketId,
                        double subtotal, int64_t userId) {
        return updates_.updateTicket(std::move(note), staffId, std::move(customerId), guest, newLines, tableId,
                                     terminalId, ticketId, subtotal, userId);
    }
    Status updateTicketParams(double discount, std::optional<std::string> discountReason, double gratuity,
                              double surcharge, const std::string& ticketId, std::optional<double> subtotal = {},
                              std::optional<double> paid = {}) {
        return updates_.updateTicketParams(discount, std::move(discountReason), gratuity, surcharge, ticketId, subtotal,
                                           paid);
    }
    Status updateTicketPrice(const std::string& ticketId, double subtotal) {
        return updates_.updateTicketPrice(ticketId, subtotal);
    }
    Status updateTicketStatus(std::optional<std::string> customerId, const std::string& status,
                              const TicketsObject& ticket) {
        return updates_.updateTicketStatus(std::move(customerId), status, ticket);
    }
    Status updateTicketCustomer(std::optional<std::string> customerId, const std::string& ticketId) {
        return updates_.updateTicketCustomer(std::move(customerId), ticketId);
    }
    Status updateTicketTicketTypeAndTableIdAndSeatCount(std::optional<int64_t> guest, std::optional<int64_t> tableId,
                                                        const std::string& ticketId, const std::string& ticketType) {
        return updates_.updateTicketTicketTypeAndTableIdAndSeatCount(guest, tableId, ticketId, ticketType);
    }
    Status mergedTicket(const std::string& ticketId) { return updates_.mergedTicket(ticketId); }
    QCoro::Task<Status> changeTicketStatus(std::string ticketId, std::string orderState) {
        return updates_.changeTicketStatus(std::move(ticketId), std::move(orderState));
    }
    Status updateTicketNew(const TicketsObject& t) { return updates_.updateTicketNew(t); }
    Status updateticketSingle(TicketsObject t) { return updates_.updateticketSingle(std::move(t)); }
    Status witeTicket(TicketsObject t) { return updates_.witeTicket(std::move(t)); }
    Status changeOrder(const std::string& orderId, const std::string& targetTicketId) {
        return updates_.changeOrder(orderId, targetTicketId);
    }
    Status changePrice(const std::optional<std::string>& orderId, double unitPrice) {
        return updates_.changePrice(orderId, unitPrice);
    }
    Status discountOrder(const std::string& orderId, double percent) { return updates_.discountOrder(orderId, percent); }
    Status orderUpdateDiscount(const OrderModel& line) { return updates_.orderUpdateDiscount(line); }
    Status setOrderPrinted(const std::vector<OrderModel>& lines) { return updates_.setOrderPrinted(lines); }
    Status updateOrder(OrderObject line) { return updates_.updateOrder(std::move(line)); }
    Status UpdateOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId,
                        const std::string& ticketId, int64_t userId) {
        return updates_.UpdateOrders(staffId, lines, terminalId, ticketId, userId);
    }
    Status updateOrderModifier(const std::string& ordermodifierId, double price) {
        return updates_.updateOrderModifier(ordermodifierId, price);
    }
    Status updateOrderModifierS(OrderModifierObject row) { return updates_.updateOrderModifierS(std::move(row)); }
    Status insertOrUpdateOrders(std::vector<OrderObject> lines) { return updates_.insertOrUpdateOrders(std::move(lines)); }
    Status refreshTicket(const RefreshTicket& reply) { return updates_.refreshTicket(reply); }
    Status markOrderAsCompleted(bool flag, const std::string& orderId) {
        return updates_.markOrderAsCompleted(flag, orderId);
    }
    std::vector<std::optional<TicketsObject>> getUnPrintedOrders() { return updates_.getUnPrintedOrders(); }

    // --- ticket and line queries ---
    TicketQueries& tickets() { return queries_; }
    std::vector<OrderModel> getTickets(const std::string& ticketId) { return queries_.getTickets(ticketId); }
    std::vector<OrderObject> getOrdersByTicketId(const std::string& ticketId) {
        return queries_.getOrdersByTicketId(ticketId);
    }
    std::optional<TicketsObject> getTicketById(const std::string& ticketId) { return queries_.getTicketById(ticketId); }
    std::optional<OrderObject> getOrderByIdOrder(const std::string& orderId) {
        return queries_.getOrderByIdOrder(orderId);
    }
    std::optional<OrderModel> getOrderById(const std::string& orderId) { return queries_.getOrderById(orderId); }
    int64_t getAllOrdersCount() { return queries_.getAllOrdersCount(); }
    int64_t getAllTicketCount() { return queries_.getAllTicketCount(); }

    // --- relays ---
    void relayTicketToOtherPos(const std::string& ticketId) { relay_.relayTicketToOtherPos(ticketId); }
    void relayOrderToOtherPos(const std::string& orderId) { relay_.relayOrderToOtherPos(orderId); }
    void relayOrderModifiersToOtherPos(const std::string& id) { relay_.relayOrderModifiersToOtherPos(id); }
    void relayPaymentRecordToOtherPos(const std::string& id) { relay_.relayPaymentRecordToOtherPos(id); }
    void relayCustomerToOtherPos(const std::string& id) { relay_.relayCustomerToOtherPos(id); }
    void relayAttendenceToOtherPos(const std::string& id) { relay_.relayAttendenceToOtherPos(id); }
    void relaySplitPaymentToOtherPos(const std::string& ticketId) { relay_.relaySplitPaymentToOtherPos(ticketId); }
    QCoro::Task<std::string> getShortId() { return relay_.getShortId(); }
    std::vector<TicketsObject> getTicketsForHim(int64_t since) { return relay_.getTicketsForHim(since); }
    RecordRelay::CatchUp recordsForHim(int64_t since) { return relay_.recordsForHim(since); }

    // --- records from other terminals ---
    ReceivedRecords& received() { return received_; }
    Result<bool> updateTicketFromLocalSync(TicketsObject t) { return received_.updateTicketFromLocalSync(std::move(t)); }
    Result<bool> updateOrderFromLocalSync(OrderObject o) { return received_.updateOrderFromLocalSync(std::move(o)); }
    Result<bool> updatePaymentRecordFromLocalSync(PaymentRecordObject p) {
        return received_.updatePaymentRecordFromLocalSync(std::move(p));
    }
    Result<bool> updateCustomerFromLocalSync(CustomerObject c) {
        return received_.updateCustomerFromLocalSync(std::move(c));
    }
    Status updatepaymentSplitIntoDbFromLocalSync(std::vector<PaymentSplitModel> rows) {
        return received_.updatepaymentSplitIntoDbFromLocalSync(std::move(rows));
    }

    // --- payments and splits ---
    Status updateTicketPayment(const TicketPayment& payment) { return payments_.updateTicketPayment(payment); }
    Status updateFailedTicketPayment(double paidTotal, double amount, const std::string& ticketId,
                                     const std::string& status, const std::optional<std::string>& reference = {}) {
        return payments_.updateFailedTicketPayment(paidTotal, amount, ticketId, status, reference);
    }
    Result<int64_t> settleTickets() { return payments_.settleTickets(); }
    Result<int64_t> insertPaymentRecord(PaymentRecordObject record) {
        return payments_.insertPaymentRecord(std::move(record));
    }
    std::vector<PaymentRecordObject> getPaymentRecordByTicket(const std::string& ticketId) {
        return payments_.getPaymentRecordByTicket(ticketId);
    }
    std::vector<PaymentRecordObject> getPaymentRecordsByCustomer(const std::string& customerId) {
        return payments_.getPaymentRecordsByCustomer(customerId);
    }
    std::optional<PaymentRecordObject> getPaymentRecordByLastId(int64_t id) { return payments_.getPaymentRecordByLastId(id); }
    double getTotal(const std::vector<OrderModel>& lines) const { return TicketPayments::getTotal(lines); }
    double getVoidTotal(const std::vector<OrderModel>& lines) const { return TicketPayments::getVoidTotal(lines); }
    Status updateToSplit(const std::vector<std::pair<OrderModel, double>>& paidNow) {
        return payments_.updateToSplit(paidNow);
    }
    Status updatepaymentSplitIntoDb(std::vector<PaymentSplitModel> rows) {
        return payments_.updatepaymentSplitIntoDb(std::move(rows));
    }
    Status deleteAllPaymentSplitFromDB(const std::string& ticketId) { return payments_.deleteAllPaymentSplitFromDB(ticketId); }
    std::vector<PaymentSplitModel> getSplitPaymentRecords(const std::string& ticketId) {
        return payments_.getSplitPaymentRecords(ticketId);
    }

    // --- voids, refunds, training data ---
    Status voidTicket(const std::string& ticketId, const std::string& reason) { return voids_.voidTicket(ticketId, reason); }
    Status voidOrder(const std::optional<std::string>& orderId, const std::string& reason) {
        return voids_.voidOrder(orderId, reason);
    }
    Status UnvoidTicket(const std::string& ticketId) { return voids_.UnvoidTicket(ticketId); }
    Status UnvoidOrder(const std::optional<std::string>& orderId) { return voids_.UnvoidOrder(orderId); }
    Status confirmVoid() { return voids_.confirmVoid(); }
    QCoro::Task<bool> voidAllUnpaidTickets() { return voids_.voidAllUnpaidTickets(); }
    Result<int64_t> refundTickets(const TicketsObject& ticket, const std::vector<std::pair<OrderModel, int64_t>>& byLine,
                                  const std::vector<OrderModel>& lines, double amount, const std::string& paymentType) {
        return voids_.refundTickets(ticket, byLine, lines, amount, paymentType);
    }
    Status setOrderRefund(const std::string& orderId, double units) { return voids_.setOrderRefund(orderId, units); }
    Status setOrderRefundCount(const std::string& orderId, int64_t units) {
        return voids_.setOrderRefundCount(orderId, units);
    }
    Status deleteTrainingData() { return voids_.deleteTrainingData(); }

    // --- cash drawer and cash movements (ranges in epoch ms, both ends included) ---
    Status openDrawer() { return drawer_.openDrawer(); }
    Status withdrawCash(double amount, const std::string& reason) { return drawer_.withdrawCash(amount, reason); }
    std::vector<PaymentRecordObject> withdrawCashRecord(int64_t from, int64_t to) {
        return drawer_.withdrawCashRecord(from, to);
    }
    std::vector<PaymentRecordObject> filterPaymentsByDate(int64_t to, int64_t from) {
        return drawer_.filterPaymentsByDate(to, from);
    }
    std::vector<DrawerObject> getDrawerRecord(int64_t to, int64_t from) { return drawer_.getDrawerRecord(to, from); }

    // --- staff and attendance ---
    StaffAttendance& attendance() { return attendance_; }
    Result<AttendanceObject> checkinStaff(int64_t staffId, QDate day) { return attendance_.checkinStaff(staffId, day); }
    Status secondCheckin(const std::string& attendanceId) { return attendance_.secondCheckin(attendanceId); }
    Status logBreakIn(const std::string& attendanceId, const std::string& type) {
        return attendance_.logBreakIn(attendanceId, type);
    }
    Status logBreakOut(const std::string& attendanceId) { return attendance_.logBreakOut(attendanceId); }
    Status checkout(const std::string& attendanceId) { return attendance_.checkout(attendanceId); }
    Status forceCheckout(const std::string& attendanceId, const QDateTime& at) {
        return attendance_.forceCheckout(attendanceId, at);
    }
    Status updateAttendance(AttendanceObject record) { return attendance_.updateAttendance(std::move(record)); }
    std::optional<AttendanceObject> getCurrentDayLastCheck(int64_t staffId, QDate day) {
        return attendance_.getCurrentDayLastCheck(staffId, day);
    }
    std::vector<AttendanceObject> getStaffAttendance(int64_t staffId) { return attendance_.getStaffAttendance(staffId); }
    std::vector<AttendanceObject> getStaffAttendanceSync(int64_t staffId, QDate day) {
        return attendance_.getStaffAttendanceSync(staffId, day);
    }
    std::optional<AttendanceObject> attendanceController(const std::string& attendanceId, QDate day) {
        return attendance_.attendanceController(attendanceId, day);
    }
    std::vector<AttendanceObject> getAllStaffAttendanceSync(QDate day) { return attendance_.getAllStaffAttendanceSync(day); }
    std::optional<StaffObject> getStaffById(std::optional<int64_t> id) { return attendance_.getStaffById(id); }
    std::optional<StaffObject> getStaffByIdAsync(int64_t id) { return attendance_.getStaffByIdAsync(id); }
    std::vector<StaffObject> getAllStaffs() { return attendance_.getAllStaffs(); }
    std::optional<StaffObject> getCurrentUser(int64_t pin) { return attendance_.getCurrentUser(pin); }
    std::optional<RolesObject> getCurrentUserRole(int64_t roleId) { return attendance_.getCurrentUserRole(roleId); }

    // --- up-sync selection and completion ---
    UpSyncSelection& upSync() { return upsync_; }
    Result<std::vector<TicketsObject>> getUnSyncTickets() { return upsync_.getUnSyncTickets(); }
    Result<std::vector<OrderObject>> getUnSyncOrders() { return upsync_.getUnSyncOrders(); }
    Result<std::vector<OrderModifierObject>> getUnSyncOrderModifiers() { return upsync_.getUnSyncOrderModifiers(); }
    Result<std::vector<PaymentRecordObject>> getUnSyncPaymentRecords() { return upsync_.getUnSyncPaymentRecords(); }
    Result<std::vector<AttendanceObject>> getUnSyncAttendance() { return upsync_.getUnSyncAttendance(); }
    Result<std::vector<DrawerObject>> getUnSyncDrawers() { return upsync_.getUnSyncDrawers(); }
    Result<std::vector<PrinterObject>> getUnSyncPrinters() { return upsync_.getUnSyncPrinters(); }
    Result<std::vector<CustomerObject>> getUnSyncCustomers() { return upsync_.getUnSyncCustomers(); }
    Result<std::vector<TableBookingObject>> getUnSyncTableBookings() { return upsync_.getUnSyncTableBookings(); }
    Result<std::vector<ProductObject>> unSyncProducts() { return upsync_.unSyncProducts(); }
    Result<std::vector<CategoryObject>> unSyncCategory() { return upsync_.unSyncCategory(); }
    Result<std::vector<ModifiersObject>> unSyncModifiers() { return upsync_.unSyncModifiers(); }
    Result<int64_t> completeTicketSync(const Json& transIds) { return upsync_.completeTicketSync(transIds); }
    Result<int64_t> completeOrderSync(const Json& transIds) { return upsync_.completeOrderSync(transIds); }
    Result<int64_t> completeOrderModifierSync(const std::vector<OrderModifierObject>& uploaded) {
        return upsync_.completeOrderModifierSync(uploaded);
    }
    Result<int64_t> completePaymentRecordSync(const std::vector<PaymentRecordObject>& uploaded) {
        return upsync_.completePaymentRecordSync(uploaded);
    }
    Result<int64_t> completeAttendanceSync(const std::vector<AttendanceObject>& uploaded) {
        return upsync_.completeAttendanceSync(uploaded);
    }
    Result<int64_t> completeDrawerSync(const std::vector<DrawerObject>& uploaded) {
        return upsync_.completeDrawerSync(uploaded);
    }
    Result<int64_t> completePrinterSync(const std::vector<PrinterObject>& uploaded) {
        return upsync_.completePrinterSync(uploaded);
    }
    Result<int64_t> completeCustomerSync(const std::vector<CustomerObject>& uploaded) {
        return upsync_.completeCustomerSync(uploaded);
    }
    Result<int64_t> completeTableBookingSync(const std::vector<TableBookingObject>& uploaded) {
        return upsync_.completeTableBookingSync(uploaded);
    }
    Result<int64_t> completeProductUpSync(const std::vector<ProductObject>& uploaded) {
        return upsync_.completeProductUpSync(uploaded);
    }
    Result<int64_t> completeCategoryUpSync(const std::vector<CategoryObject>& uploaded) {
        return upsync_.completeCategoryUpSync(uploaded);
    }
    Result<int64_t> completeModifierUpSync(const std::vector<ModifiersObject>& uploaded) {
        return upsync_.completeModifierUpSync(uploaded);
    }
    Result<int64_t> updatePrinter(PrinterObject printer) { return upsync_.updatePrinter(std::move(printer)); }

Q_SIGNALS:
    void readyChanged(bool ready);

private:
    DataContext ctx_;
    Options options_;
    std::unique_ptr<store::Store> owned_;
    bool ready_ = false;
    DatabaseEvents events_;
    RecordRelay relay_;
    TicketCreation creation_;
    TicketUpdates updates_;
    TicketLocks locks_;
    TicketQueries queries_;
    TicketPayments payments_;
    Voids voids_;
    CashDrawer drawer_;
    StaffAttendance attendance_;
    UpSyncSelection upsync_;
    ReceivedRecords received_;
};

}  // namespace vorn
