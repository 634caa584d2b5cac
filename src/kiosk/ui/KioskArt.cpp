/*
 * Paints the kiosk's pictures in code. kioskArt() makes a transparent pixmap of the asked size,
 * sets up one antialiased painter and hands it, with the full rectangle, to the drawing function
 * for the chosen Art. The shapes sit at fractions of that rectangle: some pictures scale by the
 * shorter side and keep their proportions, others scale width and height apart and stretch with
 * them. The functions change the pen and brush without restoring them, which works because a
 * painter serves a single picture.
 */
#include "kiosk/ui/KioskArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vorn::ui::kiosk {

namespace {

const QColor kAmber(0xFF, 0x81, 0x00);
const QColor kInk(0x33, 0x33, 0x38);

void food(QPainter& p, const QRectF& r) {
    p.fillRect(r, QColor(0xF3, 0xEE, 0xE6));
    // Measures come from the shorter side: a 200 x 100 area gives s = 50 and a plate 90 wide and
    // 18 high.
    const qreal s = std::min(r.width(), r.height()) * 0.5;
    const QPointF c = r.center();
    // A plate with a cloche.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0xD6, 0xC8));
    p.drawEllipse(c + QPointF(0, s * 0.35), s * 0.9, s * 0.18);
    QPainterPath dome;
    dome.moveTo(c + QPointF(-s * 0.7, s * 0.3));
    // The arc starts at its ellipse's left end, exactly where moveTo() stands, and runs over the
    // top to the right end; closing the path adds the flat base. Qt counts angles
    // counter-clockwise, hence the negative sweep.
    dome.arcTo(QRectF(c.x() - s * 0.7, c.y() - s * 0.55, s * 1.4, s * 1.7), 180, -180);
    dome.closeSubpath();
    p.setBrush(QColor(0xC9, 0xBB, 0xA8));
    p.drawPath(dome);
    p.drawEllipse(c + QPointF(0, -s * 0.6), s * 0.1, s * 0.1);
}

void cutlery(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal w = r.width(), h = r.height();
    // At least 2 pixels wide, so the lines hold in a small picture. No brush is set here: the
    // blade is an open path, and a brush left on the painter would fill it.
    QPen pen(col, std::max(2.0, w * 0.05), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const qreal x1 = r.left() + w * 0.35, x2 = r.left() + w * 0.65;
    // Fork: three tines and a handle.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(x1 + i * w * 0.06, r.top() + h * 0.15), QPointF(x1 + i * w * 0.06, r.top() + h * 0.38));
    p.drawLine(QPointF(x1 - w * 0.06, r.top() + h * 0.38), QPointF(x1 + w * 0.06, r.top() + h * 0.38));
    p.drawLine(QPointF(x1, r.top() + h * 0.38), QPointF(x1, r.top() + h * 0.85));
    // Knife.
    QPainterPath blade;
    blade.moveTo(x2, r.top() + h * 0.15);
    blade.quadTo(x2 + w * 0.12, r.top() + h * 0.3, x2, r.top() + h * 0.5);
    p.drawPath(blade);
    p.drawLine(QPointF(x2, r.top() + h * 0.15), QPointF(x2, r.top() + h * 0.85));
}

void bag(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(col, std::max(2.0, w * 0.04), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF body({QPointF(r.left() + w * 0.22, r.top() + h * 0.35), QPointF(r.left() + w * 0.78, r.top() + h * 0.35),
                    QPointF(r.left() + w * 0.72, r.top() + h * 0.88), QPointF(r.left() + w * 0.28, r.top() + h * 0.88)});
    p.drawPolygon(body);
    // drawArc() counts in sixteenths of a degree, so 180 * 16 is the upper half. The ellipse spans
    // 0.15 to 0.55 of the height, which puts the handle's ends at 0.35, on the bag's upper edge.
    p.drawArc(QRectF(r.left() + w * 0.36, r.top() + h * 0.15, w * 0.28, h * 0.4), 0, 180 * 16);
}

void cart(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(col, std::max(2.0, w * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF basket({QPointF(r.left() + w * 0.08, r.top() + h * 0.2), QPointF(r.left() + w * 0.22, r.top() + h * 0.2),
                      QPointF(r.left() + w * 0.32, r.top() + h * 0.66), QPointF(r.left() + w * 0.82, r.top() + h * 0.66),
                      QPointF(r.left() + w * 0.9, r.top() + h * 0.32), QPointF(r.left() + w * 0.26, r.top() + h * 0.32)});
    p.drawPolyline(basket);
    p.setBrush(col);
    p.drawEllipse(QPointF(r.left() + w * 0.38, r.top() + h * 0.82), w * 0.05, w * 0.05);
    p.drawEllipse(QPointF(r.left() + w * 0.76, r.top() + h * 0.82), w * 0.05, w * 0.05);
}

void terminal(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(col, std::max(2.0, w * 0.04)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r.left() + w * 0.28, r.top() + h * 0.1, w * 0.44, h * 0.8), w * 0.06, w * 0.06);
    p.drawRect(QRectF(r.left() + w * 0.35, r.top() + h * 0.18, w * 0.3, h * 0.2));
    // Key centres lie at 0.4, 0.5 and 0.6 of the width and 0.5, 0.61 and 0.72 of the height,
    // inside the case.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QPointF(r.left() + w * (0.4 + 0.1 * c), r.top() + h * (0.5 + 0.11 * row)), w * 0.025, w * 0.025);
}

void counter(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(col, std::max(2.0, w * 0.04), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.left() + w * 0.12, r.top() + h * 0.55, w * 0.76, h * 0.3));
    p.drawLine(QPointF(r.left() + w * 0.08, r.top() + h * 0.55), QPointF(r.left() + w * 0.92, r.top() + h * 0.55));
    // A bell on the counter.
    p.drawArc(QRectF(r.left() + w * 0.34, r.top() + h * 0.22, w * 0.32, h * 0.5), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + w * 0.3, r.top() + h * 0.47), QPointF(r.left() + w * 0.7, r.top() + h * 0.47));
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.14), QPointF(r.center().x(), r.top() + h * 0.22));
}

void qr(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal s = std::min(r.width(), r.height()) * 0.7;
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    // The box is seven cells wide: two finder squares of three cells with one cell between them.
    // In a 100 x 100 area the box is 70 and a cell 10.
    const qreal c = s / 7;
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    // Three finder squares and a fixed scatter of modules.
    for (QPointF o : {box.topLeft(), box.topRight() - QPointF(3 * c, 0), box.bottomLeft() - QPointF(0, 3 * c)}) {
        // Nested squares of 3, 2 and 1 cells make a ring and a core. The brush ends on col again,
        // which the next corner and the scatter rely on.
        p.drawRect(QRectF(o, QSizeF(3 * c, 3 * c)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(o + QPointF(c * 0.5, c * 0.5), QSizeF(2 * c, 2 * c)));
        p.setBrush(col);
        p.drawRect(QRectF(o + QPointF(c, c), QSizeF(c, c)));
    }
    // Each entry is one row, and only its low four bits are tested, bit k filling column 3 + k.
    // Rows and columns start at 3, clear of the finder squares.
    const int bits[] = {0x2A, 0x15, 0x33, 0x0C};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            if (bits[row] & (1 << k)) p.drawRect(QRectF(box.left() + (3 + k) * c, box.top() + (3 + row) * c, c, c));
}

void tick(QPainter& p, const QRectF& r) {
    const qreal s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawEllipse(c, s * 0.45, s * 0.45);
    p.setPen(QPen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({c + QPointF(-s * 0.2, 0), c + QPointF(-s * 0.05, s * 0.15), c + QPointF(s * 0.22, -s * 0.14)}));
}

void noInternet(QPainter& p, const QRectF& r, const QColor& col) {
    const qreal s = std::min(r.width(), r.height());
    const QPointF c = r.center() + QPointF(0, s * 0.25);
    p.setPen(QPen(col, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        // The radii are 0.15, 0.3 and 0.45 of the shorter side, each arc running from 45 to 135
        // degrees, so they fan upwards from a centre a quarter below the middle.
        const qreal rad = s * 0.15 * i;
        p.drawArc(QRectF(c.x() - rad, c.y() - rad, rad * 2, rad * 2), 45 * 16, 90 * 16);
    }
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28), s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.center() + QPointF(-s * 0.35, -s * 0.35), r.center() + QPointF(s * 0.35, s * 0.35));
}

}  // namespace

QPixmap kioskArt(Art art, QSize size) {
    // A painter cannot work on a pixmap without area, so a size with a zero or negative side
    // becomes 1 x 1.
    if (size.isEmpty()) size = QSize(1, 1);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    // There is no default case: a value added to Art needs a case here, or it comes out as a blank
    // transparent picture.
    switch (art) {
        case Art::Food:
            food(p, r);
            break;
        case Art::Background: {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, QColor(0xFF, 0xF6, 0xEC));
            g.setColorAt(1, QColor(0xFF, 0xE7, 0xCC));
            p.fillRect(r, g);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 90));
            // The circles alternate between 0.8 and 0.2 of the height, starting low; both radii
            // come from the width, which keeps them round.
            for (int i = 0; i < 6; ++i)
                p.drawEllipse(QPointF(r.width() * (0.1 + 0.17 * i), r.height() * (i % 2 ? 0.2 : 0.8)), r.width() * 0.08, r.width() * 0.08);
            break;
        }
        case Art::Cart:
            cart(p, r, kInk);
            break;
        case Art::EatIn:
            cutlery(p, r, kAmber);
            break;
        case Art::TakeAway:
            bag(p, r, kAmber);
            break;
        case Art::Eftpos:
            terminal(p, r, kInk);
            break;
        case Art::Counter:
            counter(p, r, kInk);
            break;
        case Art::Crypto:
            qr(p, r, kInk);
            break;
        case Art::Confirmed:
            tick(p, r);
            break;
        case Art::NoInternet:
            noInternet(p, r, kInk);
            break;
        case Art::Dining:
            cutlery(p, r, QColor(0x99, 0x99, 0x99));
            break;
    }
    return pm;
}

}  // namespace vorn::ui::kiosk
