#include "app/OrderAdapters.h"

#include "session/AppServices.h"
#include "base/PrefKeys.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "kiosk/KioskRoutes.h"
#include "order/OrderRoutes.h"
#include "payments/PaymentRoutes.h"
#include "terminals/PaymentTerminal.h"
#include "printing/PrintController.h"
#include "tables/TableRoutes.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("order");

QString orderRouteFor(const Json& args) {
    return args.value("ticketType", "") == "retail" ? routes::kRetailOrder : routes::kOrder;
}

bool isOrderRoute(const QString& name) { return name == routes::kOrder || name == routes::kRetailOrder; }

class PrintAdapter : public OrderPrintPort {
public:
    PrintAdapter(PrintController& printer, Pref& pref) : printer_(printer), pref_(pref) {}
    QCoro::Task<void> printToKitchen(std::string ticketId) override {
        std::optional<std::string> id = std::move(ticketId);
        KitchenPrintOptions options;
        KitchenRun run = co_await printer_.printToKitchen(std::move(id), std::move(options));
        (void)run;
    }
    void printToPrinter(TicketsObject ticket) override { printer_.printToPrinter(std::move(ticket)); }
    QCoro::Task<void> openDrawer(bool log) override { co_await printer_.openDrawer(log); }
    QCoro::Task<void> printAlert(std::string content, std::string title, std::optional<TicketsObject> ticket) override {
        PaymentAlert alert;
        alert.content = std::move(content);
        alert.title = std::move(title);
        alert.ticket = ticket;
        if (ticket) {
            PrintController* printer = &printer_;
            TicketsObject t = *ticket;
            alert.click = [printer, t]() -> QCoro::Task<void> { co_await printer->printToPrinter(t); };
        }
        RouteResult r = co_await printer_.printAlert(std::move(alert));
        (void)r;
    }
    void printSmartPosReceipt() override {
        if (!pref_.get(key::smart_pay_receipt, false)) return;
        Log::info(kArea, QStringLiteral("card terminal receipt not printed: no receipt layout for it yet"));
    }

private:
    PrintController& printer_;
    Pref& pref_;
};

class DisplayAdapter : public CustomerDisplayPort {
public:
    DisplayAdapter(Pref& pref, RelayPort& relay) : pref_(pref), relay_(relay) {}
    void fireCustomerDisplay(const Json& orders) override {
        const std::string display = pref_.get(key::CUS_DIS_ID, "");
        Json message = {{"orders", orders}, {"display", display}};
        if (pref_.get(key::LOCAL_SYNC, false)) {
            relay_.emitSocketDataForSlaves("CUSTOMER_DISPLAY_REFRESH", message);
        } else if (cloud && !display.empty()) {
            cloud(display, message);
        }
    }
    void sendAlertToCustomerDisplay(const std::string& text) override {
        const std::string display = pref_.get(key::CUS_DIS_ID, "");
        if (!cloud || display.empty()) return;
        cloud(display, Json{{"alert", text}, {"tittle", "Payment Status...."}});
    }
    std::function<void(const std::string&, const Json&)> cloud;

private:
    Pref& pref_;
    RelayPort& relay_;
};

class ShellAdapter : public OrderShell {
public:
    explicit ShellAdapter(Navigator& nav) : nav_(nav) {}
    QCoro::Task<void> openPayment(std::string ticketId) override {
        QString route = routes::kPayment;
        Json args = {{"ticketId", ticketId}};
        RouteResult r = co_await nav_.push(std::move(route), std::move(args));
        (void)r;
    }
    void replaceWithPayment(std::string ticketId) override {
        nav_.replace(routes::kPayment, Json{{"ticketId", ticketId}});
    }
    void leaveOrder() override {
        // Dialogs over the order screen go with it.
        while (isDialogRoute(nav_.currentName())) nav_.pop();
        if (isOrderRoute(nav_.currentName())) nav_.pop();
    }
    void replaceWithNewOrder(Json args) override {
        while (isDialogRoute(nav_.currentName())) nav_.pop();
        const QString route = orderRouteFor(args);
        nav_.replace(route, std::move(args));
    }
    void goToTable(std::optional<Json> args) override {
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
    void openPaymentSettings() override { nav_.open(routes::kPaymentSettings); }
    QCoro::Task<std::optional<std::string>> askPagerNumber() override {
        QString route = routes::kPagerEntry;
        RouteResult r = co_await nav_.push(std::move(route));
        if (!r || !r->is_string()) co_return std::nullopt;
        co_return r->get<std::string>();
    }
    void errorSound() override {
        if (sound) sound();
    }
    std::function<void()> sound;

private:
    Navigator& nav_;
};

}  // namespace

struct OrderAdapters::Impl {
    Services s;
    PrintAdapter print;
    DisplayAdapter display;
    ShellAdapter shell;
    explicit Impl(Services services)
        : s(services),
          print(s.printer, s.app.pref),
          display(s.app.pref, s.relay),
          shell(s.app.nav) {}
};

OrderAdapters::OrderAdapters(Services s) : d_(std::make_unique<Impl>(s)) {}
OrderAdapters::~OrderAdapters() = default;

OrderServices OrderAdapters::services() {
    return OrderServices{d_->s.app.pref, d_->s.app.clock, d_->s.data,    d_->s.app.dialogs, d_->s.app.gate,
                         d_->print,      d_->s.cards,       d_->display,   d_->shell};
}

void OrderAdapters::setErrorSound(std::function<void()> play) { d_->shell.sound = std::move(play); }
void OrderAdapters::setCloudDisplaySender(std::function<void(const std::string&, const Json&)> send) {
    d_->display.cloud = std::move(send);
}

OrderPrintPort& OrderAdapters::printing() { return d_->print; }
CustomerDisplayPort& OrderAdapters::display() { return d_->display; }
OrderShell& OrderAdapters::shell() { return d_->shell; }

}  // namespace vorn
