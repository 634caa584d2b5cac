#include "app/ui/ShellPages.h"
#include "events/ui/ServiceAlertPages.h"

#include "session/AppServices.h"
#include "session/HomeCheck.h"
#include "app/Program.h"
#include "app/ShellRoutes.h"
#include "session/ui/LockScreenPage.h"
#include "session/ui/LoginPage.h"
#include "app/Program.h"
#include "app/ui/PlaceholderPage.h"
#include "app/ui/VornWebView.h"
#include "session/ui/SplashPage.h"
#include "session/ui/TerminalPage.h"
#include "base/BaseSettings.h"
#include "base/ui/RouteTable.h"
#include "customers/CustomerRoutes.h"
#include "app/DeviceAdapters.h"
#include "devices/DevicesRoutes.h"
#include "devices/ui/DevicePages.h"
#include "customers/ui/CustomerPages.h"
#include "kds/KdsServices.h"
#include "kds/ui/KdsPages.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/ui/KioskPages.h"
#include "kiosk/ui/KioskSettingsPages.h"
#include "online/ui/AcceptedTimeFrameDialog.h"
#include "online/ui/OnlineScreens.h"
#include "order/ui/OrderPages.h"
#include "orderlists/OrderListRoutes.h"
#include "orderlists/OrderListServices.h"
#include "orderlists/ui/OrderListPages.h"
#include "app/Program.h"
#include "payments/PaymentRoutes.h"
#include "payments/ui/PaymentPages.h"
#include "payments/ui/PaymentSettingsPages.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/SettingsPages.h"
#include "shared/ui/CustomerDataFetch.h"
#include "base/Config.h"
#include <QUrl>
#include "tables/TableRoutes.h"
#include "tables/TableServices.h"
#include "tables/ui/TablePages.h"
#include "tables/ui/TableDialogViews.h"
#include "app/ui/CustomerSupportPage.h"
#include "shifts/ShiftKeys.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ui/ShiftPages.h"
#include "app/Startup.h"
#include "app/ProgramSettings.h"
#include "sync/SyncRoutes.h"
#include "sync/ui/SyncPages.h"
#include <QStandardPaths>

namespace vorn::ui {

namespace {
// A page over another one closes itself; a flavour's first page (nothing beneath it) has no way back.
// Where "Sync Info" writes its copy of the database: the documents folder, else the program's data folder.
QString exportFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? startup::dataDir() : docs;
}
std::function<void()> backTo(Navigator& nav, const RouteEntry& e) {
    if (nav.nameBelow(e.id).isEmpty()) return {};
    return [&nav, id = e.id]() { nav.close(id); };
}
}  // namespace

void registerShellPages(RouteTable& routes, AppServices& app, HomeCheck& home) {
    routes.add(routes::kSplash, [&home](const RouteEntry&, QWidget* parent) { return new SplashPage(home, parent); });
    routes.add(routes::kHome, [&home](const RouteEntry&, QWidget*) {
        home.homeShown();
        return PlaceholderPage::spinner();
    });
    routes.add(routes::kLogin, [&app](const RouteEntry&, QWidget* parent) { return new LoginPage(app, parent); });
    routes.add(routes::kTerminal, [&app](const RouteEntry& e, QWidget* parent) { return new TerminalPage(app, e.args, parent); });
    // The staff PIN page: the access area's state under the shell's menu (sync, update, sign-out).
    routes.add(QString::fromLatin1(kLockRoute),
               [&app](const RouteEntry& e, QWidget* parent) { return new LockScreenPage(app, e, parent); });
    routes.add(QString::fromLatin1(kLockerRoute), [](const RouteEntry&, QWidget*) { return PlaceholderPage::locker(); });
    routes.add(routes::kCodePatch, [&app](const RouteEntry& e, QWidget*) { return PlaceholderPage::codePatch(backTo(app.nav, e)); });
    routes.add(routes::kWeb, [&app](const RouteEntry& e, QWidget* parent) {
        return new VornWebView(QUrl(QString::fromStdString(Config::adminSite())), backTo(app.nav, e), parent);
    });
    // The label and scale screens' ports; they live as long as the pages made from this table.
    auto devices = std::make_shared<ShellDevices>(
        app.pref, [&app]() -> PrintController* { return app.program ? &app.program->printer() : nullptr; },
        [&app]() -> Sync* { return app.program ? &app.program->sync() : nullptr; },
        [&app]() -> SyncController* { return app.program ? &app.program->syncController() : nullptr; },
        [&app]() -> events::EventController* { return app.program ? app.program->cloudEvents() : nullptr; });
    DevicePageServices devicePages{app.nav,
                                   app.pref,
                                   [&app]() -> DatabaseController* { return app.program ? &app.program->data() : nullptr; },
                                   [devices]() -> LabelPrinter* { return &devices->labels; },
                                   [devices]() -> SyncRefreshPort* { return &devices->refresh; },
                                   &devices->channel,
                                   &devices->weight,
                                   &devices->ports,
                                   &app.dialogs,
                                   &app.clock,
                                   [devices]() -> PrinterTestPort* { return &devices->test; },
                                   [devices]() -> PrintRelayListener* { return &devices->relay; },
                                   startup::dataDir()};
    registerDevicePages(routes, devicePages, routes::kProducts, routes::kPrintOptions);
    // The order screen; the program's services come up after the window, so they are asked for per page.
    OrderPageServices order{app.nav,
                            app.pref,
                            [&app]() -> std::optional<OrderServices> {
                                if (!app.program) return std::nullopt;
                                return app.program->orderServices();
                            },
                            {},
                            {},
                            {},
                            {}};
    order.routes.unpaid = routes::kUnpaid;
    order.routes.customer = routes::kCustomer;
    order.routes.settings = routes::kSettings;
    order.routes.shifts = routes::kShifts;
    order.routes.terminalReport = routes::kTerminalReport;
    order.routes.payLater = routes::kPayLater;
    order.weightValue = &devices->weight;
    order.scale = &devices->channel;
    TableSelectorServices tableSelector{app.pref, app.clock,
                                        [&app]() -> TableContext* { return app.program ? &app.program->tableContext() : nullptr; }};
    order.moreDialogs = [devicePages, tableSelector](DialogTable& t) {
        addWeightDialog(t, devicePages);
        addTableSelectorDialog(t, tableSelector);
    };
    order.routes.sync = routes::kSyncProgress;
    registerOrderPages(routes, std::move(order));
    // The payment screen; the program's services come up after the window, so they are asked for per page.
    PaymentServices payments{
        app.pref, app.clock, app.nav, app.dialogs, app.gate, [&app]() { return app.program ? app.program->payments() : nullptr; }, {}};
    payments.routes.table = routes::kTable;
    payments.routes.retailOrder = routes::kRetailOrder;
    payments.routes.paymentSettings = routes::kPaymentTerminal;
    payments.routes.drawerSettings = routes::kDrawerSettings;
    registerPaymentPages(routes, payments);
    // The card terminal's settings pages, under the settings home and opened by a card tender.
    TerminalSettingsServices terminalSettings{app.pref,
                                              app.clock,
                                              app.nav,
                                              app.dialogs,
                                              app.gate,
                                              programSettings(),
                                              [&app]() { return app.program ? &app.program->verifone() : nullptr; },
                                              [&app]() { return app.program ? &app.program->smartConnect() : nullptr; },
                                              {},
                                              routes::kTable,
                                              routes::kSmartPaySettings};
    terminalSettings.cards = [&app]() { return app.program ? &app.program->cardTerminals() : nullptr; };
    terminalSettings.unconfirmedRefundsRoute = routes::kUnconfirmedRefunds;
    registerPaymentSettingsPages(routes, std::move(terminalSettings));
    // The table screen runs on the program's services, which exist once the entry point has started them.
    TableServices tables{app.nav,
                         app.dialogs,
                         app.gate,
                         app.pref,
                         app.clock,
                         [&app]() -> TableContext* { return app.program ? &app.program->tableContext() : nullptr; },
                         routes::kOrder,
                         routes::kUnpaid,
                         routes::kShifts,
                         routes::kAttendance,
                         routes::kTerminalReport,
                         routes::kSettings,
                         routes::kGetCash,
                         [&app]() { return app.program && app.program->cashModule(); },
                         routes::kCustomer};
    tables.scale = &devices->channel;
    tables.payLaterRoute = routes::kPayLater;
    tables.timeSheetShown = [&app]() { return shiftkeys::timeSheetVisible(app.pref); };
    tables.syncRoute = routes::kSyncProgress;
    tables.onlineRoute = routes::kOnlineOrders;
    tables.onlineListRoute = routes::kOnlineOrderList;
    tables.bookingsRoute = routes::kTableBookings;
    tables.supportRoute = routes::kCustomerSupport;
    tables.officeRoute = routes::kWeb;
    routes.add(routes::kCustomerSupport, [&app](const RouteEntry& e, QWidget* parent) {
        return new CustomerSupportPage(CustomerSupportPage::chatAddress(), backTo(app.nav, e), parent);
    });
    registerTablePages(routes, tables);
    // The orders screens run on the program's services too.
    OrderListServices orderLists{app.nav,  app.dialogs, app.gate,
                                 app.pref, app.clock,   [&app]() { return app.program ? app.program->orderListContext() : nullptr; }};
    registerOrderListPages(routes, orderLists);
    // The shift page, the time clock and their dialogs, on the program's services once it runs.
    registerShiftPages(routes, app.nav, [&app]() -> ShiftServices* { return app.program ? app.program->shiftServices() : nullptr; });
    // The full sync's progress dialog and the sync's maintenance pages, on the program's services once it runs.
    registerSyncPages(
        routes, SyncPageServices{app.nav, app.dialogs, app.clock, [&app]() { return app.program ? &app.program->sync() : nullptr; },
                                 [&app]() { return app.program ? &app.program->syncController() : nullptr; },
                                 [&app]() -> DatabaseController* { return app.program ? &app.program->data() : nullptr; },
                                 [&app]() { return app.program ? app.program->history() : nullptr; }, exportFolder(), routes::kSyncInfo,
                                 routes::kReupload, routes::kDataDownload});
    // The settings home, search, administration tools and diagnosis; the program's services once it runs.
    static AdminCodeAttempts codeAttempts;
    SettingsPageServices settings{SettingsServices{app.nav, app.dialogs, app.gate, app.pref, app.clock,
                                                   [&app]() -> DatabaseController* { return app.program ? &app.program->data() : nullptr; },
                                                   [&app]() { return app.program ? app.program->settingsPorts() : SettingsPorts{}; },
                                                   codeAttempts, programSettings()},
                                  {},
                                  nullptr,
                                  [&app]() -> Connectivity* { return app.program ? app.program->connectivity() : nullptr; },
                                  nullptr};
    settings.diagnosis.serverHost = QUrl(Config::endPoint()).host();
    registerSettingsPages(routes, std::move(settings));
    // The kiosk's settings pages, beside the other settings pages.
    registerKioskSettingsPages(
        routes, KioskSettingsServices{app.nav, app.dialogs, app.pref, programSettings(),
                                      [&app]() { return app.program ? app.program->selfkiosk() : nullptr; },
                                      [&app]() -> DatabaseController* { return app.program ? &app.program->data() : nullptr; },
                                      routes::kKiosk, routes::kProducts});
    // The kitchen display, the kitchen-display flavour's first screen, on the program's services too.
    KdsServices kds{app.nav,
                    app.dialogs,
                    app.pref,
                    app.clock,
                    [&app]() -> KdsContext* { return app.program ? &app.program->kdsContext() : nullptr; },
                    routes::kSettings};
    registerKdsPages(routes, kds);
    // The self-ordering kiosk, the kiosk flavour's first screen, on the program's services once it runs.
    registerKioskPages(routes, [&app]() -> KioskUiServices* { return app.program ? app.program->kioskUi() : nullptr; });
    // The online orders' screens and dialogs, on the program's services once it runs.
    registerOnlinePages(routes, app.nav, app.clock);
    registerOnlineScreens(
        routes, [&app]() -> OnlineScreenServices* { return app.program ? app.program->onlineScreens() : nullptr; }, routes::kOnlineOptions);
    // The dialogs several areas open.
    registerSharedDialogs(routes, app.nav);
    // The customer screens and the voucher and coupon dialogs, on the program's services once it runs.
    registerCustomerPages(routes, app.nav,
                          [&app]() -> CustomerServices* { return app.program ? app.program->customerServices() : nullptr; });
    // The service calls from the tables and the kiosk's new-order alert.
    registerEventPages(
        routes, app.nav, [&app]() { return app.clock.timeZone(); },
        [&app]() -> events::ServiceAlerts* { return app.program ? app.program->serviceAlerts() : nullptr; });
}

}  // namespace vorn::ui
