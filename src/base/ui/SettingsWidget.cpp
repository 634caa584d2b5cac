/*
 * Supplies the settings colours and page style, and paints a tile button by hand. The screen size
 * given to setScreenSize() drives both the tile's width and its caption size, while the theme flag
 * and picture are fixed at construction.
 */
#include "base/ui/SettingsWidget.h"

#include <QPainter>
#include <algorithm>
#include <QPainterPath>

#include "base/ui/AssetImage.h"

namespace vorn::ui {

QColor settingsFill(bool dark) {
    QColor c = dark ? QColor(0x6E, 0x6E, 0x6E) : QColor(0xE7, 0xE2, 0xE1);
    // The callers get the alpha inside the colour, so a style sheet must write it out as rgba.
    c.setAlphaF(0.8);
    return c;
}

QColor settingsText(bool dark) { return dark ? Qt::white : Qt::black; }

QString settingsPageStyle(bool dark) {
    if (!dark) return {};
    // These rules apply only inside a widget whose object name is settingsPage.
    return QStringLiteral(
        "QWidget#settingsPage, QWidget#settingsPage QScrollArea, QWidget#settingsPage QScrollArea > QWidget > QWidget "
        "{ background: #212121; }"
        "QWidget#settingsPage QLabel, QWidget#settingsPage QCheckBox, QWidget#settingsPage QPushButton#settingsEntry { color: #fafafa; }"
        "QWidget#settingsPage QFrame#topBar { background: #212121; }");
}

SettingsWidget::SettingsWidget(const std::string& asset, const QString& caption, bool dark, QWidget* parent)
    : QAbstractButton(parent), image_(assetPixmap(asset)), dark_(dark) {
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// Integer division drops the rest: 1366 gives 341, 500 gives 125 and 499 gives 249.
int SettingsWidget::widthFor(int screenWidth) { return screenWidth >= 500 ? screenWidth / 4 : screenWidth / 2; }

void SettingsWidget::setScreenSize(QSize s) {
    screen_ = s;
    // Tells the layout that sizeHint() has changed; without it the old width would stay in use.
    updateGeometry();
}

QSize SettingsWidget::sizeHint() const { return {widthFor(screen_.width()), kHeight}; }

void SettingsWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (isDown()) {
        // Pressed: three quarters of its size, faded.
        const QPointF c = r.center();
        // The centre is saved first because the new rectangle starts at the origin. A 138 px high
        // shape becomes 103.5 px, about the same centre.
        r = QRectF(0, 0, r.width() * 0.75, r.height() * 0.75);
        r.moveCenter(c);
        // The opacity holds for the rest of this paint, so caption and picture fade too.
        p.setOpacity(0.6);
    }
    QPainterPath path;
    path.addRoundedRect(r, 20, 20);
    p.fillPath(path, settingsFill(dark_));
    if (!dark_) {
        p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
        p.drawPath(path);
    }
    QFont f = font();
    // The shorter side decides: 1366 x 768 gives 16 px, 360 x 640 gives 12 px.
    f.setPixelSize(std::min(screen_.width(), screen_.height()) <= 600 ? 12 : 16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(settingsText(dark_));
    p.drawText(r.adjusted(16, 12, -16, -60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    // 66 is the 50 px picture plus a 16 px margin from the right and bottom edges.
    const QRectF img(r.right() - 66, r.bottom() - 66, 50, 50);
    if (!image_.isNull()) {
        p.drawPixmap(img.toRect(), image_.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // No picture: the caption's first letter in a grey disc, so the tile's corner is never empty.
        p.setBrush(QColor(0x9E, 0x9E, 0x9E));
        // The pen still holds the caption's colour and would outline the disc.
        p.setPen(Qt::NoPen);
        p.drawEllipse(img);
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(img, Qt::AlignCenter, text().left(1));
    }
}

}  // namespace vorn::ui
