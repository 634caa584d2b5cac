#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "data/OpeningHours.h"
#include "tables/BookingServices.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

namespace vorn {

// The day timeline: one lane per table of the chosen floor (the "UN" lane of bookings without a table
// first), hours from the venue's opening to its closing hour for the weekday. It shows the bookings it was
// opened with until a booking is made from it, and then every booking of the day.
class BookingTimelineState : public QObject {
    Q_OBJECT
public:
    BookingTimelineState(BookingServices s, QDate day, std::vector<TableBookingObject> bookings, QObject* parent = nullptr);

    // Reads the floors, the first floor's lanes, and asks for the opening hours.
    void start();
    // After the first frame: a pending entry opens the day-wise list over the timeline at once.
    void shown();

    QDate day() const { return day_; }
    QTimeZone zone() const;
    const std::vector<TableGroupObject>& groups() const { return groups_; }
    const std::optional<TableGroupObject>& group() const { return group_; }
    void chooseGroup(const TableGroupObject& g);
    const std::vector<TableModelObject>& lanes() const { return lanes_; }
    // False until the opening hours arrived: the screen shows its progress indicator meanwhile.
    bool ready() const { return hours_.has_value() && group_.has_value(); }
    std::pair<int, int> hours() const;
    const std::vector<TableBookingObject>& bookings() const { return bookings_; }
    // The bookings of one lane: its table's, and in the "UN" lane those without a table too.
    std::vector<TableBookingObject> laneBookings(const TableModelObject& lane) const;

    int laneWidth() const { return laneWidth_; }
    int hourHeight() const { return hourHeight_; }
    void zoomIn();
    void zoomOut();

    // The day-wise list for the first booking's day (nothing without a booking).
    void openList();
    // The edit dialog of the first booking with that reservation id; its answer replaces the shown copy.
    QCoro::Task<void> openBooking(std::string reservationId);
    // The booking form for a free slot of a lane; after a booking, the booking download and the whole day.
    QCoro::Task<void> bookSlot(TableModelObject lane, int64_t startMs, int64_t endMs);
    // Every booking of the day from the database.
    void reload();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> fetchHours();
    BookingServices s_;
    QDate day_;
    std::vector<TableBookingObject> bookings_;
    std::vector<TableGroupObject> groups_;
    std::optional<TableGroupObject> group_;
    std::vector<TableModelObject> lanes_;
    std::optional<OpeningHours> hours_;
    int laneWidth_ = 300;
    int hourHeight_ = 150;
};

}  // namespace vorn
