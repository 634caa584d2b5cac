#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "tables/BookingServices.h"

class QHBoxLayout;
class QScrollArea;
class QStackedLayout;

namespace vorn {
class BookingTimelineState;
}

namespace vorn::ui {

class BookingTimetable;

// The day timeline: the floors as buttons, then one lane per table with the bookings as blocks; a tap on
// a block edits the booking, a tap on a free hour takes a booking for that table and hour.
class BookingTimelinePage : public QWidget {
    Q_OBJECT
public:
    BookingTimelinePage(const BookingServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    ~BookingTimelinePage() override;
    BookingTimelineState& state() { return *state_; }
    BookingTimetable* timetable() const { return table_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void redraw();
    std::unique_ptr<BookingTimelineState> state_;
    QStackedLayout* stack_;
    QWidget* actions_;
    QHBoxLayout* groups_;
    BookingTimetable* table_;
    QScrollArea* scroll_ = nullptr;
    bool shown_ = false;
    bool scrolled_ = false;
};

// The timetable itself: lanes across, hours down.
class BookingTimetable : public QWidget {
    Q_OBJECT
public:
    explicit BookingTimetable(BookingTimelineState& state, QWidget* parent = nullptr);
    static constexpr int kHeader = 40;
    static constexpr int kScale = 64;
    QSize sizeHint() const override;
    // Where a booking's block lies (tests tap it).
    QRect blockRect(int lane, int64_t fromMs, int64_t uptoMs) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int yOf(int64_t ms) const;
    BookingTimelineState& state_;
};

}  // namespace vorn::ui
