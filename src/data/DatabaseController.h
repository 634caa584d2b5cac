#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/DataContext.h"
#include "data/DatabaseEvents.h"
#include "data/NewTicket.h"
#include "data/OrderModel.h"
#include "data/ReceivedRecords.h"
#include "data/RecordRelay.h"
#include "data/RefreshTicket.h"
#include "data/TicketCreation.h"
#include "data/TicketLocks.h"
#include "data/TicketQueries.h"
#include "data/TicketUpdates.h"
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
    ReceivedRecords received_;
};

}  // namespace vorn
