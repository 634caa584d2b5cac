#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "tables/BookingServices.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace vorn {
class BookingMonthState;
}

namespace vorn::ui {

// The month calendar of the stored bookings with each day's coloured entries; "+" takes a booking.
class BookingMonthPage : public QWidget {
    Q_OBJECT
public:
    BookingMonthPage(const BookingServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    ~BookingMonthPage() override;
    BookingMonthState& state() { return *state_; }
    // The entry buttons drawn now, in the calendar's order.
    QList<QPushButton*> entryButtons() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void redraw();
    std::unique_ptr<BookingMonthState> state_;
    QLabel* header_;
    QWidget* grid_;
    QGridLayout* cells_;
    bool loaded_ = false;
};

}  // namespace vorn::ui
