#pragma once
#include <QDate>

#include "shared/ui/DialogCard.h"

class QCalendarWidget;
class QSpinBox;

namespace vorn::ui {

// The time picker of kind "BookingTime": the help text above an hour and a minute field stepped by
// touch-sized buttons; "OK" answers {"hour", "minute"}, "Cancel" nothing.
class BookingTimeView : public DialogCard {
    Q_OBJECT
public:
    BookingTimeView(Navigator& nav, const RouteEntry& e, QWidget* window);
    QSpinBox* hours() const { return hour_; }
    QSpinBox* minutes() const { return minute_; }

private:
    QSpinBox* hour_;
    QSpinBox* minute_;
};

// The date picker of kind "BookingDate": a month calendar limited to the given days; "OK" answers the
// day as "yyyy-MM-dd", "Cancel" nothing.
class BookingDateView : public DialogCard {
    Q_OBJECT
public:
    BookingDateView(Navigator& nav, const RouteEntry& e, QWidget* window);
    QCalendarWidget* calendar() const { return calendar_; }

private:
    QCalendarWidget* calendar_;
};

}  // namespace vorn::ui
