#pragma once
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/KioskAdapters.h"
#include "app/KitchenReloads.h"
#include "app/OrderAdapters.h"
#include "app/OpenMoneyChecks.h"
#include "app/OrderListOffice.h"
#include "settings/SettingsPorts.h"
#include "orderlists/OrderListServices.h"
#include "cluster/Cluster.h"
#include "cluster/RelayedPrintPort.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/SelfkioskController.h"
#include "events/EventController.h"
#include "events/DataChangeNotices.h"
#include "events/BusinessListeners.h"
#include "events/ServiceAlerts.h"
#include "app/ShellEvents.h"
#include "shared/CustomerDisplaySender.h"
#include "kds/KdsController.h"
#include "kds/KdsServices.h"
#include "terminals/CardTerminals.h"
#include "app/ShellPayments.h"
#include "payments/PinController.h"
#include "app/ShellCustomers.h"
#include "terminals/DataPaymentRecorder.h"
#include "terminals/PaymentController.h"
#include "terminals/PaymentIntegration.h"
#include "terminals/PaymentLog.h"
#include "terminals/PaymentRecovery.h"
#include "terminals/TerminalReceiptSink.h"
#include "terminals/TimerSource.h"
#include "terminals/PaymentUtil.h"
#include "terminals/SmartConnectController.h"
#include "printing/PrintController.h"
#include "platform/AppPlatform.h"
#include "printing/PrintRelayPort.h"
#include "platform/Connectivity.h"
#include "sync/NetworkController.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderHelper.h"
#include "online/OnlineOrderIntake.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineScreenServices.h"
#include "sync/Sync.h"
#include "sync/DatabaseUpload.h"
#include "sync/LoopedController.h"
#include "sync/SyncController.h"
#include "tables/TableController.h"
#include "tables/TableServices.h"
#include "shifts/PrinterShiftPrinting.h"
#include "shifts/TerminalCashUpRunner.h"
#include "shifts/ShiftController.h"
#include "shifts/ShiftServices.h"

namespace vorn {

class AlertNotification;
class ReceiptMail;
class SettingsAdapters;
class AppServices;
class GlobalStateController;

// What the table screen asks of the shell's other services. The global state answers the dark theme and the
// terminal names once it exists; the shift check, the event channel and the resume's down-sync run what
// their subsystems set here (nothing until then).
class ShellTableHooks : public TableScreenHooks {
public:
    void checkShiftStatus() override;
    void startEventListening() override;
    void downSync() override;
    bool darkTheme() const override;
    QCoro::Task<std::string> terminalName(int64_t terminalId) override;
    bool modulePermission(const std::string& name) const override;
    int pendingOnlineOrders() const override;
    bool eventsOnline() const override;
    int64_t currentStaffId() const override;
    std::vector<Unprinted> unprintedTickets() const override;
    void stopAlertSound() override;
    void watch(QObject* receiver, std::function<void()> onChange) override;

    Pref* pref = nullptr;
    const Clock* clock = nullptr;
    QPointer<GlobalStateController> global;
    std::function<bool()> eventsUp;
    std::function<void()> stopSound;
    std::function<void()> shiftCheck;
    std::function<void()> eventStart;
    std::function<void()> resumeDownSync;
    // Calls back on every health check of the event channel, so "Online" follows it within its 5 s.
    std::function<void(QObject* receiver, std::function<void()> onChange)> watchChannel;
};

// What the kitchen display asks of the shell: the theme, the local link's state and its dot's two actions.
// The cloud channel answers offline until the event subsystem sets its test.
class ShellKdsHooks : public KdsHooks {
public:
    explicit ShellKdsHooks(Cluster& cluster) : cluster_(cluster) {}
    bool darkTheme() const override;
    bool linkConnected() const override;
    void reconnectLink() override;
    void closeLink() override;
    bool eventsOnline() const override { return eventsUp && eventsUp(); }

    QPointer<GlobalStateController> global;
    std::function<bool()> eventsUp;

private:
    Cluster& cluster_;
};

// The kitchen-ticket sound, played by the shell's alert sounds once they exist.
class ShellKitchenSound : public KitchenSound {
public:
    void platKds() override;
    AlertNotification* alerts = nullptr;
};

// How print work leaves this terminal: kitchen offers go over the venue's link; jobs for the relay master
// and tickets for the main terminal over the cloud event channel.
class ShellPrintRelay : public PrintRelayPort {
public:
    ShellPrintRelay(Cluster& cluster, std::function<events::EventController*()> channel)
        : cluster_(cluster), channel_(std::move(channel)) {}
    void emitSocketDataForSlaves(const std::string& event, const Json& data) override;
    Status firePrintEvent(const std::string& event, const Json& data) override;
    Status relatToMainPos(const std::string& event, const Json& data) override;

private:
    Cluster& cluster_;
    ChannelPrintRelay channel_;
};

// What another terminal asks this one to print, done by this terminal's print service.
class ShellRelayedPrint : public RelayedPrintPort {
public:
    explicit ShellRelayedPrint(PrintController& printer) : printer_(printer) {}
    QCoro::Task<void> printRelayedKitchen(std::string ticketId, bool fromOnlineOrder, bool reprintKot, std::string printedFrom) override;
    QCoro::Task<void> printReceipt(TicketsObject ticket) override;
    QCoro::Task<void> reportPrint(QByteArray bytes) override;

private:
    PrintController& printer_;
};

// Card-terminal receipts handed over by the terminals, printed by the print service once it runs.
class ShellTerminalReceipts : public TerminalReceiptSink {
public:
    void attach(PrintController* printer) { printer_ = printer; }
    void windcaveReceipt(const std::string& text) override;
    void smartConnectReceipt(const std::string& text) override;

private:
    PrintController* printer_ = nullptr;
};

// The long-lived services of the running program beside the shell's own, made in the order they need each
// other: the cluster (its link is the data service's relay), the data service on the shell's database,
// the print service (the data service's kitchen printer), the card terminals and their recorder. The entry
// point makes one; the program's wiring test makes the same.
class Program {
public:
    struct Options {
        QString dataDir;  // logos and printed backups are read from here only
        PrintController::Options print;
        Cluster::Options cluster;
        Sync::Options sync;
        SyncController::Options upload;
        // The connectivity changes the network watcher follows (none: the machine's own).
        Connectivity* connectivity = nullptr;
    };
    Program(AppServices& app, Options options);
    ~Program();

    // Opens the data service (every collection) and starts what runs by itself: the cluster, the cloud
    // sync's timers and the network watcher.
    Status start();

    IdSource& ids() { return ids_; }
    Cluster& cluster() { return cluster_; }
    DatabaseController& data() { return data_; }
    PrintController& printer() { return *printer_; }
    PaymentTerminal& cardTerminals() { return cards_; }
    PaymentRecorder& paymentRecorder() { return recorder_; }
    // What the screens tell the paired customer display: the cart over the venue link at once, the rest
    // through the cloud event channel (opened the first time a display is paired).
    CustomerDisplaySender& displaySender() { return displaySender_; }
    // The order screen's ports over these services (made by start()).
    OrderAdapters& orderAdapters() { return *order_; }
    OrderServices orderServices() { return order_->services(); }
    // The payment screens' services; none before start().
    PaymentProgram* payments() { return payments_.get(); }
    // The card terminals' clients, for the terminal settings pages (logon, settlement, pairing).
    PaymentUtil& verifone() { return verifone_; }
    SmartConnectController& smartConnect() { return smartConnect_; }
    // The alert sounds the payment results and the kitchen display play (made after the program).
    void setAlertSounds(AlertNotification* alerts) {
        paymentFeedback_.setAlerts(alerts);
        kitchenSound_.alerts = alerts;
    }
    // The cloud sync (after start).
    Sync& sync() { return *sync_; }
    SyncController& syncController() { return *syncController_; }
    // The sales-history download, long-lived so its screen can be left while it runs.
    LoopedController* history() { return history_.get(); }
    NetworkController& network() { return *network_; }
    // Signs the terminal out through the sync: what waits goes up first; refused while sales still wait.
    QCoro::Task<Status> signOut();
    // The start-up recovery of an interrupted card payment over this program's terminals and data service.
    QCoro::Task<void> recoverCardPayment();
    TableController& tables() { return tables_; }
    KdsController& kitchenDisplay() { return kds_; }
    // The cloud event channel, once something opened it (none before).
    events::EventController* cloudEvents() const { return displayEvents_.get(); }
    // The channel, opened on first use, and its listeners registered and started (again: nothing twice).
    events::EventController& eventChannel();
    void startEventListening();
    events::DataChangeNotices* notices() { return notices_.get(); }
    // The business events' hand-overs (after start; none before). A screen that arrives later sets its
    // callback here.
    events::BusinessListeners* businessEvents() { return business_.get(); }
    events::RemoteMaintenance* remoteMaintenance() { return remote_.get(); }
    events::ServiceAlerts* serviceAlerts() { return serviceAlerts_.get(); }
    // The network watcher's connectivity changes (after start; none before).
    Connectivity* connectivity() const { return opt_.connectivity ? opt_.connectivity : ownConnectivity_.get(); }
    // The settings screens' ports over these services.
    SettingsPorts settingsPorts();
    ShellTableHooks& tableHooks() { return tableHooks_; }
    ShellKdsHooks& kdsHooks() { return kdsHooks_; }
    KdsContext& kdsContext() { return kdsContext_; }
    TableContext& tableContext() { return tableContext_; }
    // Asks about a booking the back office pushed ("TABLE_RESERVED": {"reserve_id", "data"}) over whatever
    // screen is showing; after start.
    void tableBookingAlert(Json payload);
    // The order lists' services; none before start().
    OrderListContext* orderListContext() { return orderLists_.get(); }
    // The online orders: the back office's calls, acceptance, the lists and the intake (after start).
    OnlineOrderService* onlineOffice() { return onlineOffice_.get(); }
    OnlineOrderHelper* onlineHelper() { return onlineHelper_.get(); }
    OnlineOrderController* onlineOrders() { return onlineOrders_.get(); }
    OnlineOrderIntake* onlineIntake() { return onlineIntake_.get(); }
    // What the online-order screens run on (after start).
    OnlineScreenServices* onlineScreens() { return onlineScreens_.get(); }
    // The kiosk's controller and its pages' ports (after start; none before).
    SelfkioskController* selfkiosk() { return selfkiosk_.get(); }
    KioskAdapters* kiosk() { return kiosk_.get(); }
    // The kiosk screens' services over this program (after start; none before). Tests may replace members.
    KioskUiServices* kioskUi();
    // The shift controller and the shift screens' services (after start).
    ShiftController* shifts() { return shifts_.get(); }
    ShiftServices* shiftServices() { return shiftServices_.get(); }
    // The server's module switch "ENABLE_CASHIN_CASHOUT" for this terminal, by the module rule every switch
    // follows (a switch the server does not name is on).
    bool cashModule() const;
    // The customer screens' services and the one voucher controller (after start).
    CustomerServices* customerServices() { return customers_ ? &customers_->services() : nullptr; }
    VoucherController* vouchers() { return customers_ ? &customers_->vouchers() : nullptr; }

    // The global state as the entry point runs it: its ports on this program's services and the shell's
    // screens. Its start-up duties run when onInit is called, once the window can show their pages.
    std::unique_ptr<GlobalStateController> makeGlobalState();

private:
    // One of the alert sounds, once the entry point has given them (none before: silent).
    void playAlert(void (AlertNotification::*sound)());
    void startShifts();
    events::EventController* kioskEvents();
    QCoro::Task<std::optional<std::vector<KioskImage>>> kioskImages();
    QCoro::Task<void> kioskSync();
    void startOnlineOrders();
    // The listeners of the cloud event channel, registered before its first start.
    void wireEvents();
    // The kitchen display's "order completed" event raises the counter's alert.
    void listenKitchenDone();
    void showPendingCount();
    AppServices& app_;
    Options opt_;
    IdSource ids_;
    Cluster cluster_;
    DatabaseController data_;
    ShellPrintRelay printRelay_{cluster_, [this]() { return &eventChannel(); }};
    std::unique_ptr<PrintController> printer_;
    std::unique_ptr<ShellRelayedPrint> relayedPrint_;
    QNetworkAccessManager nam_;
    QtTimerSource timers_;
    ShellTerminalReceipts receipts_;
    PaymentLog paymentLog_;
    PaymentUtil verifone_;
    PaymentIntegration windcave_;
    SmartConnectController smartConnect_;
    CardTerminals cards_;
    DataPaymentRecorder recorder_{data_};
    CustomerDisplaySender displaySender_;
    std::unique_ptr<events::EventController> displayEvents_;
    std::unique_ptr<ShellNoticeDownloads> noticeDownloads_;
    std::unique_ptr<ShellSyncPush> syncPush_;
    std::unique_ptr<events::BusinessListeners> business_;
    std::unique_ptr<DatabaseUpload> databaseUpload_;
    std::unique_ptr<ShellMaintenance> maintenance_;
    std::unique_ptr<events::RemoteMaintenance> remote_;
    std::unique_ptr<events::ServiceAlerts> serviceAlerts_;
    std::unique_ptr<events::DataChangeNotices> notices_;
    bool eventsWired_ = false;
    std::unique_ptr<OrderAdapters> order_;
    ShellPaymentFeedback paymentFeedback_;
    std::unique_ptr<PaymentPrinting> billPrinting_;
    // The web payments, program-long once the data service is up.
    std::unique_ptr<ShellRazorpayOrders> razorpayOrders_;
    std::unique_ptr<PinController> payItNow_;
    std::unique_ptr<RazorpayController> razorpay_;
    std::unique_ptr<PaymentProgram> payments_;
    // The cloud sync, made at start and gone before the services it uses.
    std::unique_ptr<SyncController> syncController_;
    // The print dialog's "Email Receipt", on the sync client above.
    std::unique_ptr<ReceiptMail> receiptMail_;
    std::unique_ptr<Sync> sync_;
    std::unique_ptr<LoopedController> history_;
    std::unique_ptr<Connectivity> ownConnectivity_;
    std::unique_ptr<NetworkController> network_;
    AppPlatform platform_;
    TableController tables_{data_};
    KdsController kds_;
    ShellKitchenSound kitchenSound_;
    ShellTableHooks tableHooks_;
    TableContext tableContext_{data_, tables_, tableHooks_, platform_};
    ShellKdsHooks kdsHooks_{cluster_};
    KdsContext kdsContext_{data_, kds_, kdsHooks_};
    // Relayed records' kitchen reloads, coalesced (declared after the controller it reloads).
    KitchenReloads kitchenReloads_{[this]() { kds_.loadData(); }};
    std::unique_ptr<OrderListOffice> orderListOffice_;
    std::unique_ptr<ShellRefunds> refunds_;
    std::unique_ptr<OrderListContext> orderLists_;
    std::unique_ptr<OnlineOrderService> onlineOffice_;
    std::unique_ptr<OnlineOrderHelper> onlineHelper_;
    std::unique_ptr<OnlineOrderController> onlineOrders_;
    std::unique_ptr<OnlineOrderIntake> onlineIntake_;
    std::unique_ptr<OnlineScreenServices> onlineScreens_;
    // The kiosk: its card payments, its controller and its ports.
    std::unique_ptr<PaymentController> kioskPayments_;
    std::unique_ptr<SelfkioskController> selfkiosk_;
    std::unique_ptr<KioskAdapters> kiosk_;
    std::unique_ptr<KioskUiServices> kioskUi_;
    // The shift area, last: it uses the print and data services above.
    std::unique_ptr<TerminalCashUpRunner> shiftCashUp_;
    std::unique_ptr<PrinterShiftPrinting> shiftPrinting_;
    std::unique_ptr<ShiftController> shifts_;
    std::unique_ptr<ShiftServices> shiftServices_;
    std::unique_ptr<SettingsAdapters> settings_;
    // The customer area, after the sync: its account screens send what waits.
    std::unique_ptr<ShellCustomers> customers_;
    // What a sign-out asks about the money only the settings remember (refunds, vouchers, checkouts).
    std::unique_ptr<OpenMoneyChecks> openMoney_;
};

}  // namespace vorn
