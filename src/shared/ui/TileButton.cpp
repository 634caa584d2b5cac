/*
 * Paints a touch button with wrapped text and turns mouse events into a click or a long press.
 * wrapLines breaks and elides the text, drawWrapped places the lines in a box, and paintEvent
 * calls it after filling the face and setting room aside for the corner text. A timer started on a
 * left press emits longPressed, and the flag it leaves keeps the release from becoming a click as
 * well.
 */
#include "shared/ui/TileButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>

#include "shared/ui/PressTracker.h"

namespace vorn::ui {

void retire(QWidget* w) {
    if (!w) return;
    w->hide();
    w->deleteLater();
}

QStringList wrapLines(const QFont& font, const QString& text, int width, int maxLines) {
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption opt;
    // Whole words where they fit; a word longer than the line is cut only when nothing else can be done.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QStringList shown;
    int consumed = 0;
    while (maxLines <= 0 || static_cast<int>(shown.size()) < maxLines) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        // Setting the width fixes where this line ends, and so where the next createLine starts;
        // the length read below means nothing before it.
        l.setLineWidth(width);
        consumed = l.textStart() + l.textLength();
        shown << text.mid(l.textStart(), l.textLength()).trimmed();
    }
    layout.endLayout();
    // All the text left over is joined to the last line so that elidedText can cut it to the
    // width: "Burger" with "Large" left may become "Burger La…".
    if (consumed < text.size() && !shown.isEmpty())
        shown.back() = fm.elidedText(shown.back() + QStringLiteral(" ") + text.mid(consumed).trimmed(), Qt::ElideRight, width);
    return shown;
}

void drawWrapped(QPainter& p, const QRect& box, const QString& text, Qt::Alignment align, int maxLines) {
    const QFontMetrics fm(p.font());
    const int lineH = fm.height();
    // A box lower than one line still gets one. With a height of 50 and lines of 19 there is room
    // for 2, and centring leaves 6 pixels above them.
    int lines = std::max(1, box.height() / std::max(1, lineH));
    if (maxLines > 0) lines = std::min(lines, maxLines);
    const QStringList shown = wrapLines(p.font(), text, box.width(), lines);
    const int total = static_cast<int>(shown.size()) * lineH;
    int y = box.top();
    if (align & Qt::AlignVCenter) y = box.top() + (box.height() - total) / 2;
    else if (align & Qt::AlignBottom) y = box.bottom() - total + 1;
    for (const QString& s : shown) {
        p.drawText(QRect(box.left(), y, box.width(), lineH), static_cast<int>(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, s);
        y += lineH;
    }
}

TileButton::TileButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    longTimer_ = new QTimer(this);
    longTimer_->setSingleShot(true);
    longTimer_->setInterval(PressTracker::kLongPressMs);
    connect(longTimer_, &QTimer::timeout, this, [this]() {
        // The finger may have slid off while the timer ran, and then the button is no longer down.
        if (!isDown()) return;
        longFired_ = true;
        Q_EMIT longPressed();
    });
}

void TileButton::setFace(const QColor& background, const QColor& text, const QColor& border) {
    bg_ = background;
    fg_ = text;
    border_ = border;
    update();
}

void TileButton::setSelectedFace(const QColor& background, const QColor& text) {
    selBg_ = background;
    selFg_ = text;
    update();
}

void TileButton::setSelected(bool on) {
    selected_ = on;
    setProperty("selected", on);
    update();
}

void TileButton::setFontPx(int px, bool bold) {
    QFont f = font();
    f.setPixelSize(std::clamp(px, 8, 60));
    f.setBold(bold);
    setFont(f);
    update();
}

QSize TileButton::sizeHint() const {
    // An unset cell_ is an invalid QSize, so the size then comes from the text. Text 300 wide asks
    // for 220, not 328, and wraps.
    if (cell_.isValid()) return cell_;
    const QFontMetrics fm(font());
    return QSize(std::min(220, fm.horizontalAdvance(text()) + 28), std::max(44, fm.height() + 20));
}

QSize TileButton::minimumSizeHint() const { return cell_.isValid() ? cell_ : QSize(44, 44); }

void TileButton::mousePressEvent(QMouseEvent* e) {
    longFired_ = false;
    QAbstractButton::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) longTimer_->start();
}

void TileButton::mouseReleaseEvent(QMouseEvent* e) {
    longTimer_->stop();
    // Returning before the base handler is what suppresses clicked, so the down state it would
    // have cleared is cleared here.
    if (longFired_) {
        // The long press was the answer: the release is no click.
        setDown(false);
        longFired_ = false;
        e->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void TileButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = selected_ ? selBg_ : bg_;
    // Darkening a nearly transparent face would hardly show, so a press there paints a translucent
    // grey instead.
    if (isDown()) bg = bg.alpha() < 40 ? QColor(128, 128, 128, 60) : bg.darker(115);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    p.fillPath(path, bg);
    if (border_.alpha() > 0 && !selected_) {
        p.setPen(QPen(border_, 1));
        p.drawPath(path);
    }
    p.setFont(font());
    p.setPen(isEnabled() ? (selected_ ? selFg_ : fg_) : QColor(128, 128, 128));
    QRect box = rect().adjusted(6, 4, -6, -4);
    if (!corner_.isEmpty()) {
        QFont cf = font();
        cf.setBold(true);
        const QFontMetrics cfm(cf);
        p.save();
        p.setFont(cf);
        p.drawText(box, Qt::AlignRight | Qt::AlignBottom, corner_);
        p.restore();
        // The main text is laid out above the corner text, which costs it one line's height.
        box.setBottom(box.bottom() - cfm.height());
    }
    drawWrapped(p, box, text(), align_, maxLines_);
}

}  // namespace vorn::ui
