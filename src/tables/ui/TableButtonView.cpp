/*
 * Draws one table tile and turns mouse or finger input on it into tap and drag signals. The
 * picture is painted anew from the stored state on each paint event, in layers: background, texts
 * and symbols, then the tints and the lock. Input runs through three flags: a press sets pressed_,
 * sliding too far sets moved_, and the long-press timer sets dragging_. A release or a hide clears
 * pressed_ and dragging_ and then tells listeners that the tile was let go.
 */
#include "tables/ui/TableButtonView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vorn::ui {

namespace {

// The value is read as 0xAARRGGBB, so the leading FF in the colours below means opaque.
QColor argb(uint32_t v) { return QColor::fromRgba(v); }
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

QFont sized(double px, int weight = QFont::Normal) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Never below 8 pixels, so small tiles keep legible text. The fraction is cut off: 13 * 0.6 =
    // 7.8 becomes 7 and is raised to 8.
    f.setPixelSize(std::max(8, static_cast<int>(px)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void drawGuest(QPainter& p, QRectF box, const QColor& c) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The head is 0.44 of the box's height and the body starts at 2.3 * 0.22 = 0.506 of it, which
    // leaves a narrow gap. Only the centre, top and height of the box count, not its width.
    const double r = box.height() * 0.22;
    p.drawEllipse(QPointF(box.center().x(), box.top() + r), r, r);
    QPainterPath body;
    body.addRoundedRect(QRectF(box.center().x() - box.height() * 0.35, box.top() + 2.3 * r, box.height() * 0.7, box.height() - 2.3 * r), r,
                        r);
    p.drawPath(body);
    p.restore();
}

void drawTableSymbol(QPainter& p, QRectF box, const QColor& c) {
    p.save();
    // The line is at least 1.5 pixels thick, so the symbol does not fade away on a small tile.
    p.setPen(QPen(c, std::max(1.5, box.height() * 0.12), Qt::SolidLine, Qt::RoundCap));
    const double top = box.top() + box.height() * 0.3;
    p.drawLine(QPointF(box.left(), top), QPointF(box.right(), top));
    p.drawLine(QPointF(box.left() + box.width() * 0.2, top), QPointF(box.left() + box.width() * 0.2, box.bottom()));
    p.drawLine(QPointF(box.right() - box.width() * 0.2, top), QPointF(box.right() - box.width() * 0.2, box.bottom()));
    p.restore();
}

void drawClock(QPainter& p, QRectF box, const QColor& c) {
    p.save();
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
    const QPointF m = box.center();
    p.drawLine(m, QPointF(m.x(), box.top() + box.height() * 0.22));
    p.drawLine(m, QPointF(box.right() - box.width() * 0.25, m.y()));
    p.restore();
}

void drawLock(QPainter& p, QPointF centre, double size, const QColor& c) {
    p.save();
    p.setPen(QPen(c, size * 0.12));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse whose centre is size * 0.25 above `centre`. That is also the
    // top edge of the lock's body, so the shackle ends on it.
    p.drawArc(QRectF(centre.x() - size * 0.28, centre.y() - size * 0.6, size * 0.56, size * 0.7), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(centre.x() - size * 0.4, centre.y() - size * 0.25, size * 0.8, size * 0.6), 3, 3);
    p.restore();
}

}  // namespace

TableButtonView::TableButtonView(TableButtonState state, QString name, bool dark, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), name_(std::move(name)), dark_(dark) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(state_.inactive ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    setToolTip(QString::fromStdString(state_.tableName));
    longPress_.setSingleShot(true);
    // Fires once after the finger has rested. From here on the press counts as a drag: moves are
    // reported as dragMoved and the release can no longer become a tap.
    connect(&longPress_, &QTimer::timeout, this, [this]() {
        if (!pressed_ || moved_) return;
        dragging_ = true;
        Q_EMIT dragStarted(pressAt_);
    });
}

void TableButtonView::setLockHolderName(const QString& name) {
    // The line break matters: the overlay in paintEvent() splits the text there and trims the
    // blanks around it.
    lockText_ = QStringLiteral("Opened in \n ") + name;
    update();
}

void TableButtonView::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    update();
}

void TableButtonView::mousePressEvent(QMouseEvent* e) {
    // Only the left button starts a press. Other buttons are accepted but start no timer.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
    if (!pressed_) return;
    moved_ = false;
    pressAt_ = e->position().toPoint();
    longPress_.start(kLongPressMs);
}

void TableButtonView::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    // Positions are sent in global coordinates because the finger leaves the tile during a drag
    // and the receiver has its own coordinate system.
    if (dragging_) {
        Q_EMIT dragMoved(e->globalPosition().toPoint());
        return;
    }
    // The distance is the sum of both directions: 7 across and 6 down is 13, which is over the
    // limit of 12. A small tremble therefore still counts as a tap or a long press.
    if (pressed_ && (e->position().toPoint() - pressAt_).manhattanLength() > kSlop) {
        // Stays set until the next press, so sliding back to the start does not turn the press
        // into a tap again.
        moved_ = true;
        longPress_.stop();
    }
}

void TableButtonView::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    longPress_.stop();
    if (dragging_) {
        // Both flags are cleared before the signals, so a listener that asks held() already gets
        // false.
        dragging_ = false;
        pressed_ = false;
        Q_EMIT dragEnded(e->globalPosition().toPoint());
        Q_EMIT letGo();
        return;
    }
    // A tap needs a left press that did not slide and a release inside the tile. It is also
    // shorter than the long press, since a started drag has returned above.
    const bool tap = pressed_ && !moved_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    const bool wasHeld = pressed_;
    pressed_ = false;
    if (tap) Q_EMIT tapped();
    // Sent after tapped(), and also for a press that slid away, so each press that began here is
    // matched by one letGo().
    if (wasHeld) Q_EMIT letGo();
}

// A hidden tile gets no release: it must not stay held, or the floor would wait for it for ever.
void TableButtonView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    longPress_.stop();
    if (!held()) return;
    // Remembered before the flags are cleared, because only a carried tile reports a cancelled
    // drag. The letGo() follows in both cases.
    const bool carried = dragging_;
    pressed_ = false;
    dragging_ = false;
    if (carried) Q_EMIT dragCancelled();
    Q_EMIT letGo();
}

// Lays the tile out from its edges inward: top row, divider, bottom row, and the symbol with the
// name in what remains. Nearly all sizes are multiplied by the scale `s`, which is 1 for a drawing
// area of 150 by 130. An area of 300 by 260 would give 2 and is held at 1.5, and a very small one
// is held at 0.6.
void TableButtonView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (dimmed_) p.setOpacity(0.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Moved in by half a pixel so the one-pixel outline falls on whole pixels and is not blurred
    // or cut at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Sizes follow the cell, so a small screen's buttons keep all their parts.
    const double s = std::clamp(std::min(r.height() / 130.0, r.width() / 150.0), 0.6, 1.5);
    QPainterPath card;
    card.addRoundedRect(r, 5, 5);

    switch (state_.fill()) {
        case TableButtonState::Fill::Free:
            p.fillPath(card, dark_ ? argb(0xFF424242) : argb(0xFFEEEEEE));
            break;
        case TableButtonState::Fill::Occupied: {
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, argb(0xFFFEBF01));
            g.setColorAt(1, argb(0xFFFF8100));
            p.fillPath(card, g);
            break;
        }
        case TableButtonState::Fill::Unprinted:
            p.fillPath(card, argb(0xFF2196F3));
            break;
    }
    p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 1));
    p.drawPath(card);

    // Colours of the texts and symbols.
    QColor tableName, amount, other, symbol;
    if (state_.occupied) {
        tableName = amount = other = Qt::white;
        symbol = withAlpha(Qt::white, 0.5);
    } else if (dark_) {
        tableName = symbol = withAlpha(Qt::white, 0.5);
        amount = other = Qt::white;
    } else {
        tableName = amount = Qt::black;
        other = withAlpha(Qt::black, 0.26);
        symbol = withAlpha(Qt::black, 0.38);
    }

    const double pad = 8 * s;
    const QRectF inner = r.adjusted(pad, pad * 0.8, -pad, -pad * 0.8);

    // Top row: who opened it, and the guests.
    const double rowH = 18 * s;
    QRectF top(inner.left(), inner.top(), inner.width(), rowH);
    p.setFont(sized(13 * s));
    const QString guests = QString::number(state_.guests);
    // The row is filled from the right: number, icon, then the name in what is left. At s = 1, an
    // inner width of 134 and a number 8 wide leave 134 - 8 - 10 - 10 = 106 for the name.
    const double guestTextW = p.fontMetrics().horizontalAdvance(guests);
    const double iconW = 10 * s;
    p.setPen(other);
    p.drawText(QRectF(top.right() - guestTextW, top.top(), guestTextW, rowH), Qt::AlignRight | Qt::AlignVCenter, guests);
    drawGuest(p, QRectF(top.right() - guestTextW - iconW - 3 * s, top.top() + rowH * 0.2, iconW, rowH * 0.6), other);
    const double nameW = top.width() - guestTextW - iconW - 10 * s;
    p.setPen(other);
    p.drawText(QRectF(top.left(), top.top(), nameW, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(name_, Qt::ElideRight, static_cast<int>(nameW)));

    // The divider.
    const double lineY = top.bottom() + 4 * s;
    p.fillRect(QRectF(inner.left(), lineY, inner.width(), 0.5), withAlpha(Qt::black, 0.26));

    // Bottom row: running time and amount.
    const double chipH = 24 * s;
    const QRectF bottom(inner.left(), inner.bottom() - chipH, inner.width(), chipH);
    p.setFont(sized(13 * s));
    const QString elapsed = QString::fromStdString(state_.elapsedText());
    const double clockW = 13 * s;
    // The chip takes at most 55% of the row, so a long time cannot push out the amount. At s = 1 a
    // text 30 wide needs 30 + 13 + 16 = 59.
    const double chipW = std::min(bottom.width() * 0.55, p.fontMetrics().horizontalAdvance(elapsed) + clockW + 16 * s);
    const QRectF chip(bottom.left(), bottom.top(), chipW, chipH);
    if (state_.overAlertTime) {
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0xFFD93C3C));
        p.drawRoundedRect(chip, std::min(20.0, chipH / 2), std::min(20.0, chipH / 2));
    }
    const QColor chipText = state_.overAlertTime ? QColor(Qt::white) : other;
    drawClock(p, QRectF(chip.left() + 5 * s, chip.center().y() - clockW / 2, clockW, clockW), chipText);
    p.setPen(chipText);
    // Starts behind the clock and ends 3 * s before the chip's edge. Unless the chip was capped,
    // this is 4 * s wider than the text, so the time is shown whole.
    const QRectF timeBox(chip.left() + clockW + 9 * s, chip.top(), chip.width() - clockW - 12 * s, chipH);
    p.drawText(timeBox, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(elapsed, Qt::ElideRight, static_cast<int>(timeBox.width())));
    p.setFont(sized(14 * s, QFont::Bold));
    p.setPen(amount);
    const double amountW = bottom.width() - chipW - 6 * s;
    p.drawText(QRectF(bottom.right() - amountW, bottom.top(), amountW, chipH), Qt::AlignRight | Qt::AlignVCenter,
               p.fontMetrics().elidedText(QString::fromStdString(state_.amountText()), Qt::ElideRight, static_cast<int>(amountW)));

    // Between them: the table symbol and the table's name.
    const QRectF middle(inner.left(), lineY + 2 * s, inner.width(), bottom.top() - lineY - 4 * s);
    const double symH = std::min(15 * s, middle.height() * 0.3);
    p.setFont(sized(18 * s, QFont::Medium));
    const double nameH = p.fontMetrics().height();
    const double blockH = symH + 3 * s + nameH;
    // Centres symbol and name as one block. When the space is too low the block starts at its top,
    // so it does not climb over the divider.
    const double y0 = middle.top() + std::max(0.0, (middle.height() - blockH) / 2);
    if (!state_.inactive) drawTableSymbol(p, QRectF(middle.center().x() - symH, y0, symH * 2, symH), symbol);
    // Noted on each paint, before the lock at the end reads it, so the lock follows the current
    // size of the tile.
    lockY_ = y0 + symH * 0.35;
    p.setPen(tableName);
    p.drawText(QRectF(middle.left(), y0 + symH + 3 * s, middle.width(), nameH), Qt::AlignCenter,
               p.fontMetrics().elidedText(QString::fromStdString(state_.tableName), Qt::ElideRight, static_cast<int>(middle.width())));

    // Overlays, later ones over earlier ones.
    if (state_.lockedElsewhere) {
        p.fillPath(card, withAlpha(Qt::black, 0.5));
        const QRectF box = r.adjusted(8, 8, -8, -8);
        QFont f = sized(40);
        f.setBold(true);
        // One entry before the holder's name is known, two afterwards.
        const QStringList lines = lockText_.split(QLatin1Char('\n'));
        // Scaled down until every line fits.
        for (int px = 40; px > 8; px -= 2) {
            f.setPixelSize(px);
            QFontMetrics m(f);
            double widest = 0;
            for (const auto& l : lines) widest = std::max<double>(widest, m.horizontalAdvance(l.trimmed()));
            // Sizes 40, 38 and so on down to 10 are tried, and the first that fits in width and
            // total height is kept. If even 10 is too large, `f` stays at 10 and the lines are
            // shortened below.
            if (widest <= box.width() && m.height() * lines.size() <= box.height()) break;
        }
        p.setFont(f);
        p.setPen(QColor(0xF4, 0x43, 0x36));
        QStringList trimmed;
        for (const auto& l : lines) trimmed << QFontMetrics(f).elidedText(l.trimmed(), Qt::ElideRight, int(box.width()));
        p.drawText(box, Qt::AlignCenter, trimmed.join(QLatin1Char('\n')));
    }
    // Only 30% opaque, so the state beneath stays visible. It is painted after the lock text and
    // therefore tints that too.
    if (state_.bookingDue) p.fillPath(card, withAlpha(argb(0xFFFFF176), 0.3));
    if (state_.inactive) {
        p.fillPath(card, withAlpha(argb(0xFFFFB74D), 0.3));
        // In place of the table symbol, so the name stays readable.
        drawLock(p, QPointF(r.center().x(), lockY_ > 0 ? lockY_ : r.center().y()), 18 * s, withAlpha(Qt::black, 0.6));
    }
}

}  // namespace vorn::ui
