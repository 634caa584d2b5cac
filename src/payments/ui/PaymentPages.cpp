/*
 * Ties the payment routes to factories that build their page when the route is opened. Most
 * factories first ask the services for the payment program and fall back to a plain notice page
 * with a Back button when there is none. The web view and QR routes skip that fallback. Pages get
 * the route entry or its id, and the notice uses that id to close itself through the navigator.
 */
#include "payments/ui/PaymentPages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "payments/PaymentRoutes.h"
#include "payments/ui/PayLaterPage.h"
#include "payments/ui/PaymentFlowPage.h"
#include "payments/ui/PaymentPage.h"
#include "payments/ui/UnconfirmedRefundsPage.h"
#include "payments/ui/WebPaymentPages.h"

namespace vorn::ui {

namespace {

// Shown when the terminal's data service is not running, so there is nothing a payment could be booked in.
QWidget* unavailablePage(Navigator& nav, int routeId, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("page"));
    // A plain QWidget needs this attribute to paint its background reliably from a style sheet,
    // which can select it as #page.
    page->setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(page);
    lay->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("Payments are not available"), page);
    title->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 700;"));
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("This terminal's sales data did not open, so no payment can be recorded.\n"
                                           "Close the program and start it again; call support if this stays."),
                            page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 19px; color: #555;"));
    auto* back = new QPushButton(QStringLiteral("Back"), page);
    back->setMinimumWidth(200);
    // The navigator is captured by reference and must outlive the page; the id is copied. With the
    // page as context object, the connection ends when the page is destroyed.
    QObject::connect(back, &QPushButton::clicked, page, [&nav, routeId]() { nav.close(routeId); });
    markBackKey(back);
    lay->addWidget(title);
    lay->addWidget(text);
    lay->addWidget(back, 0, Qt::AlignCenter);
    return page;
}

}  // namespace

void registerPaymentPages(RouteTable& routes, const PaymentServices& services) {
    routes.add(routes::kPayment, [services](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // Looked up on each opening, not at registration, so a program that becomes available
        // later is picked up. The accessor itself may be unset, hence the test before the call.
        PaymentProgram* program = services.program ? services.program() : nullptr;
        if (!program) return unavailablePage(services.nav, e.id, parent);
        return new PaymentPage(services, *program, e, parent);
    });
    routes.add(routes::kPayLater, [services](const RouteEntry& e, QWidget* parent) -> QWidget* {
        PaymentProgram* program = services.program ? services.program() : nullptr;
        if (!program) return unavailablePage(services.nav, e.id, parent);
        return new PayLaterPage(services, *program, e.id, parent);
    });
    routes.add(routes::kPaymentFlow, [services](const RouteEntry& e, QWidget* parent) -> QWidget* {
        PaymentProgram* program = services.program ? services.program() : nullptr;
        if (!program) return unavailablePage(services.nav, e.id, parent);
        return new PaymentFlowPage(services, *program, e, parent);
    });
    routes.add(routes::kPaymentWebView, [services](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // A null program is passed on here instead of leading to the notice page, so
        // PaymentWebViewPage has to accept null.
        return new PaymentWebViewPage(services.nav, services.program ? services.program() : nullptr, e, parent);
    });
    routes.add(routes::kUnconfirmedRefunds, [services](const RouteEntry& e, QWidget* parent) -> QWidget* {
        PaymentProgram* program = services.program ? services.program() : nullptr;
        // The program alone is not enough: its operations are dereferenced below, so either one
        // being null leads to the notice.
        if (!program || !program->operations) return unavailablePage(services.nav, e.id, parent);
        return new UnconfirmedRefundsPage(*program->operations, services.nav, services.clock, e.id, parent);
    });
    routes.add(routes::kPayItNowQr,
               [services](const RouteEntry& e, QWidget* parent) -> QWidget* { return new PayItNowQrPage(services.nav, e, parent); });
}

}  // namespace vorn::ui
