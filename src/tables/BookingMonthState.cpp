/*
 * Turns the stored bookings into calendar entries and pages through the months. The constructor
 * sets only the month, so entries_ stays empty until load() runs; entriesOn() then filters that
 * one list by day. Paging moves month_ without reading the database. Opening an entry loads afresh
 * once its route closes.
 */
#include "tables/BookingMonthState.h"

#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"

namespace vorn {

BookingMonthState::BookingMonthState(BookingServices s, QObject* parent) : QObject(parent), s_(std::move(s)) {
    const QDate t = today();
    // month_ stays on day 1, so addMonths() has no day to clamp, as it would going from the 31st
    // to a shorter month.
    month_ = QDate(t.year(), t.month(), 1);
}

QDate BookingMonthState::today() const { return s_.clock->now().date(); }

void BookingMonthState::load() {
    const int spinner = s_.dialogs->showLoadingDialog();
    entries_ = bookingMonthEntries(s_.data->venue().getallTableBookingsAfterTodays(), s_.clock->timeZone());
    s_.nav->close(spinner);
    Q_EMIT changed();
}

std::vector<BookingMonthEntry> BookingMonthState::entriesOn(const QDate& day) const {
    std::vector<BookingMonthEntry> out;
    for (const auto& e : entries_)
        if (e.day == day) out.push_back(e);
    return out;
}

void BookingMonthState::nextMonth() {
    month_ = month_.addMonths(1);
    Q_EMIT changed();
}

void BookingMonthState::previousMonth() {
    month_ = month_.addMonths(-1);
    Q_EMIT changed();
}

std::vector<QDate> BookingMonthState::shownDays() const {
    std::vector<QDate> out;
    // dayOfWeek() is 1 for Monday, so a month starting on a Thursday (4) begins its grid three
    // days earlier. At most 6 leading days and 31 of the month make 37, which fits the 42 cells.
    const QDate first = month_.addDays(1 - month_.dayOfWeek());
    for (int i = 0; i < 42; ++i) out.push_back(first.addDays(i));
    return out;
}

QCoro::Task<void> BookingMonthState::openEntry(BookingMonthEntry entry) {
    // The state may be destroyed while the route is open; the pointer is then null and the reload
    // is skipped.
    QPointer<BookingMonthState> self(this);
    Json bookings = Json::array();
    for (const auto& b : entry.bookings) bookings.push_back(b.toJson());
    Json args{{"day", bookingdates::isoDay(entry.day).toStdString()}, {"bookings", std::move(bookings)}};
    const QString route = bookingroutes::kTimeline;
    RouteResult closed = co_await s_.nav->push(route, std::move(args));
    (void)closed;
    if (self) self->load();
}

void BookingMonthState::addBooking() {
    s_.nav->open(bookingroutes::kForm, Json{{"dateText", bookingdates::shortDay(today()).toStdString()}, {"closeOnSuccess", false}});
}

}  // namespace vorn
