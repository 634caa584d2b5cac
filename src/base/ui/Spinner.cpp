/*
 * Draws a pale ring with a yellow arc that a timer turns. The timer is started by the show event
 * and stopped by the hide event, so a hidden spinner costs no repaints.
 */
#include "base/ui/Spinner.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vorn::ui {

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(size, size);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this]() {
        // Six degrees every 16 ms makes a full turn in 60 ticks, about one second.
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent*) { timer_.start(); }
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 48 px spinner gets a 4 px line; below 36 px the minimum of 3 applies.
    const qreal w = std::max(3.0, size_ / 12.0);
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    p.setPen(QPen(QColor(0, 0, 0, 28), w));
    p.drawEllipse(r);
    QPen arc(QColor(0xfe, 0xbf, 0x01), w);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt counts arcs in sixteenths of a degree, anticlockwise, so the minus sign turns this 100
    // degree arc clockwise.
    p.drawArc(r, -angle_ * 16, 100 * 16);
}

QWidget* centredSpinner(const QString& text) {
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    lay->setAlignment(Qt::AlignCenter);
    lay->setSpacing(10);
    lay->addWidget(new Spinner, 0, Qt::AlignHCenter);
    if (!text.isEmpty()) {
        auto* l = new QLabel(text);
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l, 0, Qt::AlignHCenter);
    }
    return w;
}

}  // namespace vorn::ui
