/*
 * Ties the customer route names to functions that build their pages. All but the coupon dialog ask
 * for the services when the route is opened, not when it is registered, and show a notice while
 * there are none. Registration can therefore run before the services exist. The navigator is
 * captured by reference and must outlive the registered functions.
 */
#include "customers/ui/CustomerPages.h"

#include "base/ui/RouteTable.h"
#include "customers/CustomerRoutes.h"
#include "customers/ui/AccountPage.h"
#include "customers/ui/AccountPaymentPage.h"
#include "customers/ui/CustomerDialogPages.h"
#include "customers/ui/CustomerEditorPage.h"
#include "customers/ui/CustomerListPage.h"
#include "customers/ui/CustomerUi.h"
#include "customers/ui/StatementPage.h"
#include "customers/ui/VouchersPage.h"

namespace vorn::ui {

namespace {

// A page that cannot be shown yet, with its way back.
QWidget* notice(Navigator& nav, const RouteEntry& e) {
    auto* w = new QWidget;
    customers::pageStyle(w);
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    col->addWidget(customers::label(QStringLiteral(
        "The customer screens are not available yet: the data service has not started.\nRestart the program if this stays.")));
    auto* back = customers::button(QStringLiteral("‹ Back"));
    markBackKey(back);
    // The id is copied because the handler runs long after this call, when the entry may be gone.
    const int id = e.id;
    QObject::connect(back, &QPushButton::clicked, w, [&nav, id]() { nav.close(id); });
    col->addWidget(back, 0, Qt::AlignCenter);
    return w;
}

// Page needs a constructor that takes the services, the entry and the parent. The getter is
// captured by value, so the route keeps its own copy after registration ends.
template <class Page>
void add(RouteTable& routes, Navigator& nav, const QString& name, std::function<CustomerServices*()> get) {
    routes.add(name, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // Calling an empty std::function throws, so an unset getter is tested first and counts as
        // having no services.
        CustomerServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e);
        return new Page(*s, e, parent);
    });
}

}  // namespace

// The getter is asked again at each opening, so a route that showed the notice builds its page the
// next time, once the services are there.
void registerCustomerPages(RouteTable& routes, Navigator& nav, std::function<CustomerServices*()> services) {
    add<CustomerListPage>(routes, nav, routes::kCustomer, services);
    add<CustomerEditorPage>(routes, nav, routes::kAddCustomer, services);
    add<AccountPage>(routes, nav, routes::kCustomerTransactions, services);
    add<VouchersPage>(routes, nav, routes::kVouchers, services);
    add<VoucherCodePage>(routes, nav, routes::kVoucherCode, services);
    add<StatementPage>(routes, nav, customerroutes::kStatement, services);
    add<AccountPaymentPage>(routes, nav, customerroutes::kAccountPayment, services);
    add<VoucherCustomerPage>(routes, nav, customerroutes::kVoucherCustomer, services);
    // The coupon dialog needs nothing of the program: the kiosk hands it the coupons.
    routes.add(routes::kCouponDialog,
               [&nav](const RouteEntry& e, QWidget* parent) -> QWidget* { return new CouponDialogPage(nav, e, parent); });
}

}  // namespace vorn::ui
