/*
 * Draws each icon from lines, arcs and ellipses whose positions are fractions of the side of a
 * centred square, so one set of numbers serves every size. paint works on whatever painter it is
 * given; icon calls it on a pixmap of its own and wraps the result for buttons.
 */
#include "shared/ui/OrderIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace vorn::ui::icons {

namespace {

// The largest centred square that fits, so a wide or tall box does not stretch the icon.
QRectF square(const QRectF& box) {
    const qreal s = std::min(box.width(), box.height());
    return QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
}

}  // namespace

void paint(QPainter& p, Kind kind, const QRectF& box, const QColor& color) {
    const QRectF r = square(box).adjusted(1, 1, -1, -1);
    const qreal s = r.width();
    // The stroke grows with the icon but never drops below 1.5: a side of 62 gives about 5.6, a
    // side of 16 would give 1.45 and is raised.
    const qreal w = std::max<qreal>(1.5, s / 11);
    // Paired with the restore at the end, so the caller's pen, brush and render hints survive. A
    // case must leave by break, not return, or the saved state stays on the painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (kind) {
        case Kind::MinusCircle:
        case Kind::PlusCircle: {
            // A stroke is centred on its outline, so the circle is pulled in by half the pen width
            // to stay inside the square.
            p.drawEllipse(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            const qreal a = s * 0.26;
            p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
            if (kind == Kind::PlusCircle) p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
            break;
        }
        case Kind::Cross: {
            const qreal a = s * 0.32;
            pen.setWidthF(w * 1.4);
            // The painter holds a copy of the pen, so the new width counts only once the pen is
            // set again.
            p.setPen(pen);
            p.drawLine(QPointF(c.x() - a, c.y() - a), QPointF(c.x() + a, c.y() + a));
            p.drawLine(QPointF(c.x() + a, c.y() - a), QPointF(c.x() - a, c.y() + a));
            break;
        }
        case Kind::Trash: {
            const QRectF can(c.x() - s * 0.26, c.y() - s * 0.22, s * 0.52, s * 0.6);
            p.drawRoundedRect(can, s * 0.05, s * 0.05);
            p.drawLine(QPointF(c.x() - s * 0.36, c.y() - s * 0.3), QPointF(c.x() + s * 0.36, c.y() - s * 0.3));
            p.drawLine(QPointF(c.x() - s * 0.1, c.y() - s * 0.4), QPointF(c.x() + s * 0.1, c.y() - s * 0.4));
            // Two ribs inside the can, below the lid line and the short handle line drawn above.
            for (qreal dx : {-0.1, 0.1}) p.drawLine(QPointF(c.x() + s * dx, c.y() - s * 0.1), QPointF(c.x() + s * dx, c.y() + s * 0.28));
            break;
        }
        case Kind::Printer:
        case Kind::PrinterOff: {
            const QRectF body(c.x() - s * 0.4, c.y() - s * 0.12, s * 0.8, s * 0.36);
            p.drawRoundedRect(body, s * 0.06, s * 0.06);
            p.drawRect(QRectF(c.x() - s * 0.24, c.y() - s * 0.38, s * 0.48, s * 0.26));
            // The lower sheet starts above the body's bottom edge (0.1 against 0.24 of the side),
            // and with no brush both outlines show where they overlap.
            p.drawRect(QRectF(c.x() - s * 0.24, c.y() + s * 0.1, s * 0.48, s * 0.28));
            if (kind == Kind::PrinterOff) p.drawLine(QPointF(r.left() + w, r.top() + w), QPointF(r.right() - w, r.bottom() - w));
            break;
        }
        case Kind::Pencil: {
            QPainterPath path;
            path.moveTo(c.x() - s * 0.32, c.y() + s * 0.32);
            path.lineTo(c.x() - s * 0.28, c.y() + s * 0.14);
            path.lineTo(c.x() + s * 0.18, c.y() - s * 0.32);
            path.lineTo(c.x() + s * 0.32, c.y() - s * 0.18);
            path.lineTo(c.x() - s * 0.14, c.y() + s * 0.28);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case Kind::People: {
            p.drawEllipse(QPointF(c.x() - s * 0.12, c.y() - s * 0.16), s * 0.14, s * 0.14);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock, so 180 * 16 is the upper half: the shoulders.
            p.drawArc(QRectF(c.x() - s * 0.38, c.y() + s * 0.04, s * 0.52, s * 0.5), 0, 180 * 16);
            p.drawEllipse(QPointF(c.x() + s * 0.2, c.y() - s * 0.1), s * 0.11, s * 0.11);
            // Stops at 150 degrees, leaving the second figure's shoulder open on the side next to
            // the first.
            p.drawArc(QRectF(c.x() + s * 0.02, c.y() + s * 0.08, s * 0.38, s * 0.4), 0, 150 * 16);
            break;
        }
        case Kind::Search: {
            p.drawEllipse(QPointF(c.x() - s * 0.08, c.y() - s * 0.08), s * 0.24, s * 0.24);
            pen.setWidthF(w * 1.5);
            p.setPen(pen);
            // The handle begins just outside the lens: 0.18 of the side away from its centre on
            // both axes is about 0.255, against a radius of 0.24.
            p.drawLine(QPointF(c.x() + s * 0.1, c.y() + s * 0.1), QPointF(c.x() + s * 0.36, c.y() + s * 0.36));
            break;
        }
        case Kind::Menu: {
            // The dots are filled and have no outline, so their radius does not depend on the
            // stroke width.
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            for (qreal dy : {-0.28, 0.0, 0.28}) p.drawEllipse(QPointF(c.x(), c.y() + s * dy), s * 0.08, s * 0.08);
            break;
        }
        case Kind::Hamburger: {
            for (qreal dy : {-0.25, 0.0, 0.25})
                p.drawLine(QPointF(c.x() - s * 0.32, c.y() + s * dy), QPointF(c.x() + s * 0.32, c.y() + s * dy));
            break;
        }
        case Kind::Clock: {
            p.drawEllipse(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            p.drawLine(c, QPointF(c.x(), c.y() - s * 0.28));
            p.drawLine(c, QPointF(c.x() + s * 0.2, c.y()));
            break;
        }
        case Kind::Refund: {
            const QRectF arc = r.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12);
            // Starts at 60 degrees and sweeps 300, which leaves the gap at the upper right,
            // between 0 and 60 degrees.
            p.drawArc(arc, 60 * 16, 300 * 16);
            // The arc's starting point, where the arrowhead sits: cos 60 is 0.5 of the radius
            // across, and (1 - sin 60) / 2 is about 0.067 of the height down from the top.
            const QPointF tip(arc.center().x() + arc.width() / 2 * 0.5, arc.top() + arc.height() * 0.067);
            p.drawLine(tip, QPointF(tip.x() - s * 0.16, tip.y() - s * 0.06));
            p.drawLine(tip, QPointF(tip.x() - s * 0.04, tip.y() + s * 0.16));
            break;
        }
    }
    p.restore();
}

QIcon icon(Kind kind, const QColor& color, int size) {
    QPixmap pm(size * 2, size * 2);
    // A new pixmap's content is undefined, so it is cleared before the strokes go on.
    pm.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is changed and copied into the icon.
        QPainter p(&pm);
        paint(p, kind, QRectF(0, 0, size * 2, size * 2), color);
    }
    // Set after painting, so the drawing above counts in real pixels: size 32 is painted at 64 by
    // 64 and then shown as 32. Set earlier, the same box would be twice as large as the pixmap's
    // logical area.
    pm.setDevicePixelRatio(2);
    return QIcon(pm);
}

}  // namespace vorn::ui::icons
