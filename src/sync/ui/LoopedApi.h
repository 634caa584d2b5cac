#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorn {
class Clock;
class LoopedController;
}  // namespace vorn

namespace vorn::ui {

// The sales-history download's screen: which list is being fetched, the whole walk's and the list's
// progress, the time left and the page count, and "Start". It only draws the long-lived controller, so a
// walk goes on when the screen is left.
class LoopedApi : public QWidget {
    Q_OBJECT
public:
    LoopedApi(LoopedController& controller, const Clock& clock, std::function<void()> back, QWidget* parent = nullptr);

private:
    void redraw();

    LoopedController& c_;
    const Clock& clock_;
    QLabel *stage_, *remaining_, *pages_, *note_;
    QProgressBar *total_, *single_;
    QPushButton* start_;
};

}  // namespace vorn::ui
