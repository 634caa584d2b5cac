#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <vector>

#include "tables/BookingServices.h"
#include "tables/BookingViews.h"

namespace vorn {

// The month calendar of the stored bookings: each day's entries count its pending, accepted and rejected
// bookings. It reads the local database when it opens and after every return from a day; bookings made
// meanwhile show at the next load.
class BookingMonthState : public QObject {
    Q_OBJECT
public:
    explicit BookingMonthState(BookingServices s, QObject* parent = nullptr);

    void load();
    const std::vector<BookingMonthEntry>& entries() const { return entries_; }
    std::vector<BookingMonthEntry> entriesOn(const QDate& day) const;

    // The shown month (its first day), paged by the header's arrows.
    QDate month() const { return month_; }
    void nextMonth();
    void previousMonth();
    QDate today() const;
    // The six weeks the calendar shows, Monday first, starting in the week of the month's first day.
    std::vector<QDate> shownDays() const;

    // The day timeline of one entry; the view loads again when it closes.
    QCoro::Task<void> openEntry(BookingMonthEntry entry);
    // The booking form for today; it stays open after a booking until the user leaves it.
    void addBooking();

Q_SIGNALS:
    void changed();

private:
    BookingServices s_;
    QDate month_;
    std::vector<BookingMonthEntry> entries_;
};

}  // namespace vorn
