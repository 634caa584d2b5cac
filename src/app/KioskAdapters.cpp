/*
 * Answers the kiosk's page and service requests in three ways: some pages are pushed on the
 * navigator and their result is awaited, some go to a host callback that may be unset, and short
 * notices go through the dialogs. Page results are checked for type before use, so a closed page
 * becomes an empty answer rather than an error. Printing and new-order notices return to the
 * caller at once and finish later. The three service builders at the end hand this same object to
 * the kiosk's states, which is how their calls come back here.
 */
#include "app/KioskAdapters.h"

#include <QUrl>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/VenueLists.h"
#include "deals/CouponClient.h"
#include "events/EventController.h"
#include "kiosk/IdleReturn.h"
#include "kiosk/KioskHelpers.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/SelfkioskController.h"
#include "order/OrderRoutes.h"
#include "payments/PinController.h"
#include "printing/PrintController.h"
#include "session/AppServices.h"
#include "tables/TablesSettings.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("kiosk");

void unhosted(const char* page) { Log::info(kArea, QStringLiteral("%1 is not drawn yet; answered as closed").arg(QLatin1String(page))); }

// Takes its arguments by value because the caller does not await it: ticket and printer live in
// the coroutine's own frame until printToPrinter is done. The PrintController is held by pointer
// only and must outlive the print.
QCoro::Task<void> printReceiptOn(PrintController* printer, TicketsObject ticket, PrinterObject on) {
    co_await printer->printToPrinter(std::move(ticket), std::move(on));
}
QCoro::Task<void> printKitchenOn(PrintController* printer, std::string ticketId) {
    co_await printer->printToKitchen(std::move(ticketId), true);
}

}  // namespace

// The bundle holds references and raw pointers, so the services behind it must outlive this object
// and the states built from it.
KioskAdapters::KioskAdapters(Services s) : s_(s) {}
KioskAdapters::~KioskAdapters() = default;

// A page closed without a result, or with one that is not text, gives nullopt before the pager
// check runs.
QCoro::Task<std::optional<std::string>> KioskAdapters::pagerNumber() {
    QString route = routes::kPagerEntry;
    RouteResult r = co_await s_.app.nav.push(std::move(route));
    if (!r || !r->is_string()) co_return std::nullopt;
    // The page answers what was typed; an empty text is never a pager number.
    PagerDialogState check(s_.app.pref);
    co_return check.submit(r->get<std::string>());
}

void KioskAdapters::openMenu(KioskContext context) {
    Json args = Json::object();
    args["orderType"] = context.orderType;
    if (context.pagerNumber) args["pagerNumber"] = *context.pagerNumber;
    if (context.table) args["tableId"] = context.table->table.id;
    // The context is moved only after the arguments have been read from it; moved earlier, the
    // order type, pager number and table would be read from an emptied object.
    lastContext_ = std::move(context);
    s_.app.nav.open(routes::kKioskMenu, std::move(args));
}

// An unset callback answers nullopt at once, so the caller's await completes even when there is no
// page to wait for. The product, combo and coupon pages follow the same pattern.
QCoro::Task<std::optional<ComboBundleResult>> KioskAdapters::comboOffer(std::vector<ComboObject> combos) {
    if (!hostComboOffer) {
        unhosted("the combo offer");
        co_return std::nullopt;
    }
    co_return co_await hostComboOffer(std::move(combos));
}

QCoro::Task<std::optional<ProductObject>> KioskAdapters::productPage(ProductObject product, bool isEdit,
                                                                     std::optional<ComboGroupCart> group) {
    if (!hostProductPage) {
        unhosted("the product page");
        co_return std::nullopt;
    }
    co_return co_await hostProductPage(std::move(product), isEdit, std::move(group));
}

QCoro::Task<std::optional<std::vector<ComboGroupCart>>> KioskAdapters::comboPage(ComboObject combo, bool isEdit) {
    if (!hostComboPage) {
        unhosted("the combo page");
        co_return std::nullopt;
    }
    co_return co_await hostComboPage(std::move(combo), isEdit);
}

QCoro::Task<std::optional<coupon::CouponData>> KioskAdapters::couponDialog(std::vector<coupon::CouponData> offered) {
    if (!hostCouponDialog) {
        unhosted("the coupon dialog");
        co_return std::nullopt;
    }
    co_return co_await hostCouponDialog(std::move(offered));
}

// Returns when the page closes, whichever way it closed; the caller cannot tell a confirmation
// from a dismissal.
QCoro::Task<void> KioskAdapters::disclaimer(std::string heading, std::string body) {
    QString route = routes::kDisclaimer;
    Json args{{"heading", heading}, {"body", body}};
    RouteResult confirmed = co_await s_.app.nav.push(std::move(route), std::move(args));
    (void)confirmed;
}

QCoro::Task<std::optional<std::vector<OrderModel>>> KioskAdapters::suggestions(std::vector<OrderModel> items) {
    if (!hostSuggestions) {
        unhosted("the suggested items");
        // An engaged but empty list, unlike the nullopt of the other unhosted pages.
        co_return std::vector<OrderModel>{};  // as "Skip": the customer goes on to pay
    }
    co_return co_await hostSuggestions(std::move(items));
}

QCoro::Task<int> KioskAdapters::paymentChoice() {
    QString route = routes::kKioskPaymentChoice;
    RouteResult r = co_await s_.app.nav.push(std::move(route));
    // Only an integer result counts: a closed page, the text "1" or the number 1.0 all give 0.
    if (!r || !r->is_number_integer()) co_return 0;
    co_return r->get<int>();
}

QCoro::Task<void> KioskAdapters::overlay(KioskOverlay which, std::string text) {
    DialogForm f;
    f.kind = "kioskOverlay";
    // The customer cannot dismiss the overlay, so each case below sets a closing time. Only
    // CouponApplied uses the text argument: "5.00" shows as "You have saved $ 5.00 on this order."
    f.dismissible = false;
    switch (which) {
        case KioskOverlay::AddedToOrder:
            f.text = "Added to Order";
            f.autoCloseMs = 2000;
            break;
        case KioskOverlay::CouponApplied:
            f.text = "Great..! \n You have saved $ " + text + " on this order.";
            f.autoCloseMs = 2000;
            break;
        case KioskOverlay::OrderPreparing:
            f.autoCloseMs = 3000;
            break;
    }
    co_await s_.app.dialogs.ask(std::move(f));
}

void KioskAdapters::orderPlaced(std::string orderNumber, TicketsObject ticket) {
    Json args = Json::object();
    args["orderNumber"] = orderNumber;
    args["ticketId"] = ticket.ticketId;
    s_.app.nav.replace(routes::kKioskOrderPlaced, std::move(args));
}

void KioskAdapters::backToLanding() { closeToLanding(s_.app.nav); }

// The outer optional separates two outcomes: nullopt when no coupon reply could be had, and an
// empty list when the reply came but offers none. The network manager is a member, so it lives on
// while the request is awaited.
QCoro::Task<std::optional<std::vector<coupon::CouponData>>> KioskAdapters::coupons() {
    deals::FetchText fetch = deals::httpFetch(nam_, QUrl(Config::endPoint()));
    std::optional<coupon::CouponRoot> root = co_await deals::getCoupons(std::move(fetch));
    if (!root) co_return std::nullopt;
    co_return std::move(root->data);
}

QCoro::Task<bool> KioskAdapters::qrPayment(std::string amountText) {
    PinController* payItNow = s_.payItNow;
    if (!payItNow) {
        Log::warning(kArea, QStringLiteral("\"Pay with crypto\" chosen but this terminal takes no Pay It Now payment"));
        co_return false;
    }
    // Its QR dialog is the customer's view here; it answers true when the payment did not go through.
    const bool notPaid = co_await payItNow->initiatePayment(std::move(amountText));
    // Flipped so that true means paid, matching the false given above when there is no Pay It Now
    // controller.
    co_return !notPaid;
}

// Starts one print for each receipt printer without waiting, so a slow printer does not hold up
// the caller or the other printers. With no receipt printer set up, nothing is printed.
void KioskAdapters::printReceipt(TicketsObject ticket) {
    // A kiosk takes no cash: its receipt never opens a drawer hung on the receipt printer.
    for (PrinterObject p : s_.data.venue().loadPrinterByType("PRINTER_RECEIPT")) {
        // Changes the loop's own copy, so the stored printer keeps its drawer setting for other
        // receipts.
        p.openDrawer = false;
        printReceiptOn(&s_.printer, ticket, std::move(p));
    }
}

void KioskAdapters::printKitchen(std::string ticketId) { printKitchenOn(&s_.printer, std::move(ticketId)); }

// Sends at once when the channel is up. If it is down, or the send fails, the notice waits for the
// next connected signal and is then tried one more time; a second failure is only logged.
void KioskAdapters::notify(std::string event, Json data) {
    events::EventController* e = s_.events ? s_.events() : nullptr;
    if (!e) {
        Log::warning(kArea, QStringLiteral("new kiosk order not announced on %1: no event channel").arg(QString::fromStdString(event)));
        return;
    }
    // The lambda below holds this raw pointer, but runs only on a signal from the socket itself,
    // so the socket exists whenever it is used.
    events::SocketIoClient* socket = &e->socket();
    if (socket->isConnected() && socket->emitEvent(event, data)) return;
    // The channel opens on first use: the notice goes out as soon as it is up.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(socket, &events::SocketIoClient::connected, &context_, [once, socket, event, data]() {
        // Disconnecting first keeps a later reconnect from announcing the same order twice. The
        // handle sits in a shared pointer because the lambda is created before the connection it
        // has to remove.
        QObject::disconnect(*once);
        if (!socket->emitEvent(event, data))
            Log::warning(kArea, QStringLiteral("new kiosk order not announced on %1").arg(QString::fromStdString(event)));
    });
    // Called after the handler is attached, so a connected signal raised during this call is not
    // missed.
    socket->connect();
}

LandingState::Services KioskAdapters::landingServices() {
    Pref& pref = s_.app.pref;
    // The setting is read each time the function is called, so a change to ENABLE_TABLE shows
    // without rebuilding the services. The lambda refers to pref and must not outlive it.
    return LandingState::Services{pref, s_.data.venue(), *this, s_.timers, [&pref]() { return pref.get(key::ENABLE_TABLE); }};
}

KioskMenuState::Services KioskAdapters::menuServices() {
    Pref& pref = s_.app.pref;
    const Clock& clock = s_.app.clock;
    // The menu gets its buffer time through getBufferTimeFromApi, while the cart below uses
    // kioskBufferTime.
    return KioskMenuState::Services{
        s_.data, s_.kiosk, *this, pref, clock, s_.timers, [&pref, &clock]() { return KioskHelpers(pref, clock).getBufferTimeFromApi(); }};
}

KioskCartState::Services KioskAdapters::cartServices() {
    Pref& pref = s_.app.pref;
    const Clock& clock = s_.app.clock;
    DatabaseController& data = s_.data;
    // This object is passed twice, once as the kiosk's screens and once as its services.
    KioskCheckout::Services checkout{data, *this, *this, s_.app.dialogs, pref, clock, s_.ids, s_.cards};
    return KioskCartState::Services{checkout, s_.kiosk, s_.timers,
                                    [&pref, &clock]() { return KioskHelpers(pref, clock).kioskBufferTime(); },
                                    [&data, &clock]() { return KioskCartState::todaysSurcharge(data, clock); }};
}

}  // namespace vorn
