/*
 * Paints one small picture per order-type tile with plain QPainter calls, so no image files are
 * needed. orderTypePicture() makes a transparent square pixmap, turns on antialiasing and hands
 * the painter to one helper chosen by the tile. Each helper writes its coordinates and pen widths
 * as fractions of the side `s`, so a picture keeps its proportions at any size. A helper sets the
 * pen and brush it needs before its first shape and does not restore them, so it leaves the
 * painter changed.
 */
#include "tables/ui/OrderTypePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vorn::ui {

namespace {

const QColor kInk(0x33, 0x33, 0x33);
const QColor kAccent(0xff, 0x81, 0x00);
const QColor kSoft(0xfe, 0xbf, 0x01);

void table(QPainter& p, double s) {
    p.setPen(QPen(kInk, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(kSoft);
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.34, s * 0.76, s * 0.12), s * 0.04, s * 0.04);
    p.drawLine(QPointF(s * 0.25, s * 0.46), QPointF(s * 0.22, s * 0.82));
    p.drawLine(QPointF(s * 0.75, s * 0.46), QPointF(s * 0.78, s * 0.82));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(s * 0.5, s * 0.24), s * 0.07, s * 0.07);
}

void scooter(QPainter& p, double s) {
    p.setPen(QPen(kInk, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the open body path would be filled too, because drawPath() closes a path
    // implicitly when it fills it.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s * 0.24, s * 0.72), s * 0.1, s * 0.1);
    p.drawEllipse(QPointF(s * 0.76, s * 0.72), s * 0.1, s * 0.1);
    QPainterPath body;
    body.moveTo(s * 0.24, s * 0.62);
    body.lineTo(s * 0.62, s * 0.62);
    body.lineTo(s * 0.7, s * 0.3);
    body.lineTo(s * 0.82, s * 0.3);
    p.drawPath(body);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(s * 0.16, s * 0.3, s * 0.3, s * 0.24), s * 0.03, s * 0.03);
}

void cocktail(QPainter& p, double s) {
    p.setPen(QPen(kInk, s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath glass;
    glass.moveTo(s * 0.18, s * 0.22);
    glass.lineTo(s * 0.82, s * 0.22);
    glass.lineTo(s * 0.5, s * 0.56);
    // Closes the rim back to the first corner, so the outline has a proper join there.
    glass.closeSubpath();
    p.setBrush(kSoft);
    p.drawPath(glass);
    p.drawLine(QPointF(s * 0.5, s * 0.56), QPointF(s * 0.5, s * 0.82));
    p.drawLine(QPointF(s * 0.34, s * 0.84), QPointF(s * 0.66, s * 0.84));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(s * 0.7, s * 0.18), s * 0.07, s * 0.07);
}

void bag(QPainter& p, double s) {
    p.setPen(QPen(kInk, s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kSoft);
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.34, s * 0.6, s * 0.5), s * 0.04, s * 0.04);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: 0 to 180 * 16 is the upper half of the ellipse. Its
    // centre lies at 0.16 + 0.18 = 0.34, the bag's top edge, so the handle's ends meet the bag.
    p.drawArc(QRectF(s * 0.34, s * 0.16, s * 0.32, s * 0.36), 0, 180 * 16);
    p.setPen(QPen(kAccent, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.36, s * 0.58), QPointF(s * 0.64, s * 0.58));
}

void courier(QPainter& p, double s) {
    p.setPen(QPen(kInk, s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(s * 0.4, s * 0.22), s * 0.1, s * 0.1);
    p.setBrush(kSoft);
    p.drawRoundedRect(QRectF(s * 0.28, s * 0.36, s * 0.24, s * 0.3), s * 0.05, s * 0.05);
    p.drawLine(QPointF(s * 0.34, s * 0.66), QPointF(s * 0.3, s * 0.86));
    p.drawLine(QPointF(s * 0.46, s * 0.66), QPointF(s * 0.5, s * 0.86));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.56, s * 0.42, s * 0.24, s * 0.22));
}

void orders(QPainter& p, double s) {
    p.setPen(QPen(kInk, s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.22, s * 0.14, s * 0.56, s * 0.72), s * 0.05, s * 0.05);
    for (int i = 0; i < 3; ++i) {
        // Gives rows at 0.34, 0.50 and 0.66 of the side, so 34, 50 and 66 for a side of 100.
        const double y = s * (0.34 + i * 0.16);
        p.setPen(QPen(kAccent, s * 0.05, Qt::SolidLine, Qt::RoundCap));
        // With a round cap a point becomes a dot as wide as the pen.
        p.drawPoint(QPointF(s * 0.33, y));
        p.setPen(QPen(kInk, s * 0.04, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.42, y), QPointF(s * 0.68, y));
    }
}

}  // namespace

QPixmap orderTypePicture(TableTile tile, int side) {
    QPixmap pm(side, side);
    // A new pixmap holds undefined pixels, so it must be cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    // A value with no case here leaves the picture empty and transparent.
    switch (tile) {
        case TableTile::DineIn:
            table(p, s);
            break;
        case TableTile::Delivery:
            scooter(p, s);
            break;
        case TableTile::Bar:
            cocktail(p, s);
            break;
        case TableTile::Takeaway:
            bag(p, s);
            break;
        case TableTile::Pickup:
            courier(p, s);
            break;
        case TableTile::Orders:
            orders(p, s);
            break;
    }
    return pm;
}

}  // namespace vorn::ui
