/*
 * Fills the route table with one builder per shift route. Most builders ask the getter for the
 * services each time they run, so the routes can be registered before the services exist. With an
 * empty getter or a null result they return a plain notice whose Back button closes the route;
 * otherwise they make the real page. The navigator is captured by reference and has to outlive the
 * table and the notices made from it.
 */
#include "shifts/ui/ShiftPages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/RouteTable.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ui/CashUpDialogPages.h"
#include "shifts/ui/CashUpPages.h"
#include "shifts/ui/ShiftDialogPages.h"
#include "shifts/ui/ShiftPage.h"
#include "shifts/ui/TerminalCashUpPage.h"
#include "shifts/ui/TerminalReportPage.h"
#include "shifts/ui/TimeClockPage.h"

namespace vorn::ui {

namespace {

// A page that cannot be shown yet, with its way back.
QWidget* notice(Navigator& nav, const RouteEntry& e, const QString& text) {
    // The notice is made without a parent, unlike the real pages, so the caller that receives it
    // has to give it one or delete it.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-size: 22px;"));
    col->addWidget(l);
    auto* back = new QPushButton(QStringLiteral("Back"));
    back->setMinimumSize(160, 56);
    markBackKey(back);
    // The id is copied because the click comes long after the builder has returned, when the entry
    // behind the reference may be gone. Closing by id ends this route and not merely whichever is
    // on top.
    const int id = e.id;
    QObject::connect(back, &QPushButton::clicked, w, [&nav, id]() { nav.close(id); });
    col->addWidget(back, 0, Qt::AlignCenter);
    return w;
}

QString notStarted() {
    return QStringLiteral("The shift screens are not available yet: the data service has not started.\nRestart the program if this stays.");
}

}  // namespace

void registerShiftPages(RouteTable& routes, Navigator& nav, std::function<ShiftServices*()> services) {
    // Each builder below keeps its own copy of the getter. It is tested before the call because
    // calling an empty std::function throws, and the pointer it returns is tested again before it
    // is dereferenced for the page.
    auto get = services;
    routes.add(routes::kShifts, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new ShiftPage(*s, parent);
    });
    // Without a useShiftStart argument on the route the time clock gets false.
    routes.add(routes::kAttendance, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new TimeClockPage(*s, e.args.value("useShiftStart", false), parent);
    });
    routes.add(shiftroutes::kForceClockout, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new ForceClockoutPage(*s, e, parent);
    });
    routes.add(shiftroutes::kVoidUnpaid, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new VoidUnpaidPage(*s, e, parent);
    });
    routes.add(shiftroutes::kTerminalCashUp, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new TerminalCashUpPage(*s, e, parent);
    });
    routes.add(routes::kCashUpListing, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new CashUpListingPage(*s, e, parent);
    });
    routes.add(routes::kGetCash, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new GetCashPage(*s, e, parent);
    });
    // The preview, the variance reason and the cash flow take only the navigator and their route
    // entry, so they open without the services and need no notice.
    routes.add(shiftroutes::kCashupPreview,
               [&nav](const RouteEntry& e, QWidget* parent) -> QWidget* { return new CashupPreviewPage(nav, e, parent); });
    routes.add(shiftroutes::kVarianceReason,
               [&nav](const RouteEntry& e, QWidget* parent) -> QWidget* { return new VarianceReasonPage(nav, e, parent); });
    routes.add(shiftroutes::kCashFlow,
               [&nav](const RouteEntry& e, QWidget* parent) -> QWidget* { return new CashFlowPage(nav, e, parent); });
    routes.add(routes::kTerminalReport, [&nav, get](const RouteEntry& e, QWidget* parent) -> QWidget* {
        ShiftServices* s = get ? get() : nullptr;
        if (!s) return notice(nav, e, notStarted());
        return new TerminalReportPage(*s, e, parent);
    });
}

}  // namespace vorn::ui
