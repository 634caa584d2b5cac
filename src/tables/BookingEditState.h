#pragma once
#include <QCoroTask>
#include <QObject>
#include <string>

#include "tables/BookingServices.h"
#include "venue/TableBookingObject.h"

namespace vorn {

// "Accept/Reject Reservation" for one stored booking: answer a pending one, move its times, or give an
// accepted one another table. An answer counts only once the back office confirmed it; every change is
// stored marked for upload, and the dialog then closes answering the booking as stored.
class BookingEditState : public QObject {
    Q_OBJECT
public:
    BookingEditState(BookingServices s, TableBookingObject booking, int routeId, QObject* parent = nullptr);

    const TableBookingObject& booking() const { return booking_; }
    // A pending booking (or one without a status) can be answered; only an accepted one shows its table.
    bool answerable() const;
    bool showsTable() const { return booking_.reservationStatus == std::string("ACCEPT"); }
    bool showsNotes() const { return booking_.notes != std::string(); }
    QString startText() const;
    QString endText() const;
    QString tableName() const;
    bool busy() const { return busy_; }

    // The answer goes to the back office first; a refusal or no answer says why and changes nothing.
    QCoro::Task<bool> answer(std::string status);
    // An accepted booking can still be called off: after the question it is answered "REJECT" as above.
    bool cancellable() const { return showsTable(); }
    QCoro::Task<bool> cancelBooking();
    QCoro::Task<bool> changeTable();
    // The start then the end; an end that is not after the start is refused and nothing is stored.
    QCoro::Task<bool> changeTimes();

Q_SIGNALS:
    void changed();

private:
    bool store(BookingServices& s);
    BookingServices s_;
    TableBookingObject booking_;
    int routeId_;
    bool busy_ = false;
};

}  // namespace vorn
