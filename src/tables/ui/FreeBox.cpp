/*
 * Implements a box that can be dragged, resized and flipped, with a content widget filling it and
 * a handle overlay above. A press stores the starting box and the grabbed edges, each move
 * computes a new box from that start, and the release reports the result if it differs. The exact
 * box is kept in doubles in box_, while place() derives the rounded widget geometry from it.
 * Resizing the widget in turn refits content and overlay.
 */
#include "tables/ui/FreeBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vorn::ui {

namespace {
constexpr int kLeft = 1, kTop = 2, kRight = 4, kBottom = 8;
// Positions are clamped to this before the cast, because converting a double outside int's range
// is undefined; 1e9 still fits.
constexpr double kLimit = 1e9;

// The frame and handles, drawn over the table while the box can move.
class HandleOverlay : public QWidget {
public:
    explicit HandleOverlay(QWidget* parent) : QWidget(parent) {
        // The overlay covers the whole box, so it must let the mouse through for presses to reach
        // the FreeBox.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF, 0x81, 0x00), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xFF, 0x81, 0x00));
        const double r = 7;
        const double w = width(), h = height();
        for (QPointF c : {QPointF(0, 0), QPointF(w / 2, 0), QPointF(w, 0), QPointF(0, h / 2), QPointF(w, h / 2), QPointF(0, h),
                          QPointF(w / 2, h), QPointF(w, h)}) {
            // Pulls each circle inside by its radius so the widget's edge does not cut it: the
            // corner (0, 0) is drawn at (7, 7).
            c.setX(std::clamp(c.x(), r, w - r));
            c.setY(std::clamp(c.y(), r, h - r));
            p.drawEllipse(c, r, r);
        }
    }
};
}  // namespace

FreeBox::FreeBox(const TableDataModel::Box& box, bool mirrored, QWidget* content, QWidget* parent)
    : QWidget(parent), box_(box), mirrored_(mirrored), content_(content) {
    // Reparented before the overlay is created, so the overlay is stacked above the content.
    content_->setParent(this);
    overlay_ = new HandleOverlay(this);
    overlay_->hide();
    // Delivers moves without a pressed button too, which the cursor shapes over the handles need.
    setMouseTracking(true);
    place();
}

void FreeBox::setMovable(bool movable) {
    movable_ = movable;
    // While it moves, the box takes every touch; fixed, the table inside gets its taps.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents, movable);
    overlay_->setVisible(movable);
    overlay_->raise();
}

// Only the widget's geometry is clamped and rounded; box_ keeps its exact values, and the widget
// is at least 1 px each way.
void FreeBox::place() {
    const double l = std::clamp(box_.left, -kLimit, kLimit);
    const double t = std::clamp(box_.top, -kLimit, kLimit);
    setGeometry(static_cast<int>(std::lround(l)), static_cast<int>(std::lround(t)),
                std::max(1, static_cast<int>(std::lround(box_.right - box_.left))),
                std::max(1, static_cast<int>(std::lround(box_.bottom - box_.top))));
}

void FreeBox::resizeEvent(QResizeEvent*) {
    content_->setGeometry(rect());
    overlay_->setGeometry(rect());
}

// The reach is 12 px inside the edge. In a 100 by 80 box, (5, 5) gives Left and Top, 3; (5, 40)
// gives Left, 1; (5, 20) gives 0, being 20 px from the middle of the side.
int FreeBox::handleAt(QPoint p) const {
    if (!movable_) return 0;
    const int h = kHandle / 2;
    int e = 0;
    if (p.x() < h) e |= kLeft;
    if (p.x() >= width() - h) e |= kRight;
    if (p.y() < h) e |= kTop;
    if (p.y() >= height() - h) e |= kBottom;
    // Side handles sit in the middle of their side; elsewhere along a side the body is dragged.
    const bool onCorner = (e & (kLeft | kRight)) && (e & (kTop | kBottom));
    if (onCorner) return e;
    if (e & (kLeft | kRight)) return std::abs(p.y() - height() / 2) <= h ? e : 0;
    if (e & (kTop | kBottom)) return std::abs(p.x() - width() / 2) <= h ? e : 0;
    return 0;
}

void FreeBox::mousePressEvent(QMouseEvent* e) {
    if (!movable_ || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Scene coordinates are used because the box moves under the pointer during the drag, which
    // would shift its local coordinates.
    start_ = e->scenePosition();
    startBox_ = box_;
    startMirrored_ = mirrored_;
    edges_ = handleAt(e->position().toPoint());
    grab_ = edges_ ? Grab::Edge : Grab::Body;
    e->accept();
}

void FreeBox::mouseMoveEvent(QMouseEvent* e) {
    if (grab_ == Grab::None) {
        const int h = handleAt(e->position().toPoint());
        // The order of the tests matters: once both corner pairs are ruled out, a left or right
        // bit means a side, any other bit means top or bottom, and 0 means the body.
        setCursor(!movable_                                        ? Qt::ArrowCursor
                  : h == (kLeft | kTop) || h == (kRight | kBottom) ? Qt::SizeFDiagCursor
                  : h == (kRight | kTop) || h == (kLeft | kBottom) ? Qt::SizeBDiagCursor
                  : h & (kLeft | kRight)                           ? Qt::SizeHorCursor
                  : h                                              ? Qt::SizeVerCursor
                                                                   : Qt::SizeAllCursor);
        return;
    }
    const QPointF d = e->scenePosition() - start_;
    // Starts from the stored box on every move, so rounding does not add up and dragging back
    // undoes a flip or the minimum size.
    TableDataModel::Box b = startBox_;
    if (grab_ == Grab::Body) {
        b.left += d.x();
        b.right += d.x();
        b.top += d.y();
        b.bottom += d.y();
    } else {
        const bool symmetric = e->modifiers() & Qt::AltModifier;
        const bool keepRatio = e->modifiers() & Qt::ShiftModifier;
        double dx = d.x(), dy = d.y();
        if (keepRatio) {
            const double w = startBox_.right - startBox_.left, h = startBox_.bottom - startBox_.top;
            const double sx = (edges_ & kLeft) ? -dx / w : (edges_ & kRight) ? dx / w : 0;
            const double sy = (edges_ & kTop) ? -dy / h : (edges_ & kBottom) ? dy / h : 0;
            // The side with the larger relative change decides. For a 200 by 100 box dragged at
            // the lower right corner by (50, 10), the changes are 0.25 and 0.1, so grow is 0.25
            // and the steps become 50 and 25, giving 250 by 125.
            const double grow = std::abs(sx) > std::abs(sy) ? sx : sy;
            dx = grow * w * ((edges_ & kLeft) ? -1 : 1);
            dy = grow * h * ((edges_ & kTop) ? -1 : 1);
            // A side handle grows the other dimension about its centre.
            if (!(edges_ & (kLeft | kRight))) {
                b.left -= grow * w / 2;
                b.right += grow * w / 2;
            }
            if (!(edges_ & (kTop | kBottom))) {
                b.top -= grow * h / 2;
                b.bottom += grow * h / 2;
            }
        }
        if (edges_ & kLeft) b.left += dx;
        if (edges_ & kRight) b.right += dx;
        if (edges_ & kTop) b.top += dy;
        if (edges_ & kBottom) b.bottom += dy;
        // The opposite edge moves the other way by the same step, so the centre stays: 10 px at
        // the right edge makes the box 20 px wider.
        if (symmetric) {
            if (edges_ & kLeft) b.right -= dx;
            if (edges_ & kRight) b.left -= dx;
            if (edges_ & kTop) b.bottom -= dy;
            if (edges_ & kBottom) b.top -= dy;
        }
    }
    // An edge dragged past its opposite is swapped back into order: left 0 and right -50 become
    // -50 and 0. Each crossing toggles the flag, so crossing on both axes cancels out.
    bool flipped = false;
    if (b.right < b.left) {
        std::swap(b.left, b.right);
        flipped = !flipped;
    }
    if (b.bottom < b.top) {
        std::swap(b.top, b.bottom);
        flipped = !flipped;
    }
    // Never smaller than a finger.
    if (b.right - b.left < kMinSide) b.right = b.left + kMinSide;
    if (b.bottom - b.top < kMinSide) b.bottom = b.top + kMinSide;
    box_ = b;
    // Combined with the state at the press, not the current one, or the box would toggle on every
    // move while crossed.
    mirrored_ = startMirrored_ != flipped;
    place();
    e->accept();
}

void FreeBox::mouseReleaseEvent(QMouseEvent* e) {
    if (grab_ == Grab::None) return QWidget::mouseReleaseEvent(e);
    // Cleared before the callback, so dragging() is already false when onChanged runs. A press
    // without any change reports nothing.
    grab_ = Grab::None;
    e->accept();
    const bool changed = !(box_ == startBox_) || mirrored_ != startMirrored_;
    if (changed && onChanged) onChanged(box_, mirrored_);
}

}  // namespace vorn::ui
