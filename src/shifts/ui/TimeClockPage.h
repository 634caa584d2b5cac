#pragma once
#include <QWidget>
#include <map>
#include <memory>

#include "shifts/TimeClockState.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vorn::ui {

class StaffTile;

// The time clock: a tile per staff member, the day shown with its picker, the print of the time sheet and
// the slide-to-unlock cover every two minutes.
class TimeClockPage : public QWidget {
    Q_OBJECT
public:
    TimeClockPage(ShiftServices services, bool useShiftStart, QWidget* parent = nullptr);
    ~TimeClockPage() override;
    TimeClockState& state() { return *state_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rebuild();
    void redraw();
    void layTiles();
    void pickDay();
    ShiftServices s_;
    std::unique_ptr<TimeClockState> state_;
    QPushButton* back_ = nullptr;
    QPushButton* day_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* gridHost_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::map<int64_t, StaffTile*> tiles_;
    QWidget* cover_ = nullptr;
    bool started_ = false;
    int columns_ = 0;
    qint64 pressedAt_ = 0;
};

}  // namespace vorn::ui
