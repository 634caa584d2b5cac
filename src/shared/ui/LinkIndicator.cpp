/*
 * Draws the link's state as a coloured dot and turns presses on it into the owner's callbacks.
 * Mouse events go to a PressTracker, which calls back for a tap or a long press; after either,
 * refresh() asks the owner for the state again.
 */
#include "shared/ui/LinkIndicator.h"

#include <QMouseEvent>
#include <QPainter>

#include "shared/ui/PressTracker.h"

namespace vorn::ui {

LinkIndicator::LinkIndicator(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), press_(new PressTracker(this)) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Local link: tap to reconnect, hold to close"));
    press_->onTap = [this](QPoint) {
        if (actions_.reconnect) actions_.reconnect();
        refresh();
    };
    press_->onLongPress = [this](QPoint) {
        if (actions_.close) actions_.close();
        refresh();
    };
    refresh();
}

LinkIndicator::~LinkIndicator() = default;

void LinkIndicator::refresh() {
    // Callbacks may be left empty: without enabled the link counts as on, without connected as
    // down. A link that is off is not asked whether it is connected.
    const bool on = !actions_.enabled || actions_.enabled();
    const bool up = on && actions_.connected && actions_.connected();
    setVisible(on);
    // Repaints only when the colour changes, so refresh() can be called often.
    if (up != connected_) {
        connected_ = up;
        update();
    }
}

void LinkIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(connected_ ? QColor(0x4C, 0xAF, 0x50) : QColor(0xF4, 0x43, 0x36));
    p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), 15, 15);
}

void LinkIndicator::mousePressEvent(QMouseEvent* e) { press_->press(e->pos()); }
void LinkIndicator::mouseMoveEvent(QMouseEvent* e) { press_->move(e->pos()); }
void LinkIndicator::mouseReleaseEvent(QMouseEvent* e) { press_->release(e->pos()); }

}  // namespace vorn::ui
