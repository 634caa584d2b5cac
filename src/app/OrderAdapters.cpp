/*
 * Gives order sessions their services and carries out their moves between screens on the
 * navigator. OrderAdapters owns one print port, one customer display port and one shell adapter,
 * and services() hands these out together with the program's own services. Sessions built from it
 * therefore share the same ports, and the adapters must outlive them.
 */
#include "app/OrderAdapters.h"

#include "session/AppServices.h"
#include "data/DatabaseController.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/LandingState.h"
#include "order/OrderDisplay.h"
#include "order/OrderPrinting.h"
#include "order/OrderRoutes.h"
#include "payments/PaymentRoutes.h"
#include "terminals/PaymentTerminal.h"
#include "printing/PrintController.h"
#include "tables/TableRoutes.h"

namespace vorn {

namespace {

// The ticket type picks the screen: "retail" gives the retail order route, while another type or
// none gives the normal order route.
QString orderRouteFor(const Json& args) { return args.value("ticketType", "") == "retail" ? routes::kRetailOrder : routes::kOrder; }

bool isOrderRoute(const QString& name) { return name == routes::kOrder || name == routes::kRetailOrder; }

class ShellAdapter : public OrderShell {
public:
    ShellAdapter(Navigator& nav, const Pref& pref) : nav_(nav), pref_(pref) {}
    QCoro::Task<void> openPayment(std::string ticketId) override {
        QString route = routes::kPayment;
        Json args = {{"ticketId", ticketId}};
        RouteResult r = co_await nav_.push(std::move(route), std::move(args));
        (void)r;
    }
    void replaceWithPayment(std::string ticketId) override { nav_.replace(routes::kPayment, Json{{"ticketId", ticketId}}); }
    void leaveOrder() override {
        // Dialogs over the order screen go with it.
        while (isDialogRoute(nav_.currentName())) nav_.pop();
        // Pops just an order screen, so a different page that has come to the top stays open.
        if (isOrderRoute(nav_.currentName())) nav_.pop();
    }
    void replaceWithNewOrder(Json args) override {
        while (isDialogRoute(nav_.currentName())) nav_.pop();
        // The route is read from the arguments before they are moved away in the next call.
        const QString route = orderRouteFor(args);
        nav_.replace(route, std::move(args));
    }
    void goToTable(std::optional<Json> args) override {
        // The table page becomes the whole stack first, so an order opened on top of it returns to
        // the tables when it closes.
        nav_.replaceAll(routes::kTable);
        if (args) {
            const QString route = orderRouteFor(*args);
            nav_.open(route, std::move(*args));
        }
    }
    void restartOrder(Json args) override {
        const QString route = orderRouteFor(args);
        nav_.replaceAll(route, std::move(args));
    }
    void openPaymentSettings() override { nav_.open(routes::kPaymentTerminal); }
    QCoro::Task<std::optional<std::string>> askPagerNumber() override {
        QString route = routes::kPagerEntry;
        RouteResult r = co_await nav_.push(std::move(route));
        // A page left without a result, or with something other than text, counts as no pager
        // number.
        if (!r || !r->is_string()) co_return std::nullopt;
        // The kiosk's pager page: an empty text is no number.
        PagerDialogState check(pref_);
        co_return check.submit(r->get<std::string>());
    }
    void errorSound() override {
        if (sound) sound();
    }
    std::function<void()> sound;

private:
    Navigator& nav_;
    const Pref& pref_;
};

}  // namespace

struct OrderAdapters::Impl {
    // Must stay the first member: print, display and shell are initialised from it, and members
    // are built in declaration order.
    Services s;
    OrderPrinting print;
    OrderDisplay display;
    ShellAdapter shell;
    explicit Impl(Services services) : s(services), print(s.printer), display(s.display), shell(s.app.nav, s.app.pref) {}
};

OrderAdapters::OrderAdapters(Services s) : d_(std::make_unique<Impl>(s)) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
OrderAdapters::~OrderAdapters() = default;

OrderServices OrderAdapters::services() {
    // Filled by position, so the order must follow the fields of OrderServices.
    return OrderServices{d_->s.app.pref, d_->s.app.clock, d_->s.data,  d_->s.app.dialogs, d_->s.app.gate,
                         d_->print,      d_->s.cards,     d_->display, d_->shell};
}

void OrderAdapters::setErrorSound(std::function<void()> play) { d_->shell.sound = std::move(play); }

OrderPrintPort& OrderAdapters::printing() { return d_->print; }
CustomerDisplayPort& OrderAdapters::display() { return d_->display; }
OrderShell& OrderAdapters::shell() { return d_->shell; }

}  // namespace vorn
