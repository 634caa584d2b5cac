/*
 * Builds the till's services, connects them to each other and takes the connections apart again at
 * the end. The constructor sets up what needs just the app services and the options; start() opens
 * the databases and creates the rest, each service after those it refers to. The cloud event
 * channel opens at first use, and wireEvents attaches its listeners once, when the sync exists.
 * The small Shell classes pass calls on to services that may come later and answer with a default
 * until then. makeGlobalState supplies the object that many of these defaults wait for.
 */
#include "app/Program.h"

#include "customers/VoucherSale.h"
#include "app/ReceiptMail.h"
#include "app/SettingsAdapters.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "app/AlertNotification.h"
#include "app/UiUtil.h"
#include "kiosk/KioskCardRecovery.h"
#include "kiosk/KioskHelpers.h"
#include "session/AppServices.h"
#include "app/KitchenReloads.h"
#include "app/GlobalStateController.h"
#include "app/NavigatorShellScreens.h"
#include "app/ShellPorts.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "core/Log.h"
#include "base/Config.h"
#include "order/OrderRoutes.h"
#include "payments/PaymentScreenState.h"
#include "shared/VoucherController.h"
#include "order/TicketCompletedAlert.h"
#include "session/SessionRoutes.h"
#include <QTimer>

#include "app/ShellRoutes.h"
#include "online/OnlineOrderReminderState.h"
#include "online/OnlineSettings.h"
#include "kiosk/KioskSettings.h"
#include "shared/SharedSettings.h"
#include "tables/BookingAlert.h"
#include "tables/TablesSettings.h"
#include "customers/CustomerRoutes.h"
#include "orderlists/OrderListRoutes.h"
#include "payments/PaymentRoutes.h"
#include "sync/SyncRoutes.h"
#include "settings/SettingsRoutes.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ShiftEventLink.h"
#include "session/UpdateCenter.h"
#include "session/SessionSettings.h"
#include "printing/PrintingSettings.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("program");
}

// Goes out over the cluster's relay, while the two calls below use the channel and report a
// Status.
void ShellPrintRelay::emitSocketDataForSlaves(const std::string& event, const Json& data) {
    cluster_.relay().emitSocketDataForSlaves(event, data);
}

Status ShellPrintRelay::firePrintEvent(const std::string& event, const Json& data) { return channel_.firePrintEvent(event, data); }

Status ShellPrintRelay::relatToMainPos(const std::string& event, const Json& data) { return channel_.relatToMainPos(event, data); }

// Prints a kitchen ticket that another terminal asked for. The asking terminal's name goes to the
// log and has no effect on the print.
QCoro::Task<void> ShellRelayedPrint::printRelayedKitchen(std::string ticketId, bool fromOnlineOrder, bool reprintKot,
                                                         std::string printedFrom) {
    KitchenPrintOptions o;
    o.fromRelayPos = true;  // never offered on again
    o.fromOnlineOrder = fromOnlineOrder;
    o.reprintKot = reprintKot;
    Log::debug(kArea, QString::fromStdString("kitchen print asked by terminal " + printedFrom));
    std::optional<std::string> id = std::move(ticketId);
    KitchenRun run = co_await printer_.printToKitchen(std::move(id), std::move(o));
    (void)run;
}

QCoro::Task<void> ShellRelayedPrint::printReceipt(TicketsObject ticket) { co_await printer_.printToPrinter(std::move(ticket)); }

QCoro::Task<void> ShellRelayedPrint::reportPrint(QByteArray bytes) { co_await printer_.reportPrint(std::move(bytes), true); }

// The printer is missing until start() attaches it. A receipt that comes earlier is not kept: the
// log notes its length and leaves its text out.
void ShellTerminalReceipts::windcaveReceipt(const std::string& text) {
    if (printer_) printer_->printWincavePosReceipt(text);
    else Log::info(kArea, QStringLiteral("card terminal receipt (%1 characters) not printed: no print service yet").arg(text.size()));
}

void ShellTerminalReceipts::smartConnectReceipt(const std::string& text) {
    if (printer_) printer_->printSmartPosReceipt(text);
    else Log::info(kArea, QStringLiteral("card terminal receipt (%1 characters) not printed: no print service yet").arg(text.size()));
}

// The callbacks behind these hooks are set by start() and its helpers, and some are cleared again
// by the Program destructor. An empty one makes the call do nothing, so a screen may call at any
// time.
void ShellTableHooks::checkShiftStatus() {
    if (shiftCheck) shiftCheck();
}

void ShellTableHooks::startEventListening() {
    if (eventStart) eventStart();
}

void ShellTableHooks::downSync() {
    if (resumeDownSync) resumeDownSync();
}

// Without a global state the table screens are light; the kitchen display's hook further down
// answers dark in the same case.
bool ShellTableHooks::darkTheme() const { return global && global->darkTheme(); }

// An empty name stands for "not known yet" while there is no global state.
QCoro::Task<std::string> ShellTableHooks::terminalName(int64_t terminalId) {
    if (!global) co_return std::string();
    co_return co_await global->loadOpenedTerminal(terminalId);
}

// Answers no until the global state, the settings and the clock are all set. Other places that ask
// for a module permission may choose yes for that time, so the default belongs to the caller.
bool ShellTableHooks::modulePermission(const std::string& name) const {
    return global && pref && clock && KioskHelpers(*pref, *clock).modulePermission(global->serverPermissions(), name);
}

int ShellTableHooks::pendingOnlineOrders() const { return global ? global->pendingOnlineOrders() : 0; }

bool ShellTableHooks::eventsOnline() const { return eventsUp && eventsUp(); }

int64_t ShellTableHooks::currentStaffId() const { return global ? global->currentStaffId() : 0; }

std::vector<TableScreenHooks::Unprinted> ShellTableHooks::unprintedTickets() const {
    std::vector<Unprinted> out;
    if (!global) return out;
    // The list may hold empty entries, which are left out here.
    for (const auto& t : global->unprintedTickets())
        if (t) out.push_back({t->ticketId, t->shortId});
    return out;
}

void ShellTableHooks::stopAlertSound() {
    if (stopSound) stopSound();
}

void ShellTableHooks::watch(QObject* receiver, std::function<void()> onChange) {
    // The callback is copied here and moved in the next statement; the other way round, the
    // channel would get an empty function.
    if (watchChannel) watchChannel(receiver, onChange);
    // The receiver is the connection's context, so the connection ends when the receiver is
    // destroyed.
    if (global) QObject::connect(global.data(), &GlobalStateController::changed, receiver, std::move(onChange));
}

bool ShellKdsHooks::darkTheme() const { return !global || global->darkTheme(); }
bool ShellKdsHooks::linkConnected() const { return cluster_.link().isConnected(); }
void ShellKdsHooks::reconnectLink() { cluster_.link().loacSyncInit(); }
void ShellKdsHooks::closeLink() { cluster_.link().closeSocket(); }

// Takes the sound as a pointer to a member function, so one null check serves the success and the
// error alert alike.
void Program::playAlert(void (AlertNotification::*sound)()) {
    if (kitchenSound_.alerts) (kitchenSound_.alerts->*sound)();
}

void ShellKitchenSound::platKds() {
    if (alerts) alerts->platKds();
}

namespace {

// The overdue-ticket query of the global state's sweep, answered by the data service.
class DataUnprintedTickets : public UnprintedTickets {
public:
    explicit DataUnprintedTickets(DatabaseController& data) : data_(data) {}
    std::vector<std::optional<UnprintedTicket>> getUnPrintedOrders() override {
        std::vector<std::optional<UnprintedTicket>> out;
        for (const auto& t : data_.updates().getUnPrintedOrders()) {
            // An empty entry is passed on as an empty entry, so the result has as many entries as
            // the query gave. A ticket without a short id gets an empty text instead.
            if (!t) {
                out.emplace_back();
                continue;
            }
            out.push_back(UnprintedTicket{t->ticketId, t->shortId.value_or("")});
        }
        return out;
    }

private:
    DatabaseController& data_;
};

// Started without being awaited, so the controller behind the pointer must stay alive until the
// retry ends. The pointer is a parameter and is therefore copied into the coroutine's frame.
QCoro::Task<void> retryVoucherCreations(VoucherController* vouchers) {
    const int created = co_await vouchers->retryPending();
    (void)created;
}

// Also runs unawaited. Both pointers must outlive it, since the booking callback writes to the
// data service when a claim is confirmed.
QCoro::Task<void> retryVoucherClaims(VoucherController* vouchers, DatabaseController* data) {
    std::function<Status(const PendingClaim&, const Json&)> book = [data](const PendingClaim& c, const Json&) {
        return PaymentScreenState::bookConfirmedClaim(*data, c);
    };
    const int booked = co_await vouchers->retryClaims(std::move(book));
    (void)booked;
}

// The sync that the first download, the lock screen's "Sync" and the home check run: every kind down,
// after what waits went up. A download that failed keeps its last-sync time and is said.
QCoro::Task<Status> fullSync(Sync& sync) {
    // Read before the call, because a plain false from sync() does not say why it did not run. If
    // another sync was running at this point, that is taken as the reason; otherwise the missing
    // login is.
    const bool busy = sync.fullSyncRunning();
    const bool ran = co_await sync.sync(false, false, false);  // the caller says how it went
    if (!ran && busy) co_return fail("another full sync is running; wait for it to finish", Error::Code::Refused);
    if (!ran) co_return fail("no terminal is logged in", Error::Code::Refused);
    // A sync that ran can still have kinds that failed, so its true result alone is not taken as
    // success.
    const std::vector<std::string>& failed = sync.lastFailedKinds();
    if (!failed.empty())
        co_return fail(Sync::failedKindsText(failed) + "; everything else was stored and the failed ones are asked again at the next sync",
                       Error::Code::Network);
    co_return Status{};
}

}  // namespace

// Members are initialised in the order of their declaration in the class, not in the order of this
// list. data_ asks cluster_ for its relay while it is being built, so cluster_ must be declared
// before it. The alert callbacks capture this and look up the sound when they are called, so the
// sounds may be set later. An empty data directory gives the payment log an empty path rather than
// a relative one.
Program::Program(AppServices& app, Options options)
    : app_(app),
      opt_(std::move(options)),
      ids_(app.clock),
      cluster_(app.pref, app.clock, opt_.cluster),
      data_(app.db, app.pref, app.clock, ids_, app.dialogs, cluster_.relay()),
      paymentLog_(opt_.dataDir.isEmpty() ? QString() : QDir(opt_.dataDir).filePath(QStringLiteral("payment-logs")), app.clock),
      verifone_(timers_, &app.dialogs),
      windcave_(PaymentIntegration::Services{app.pref, app.clock, timers_, nam_, receipts_, paymentLog_, &app.dialogs, &recorder_,
                                             [this]() { playAlert(&AlertNotification::successAlert); },
                                             [this]() { playAlert(&AlertNotification::errorAlert); }}),
      smartConnect_(SmartConnectController::Services{app.pref, app.clock, timers_, nam_, receipts_, &app.dialogs}),
      cards_(CardTerminals::Services{app.pref, app.clock, verifone_, windcave_, smartConnect_, {}, &app.dialogs, &recorder_, &receipts_}),
      displaySender_(app.pref),
      paymentFeedback_(app.pref, displaySender_),
      kds_(data_, app.pref, app.clock) {}

// Removes pointers and callbacks before the members they lead to are destroyed. The app services
// are held by reference and are not destroyed with this object, so a callback left in them would
// point to freed memory. A new callback that captures this or one of its members needs its
// counterpart here.
Program::~Program() {
    if (displayEvents_) displayEvents_->setNotices(nullptr);
    if (sync_) sync_->setPush(nullptr);
    if (sync_) sync_->setOpenMoney(nullptr);
    app_.shiftOpen = {};
    tableHooks_.shiftCheck = {};
    tableHooks_.watchChannel = {};
    tableHooks_.resumeDownSync = {};
    // The first download and the sign-out must not run a sync that is gone.
    app_.download.setRunner({});
    app_.signOut = {};
    app_.recoverCardPayment = {};
    // The recorder's callback holds a pointer to the voucher controller.
    recorder_.voucherSale = {};
    app_.startEvents = {};
    // The print dialog keeps no way to a mailer that goes before it.
    if (printer_) printer_->setReceiptMailer({});
    // The table views and the kitchen display go before the data service that calls them.
    data_.setTableViews(nullptr);
    data_.setKitchenDisplay(nullptr);
}

// Returns empty ports until the sync exists. Later calls reuse the one set of adapters, which gets
// the event channel and the global state as functions because either may appear afterwards.
SettingsPorts Program::settingsPorts() {
    if (!sync_) return {};  // before start
    if (!settings_)
        settings_ = std::make_unique<SettingsAdapters>(
            SettingsAdapters::Services{app_, *sync_, *syncController_, cluster_, kds_, [this]() { return displayEvents_.get(); },
                                       [this]() { return tableHooks_.global.data(); }, displaySender_});
    return settings_->ports();
}

// Creates the services in the order of their dependencies, so a line moved up may dereference a
// pointer that is still empty. If the databases cannot be opened, it returns the error before
// anything else is set up.
Status Program::start() {
    if (Status st = data_.initialiseDbs(); !st) return st;
    // Every stored ticket reloads the table views, and on a kitchen display the kitchen display too.
    data_.setTableViews(&tables_);
    data_.setKitchenDisplay(&kds_);
    tables_.setKitchenDisplay(&kitchenReloads_.forTables());
    kds_.setSound(&kitchenSound_);
    PrintController::Options po = opt_.print;
    // The print options may name their own data directory; without one, printing uses the
    // program's.
    if (po.dataDir.isEmpty()) po.dataDir = opt_.dataDir;
    printer_ = std::make_unique<PrintController>(data_, app_.pref, app_.clock, ids_, app_.dialogs, printRelay_, po);
    data_.setKitchenPrinter(printer_.get());
    // From here on, card terminal receipts are printed instead of just logged.
    receipts_.attach(printer_.get());
    tableContext_.printer = printer_.get();
    tableContext_.verifone = &verifone_;
    tableContext_.link = &cluster_.link();
    tableHooks_.pref = &app_.pref;
    tableHooks_.clock = &app_.clock;
    tableHooks_.stopSound = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->stopNotification();
    };
    relayedPrint_ = std::make_unique<ShellRelayedPrint>(*printer_);
    displaySender_.setLocal([this](const std::string& event, const Json& message) { return cluster_.link().sendDirect(event, message); });
    // The channel is fetched inside the callback, so the first message sent this way opens it if
    // it is not open yet.
    displaySender_.setCloud(
        [this](const std::string& event, const Json& message) { return eventChannel().socket().emitEvent(event, message); });
    // A paired customer display needs the channel at once. The sync does not exist at this point,
    // so the listeners are not attached here but by the wireEvents call near the end of start().
    if (!app_.pref.get(key::CUS_DIS_ID).empty()) eventChannel();
    order_ = std::make_unique<OrderAdapters>(OrderAdapters::Services{app_, data_, *printer_, cards_, displaySender_});
    // The fast payments' declined sound (the session asks only when the venue wants it).
    order_->setErrorSound([this]() { playAlert(&AlertNotification::errorAlert); });
    // "Close" on the post-payment dialog ends the sale on the customer display too.
    printer_->setCustomerDisplayClear([this]() { displaySender_.clearCustomerDisplay(); });
    billPrinting_ = std::make_unique<PaymentPrinting>(*printer_);
    // Gets a function rather than a pointer because the sync controller is created further down; a
    // pointer taken now would be null.
    razorpayOrders_ = std::make_unique<ShellRazorpayOrders>([this]() { return syncController_.get(); });
    payItNow_ = std::make_unique<PinController>(PinController::Services{app_.pref, app_.nav, app_.dialogs, timers_, &displaySender_});
    razorpay_ =
        std::make_unique<RazorpayController>(RazorpayController::Services{app_.pref, app_.clock, app_.nav, app_.dialogs, *razorpayOrders_});
    // Starts with the required services, and the optional pointers follow as each service is
    // created. The voucher controller comes last, after the customers' services.
    payments_.reset(new PaymentProgram{data_, cards_, *billPrinting_, paymentFeedback_});
    payments_->payItNow = payItNow_.get();
    payments_->razorpay = razorpay_.get();
    payments_->timers = &timers_;
    orderListOffice_ = std::make_unique<OrderListOffice>(app_.pref, app_.clock, data_);
    refunds_ = std::make_unique<ShellRefunds>(
        OperationsController::Services{app_.pref, app_.clock, app_.dialogs, data_, *billPrinting_, &windcave_});
    // The payment screens, the order lists and the sign-out check share this one refund
    // controller, so they see the same unconfirmed refunds.
    payments_->operations = &refunds_->operations();
    orderLists_.reset(new OrderListContext{data_, *printer_, *orderListOffice_, *refunds_});
    cluster_.attach(data_);
    // There may be no exchange, and then there is nothing to hand the printer and kitchen display
    // to. Where there is one, both are set before the cluster starts, so the first message already
    // finds them.
    if (ClusterExchange* x = cluster_.exchange()) {
        x->setPrinter(relayedPrint_.get());
        x->setKitchenDisplay(&kitchenReloads_);
    }
    cluster_.start();

    syncController_ = std::make_unique<SyncController>(app_.pref, app_.clock, data_, opt_.upload);
    receiptMail_ = std::make_unique<ReceiptMail>(data_, *syncController_, app_.nav, app_.dialogs);
    // Holds a plain pointer to the mailer, which is why the destructor clears it.
    printer_->setReceiptMailer([mail = receiptMail_.get()](TicketsObject t) { return mail->send(std::move(t)); });
    tableContext_.sync = syncController_.get();
    tableContext_.bookingSound = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->playNotificationSingle();
    };
    sync_ = std::make_unique<Sync>(Sync::Services{app_.pref, app_.clock, data_, *syncController_, &app_.dialogs}, opt_.sync);
    sync_->setKitchenPrinter(printer_.get());
    data_.setRecordFetch(&syncController_->recordFetch());
    history_ = std::make_unique<LoopedController>(LoopedController::Services{app_.pref, app_.clock, data_, *syncController_});
    // The download service calls this on demand. The coroutine works on the sync by reference, so
    // the sync must live as long as the run.
    app_.download.setRunner([sync = sync_.get()]() { return fullSync(*sync); });
    app_.signOut = [this]() { return signOut(); };
    app_.recoverCardPayment = [this]() { return recoverCardPayment(); };
    sync_->initSync();
    // Back in the foreground, the table screen brings the venue's changes down (the sync skips it on a
    // terminal of the local cluster).
    tableHooks_.resumeDownSync = [sync = sync_.get()]() {
        QCoro::Task<bool> ran = sync->downSync();
        (void)ran;
    };
    // The table screen starts the event channel each time it opens.
    tableHooks_.eventStart = [this]() { startEventListening(); };
    // Tells the state without opening the channel: no channel yet counts as not connected.
    tableHooks_.eventsUp = [this]() { return displayEvents_ && displayEvents_->connected(); };
    tableHooks_.watchChannel = [this](QObject* receiver, std::function<void()> onChange) {
        // Unlike eventsUp, this opens the channel if needed, since there must be an object to
        // connect to.
        QObject::connect(&eventChannel(), &events::EventController::connectedChecked, receiver, [onChange](bool) { onChange(); });
    };
    kdsHooks_.eventsUp = tableHooks_.eventsUp;
    // A connectivity source from the options stays the caller's; without one, the program creates
    // and owns the system's.
    Connectivity* connectivity = opt_.connectivity;
    if (!connectivity) {
        ownConnectivity_ = std::make_unique<SystemConnectivity>();
        connectivity = ownConnectivity_.get();
    }
    network_ = std::make_unique<NetworkController>(*sync_, *connectivity, &app_.dialogs);
    network_->onInit();
    // After the payment integration and before the shift controller, as the start-up order has it.
    kioskPayments_ = std::make_unique<PaymentController>(
        PaymentController::Services{app_.pref, app_.clock, app_.dialogs, verifone_, windcave_, smartConnect_, {}});
    selfkiosk_ = std::make_unique<SelfkioskController>(data_, app_.pref);
    // Needs the printer, the self-kiosk controller, the kiosk payments and the PIN controller, all
    // created above. The event channel is passed as a function, so it opens when the kiosk first
    // asks for it.
    kiosk_ = std::make_unique<KioskAdapters>(KioskAdapters::Services{app_, data_, *printer_, ids_, *selfkiosk_, kioskPayments_.get(),
                                                                     timers_, [this]() { return kioskEvents(); }, payItNow_.get()});
    // Shifts and online orders must come before the channel is wired. wireEvents runs its body
    // once and skips a shift controller or an order intake that is missing, and listenKitchenDone
    // may already trigger it.
    startShifts();
    startOnlineOrders();
    listenKitchenDone();
    customers_ = std::make_unique<ShellCustomers>(app_, data_, *printer_, cards_, *syncController_);
    payments_->vouchers = &customers_->vouchers();
    // No sign-out or erase loses a refund, a voucher or a checkout that only the settings remember.
    openMoney_ = std::make_unique<OpenMoneyChecks>(
        OpenMoneyChecks::Services{data_, &refunds_->operations(), &customers_->vouchers(), razorpay_.get()});
    // Set after the refund, voucher and Razorpay services exist, because the check keeps plain
    // pointers to them.
    sync_->setOpenMoney(openMoney_.get());
    // A voucher sale's card payment the recovery finds taken ends in its voucher.
    recorder_.voucherSale = [vouchers = &customers_->vouchers()](VoucherSaleTicket sale, double amount) {
        return VoucherSale::bookCardSale(*vouchers, std::move(sale), amount);
    };
    customers_->printing().voucherTerms = [this]() -> std::optional<std::string> {
        // Looked up at each call, so terms that arrive with a later account configuration are
        // used. Without a global state, or when the entry is missing or is not text, there are no
        // terms.
        const GlobalStateController* g = tableHooks_.global;
        if (!g || !g->accountConfiguration().is_object()) return std::nullopt;
        auto terms = g->accountConfiguration().find("voucher_terms");
        if (terms == g->accountConfiguration().end() || !terms->is_string()) return std::nullopt;
        return terms->get<std::string>();
    };
    // Voucher claims whose answer was lost before a stop are asked again and booked once confirmed.
    if (!customers_->vouchers().pendingClaims().empty()) retryVoucherClaims(&customers_->vouchers(), &data_);
    // Paid vouchers the back office has not created yet are sent again at start and with the periodic
    // exchange: a terminal that runs for days still prints them the same day.
    VoucherController* vouchers = &customers_->vouchers();
    if (!vouchers->pendingCreations().empty()) retryVoucherCreations(vouchers);
    if (const QTimer* periodic = sync_->otherDataTimer()) {
        // The controller is the connection's context, so the timer stops calling once it is
        // destroyed. The list is checked again at every tick, and a tick with nothing pending
        // starts no request.
        QObject::connect(periodic, &QTimer::timeout, vouchers, [vouchers]() {
            if (!vouchers->pendingCreations().empty()) retryVoucherCreations(vouchers);
        });
    }
    // Needed when the channel was opened before the sync existed. If the listeners are already
    // attached, or there is no channel, the call returns at once.
    wireEvents();
    // The checks join the channel once an account signs in and once a terminal is registered.
    app_.startEvents = [this]() { startEventListening(); };
    // A terminal that is signed in listens from the start, whatever its flavour: a kitchen display or an
    // online station has no table screen that would start it.
    if (app_.pref.get(key::TERMINAL_LOGGED)) startEventListening();
    return {};
}

void Program::listenKitchenDone() {
    // A terminal with an account opens the channel at start, so kitchen completions and pushed orders reach it.
    if (!events::EventNames::N(app_.pref)) return;
    eventChannel();
}

// Builds the online order services from the inside out: the office client, then the helper on it,
// then the controller on both, and last the intake and the screens' services.
void Program::startOnlineOrders() {
    onlineOffice_ = std::make_unique<OnlineOrderService>(app_.pref, app_.clock, &app_.dialogs);
    OnlineOrderHelper::Services s{data_, app_.pref, app_.clock, *onlineOffice_, &app_.dialogs, {}, {}, {}, {}, {}};
    s.printKitchen = [p = printer_.get()](const std::string& ticketId) {
        KitchenPrintOptions o;
        o.fromOnlineOrder = true;
        p->printToKitchen(ticketId, o);
    };
    s.askReadyTime = [nav = &app_.nav, clock = &app_.clock]() { return askReadyTime(nav, clock->timeZone()); };
    s.stopSound = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->stopNotification();
    };
    // The controller is created after the helper that gets this callback, so the member is read
    // when the callback runs, not captured now.
    s.storedTicket = [this]() { onlineOrders_->loadFromTable(); };
    s.held = [this](const OnlineTicket& t) { onlineOrders_->noteHeld(t); };
    onlineHelper_ = std::make_unique<OnlineOrderHelper>(std::move(s));
    // Must follow the helper, which it takes by reference, and come before the line that captures
    // its pointer for the reload after a report.
    onlineOrders_ = std::make_unique<OnlineOrderController>(data_, app_.pref, app_.clock, *onlineOffice_, *onlineHelper_);
    // The pending-order check of the event channel joins this once the channel listens for orders.
    onlineOffice_->setAfterReport([c = onlineOrders_.get()]() { c->reload(); });
    auto play = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->playNotification();
    };
    auto stop = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->stopNotification();
    };
    // Given the sound and a way to open the alert page, which receives the raw event under
    // "event".
    onlineIntake_ = std::make_unique<OnlineOrderIntake>(
        OnlineOrderIntake::Services{app_.pref, data_, *onlineHelper_, *onlineOrders_, play, [nav = &app_.nav](const Json& event) {
                                        nav->open(routes::kOnlineOrderAlert, Json{{"event", event}});
                                    }});
    // Filled by position, with empty braces for fields that are left unset here. A field added or
    // moved in OnlineScreenServices must be matched in this list, or values land in the wrong
    // place. The printing, token and connection callbacks follow by name.
    onlineScreens_ = std::make_unique<OnlineScreenServices>(OnlineScreenServices{app_.nav,
                                                                                 app_.dialogs,
                                                                                 app_.gate,
                                                                                 app_.pref,
                                                                                 app_.clock,
                                                                                 data_,
                                                                                 *onlineOffice_,
                                                                                 *onlineHelper_,
                                                                                 *onlineOrders_,
                                                                                 play,
                                                                                 stop,
                                                                                 {},
                                                                                 {},
                                                                                 {},
                                                                                 {},
                                                                                 &key::ENABLE_ONLINE_ORDER,
                                                                                 &key::KIOSK_BUFFER_TIME_USAGE,
                                                                                 &key::TABLE_VISIBILITY,
                                                                                 {},
                                                                                 {},
                                                                                 {}});
    onlineScreens_->printKitchen = [p = printer_.get()](const std::string& ticketId) {
        KitchenPrintOptions o;
        o.fromOnlineOrder = true;
        p->printToKitchen(ticketId, o);
    };
    onlineScreens_->printBill = [p = printer_.get()](const TicketsObject& ticket, const std::vector<OrderModel>& lines) {
        // Works on a copy, so the caller's ticket keeps its lines. The copy prints just the lines
        // passed in: a ticket with three orders and two lines given goes to the printer with two.
        TicketsObject t = ticket;
        t.orders.clear();
        for (const auto& l : lines) t.orders.push_back(l.toJson());
        p->printToPrinter(std::move(t));
    };
    onlineScreens_->kitchenMessage = [p = printer_.get()](const std::string& text) { p->sendMessageToKitchen(text); };
    onlineScreens_->clearPushToken = [c = syncController_.get()]() {
        // The controller is a parameter, not a capture. Parameters are copied into the coroutine's
        // frame, while captures live in the lambda object, which is gone after this statement
        // although the request may still be waiting.
        [](SyncController* sc) -> QCoro::Task<void> {
            std::optional<PaginatedClass> r = co_await sc->tokenUpdate();
            (void)r;
        }(c);
    };
    onlineScreens_->eventsConnected = [this]() { return displayEvents_ && displayEvents_->socket().isConnected(); };
    OnlineScreenServices::Routes& r = onlineScreens_->routes;
    r.unpaid = routes::kUnpaid;
    r.customer = routes::kCustomer;
    r.settings = routes::kSettings;
    r.terminalReport = routes::kTerminalReport;
    r.syncProgress = routes::kSyncProgress;
    r.syncInfo = routes::kSyncInfo;
    r.bookings = bookingroutes::kList;
    r.products = routes::kProducts;
    r.payment = routes::kPayment;
    // Called here and in makeGlobalState, because the count needs both the order controller and
    // the global state and either may come second.
    showPendingCount();
}

// Shows the booking alert without waiting for it, so the channel's listener returns at once.
void Program::tableBookingAlert(Json payload) {
    BookingServices s{&app_.nav, &app_.dialogs,         &app_.pref,     &app_.clock,
                      &data_,    syncController_.get(), printer_.get(), tableContext_.bookingSound};
    QCoro::Task<void> shown = BookingAlert::show(std::move(s), std::move(payload));
    (void)shown;
}

void Program::showPendingCount() {
    GlobalStateController* global = tableHooks_.global;
    // The earlier of the two calls ends here, and the later one makes the connection.
    if (!global || !onlineOrders_) return;
    // The global state is the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(onlineOrders_.get(), &OnlineOrderController::changed, global,
                     [global, c = onlineOrders_.get()]() { global->setPendingOnlineOrders(static_cast<int>(c->pendingOrders().size())); });
}

namespace {
// Gives false just for an explicit boolean false from the page. True, a value of another kind and
// a page closed without a result all give true, so closing the page by accident is not read as
// consent.
QCoro::Task<bool> askVoidUnpaid(Navigator* nav) {
    QString route = shiftroutes::kVoidUnpaid;
    Json args = Json::object();
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    // Only "Proceed With Unpaid" goes on; every other way out keeps the shift open.
    co_return !(r && r->is_boolean() && !r->get<bool>());
}

// A free coroutine that takes a pointer, so the table hook can start the check without waiting for
// it.
QCoro::Task<void> checkShift(ShiftController* shifts) { co_await shifts->checkShiftStatus(); }

// The account's terminals for the report; no global state (not started yet) lists none.
QCoro::Task<std::vector<ReportTerminal>> reportTerminals(QPointer<GlobalStateController> global) {
    std::vector<ReportTerminal> out;
    if (!global) co_return out;
    std::vector<TerminalObject> list = co_await global->loadTerminals();
    for (const TerminalObject& t : list) out.push_back({t.id, t.name});
    co_return out;
}
}  // namespace

// Creates the shift controller with its cash-up and printing, then publishes its state to the
// table hooks and the app services.
void Program::startShifts() {
    shiftCashUp_ = std::make_unique<TerminalCashUpRunner>(app_.nav);
    shiftPrinting_ = std::make_unique<PrinterShiftPrinting>(*printer_, data_, app_.pref, app_.clock);
    ShiftController::Services s{app_.pref, app_.clock, app_.nav, app_.dialogs, *shiftCashUp_, {}, {}, {}, {}};
    // Asks the data service at each call, so tickets paid in the meantime no longer count.
    s.hasUnpaidTickets = [this]() { return !data_.tickets().getAllUnpaidTickets().empty(); };
    s.askVoidUnpaid = [nav = &app_.nav]() { return askVoidUnpaid(nav); };
    s.openDrawer = [p = shiftPrinting_.get()]() { p->openDrawer(); };
    // Until the event channel is wired the other terminals see the change at their next status check.
    s.emitShiftChange = []() {
        Log::info(kArea, QStringLiteral("shift changed; the event channel is not open to tell the other terminals"));
    };
    shifts_ = std::make_unique<ShiftController>(std::move(s));
    shifts_->onInit();
    // Filled by position, so the routes, flags and functions must keep the order of the fields in
    // ShiftServices.
    shiftServices_ = std::make_unique<ShiftServices>(ShiftServices{
        app_.pref, app_.clock, app_.nav, app_.dialogs, app_.gate, data_, *shifts_, *shiftPrinting_,
        [app = &app_]() { return app->logout(); },
        // Before the global state has the server's permissions, the module rule's absent switch: on.
        [this]() {
            GlobalStateController* g = tableHooks_.global;
            return !g || KioskHelpers(app_.pref, app_.clock).modulePermission(g->serverPermissions(), "ENABLE_TIMESHEET");
        },
        routes::kSettings, routes::kCashUpListing, routes::kLogin, Config::timeSheet(),
        [pref = &app_.pref]() { return getSkippingTerminals(*pref); }, [this]() { return reportTerminals(tableHooks_.global); },
        [pref = &app_.pref]() { return UiUtil::getExcludedTerminals(*pref).value_or(std::vector<int64_t>{}); }});
    // The table screen calls this through checkShiftStatus, which did nothing until now.
    tableHooks_.shiftCheck = [c = shifts_.get()]() { checkShift(c); };
    app_.shiftOpen = [c = shifts_.get()]() { return c->shiftOpen(); };
}

// Returns null until start() has created the kiosk adapters. The services are built at the first
// call after that and then reused, so callers may keep the pointer while the program lives.
KioskUiServices* Program::kioskUi() {
    if (!kiosk_) return nullptr;
    if (kioskUi_) return kioskUi_.get();
    KioskAdapters* k = kiosk_.get();
    kioskUi_ = std::make_unique<KioskUiServices>(KioskUiServices{
        app_.nav, app_.dialogs, app_.pref, app_.clock, timers_, data_, *selfkiosk_, *k, [k]() { return k->landingServices(); },
        [k]() { return k->menuServices(); }, [k]() { return k->cartServices(); }, [k]() { return k->lastMenuContext(); },
        // The kiosk takes orders only while the cloud channel is up; it opens on first use.
        [this]() {
            events::EventController* e = kioskEvents();
            return e && e->socket().isConnected();
        },
        [this]() { return kioskImages(); },
        [this]() {
            std::optional<bool> force = true;
            std::optional<std::string> permission = std::string("Settings");
            return app_.gate.validateLockScreenPin(force, permission);
        },
        [this]() { return kioskSync(); },
        [this]() {
            // Before the global state exists the kiosk module counts as on, so a kiosk is not
            // blocked while it starts.
            if (!tableHooks_.global) return true;
            return KioskHelpers(app_.pref, app_.clock).modulePermission(tableHooks_.global->serverPermissions(), "ENABLE_KIOSK");
        },
        [this]() { return tableHooks_.global && UiUtil::checkPrefForGlobalSetting(tableHooks_.global->serverPermissions()); },
        [k](KioskHosts h) {
            // The kiosk's screens hand in their own page functions here, and the adapters keep
            // them. This way the adapters can show these pages without depending on the screens.
            k->hostComboOffer = std::move(h.comboOffer);
            k->hostProductPage = std::move(h.productPage);
            k->hostComboPage = std::move(h.comboPage);
            k->hostCouponDialog = std::move(h.couponDialog);
            k->hostSuggestions = std::move(h.suggestions);
        },
        routes::kSettings});
    return kioskUi_.get();
}

events::EventController* Program::kioskEvents() { return &eventChannel(); }

// Creates the channel once, starts its connection and tries to attach the listeners. Before the
// sync exists that last step does nothing, and start() repeats it later. Code that merely wants to
// know the connection state should look at displayEvents_, as this call opens a connection.
events::EventController& Program::eventChannel() {
    if (!displayEvents_) {
        displayEvents_ = std::make_unique<events::EventController>(app_.pref);
        displayEvents_->socket().connect();
        wireEvents();
    }
    return *displayEvents_;
}

// Opens the channel if needed and starts listening without waiting for the outcome. It is called
// at sign-in, at start on a logged-in terminal and each time the table screen opens.
void Program::startEventListening() {
    events::EventController& channel = eventChannel();
    QCoro::Task<> started = channel.startListing();
    (void)started;
}

void Program::wireEvents() {
    // Before the sync exists (a paired display opens the channel early) start() wires it once it does.
    if (!displayEvents_ || !sync_ || eventsWired_) return;
    // Set before the work begins and not reset, so listeners are attached a single time and events
    // are not handled twice.
    eventsWired_ = true;
    events::EventController& channel = *displayEvents_;
    {
        noticeDownloads_ = std::make_unique<ShellNoticeDownloads>(*sync_, *syncController_);
        notices_ = std::make_unique<events::DataChangeNotices>(events::DataChangeNotices::Services{app_.pref, data_, *noticeDownloads_});
    }
    // The notices object is owned here and the channel just points to it, so the destructor takes
    // it away first.
    channel.setNotices(notices_.get());
    syncPush_ = std::make_unique<ShellSyncPush>(channel);
    // Changes the sync wants to push leave through this channel from now on.
    sync_->setPush(syncPush_.get());

    business_ = std::make_unique<events::BusinessListeners>(channel, app_.pref, &app_.dialogs);
    events::BusinessListeners& b = *business_;
    // Read at each event, so a changed relay setting works without a restart.
    b.relayMaster = [pref = &app_.pref]() { return pref->get(key::PRINTER_RELAY) == "MASTER"; };
    b.onPrintRelay = [p = printer_.get()](const Json& job) { p->sentPrintFromEvent(job); };
    b.onRelayedOrderPrint = [p = printer_.get()](TicketsObject ticket, bool kitchen) {
        // A bill takes the whole ticket and returns early; the rest of the callback is for kitchen
        // prints.
        if (!kitchen) {
            QCoro::Task<void> bill = p->printToPrinter(std::move(ticket));
            (void)bill;
            return;
        }
        KitchenPrintOptions o;
        // The id is copied out before the ticket is moved into the options; read after the move,
        // it could be empty.
        std::optional<std::string> id = ticket.ticketId;
        o.ticketObject = std::move(ticket);
        QCoro::Task<KitchenRun> run = p->printToKitchen(std::move(id), std::move(o));
        (void)run;
    };
    b.onKitchenCompleted = [nav = &app_.nav](const Json& ticket) {
        if (Config::isKDS()) return;  // the display that completed it needs no alert
        nav->open(routes::kTicketCompleted, ticket);
    };
    b.onPermissionChanged = [this]() {
        // Without a global state there is nothing to refresh, and the event is dropped.
        if (GlobalStateController* g = tableHooks_.global) {
            QCoro::Task<void> fetched = g->responsiveListner();
            (void)fetched;
        }
    };
    b.onBookingDownload = [c = syncController_.get()]() {
        // As with the push token, the controller is passed as a parameter so that it lives in the
        // coroutine's frame. No one waits for the result, so a failed download is just logged.
        [](SyncController* sc) -> QCoro::Task<void> {
            Status st = co_await sc->downSync(std::string("tableBookingDownSync"));
            if (!st) Log::warning(kArea, QString::fromStdString("table bookings not downloaded: " + st.error().message));
        }(c);
    };
    b.onTableReserved = [this](const Json& payload) { tableBookingAlert(payload); };
    // Without an intake no handler is set for online orders, which is why the online services must
    // be started before the wiring.
    if (onlineIntake_) {
        b.onOnlineOrder = [intake = onlineIntake_.get()](Json payload) -> QCoro::Task<void> {
            std::optional<Acceptance> done = co_await intake->orderEmitted(std::move(payload));
            (void)done;
        };
    }
    // The pending-order check rides on the channel's own 60-s timer, and brings a lost connection back.
    channel.onPendingOrderCheck = [this]() {
        // Runs before the checks below, so a lost connection is brought back even on a terminal
        // that does not ask for pending orders.
        if (displayEvents_ && !displayEvents_->socket().isConnected()) displayEvents_->socket().connect();
        // Either setting is enough to go on: a main terminal with the alert off still checks, as
        // does another terminal with the alert on. With both off the check ends here.
        if (!app_.pref.get(key::MARK_AS_MAIN_TERMINAL) && !app_.pref.get(key::ONLINE_ORDER_PEDING_ALERT)) {
            Log::info(kArea, QStringLiteral("checkPendingOrder returned"));
            return;
        }
        // Without a token or the online screens' services, no check is made in this round.
        if (app_.pref.get(key::TOKEN).empty() || !onlineScreens_) return;
        QCoro::Task<void> checked = OnlineOrderReminderState::poll(onlineScreens_.get(), onlineIntake_.get());
        (void)checked;
    };
    // Replaces the placeholder from startShifts, which just logs, so that the other terminals now
    // hear of a shift change.
    if (shifts_) shifts_->setEmitShiftChange(linkShiftEvents(channel, app_.pref, *shifts_));

    // The empty places at the end are for the quit, update and export callbacks, which are set by
    // name before the struct is moved into the maintenance object.
    ShellMaintenance::Services m{*sync_, app_.nav, app_.dialogs, routes::kSyncProgress, routes::kLogin, {}, {}, {}};
    // Ends the application's event loop with code 0, so the program leaves through its normal
    // shutdown.
    m.quit = []() { QCoreApplication::exit(0); };
    m.checkUpdate = [app = &app_]() {
        QCoro::Task<bool> checked = app->updateCenter().check();
        (void)checked;
    };
    databaseUpload_ = std::make_unique<DatabaseUpload>(data_, app_.pref, &app_.dialogs);
    m.exportDatabase = [u = databaseUpload_.get()]() -> QCoro::Task<void> {
        Status sent = co_await u->exportDatabase();
        (void)sent;  // logged by the upload
    };
    maintenance_ = std::make_unique<ShellMaintenance>(std::move(m));
    remote_ = std::make_unique<events::RemoteMaintenance>(
        channel, events::RemoteMaintenance::Services{app_.pref, app_.clock, ids_, data_, app_.dialogs, *maintenance_});
    serviceAlerts_ = std::make_unique<events::ServiceAlerts>(channel, app_.pref, app_.nav);
    serviceAlerts_->selfKiosk = [pref = &app_.pref]() { return pref->get(key::IS_SELF_KIOS); };
    serviceAlerts_->playKitchenSound = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->platKds();
    };
    serviceAlerts_->playKioskSound = [this]() {
        if (kitchenSound_.alerts) kitchenSound_.alerts->playNotificationSingle();
    };
    // A remote patch can change what the tables show, so the views are loaded again. The reload is
    // not awaited.
    remote_->onPatched = [this](const std::string&) {
        QCoro::Task<void> reloaded = tables_.reloadTables();
        (void)reloaded;
    };
}

QCoro::Task<std::optional<std::vector<KioskImage>>> Program::kioskImages() {
    Pref& pref = app_.pref;
    std::optional<KioskImages> fetched = co_await syncController_->kioskImages();
    // A failed fetch is passed on as an empty optional together with the settings, and
    // landingImages decides what the kiosk then shows.
    co_return landingImages(fetched, pref);
}

// Waits for the sync but gives no result back. It uses the sync without a check, so start() must
// have run.
QCoro::Task<void> Program::kioskSync() {
    const bool done = co_await sync_->sync();
    (void)done;  // the sync reports its own outcome
}

// Stays off until the global state exists, in contrast to the kiosk module above.
bool Program::cashModule() const {
    if (!tableHooks_.global) return false;
    const Json& permissions = tableHooks_.global->serverPermissions();
    return KioskHelpers(app_.pref, app_.clock).modulePermission(permissions, "ENABLE_CASHIN_CASHOUT");
}

// Before start() there is no sync to log out of, so this is an error rather than a silent success.
QCoro::Task<Status> Program::signOut() {
    if (!sync_) co_return fail("the program has not started", Error::Code::Failed);
    co_return co_await sync_->logout();
}

QCoro::Task<void> Program::recoverCardPayment() {
    PaymentRecovery::Services services{app_.pref, app_.dialogs, verifone_, windcave_, smartConnect_, recorder_, receipts_};
    // A kiosk order waits unpaid and unsent for its card payment's outcome.
    if (kiosk_)
        services.settled = [cards = KioskCardRecovery(data_, *kiosk_)](const std::string& ticketId, bool booked) mutable {
            cards.settled(ticketId, booked);
        };
    // A local of this coroutine, so it stays alive in the frame until the awaited check has ended.
    PaymentRecovery recovery{std::move(services)};
    co_await recovery.oldPaymentStatus();
}

// Creates the global state and gives it to the caller, who owns it, while the app services and
// both hook objects keep a way to it. It works before or after start(), as the parts that need
// both sides are connected by whichever comes second.
std::unique_ptr<GlobalStateController> Program::makeGlobalState() {
    auto global = std::make_unique<GlobalStateController>(app_.pref);
    GlobalStateController::Ports ports;
    ports.server = std::make_shared<NodeServerCalls>(app_.pref);
    ports.screens = std::make_shared<NavigatorShellScreens>(app_.dialogs);
    ports.tickets = std::make_shared<DataUnprintedTickets>(data_);
    // The cluster starts itself (Program::start); the global state's own cluster start stays idle.
    global->setPorts(std::move(ports));
    app_.duties = global.get();
    // The link's connect and disconnect handlers keep the global state's flag, which the root view's
    // lost-link notice follows.
    ClusterLink& link = cluster_.link();
    // The signal below reports just changes, so the present state has to be copied first; a link
    // that is already up would otherwise show as lost.
    global->setLocalLinkConnected(link.isConnected());
    QObject::connect(&link, &ClusterLink::connectedChanged, global.get(),
                     [g = global.get()](bool connected) { g->setLocalLinkConnected(connected); });
    // From here on the table and kitchen display hooks answer from the real state instead of their
    // defaults.
    tableHooks_.global = global.get();
    kdsHooks_.global = global.get();
    showPendingCount();
    return global;
}

}  // namespace vorn
