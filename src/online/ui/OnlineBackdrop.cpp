/*
 * Paints a picture of the parent window under a translucent black layer and turns presses beside
 * the content widget into a callback. The picture is taken once, in the constructor, so later
 * changes beneath do not show. The shared style sheet at the end works largely by object name, so
 * renaming a widget in a screen drops its look.
 */
#include "online/ui/OnlineBackdrop.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorn::ui {

namespace {
// A cheap blur: down to a tenth and back, smoothly.
QPixmap blurred(const QPixmap& p) {
    if (p.isNull()) return p;
    // An 800x600 picture shrinks to 80x60; the floor of 1x1 keeps a very small one from scaling to
    // nothing.
    const QSize small = (p.size() / 10).expandedTo(QSize(1, 1));
    return p.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(p.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

OnlineBackdrop::OnlineBackdrop(QWidget* parent, int dim, bool blur) : QWidget(parent), dim_(dim) {
    // The new layer is still hidden here, so it does not appear in its own picture. Without a
    // visible parent the picture stays null and paintEvent fills with grey.
    if (parent && parent->isVisible()) beneath_ = parent->grab();
    if (blur) beneath_ = blurred(beneath_);
}

void OnlineBackdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!beneath_.isNull()) p.drawPixmap(rect(), beneath_);
    else p.fillRect(rect(), QColor(0x30, 0x30, 0x36));
    p.fillRect(rect(), QColor(0, 0, 0, dim_));
}

void OnlineBackdrop::mousePressEvent(QMouseEvent* e) {
    // Presses on blank parts of the card bubble up to this handler and must not count as outside.
    if (content_ && content_->geometry().contains(e->position().toPoint())) {
        QWidget::mousePressEvent(e);
        return;
    }
    if (outside_) outside_();
}

const QString& onlineStyle() {
    static const QString s = QStringLiteral(R"(
QWidget { font-family: "DejaVu Sans"; }
QFrame#onlineCard { background: white; border-radius: 12px; }
QLabel { color: #1d1d1f; }
QLabel#onlineTitle { font-size: 22px; font-weight: 700; }
QLabel#onlineMuted { color: #6e6e73; font-size: 14px; }
QLabel#tileValue { font-size: 18px; font-weight: 700; }
QFrame#onlineTile { background: #f4f4f6; border-radius: 8px; }
QLineEdit { font-size: 18px; min-height: 46px; padding: 0 10px; border: 1px solid #9e9e9e; border-radius: 8px; background: white; color: #1d1d1f; }
QPushButton { min-height: 46px; font-size: 16px; border-radius: 8px; border: 1px solid #c8c8cc; background: #f4f4f6; color: #1d1d1f; padding: 0 12px; }
QPushButton:disabled { color: #a0a0a5; }
QPushButton#accept, QPushButton#green { background: #2e9d4b; color: white; border: none; font-weight: 700; }
QPushButton#reject, QPushButton#red { background: #d32f2f; color: white; border: none; font-weight: 700; }
QPushButton#blue { background: #1e63c6; color: white; border: none; font-weight: 700; }
QPushButton#reason { background: #e8f0fe; border-color: #9ab6f0; text-align: left; }
QCheckBox { font-size: 16px; min-height: 44px; }
QCheckBox::indicator { width: 44px; height: 44px; }
QComboBox { min-height: 44px; font-size: 15px; }
)");
    return s;
}

}  // namespace vorn::ui
