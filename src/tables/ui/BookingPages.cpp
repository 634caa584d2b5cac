/*
 * Registers the booking screens as routes and builds each one when its route opens, not at
 * registration. On opening, the services are gathered from the current table context; without a
 * context or its sync part, a plain notice takes the page's place. Otherwise the page is built
 * from those services and gets a table of dialog factories for the time, date, edit and table
 * selector dialogs.
 */
#include "tables/ui/BookingPages.h"

#include <QLabel>

#include "base/ui/PageDialogs.h"
#include "base/ui/RouteTable.h"
#include "tables/BookingServices.h"
#include "tables/TableServices.h"
#include "tables/ui/BookingDayListPage.h"
#include "tables/ui/BookingEditView.h"
#include "tables/ui/BookingFormPage.h"
#include "tables/ui/BookingListDayPage.h"
#include "tables/ui/BookingListPage.h"
#include "tables/ui/BookingMonthPage.h"
#include "tables/ui/BookingPickerViews.h"
#include "tables/ui/BookingTimelinePage.h"
#include "tables/ui/TableDialogViews.h"

namespace vorn::ui {

namespace {

QWidget* notStarted() {
    auto* l =
        new QLabel(QStringLiteral("The bookings are not available yet: the data service has not started.\n"
                                  "Restart the program if this stays."));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// Returns nullopt when the context callback is empty, gives null, or has no sync; callers must
// test the result before building a page. The printer and the sound are passed on unchecked.
std::optional<BookingServices> servicesOf(const TableServices& t) {
    TableContext* c = t.context ? t.context() : nullptr;
    if (!c || !c->sync) return std::nullopt;
    BookingServices s;
    s.nav = &t.nav;
    s.dialogs = &t.dialogs;
    s.pref = &t.pref;
    s.clock = &t.clock;
    s.data = &c->data;
    s.sync = c->sync;
    s.printer = c->printer;
    s.notify = c->bookingSound;
    return s;
}

// The dialogs every booking page draws over itself.
void attachDialogs(QWidget* page, const TableServices& t, const BookingServices& s) {
    DialogTable table;
    table.add(QString::fromLatin1(bookingdialogs::kTime),
              [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new BookingTimeView(nav, e, w); });
    table.add(QString::fromLatin1(bookingdialogs::kDate),
              [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new BookingDateView(nav, e, w); });
    // The services are captured by value because this factory runs when the dialog opens, long
    // after this function has returned.
    table.add(QString::fromLatin1(bookingdialogs::kEdit),
              [s](Navigator& nav, const RouteEntry& e, QWidget* w) { return new BookingEditView(nav, e, w, s); });
    addTableSelectorDialog(table, TableSelectorServices{t.pref, t.clock, t.context});
    new PageDialogs(t.nav, page, std::move(table));
}

template <class Page>
void add(RouteTable& routes, const QString& name, const TableServices& services) {
    // The route's lambda outlives this call, so it holds its own copy instead of the caller's
    // reference.
    const TableServices t = services;
    routes.add(name, [t](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // Gathered anew on each opening, so a route that showed the notice can show the real page
        // once the context is there.
        std::optional<BookingServices> s = servicesOf(t);
        if (!s) return notStarted();
        QWidget* page = nullptr;
        // Chosen at compile time because this page's constructor takes a theme flag as well. The
        // context can be used unchecked here, since servicesOf has just found it non-null.
        if constexpr (std::is_same_v<Page, BookingDayListPage>) {
            TableContext* c = t.context();
            page = new BookingDayListPage(*s, e, c->hooks.darkTheme(), parent);
        } else {
            page = new Page(*s, e, parent);
        }
        attachDialogs(page, t, *s);
        return page;
    });
}

}  // namespace

void registerBookingPages(RouteTable& routes, const TableServices& services) {
    add<BookingMonthPage>(routes, bookingroutes::kMonth, services);
    add<BookingTimelinePage>(routes, bookingroutes::kTimeline, services);
    add<BookingDayListPage>(routes, bookingroutes::kDayList, services);
    add<BookingFormPage>(routes, bookingroutes::kForm, services);
    add<BookingListPage>(routes, bookingroutes::kList, services);
    add<BookingListDayPage>(routes, bookingroutes::kListDay, services);
}

}  // namespace vorn::ui
