/*
 * Sorts one finger's press, moves and release into a tap, a long press or a drag, using a one-shot
 * timer and the distance from where the press began.
 */
#include "shared/ui/PressTracker.h"

namespace vorn::ui {

PressTracker::PressTracker(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kLongPressMs);
    connect(&timer_, &QTimer::timeout, this, [this]() {
        if (!active_ || dragging_) return;
        longFired_ = true;
        if (onLongPress) onLongPress(start_);
    });
}

void PressTracker::press(QPoint at) {
    active_ = true;
    dragging_ = false;
    longFired_ = false;
    start_ = last_ = at;
    timer_.start();
}

void PressTracker::move(QPoint at) {
    if (!active_) return;
    if (!dragging_ && (at - start_).manhattanLength() > kSlop) {
        dragging_ = true;
        timer_.stop();
    }
    // Deltas count from the previous move, so the wobble before a drag is not reported: moves from
    // x 0 to 5 and then 13 give 8.
    if (dragging_ && onDrag) onDrag(at - last_);
    last_ = at;
}

void PressTracker::release(QPoint at) {
    if (!active_) return;
    active_ = false;
    timer_.stop();
    if (!dragging_ && !longFired_ && onTap) onTap(at);
}

void PressTracker::cancel() {
    active_ = false;
    timer_.stop();
}

}  // namespace vorn::ui
