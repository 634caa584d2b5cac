/*
 * Measures and paints text by itself so that a long line wraps or is cut instead of forcing the
 * label wider. layoutText() does both jobs: without a painter it only answers the height, which
 * feeds heightForWidth() and the vertical placing in paintEvent(), and with one it draws the same
 * lines. Since both passes share the font from drawFont(), the measured and the painted text
 * agree. Changes of mode, spacing or font must call updateGeometry(), or layouts keep the old
 * size.
 */
#include "base/ui/FitLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <cmath>

namespace vorn::ui {

FitLabel::FitLabel(const QString& text, Mode mode, QWidget* parent) : QLabel(text, parent), mode_(mode) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The policy's flag has to match hasHeightForWidth(), so setMode() changes it together with
    // the mode.
    sp.setHeightForWidth(mode == Mode::Wrap);
    setSizePolicy(sp);
}

void FitLabel::setMode(Mode m) {
    mode_ = m;
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(m == Mode::Wrap);
    setSizePolicy(sp);
    updateGeometry();
    update();
}

void FitLabel::setLetterSpacing(qreal px) {
    // qFuzzyCompare is no use against zero, the default spacing, hence the 1 added to both sides.
    if (qFuzzyCompare(spacing_ + 1, px + 1)) return;
    spacing_ = px;
    updateGeometry();
    update();
}

QFont FitLabel::drawFont() const {
    QFont f = font();
    // Zero or negative spacing leaves the font as it is.
    if (spacing_ > 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing_);
    return f;
}

QStringList FitLabel::lines() const { return text().split(QLatin1Char('\n')); }

int FitLabel::marginsWidth() const {
    const QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin();
}

int FitLabel::marginsHeight() const {
    const QMargins m = contentsMargins();
    return m.top() + m.bottom() + 2 * margin();
}

// `width` sets where lines break or are cut; `box` matters only when painting. `y` runs on across
// the text's own line breaks, so the result is the height of them all, rounded up.
int FitLabel::layoutText(int width, QPainter* p, const QRect& box) const {
    const QFont f = drawFont();
    const QFontMetricsF fm(f);
    const Qt::Alignment align = alignment();
    qreal y = 0;
    for (const QString& line : lines()) {
        if (mode_ == Mode::Elide) {
            const QString shown = fm.elidedText(line, Qt::ElideRight, width);
            if (p) {
                QRectF r(box.left(), box.top() + y, box.width(), fm.height());
                p->setFont(f);
                p->drawText(r, static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), shown);
            }
            y += fm.height();
            continue;
        }
        // An empty line is laid out as a space so that it still takes up height.
        QTextLayout layout(line.isEmpty() ? QStringLiteral(" ") : line, f);
        QTextOption opt(align & Qt::AlignHorizontal_Mask);
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        while (true) {
            QTextLine tl = layout.createLine();
            if (!tl.isValid()) break;
            tl.setLineWidth(std::max(1, width));
            // The running height is stored in the line's position, so each layout is drawn from
            // the same corner of the box.
            tl.setPosition(QPointF(0, y));
            y += tl.height();
        }
        layout.endLayout();
        // The option's alignment places each line within the width.
        if (p && !line.isEmpty()) layout.draw(p, QPointF(box.left(), box.top()));
    }
    return static_cast<int>(std::ceil(y));
}

int FitLabel::heightForWidth(int w) const { return layoutText(std::max(1, w - marginsWidth())) + marginsHeight(); }

QSize FitLabel::sizeHint() const {
    const QFontMetricsF fm(drawFont());
    qreal widest = 0;
    for (const QString& line : lines()) widest = std::max(widest, fm.horizontalAdvance(line));
    // The last pixel is slack, so text given its hinted width does not sit right at the wrapping
    // limit.
    const int w = static_cast<int>(std::ceil(widest)) + marginsWidth() + 1;
    const int h = mode_ == Mode::Wrap ? heightForWidth(w) : static_cast<int>(std::ceil(fm.height() * lines().size())) + marginsHeight();
    return {w, std::max(h, minimumHeight())};
}

QSize FitLabel::minimumSizeHint() const {
    // Any width will do: the text wraps or is cut to it.
    const QFontMetricsF fm(drawFont());
    const int w = static_cast<int>(std::ceil(fm.horizontalAdvance(QStringLiteral("W…")))) + marginsWidth();
    const int h =
        mode_ == Mode::Wrap ? static_cast<int>(std::ceil(fm.height())) : static_cast<int>(std::ceil(fm.height() * lines().size()));
    return {w, h + marginsHeight()};
}

bool FitLabel::isElided() const {
    if (mode_ != Mode::Elide) return false;
    const QFontMetricsF fm(drawFont());
    // The same width paintEvent() draws in, so the answer matches what is on screen.
    const int avail = contentsRect().width() - 2 * margin();
    for (const QString& line : lines())
        if (fm.horizontalAdvance(line) > avail) return true;
    return false;
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The frame and background the style sheet gives it.
    QStyleOptionFrame opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The height comes first because centring needs it: 40 px of text in a 100 px box starts 30 px
    // down. Text taller than the box gets a negative offset, and the clip below trims it at both
    // ends.
    const int h = layoutText(box.width());
    QRect textBox = box;
    if (alignment() & Qt::AlignVCenter) textBox.setTop(box.top() + (box.height() - h) / 2);
    else if (alignment() & Qt::AlignBottom) textBox.setTop(box.bottom() - h);
    // setTop() leaves the bottom edge in place, so the height is set afterwards.
    textBox.setHeight(h);
    p.setPen(palette().color(foregroundRole()));
    p.setClipRect(box);
    layoutText(box.width(), &p, textBox);
}

void FitLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) updateGeometry();
    if (mode_ == Mode::Elide && (e->type() == QEvent::FontChange)) update();
}

}  // namespace vorn::ui
