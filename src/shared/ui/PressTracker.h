#pragma once
// Tells a tap from a long press and a drag on a painted view: a press held for 500 ms without moving is
// a long press; one that moves further than a finger's wobble becomes a drag (the view scrolls).
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>

namespace vorn::ui {

class PressTracker : public QObject {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    static constexpr int kSlop = 12;

    explicit PressTracker(QObject* parent = nullptr);

    std::function<void(QPoint)> onTap;
    std::function<void(QPoint)> onLongPress;
    std::function<void(QPoint delta)> onDrag;  // by how far the finger moved since the last call

    void press(QPoint at);
    void move(QPoint at);
    void release(QPoint at);
    void cancel();
    bool active() const { return active_; }

private:
    QTimer timer_;
    QPoint start_, last_;
    bool active_ = false;
    bool dragging_ = false;
    bool longFired_ = false;
};

}  // namespace vorn::ui
