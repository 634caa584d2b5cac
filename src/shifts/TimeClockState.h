#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QTimer>
#include <map>
#include <vector>

#include "shifts/ClassTime.h"
#include "shifts/ShiftServices.h"
#include "venue/StaffObject.h"

namespace vorn {

// The time clock: one tile per staff member for the day shown. The tiles read a cache that one query of
// the day's attendance refreshes each second, so a redraw costs no query per tile. Staff clock in, take
// breaks and clock out on their own tile with their own PIN; the screen locks every 120 s.
class TimeClockState : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int tickMs = 1000;
        int lockMs = 120000;
        int closeMs = 600000;
    };
    TimeClockState(ShiftServices services, bool useShiftStart, Timing timing, QObject* parent = nullptr);
    TimeClockState(ShiftServices services, bool useShiftStart, QObject* parent = nullptr)
        : TimeClockState(std::move(services), useShiftStart, Timing{}, parent) {}

    // Starts the tick, the lock and the close (not on the time-clock flavour).
    void start();
    // The shift state (never forcing the shift page), the day shown and the staff list.
    QCoro::Task<void> load();
    // Reads the day's records once and recomputes every tile.
    void refresh();

    const std::vector<StaffObject>& staff() const { return staff_; }
    Resolved tile(int64_t staffId) const;
    QDate day() const { return day_; }
    // Refuses a day after today or before 2000-01-01.
    Status setDay(QDate day);
    QDate latestDay() const;
    bool locked() const { return locked_; }
    void lock();
    QCoro::Task<void> unlock();
    bool showBack() const { return !s_.timeClockFlavour; }

    // The clock flow of a tapped tile.
    QCoro::Task<void> tap(int64_t staffId);
    // Today's time sheet, breaks deducted as the tiles do, on every receipt printer.
    void printl();

    // How each tile's time was read: one query per refresh.
    int queries() const { return queries_; }

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    ShiftServices s_;
    bool useShiftStart_;
    Timing timing_;
    std::vector<StaffObject> staff_;
    std::map<int64_t, Resolved> tiles_;
    QDate day_;
    bool locked_ = false;
    int queries_ = 0;
    QTimer tick_, lock_;
};

}  // namespace vorn
