#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "tables/BookingServices.h"

class QVBoxLayout;

namespace vorn {
class BookingListDayState;
}

namespace vorn::ui {

// "Days Bookings": the day's bookings of one status by hour, two tiles a row, each with its answers, its
// print icon and its notes; "+" takes a booking for the day.
class BookingListDayPage : public QWidget {
    Q_OBJECT
public:
    BookingListDayPage(const BookingServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    ~BookingListDayPage() override;
    BookingListDayState& state() { return *state_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();
    std::unique_ptr<BookingListDayState> state_;
    QVBoxLayout* groups_;
    QWidget* add_;
    int drawnWidth_ = 0;
};

}  // namespace vorn::ui
