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
#include "data/CustomerOperations.h"
#include "data/DataContext.h"
#include "data/DatabaseEvents.h"
#include "data/DealLookups.h"
#include "data/DownloadIngest.h"
#include "data/MenuQueries.h"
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
#include "data/VenueLists.h"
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
    DatabaseController(Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay, Options options = {});
    // Works on a database opened by the caller; initialiseDbs creates what it lacks.
    DatabaseController(store::Store& db, Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay,
                       DataContext::Timing timing = {});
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
    void setKitchenDisplay(KitchenDisplayPort* display) { ingest_.setKitchenDisplay(display); }
    void setRecordFetch(RecordFetchPort* fetch) { menu_.setRecordFetch(fetch); }

    // --- ticket creation ---
    TicketCreation& creation() { return creation_; }
    QCoro::Task<Result<std::string>> createTicket(NewTicket ticket) { return creation_.createTicket(std::move(ticket)); }
    Status createOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                        int64_t userId) {
        return creation_.createOrders(staffId, lines, terminalId, ticketId, userId);
    }
    Status insertData(OrderModifierObject row) { return creation_.insertData(std::move(row)); }

    // --- locks and split lines ---
    TicketLocks& locks() { return locks_; }
    Status lockTicket(const TicketsObject& t) { return locks_.lockTicket(t); }
    Status unLockTicket(const TicketsObject& t) { return locks_.unLockTicket(t); }
    QCoro::Task<Status> addTicket(TicketsObject t) { return locks_.addTicket(std::move(t)); }
    Status createNewOrderUpdate(const OrderModel& line, double count) { return locks_.createNewOrderUpdate(line, count); }
    Result<std::optional<OrderModel>> createNewOrder(const OrderModel& line, double count) { return locks_.createNewOrder(line, count); }
    Result<std::optional<OrderModel>> createNewVoidOrder(const OrderModel& line, double count) {
        return locks_.createNewVoidOrder(line, count);
    }
    std::optional<TicketsObject> getlastTicket() { return locks_.getlastTicket(); }

    // --- ticket and line updates ---
    TicketUpdates& updates() { return updates_; }
    Status updateTicket(std::optional<std::string> note, int64_t staffId, std::optional<std::string> customerId,
                        std::optional<int64_t> guest, const std::vector<OrderModel>& newLines, std::optional<int64_t> tableId,
                        int64_t terminalId, const std::string& ticketId, double subtotal, int64_t userId) {
        return updates_.updateTicket(std::move(note), staffId, std::move(customerId), guest, newLines, tableId, terminalId, ticketId,
                                     subtotal, userId);
    }
    Status updateTicketParams(double discount, std::optional<std::string> discountReason, double gratuity, double surcharge,
                              const std::string& ticketId, std::optional<double> subtotal = {}, std::optional<double> paid = {}) {
        return updates_.updateTicketParams(discount, std::move(discountReason), gratuity, surcharge, ticketId, subtotal, paid);
    }
    Status updateTicketPrice(const std::string& ticketId, double subtotal) { return updates_.updateTicketPrice(ticketId, subtotal); }
    Status updateTicketStatus(std::optional<std::string> customerId, const std::string& status, const TicketsObject& ticket) {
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
    Status mergeTickets(const std::vector<std::string>& ticketIds) { return updates_.mergeTickets(ticketIds); }
    QCoro::Task<Status> changeTicketStatus(std::string ticketId, std::string orderState) {
        return updates_.changeTicketStatus(std::move(ticketId), std::move(orderState));
    }
    Status updateTicketNew(const TicketsObject& t) { return updates_.updateTicketNew(t); }
    Status updateticketSingle(TicketsObject t) { return updates_.updateticketSingle(std::move(t)); }
    Status witeTicket(TicketsObject t) { return updates_.witeTicket(std::move(t)); }
    Status changeOrder(const std::string& orderId, const std::string& targetTicketId) {
        return updates_.changeOrder(orderId, targetTicketId);
    }
    Status changePrice(const std::optional<std::string>& orderId, double unitPrice) { return updates_.changePrice(orderId, unitPrice); }
    Status discountOrder(const std::string& orderId, double percent) { return updates_.discountOrder(orderId, percent); }
    Status orderUpdateDiscount(const OrderModel& line) { return updates_.orderUpdateDiscount(line); }
    Status setOrderPrinted(const std::vector<OrderModel>& lines) { return updates_.setOrderPrinted(lines); }
    Status updateOrder(OrderObject line) { return updates_.updateOrder(std::move(line)); }
    Status updateSentLine(const OrderModel& line, int64_t userId) { return updates_.updateSentLine(line, userId); }
    Status UpdateOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                        int64_t userId) {
        return updates_.UpdateOrders(staffId, lines, terminalId, ticketId, userId);
    }
    Status updateOrderModifier(const std::string& ordermodifierId, double price) {
        return updates_.updateOrderModifier(ordermodifierId, price);
    }
    Status updateOrderModifierS(OrderModifierObject row) { return updates_.updateOrderModifierS(std::move(row)); }
    Status insertOrUpdateOrders(std::vector<OrderObject> lines) { return updates_.insertOrUpdateOrders(std::move(lines)); }
    Status refreshTicket(const RefreshTicket& reply) { return updates_.refreshTicket(reply); }
    Status markOrderAsCompleted(bool flag, const std::string& orderId) { return updates_.markOrderAsCompleted(flag, orderId); }
    std::vector<std::optional<TicketsObject>> getUnPrintedOrders() { return updates_.getUnPrintedOrders(); }

    // --- ticket and line queries ---
    TicketQueries& tickets() { return queries_; }
    std::vector<OrderModel> getTickets(const std::string& ticketId) { return queries_.getTickets(ticketId); }
    std::vector<OrderObject> getOrdersByTicketId(const std::string& ticketId) { return queries_.getOrdersByTicketId(ticketId); }
    std::optional<TicketsObject> getTicketById(const std::string& ticketId) { return queries_.getTicketById(ticketId); }
    std::vector<TicketsObject> getTicketsUpdatedBetween(int64_t from, int64_t to) { return queries_.getTicketsUpdatedBetween(from, to); }
    std::optional<OrderObject> getOrderByIdOrder(const std::string& orderId) { return queries_.getOrderByIdOrder(orderId); }
    std::optional<OrderModel> getOrderById(const std::string& orderId) { return queries_.getOrderById(orderId); }
    int64_t getAllOrdersCount() { return queries_.getAllOrdersCount(); }
    int64_t getAllTicketCount() { return queries_.getAllTicketCount(); }

    // --- download ingest: one transaction per kind; a failure leaves the kind as it was ---
    DownloadIngest& ingest() { return ingest_; }

    // --- customers ---
    CustomerOperations& customers() { return customers_; }
    Result<int64_t> addCustomer(const CustomerObject& c) { return customers_.addCustomer(c); }
    Status updateCustomer(const std::string& customerId, const std::optional<CustomerObject>& c) {
        return customers_.updateCustomer(customerId, c);
    }
    Status deleteCustomer(const CustomerObject& c) { return customers_.deleteCustomer(c); }
    Status addCreditToCustomer(const std::string& customerId, double amount) { return customers_.addCreditToCustomer(customerId, amount); }
    Status updateCustomerCredit(const std::string& customerId, double amount) {
        return customers_.updateCustomerCredit(customerId, amount);
    }
    std::optional<CustomerObject> getCustomerById(const std::optional<std::string>& id) { return customers_.getCustomerById(id); }
    std::optional<CustomerObject> getCustomerByIdSync(const std::optional<std::string>& id) { return customers_.getCustomerById(id); }
    std::optional<CustomerObject> getCustomerByPhone(const std::optional<std::string>& tel) { return customers_.getCustomerByPhone(tel); }
    std::optional<CustomerObject> isCustomerAvailableInThisPhoneNumber(const std::string& tel) {
        return customers_.isCustomerAvailableInThisPhoneNumber(tel);
    }
    std::optional<CustomerObject> getCustomerByEmail(const std::optional<std::string>& text) { return customers_.getCustomerByEmail(text); }
    std::optional<CustomerObject> findCustomerByEmail(const std::string& email) { return customers_.findCustomerByEmail(email); }
    std::optional<CustomerObject> getCustomerByCustomerCode(const std::string& code) { return customers_.getCustomerByCustomerCode(code); }
    std::vector<CustomerObject> getAllCustomer() { return customers_.getAllCustomer(); }
    std::vector<CustomerObject> getAllCustomerasync() { return customers_.getAllCustomer(); }
    std::vector<CustomerObject> filterCustomer(const std::string& text, std::optional<int64_t> limit = std::nullopt) {
        return customers_.filterCustomer(text, limit);
    }
    std::vector<CustomerObject> getCustomersForVoucher(const std::string& text, std::optional<int64_t> limit = std::nullopt) {
        return customers_.getCustomersForVoucher(text, limit);
    }

    // --- tables, bookings, printers and short lists ---
    VenueLists& venue() { return venue_; }
    std::vector<TableDataModel> getTableDataModelByGroup(int64_t groupId) { return venue_.getTableDataModelByGroup(groupId); }
    std::vector<TableModelObject> getAllTablesByGroupId(int64_t groupId) { return venue_.getAllTablesByGroupId(groupId); }
    std::vector<TableModelObject> getAllTables() { return venue_.getAllTables(); }
    std::optional<TableModelObject> getTableById(std::optional<int64_t> id) { return venue_.getTableById(id); }
    std::optional<TableModelObject> getTableByIdSync(std::optional<int64_t> id) { return venue_.getTableById(id); }
    Status UpdateTable(TableModelObject t) { return venue_.UpdateTable(std::move(t)); }
    std::vector<TableModelObject> getAllTablesForBookinh(const TableGroupObject& g) { return venue_.getAllTablesForBookinh(g); }
    std::vector<TableGroupObject> getAllTableGroups() { return venue_.getAllTableGroups(); }
    std::vector<TableBookingObject> getallTableBookingsAfterTodays() { return venue_.getallTableBookingsAfterTodays(); }
    std::vector<TableBookingObject> getTableBookingsByDate(const std::string& date) { return venue_.getTableBookingsByDate(date); }
    std::vector<TableBookingObject> getallTableBookingsFromAndTo(int64_t from, int64_t to) {
        return venue_.getallTableBookingsFromAndTo(from, to);
    }
    std::vector<TableBookingObject> getTableBookingsByDateAndTableId(const std::string& date, int64_t tableId, int64_t from, int64_t to) {
        return venue_.getTableBookingsByDateAndTableId(date, tableId, from, to);
    }
    Status updateBookingStatus(const std::string& reservationId, const std::string& status) {
        return venue_.updateBookingStatus(reservationId, status);
    }
    Status updateTableBooking(TableBookingObject b) { return venue_.updateTableBooking(std::move(b)); }
    std::vector<PrinterObject> loadAllPrinter() { return venue_.loadAllPrinter(); }
    std::vector<PrinterObject> loadPrinterByType(const std::string& type) { return venue_.loadPrinterByType(type); }
    std::optional<PrinterObject> getPrinterByType() { return venue_.getPrinterByType(); }
    std::optional<PrinterObject> getPrinterById(std::optional<int64_t> id) { return venue_.getPrinterById(id); }
    Result<int64_t> insertPrinter(const PrinterObject& p) { return venue_.insertPrinter(p); }
    Status deletePrinter(int64_t printerId) { return venue_.deletePrinter(printerId); }
    std::vector<PaymentTypeObject> getAllPaymentType() { return venue_.getAllPaymentType(); }
    std::vector<DiscountObject> getDiscounts() { return venue_.getDiscounts(); }
    std::vector<VoidReasonObject> getVoidReasons() { return venue_.getVoidReasons(); }

    // --- deals ---
    DealLookups& deals() { return deals_; }
    Result<std::optional<ComboObject>> comboCoreSingle(const std::optional<std::string>& id) { return deals_.comboCoreSingle(id); }
    std::optional<ComboObject> getcomboById(int64_t comboId) { return deals_.getcomboById(comboId); }
    Result<std::optional<ComboObject>> findFirstComboCore(const std::vector<ComboGroupObject>& groups) {
        return deals_.findFirstComboCore(groups);
    }
    std::vector<ComboObject> getComboCoreFilteredWithCategory(const std::string& text, std::optional<int64_t> category,
                                                              bool isHidden = false) {
        return deals_.getComboCoreFilteredWithCategory(text, category, isHidden);
    }
    std::vector<ComboCategoryGroupingObject> getComboCategoryGrouping() { return deals_.getComboCategoryGrouping(); }
    std::vector<ComboCategoryGroupingObject> allComboCategoryGroupingAll() { return deals_.allComboCategoryGroupingAll(); }
    std::vector<ComboGroupObject> getComboGroupbyComboId(int64_t comboId) { return deals_.getComboGroupbyComboId(comboId); }
    std::optional<ComboGroupObject> getComboCategorybyCategoryId(int64_t id) { return deals_.getComboCategorybyCategoryId(id); }
    std::vector<ProductsComboObject> getComboForProduct(int64_t productId) { return deals_.getComboForProduct(productId); }
    std::vector<PromotionRulesObject> getPromoForTheProduct() { return deals_.getPromoForTheProduct(); }
    std::vector<PromotionRulesObject> getPromoRules(int64_t promoId) { return deals_.getPromoRules(promoId); }
    std::vector<PromotionsObject> promoCore(const std::vector<int64_t>& ids) { return deals_.promoCore(ids); }
    Result<std::optional<PromotionsObject>> promoCoreSingle(const std::optional<std::string>& id) { return deals_.promoCoreSingle(id); }
    std::vector<CustomerPromotions> getAllLiveCustomerPromotions() { return deals_.getAllLiveCustomerPromotions(); }
    int64_t getfreeOrdersCount(const std::string& customerId) { return deals_.getfreeOrdersCount(customerId); }
    std::vector<SurchargeObject> getSurcharges() { return deals_.getSurcharges(); }

    // --- menu ---
    MenuQueries& menu() { return menu_; }
    std::vector<int64_t> getExclusions(exclusionKeys kind) { return menu_.getExclusions(kind); }
    std::vector<CategoryObject> getAllCategory(bool selfkiosk = false) { return menu_.getAllCategory(selfkiosk); }
    std::vector<CategoryObject> getAllCategoryForPrint() { return menu_.getAllCategoryForPrint(); }
    std::optional<CategoryObject> getCategoryByCategoryId(int64_t id) { return menu_.getCategoryByCategoryId(id); }
    std::vector<int64_t> getUberAndHubsterCategory() { return menu_.getUberAndHubsterCategory(); }
    std::vector<int64_t> filteredCategory(const std::string& ticketType) { return menu_.filteredCategory(ticketType); }
    std::vector<SubCategoryObject> getSubCategory(std::optional<int64_t> categoryId) { return menu_.getSubCategory(categoryId); }
    std::optional<SubCategoryObject> getSubCategoryById(int64_t id) { return menu_.getSubCategoryById(id); }
    Status setCategory(CategoryObject c) { return menu_.setCategory(std::move(c)); }
    std::vector<ProductObject> getFoodMenuOfCategoryOrSubcategory(int64_t categoryId, std::optional<int64_t> subId) {
        return menu_.getFoodMenuOfCategoryOrSubcategory(categoryId, subId);
    }
    std::vector<ProductObject> loadAllProducts() { return menu_.loadAllProducts(); }
    std::vector<ProductObject> getAllProductsSortedByCategroy() { return menu_.getAllProductsSortedByCategroy(); }
    std::vector<ProductObject> filterProducts(const std::string& text, std::optional<int64_t> limit = std::nullopt) {
        return menu_.filterProducts(text, limit);
    }
    std::vector<ProductObject> productSearch(const std::string& text, std::optional<int64_t> limit = std::nullopt) {
        return menu_.productSearch(text, limit);
    }
    std::optional<ProductObject> findProductByCode(const std::string& code) { return menu_.findProductByCode(code); }
    std::optional<ProductObject> getFoodById(int64_t id) { return menu_.getFoodById(id); }
    Result<ProductObject> productByIdSync(int64_t id) { return menu_.productByIdSync(id); }
    Result<ProductObject> productById(int64_t id) { return menu_.productByIdSync(id); }
    QCoro::Task<std::optional<ProductObject>> getFoodByIdSync(int64_t id) { return menu_.getFoodByIdSync(id); }
    Status setProduct(ProductObject p) { return menu_.setProduct(std::move(p)); }
    QCoro::Task<std::optional<ModifiersObject>> getModifierObject(int64_t id) { return menu_.getModifierObject(id); }
    std::optional<ModifierCategoryObject> getModifierCategoy(int64_t modicatId) { return menu_.getModifierCategoy(modicatId); }
    std::vector<ModifierGroup> getModifierGroups(std::optional<int64_t> productCategoryId, int64_t productId, std::optional<int64_t> sizeId,
                                                 bool forKiosk = false) {
        return menu_.getModifierGroups(productCategoryId, productId, sizeId, forKiosk);
    }
    std::optional<ModifierCategoryObject> getModifierCategoriesByCategoryId(int64_t modicatId) {
        return menu_.getModifierCategoriesByCategoryId(modicatId);
    }
    std::vector<ModifiersObject> getModifiersByCategoryId(int64_t modicatId) { return menu_.getModifiersByCategoryId(modicatId); }
    std::vector<ProductModifierObject> getProductModifierMapping(int64_t productCategoryId) {
        return menu_.getProductModifierMapping(productCategoryId);
    }
    std::vector<SizeExcludedModifiersObject> getAllExcludedSizeObjectsBySizeId(int64_t sizeId) {
        return menu_.getAllExcludedSizeObjectsBySizeId(sizeId);
    }
    std::vector<ModifiersObject> loadModifiers() { return menu_.loadModifiers(); }
    Status setModifiers(ModifiersObject m) { return menu_.setModifiers(std::move(m)); }
    std::vector<SizesObject> getSizeByProduct(int64_t productId) { return menu_.getSizeByProduct(productId); }
    std::optional<SizesObject> getSizeBySizeId(int64_t id) { return menu_.getSizeBySizeId(id); }
    std::optional<PriceTagObject> priceTag(std::optional<int64_t> id) { return menu_.priceTag(id); }
    std::optional<PriceTagObject> getSinglePriceTag(int64_t id) { return menu_.priceTag(id); }
    std::vector<PriceTagObject> getPriceTags() { return menu_.getPriceTags(); }
    std::vector<ProductPriceTagObject> getProductPriceTagByTagId(int64_t tagId) { return menu_.getProductPriceTagByTagId(tagId); }
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdAndProductId(int64_t tagId, int64_t productId) {
        return menu_.getProductPriceTagByTagIdAndProductId(tagId, productId);
    }
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdSingle(int64_t tagId, int64_t productId) {
        return menu_.getProductPriceTagByTagIdAndProductId(tagId, productId);
    }
    std::vector<ProductTagObject> getTags(int64_t productId) { return menu_.getTags(productId); }
    std::optional<FilesObject> getFilesObjectById(int64_t id) { return menu_.getFilesObjectById(id); }
    std::vector<QuickNoteRoot> getquickNote() { return menu_.getquickNote(); }
    std::vector<ComboGroupProductObject> groupProductCategoryObjects(int64_t groupId) { return menu_.groupProductCategoryObjects(groupId); }
    std::vector<ComboGroupProductObject> groupProductCategoryObjectsExcludeHidden(int64_t groupId) {
        return menu_.groupProductCategoryObjectsExcludeHidden(groupId);
    }
    std::vector<SelfKioskImage> getSelfKioskImages() { return menu_.getSelfKioskImages(); }
    Status insertSelfkioskImage(SelfKioskImage& image) { return menu_.insertSelfkioskImage(image); }
    Status updateSelfKiosk(SelfKioskImage& image) { return menu_.updateSelfKiosk(image); }
    Status deleteSelfKioskImage(int64_t id) { return menu_.deleteSelfKioskImage(id); }
    SalesSnapshot getAllData(std::optional<int64_t> sinceMs = std::nullopt) { return menu_.getAllData(sinceMs); }

    // --- relays ---
    RecordRelay& relay() { return relay_; }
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
    Result<bool> updateCustomerFromLocalSync(CustomerObject c) { return received_.updateCustomerFromLocalSync(std::move(c)); }
    Status updatepaymentSplitIntoDbFromLocalSync(std::vector<PaymentSplitModel> rows) {
        return received_.updatepaymentSplitIntoDbFromLocalSync(std::move(rows));
    }

    // --- payments and splits ---
    TicketPayments& payments() { return payments_; }
    Status updateTicketPayment(const TicketPayment& payment) { return payments_.updateTicketPayment(payment); }
    Status bookTender(const TenderBooking& booking) { return payments_.bookTender(booking); }
    Status updateFailedTicketPayment(double paidTotal, double amount, const std::string& ticketId, const std::string& status,
                                     const std::optional<std::string>& reference = {}) {
        return payments_.updateFailedTicketPayment(paidTotal, amount, ticketId, status, reference);
    }
    Result<int64_t> settleTickets() { return payments_.settleTickets(); }
    Result<int64_t> insertPaymentRecord(PaymentRecordObject record) { return payments_.insertPaymentRecord(std::move(record)); }
    std::vector<PaymentRecordObject> getPaymentRecordByTicket(const std::string& ticketId) {
        return payments_.getPaymentRecordByTicket(ticketId);
    }
    std::vector<PaymentRecordObject> getPaymentRecordsByCustomer(const std::string& customerId) {
        return payments_.getPaymentRecordsByCustomer(customerId);
    }
    std::optional<PaymentRecordObject> getPaymentRecordByLastId(int64_t id) { return payments_.getPaymentRecordByLastId(id); }
    double getTotal(const std::vector<OrderModel>& lines) const { return TicketPayments::getTotal(lines); }
    double getVoidTotal(const std::vector<OrderModel>& lines) const { return TicketPayments::getVoidTotal(lines); }
    Status updateToSplit(const std::vector<std::pair<OrderModel, double>>& paidNow) { return payments_.updateToSplit(paidNow); }
    Status updatepaymentSplitIntoDb(std::vector<PaymentSplitModel> rows) { return payments_.updatepaymentSplitIntoDb(std::move(rows)); }
    Status deleteAllPaymentSplitFromDB(const std::string& ticketId) { return payments_.deleteAllPaymentSplitFromDB(ticketId); }
    std::vector<PaymentSplitModel> getSplitPaymentRecords(const std::string& ticketId) {
        return payments_.getSplitPaymentRecords(ticketId);
    }

    // --- voids, refunds, training data ---
    Voids& voids() { return voids_; }
    Status voidTicket(const std::string& ticketId, const std::string& reason) { return voids_.voidTicket(ticketId, reason); }
    Status voidOrder(const std::optional<std::string>& orderId, const std::string& reason) { return voids_.voidOrder(orderId, reason); }
    Status UnvoidTicket(const std::string& ticketId) { return voids_.UnvoidTicket(ticketId); }
    Status UnvoidOrder(const std::optional<std::string>& orderId) { return voids_.UnvoidOrder(orderId); }
    Status confirmVoid() { return voids_.confirmVoid(); }
    QCoro::Task<bool> voidAllUnpaidTickets() { return voids_.voidAllUnpaidTickets(); }
    Result<int64_t> refundTickets(const TicketsObject& ticket, const std::vector<std::pair<OrderModel, int64_t>>& byLine,
                                  const std::vector<OrderModel>& lines, double amount, const std::string& paymentType) {
        return voids_.refundTickets(ticket, byLine, lines, amount, paymentType);
    }
    Status setOrderRefund(const std::string& orderId, double units) { return voids_.setOrderRefund(orderId, units); }
    Status setOrderRefundCount(const std::string& orderId, int64_t units) { return voids_.setOrderRefundCount(orderId, units); }
    Status deleteTrainingData() { return voids_.deleteTrainingData(); }

    // --- cash drawer and cash movements (ranges in epoch ms, both ends included) ---
    CashDrawer& drawer() { return drawer_; }
    Status openDrawer() { return drawer_.openDrawer(); }
    Status withdrawCash(double amount, const std::string& reason) { return drawer_.withdrawCash(amount, reason); }
    std::vector<PaymentRecordObject> withdrawCashRecord(int64_t from, int64_t to) { return drawer_.withdrawCashRecord(from, to); }
    std::vector<PaymentRecordObject> filterPaymentsByDate(int64_t to, int64_t from) { return drawer_.filterPaymentsByDate(to, from); }
    std::vector<DrawerObject> getDrawerRecord(int64_t to, int64_t from) { return drawer_.getDrawerRecord(to, from); }

    // --- staff and attendance ---
    StaffAttendance& attendance() { return attendance_; }
    Result<AttendanceObject> checkinStaff(int64_t staffId, QDate day) { return attendance_.checkinStaff(staffId, day); }
    Status secondCheckin(const std::string& attendanceId) { return attendance_.secondCheckin(attendanceId); }
    Status logBreakIn(const std::string& attendanceId, const std::string& type) { return attendance_.logBreakIn(attendanceId, type); }
    Status logBreakOut(const std::string& attendanceId) { return attendance_.logBreakOut(attendanceId); }
    Status checkout(const std::string& attendanceId) { return attendance_.checkout(attendanceId); }
    Status forceCheckout(const std::string& attendanceId, const QDateTime& at) { return attendance_.forceCheckout(attendanceId, at); }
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
    Result<int64_t> completeTicketSync(const std::vector<TicketsObject>& sent, const Json& transIds) {
        return upsync_.completeTicketSync(sent, transIds);
    }
    Result<int64_t> completeOrderSync(const std::vector<OrderObject>& sent, const Json& transIds) {
        return upsync_.completeOrderSync(sent, transIds);
    }
    Result<int64_t> completeOrderModifierSync(const std::vector<OrderModifierObject>& uploaded) {
        return upsync_.completeOrderModifierSync(uploaded);
    }
    Result<int64_t> completePaymentRecordSync(const std::vector<PaymentRecordObject>& uploaded) {
        return upsync_.completePaymentRecordSync(uploaded);
    }
    Result<int64_t> completeAttendanceSync(const std::vector<AttendanceObject>& uploaded) {
        return upsync_.completeAttendanceSync(uploaded);
    }
    Result<int64_t> completeDrawerSync(const std::vector<DrawerObject>& uploaded) { return upsync_.completeDrawerSync(uploaded); }
    Result<int64_t> completePrinterSync(const std::vector<PrinterObject>& uploaded) { return upsync_.completePrinterSync(uploaded); }
    Result<int64_t> completeCustomerSync(const std::vector<CustomerObject>& uploaded) { return upsync_.completeCustomerSync(uploaded); }
    Result<int64_t> completeTableBookingSync(const std::vector<TableBookingObject>& uploaded) {
        return upsync_.completeTableBookingSync(uploaded);
    }
    Result<int64_t> completeProductUpSync(const std::vector<ProductObject>& uploaded) { return upsync_.completeProductUpSync(uploaded); }
    Result<int64_t> completeCategoryUpSync(const std::vector<CategoryObject>& uploaded) { return upsync_.completeCategoryUpSync(uploaded); }
    Result<int64_t> completeModifierUpSync(const std::vector<ModifiersObject>& uploaded) {
        return upsync_.completeModifierUpSync(uploaded);
    }
    Result<int64_t> updatePrinter(PrinterObject printer) { return upsync_.updatePrinter(std::move(printer)); }

Q_SIGNALS:
    void readyChanged(bool ready);

private:
    void raiseIdSource();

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
    DownloadIngest ingest_;
    CustomerOperations customers_;
    VenueLists venue_;
    DealLookups deals_;
    MenuQueries menu_;
};

}  // namespace vorn
