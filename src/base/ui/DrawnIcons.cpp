/*
 * Paints small line icons in code. drawnIcon() prepares a transparent pixmap and a round-ended pen
 * for each of two pixel densities, and draw() adds the strokes in logical units, so the same
 * geometry serves both. The finished pixmaps go into one QIcon, which picks the fitting one when
 * shown.
 */
#include "base/ui/DrawnIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vorn::ui {

namespace {

void draw(QPainter& p, Glyph g, qreal s) {
    // Everything is a fraction of `s`: at 48 the margin is 9.6, so strokes run from a = 9.6 to b =
    // 38.4 around the centre 24.
    const qreal m = s * 0.2;  // margin
    const qreal a = m, b = s - m;
    const qreal c = s / 2;
    const qreal k = s * 0.22;  // corner length
    switch (g) {
        case Glyph::FullScreen:
            p.drawPolyline(QPolygonF({{a, a + k}, {a, a}, {a + k, a}}));
            p.drawPolyline(QPolygonF({{b - k, a}, {b, a}, {b, a + k}}));
            p.drawPolyline(QPolygonF({{b, b - k}, {b, b}, {b - k, b}}));
            p.drawPolyline(QPolygonF({{a + k, b}, {a, b}, {a, b - k}}));
            break;
        case Glyph::ExitFullScreen:
            p.drawPolyline(QPolygonF({{a + k, a}, {a + k, a + k}, {a, a + k}}));
            p.drawPolyline(QPolygonF({{b, a + k}, {b - k, a + k}, {b - k, a}}));
            p.drawPolyline(QPolygonF({{b - k, b}, {b - k, b - k}, {b, b - k}}));
            p.drawPolyline(QPolygonF({{a, b - k}, {a + k, b - k}, {a + k, b}}));
            break;
        case Glyph::Keyboard: {
            const QRectF r(a - s * 0.05, s * 0.3, s - 2 * a + s * 0.1, s * 0.42);
            p.drawRoundedRect(r, s * 0.05, s * 0.05);
            // Five steps across leave four inner dots in each of the two rows.
            const qreal step = r.width() / 5;
            for (int row = 0; row < 2; ++row)
                for (int i = 1; i < 5; ++i) p.drawPoint(QPointF(r.left() + i * step, r.top() + r.height() * (row + 1) / 3.5));
            p.drawLine(QPointF(r.left() + step * 1.5, r.bottom() - r.height() * 0.2),
                       QPointF(r.right() - step * 1.5, r.bottom() - r.height() * 0.2));
            break;
        }
        case Glyph::Eye:
        case Glyph::EyeOff: {
            QPainterPath path;
            path.moveTo(a - s * 0.05, c);
            // A quadratic curve reaches only halfway to its control point, so the upper lid peaks
            // at (0.5 + 0.12) / 2 = 0.31 of the size.
            path.quadTo(c, s * 0.12, b + s * 0.05, c);
            path.quadTo(c, s * 0.88, a - s * 0.05, c);
            p.drawPath(path);
            p.drawEllipse(QPointF(c, c), s * 0.1, s * 0.1);
            if (g == Glyph::EyeOff) p.drawLine(QPointF(a, b), QPointF(b, a));
            break;
        }
        case Glyph::Close:
            p.drawLine(QPointF(a + s * 0.05, a + s * 0.05), QPointF(b - s * 0.05, b - s * 0.05));
            p.drawLine(QPointF(b - s * 0.05, a + s * 0.05), QPointF(a + s * 0.05, b - s * 0.05));
            break;
        case Glyph::Refresh: {
            const QRectF r(a, a, b - a, b - a);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // this runs from 60° to 340° and leaves a 60° gap.
            p.drawArc(r, 60 * 16, 280 * 16);
            // The arrow's tip sits on the arc's 60° start: half a radius right of the centre and
            // about 0.866 of a radius above it.
            const QPointF tip(c + (b - a) / 2 * 0.5, a + (b - a) * 0.067);
            p.drawPolyline(QPolygonF({{tip.x() - s * 0.12, tip.y() - s * 0.08}, tip, {tip.x() - s * 0.02, tip.y() + s * 0.14}}));
            break;
        }
        case Glyph::Menu:
            // A point shows as a round dot as wide as the pen, which is why this glyph gets a
            // thicker one.
            for (int i = 0; i < 3; ++i) p.drawPoint(QPointF(c, s * (0.28 + 0.22 * i)));
            break;
    }
}

}  // namespace

QIcon drawnIcon(Glyph g, const QColor& colour, int size) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        pm.fill(Qt::transparent);
        // Set before the painter opens, so drawing uses 0 to `size` at both scales.
        pm.setDevicePixelRatio(scale);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal width = g == Glyph::Menu ? size * 0.12 : size * 0.07;
        QPen pen(colour, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        draw(p, g, size);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace vorn::ui
