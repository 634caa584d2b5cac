#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "tables/BookingServices.h"
#include "venue/TableBookingObject.h"

namespace vorn {

// The day-wise list of one day's pending bookings, or with "Accepted" on its accepted ones; a day without
// pending bookings opens on the accepted ones. Rejected bookings are never listed.
class BookingDayListState : public QObject {
    Q_OBJECT
public:
    BookingDayListState(BookingServices s, QDate day, QObject* parent = nullptr);

    // After the first frame: the screen's day becomes the chosen date and loads.
    void start();
    void load();

    bool accepted() const { return accepted_; }
    void setAccepted(bool on);
    const std::optional<QDate>& chosen() const { return chosen_; }
    QString dateButtonText() const;
    const std::vector<TableBookingObject>& shown() const { return shown_; }
    const std::vector<TableBookingObject>& all() const { return all_; }
    QString tableName(const TableBookingObject& b) const;
    QTimeZone zone() const;

    // A date from today to 30 days ahead; cancelling leaves no chosen date.
    QCoro::Task<void> pickDate();
    // The booking form for the chosen date; after a booking, the booking download and the day again.
    QCoro::Task<void> addBooking();
    // The edit dialog of a shown booking; the day loads again when it changed the booking.
    QCoro::Task<void> editBooking(TableBookingObject booking);
    // The table chooser for a shown booking; a chosen table is stored for upload.
    QCoro::Task<void> changeTable(TableBookingObject booking);
    // Prints the booking printout of every shown booking, one after another; how many went to the printer.
    QCoro::Task<int> printDay();

Q_SIGNALS:
    void changed();

private:
    void filter(bool force);
    QDate dayShown() const { return chosen_.value_or(day_); }
    BookingServices s_;
    QDate day_;
    std::optional<QDate> chosen_;
    bool accepted_ = false;
    std::vector<TableBookingObject> all_;
    std::vector<TableBookingObject> shown_;
};

}  // namespace vorn
