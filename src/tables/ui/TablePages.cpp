/*
 * Ties each screen's route to a factory that builds the page. The table context is asked for
 * inside the factories, not at registration, so one that appears later is still found. A missing
 * context has two results: the table route gives a plain notice, while the ticket page is built
 * with a null data pointer.
 */
#include "tables/ui/TablePages.h"

#include <QLabel>

#include "base/ui/RouteTable.h"
#include "tables/TableRoutes.h"
#include "tables/TableServices.h"
#include "tables/ui/BookingPages.h"
#include "tables/ui/SeatCountPage.h"
#include "tables/ui/SelectTicketPage.h"
#include "tables/ui/TablePage.h"

namespace vorn::ui {

namespace {

QWidget* notStarted() {
    auto* l =
        new QLabel(QStringLiteral("The tables are not available yet: the data service has not started.\n"
                                  "Restart the program if this stays."));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

}  // namespace

void registerTablePages(RouteTable& routes, const TableServices& services) {
    // A copy: the pages are made long after the caller's services object may have gone.
    const TableServices s = services;
    routes.add(routes::kTable, [s](const RouteEntry&, QWidget* parent) -> QWidget* {
        // A context function that was never set and one that returns null end the same way, in the
        // notice. TablePage takes the context by reference, so it cannot be built without one.
        TableContext* c = s.context ? s.context() : nullptr;
        if (!c) return notStarted();
        return new TablePage(s, *c, parent);
    });
    routes.add(routes::kTableGuests, [s](const RouteEntry& e, QWidget* parent) -> QWidget* { return new SeatCountPage(s.nav, e, parent); });
    routes.add(routes::kTableTickets, [s](const RouteEntry& e, QWidget* parent) -> QWidget* {
        TableContext* c = s.context ? s.context() : nullptr;
        return new SelectTicketPage(s.nav, c ? &c->data : nullptr, e, parent);
    });
    registerBookingPages(routes, services);
}

}  // namespace vorn::ui
