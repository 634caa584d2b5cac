#include "base/ui/WrapButton.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTextLayout>

namespace vorn::ui {

namespace {

qreal longestWord(const QString& text, const QFontMetricsF& fm) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    qreal widest = 0;
    for (const QString& w : text.split(space, Qt::SkipEmptyParts)) widest = std::max(widest, fm.horizontalAdvance(w));
    return widest;
}

int wrappedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption to(Qt::AlignHCenter);
    to.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(to);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

void setSize(QFont& font, bool pixels, qreal size) {
    if (pixels) font.setPixelSize(static_cast<int>(size));
    else font.setPointSizeF(size);
}

}  // namespace

QFont WrapButton::fittingFont(const QString& text, QFont font, const QSize& box) {
    // Down to two thirds of the style's size, until the longest word fits the width and every line the
    // height; where none does, the type that lets the longest word stand and the lines are cut with "…".
    const bool pixels = font.pixelSize() > 0;
    const qreal start = pixels ? font.pixelSize() : font.pointSizeF();
    if (start <= 0) return font;
    const QFont style = font;
    for (qreal size = start; size >= start * 2 / 3; size -= 1) {
        setSize(font, pixels, size);
        const QFontMetricsF fm(font);
        if (longestWord(text, fm) <= box.width() && wrappedLines(text, font, box.width()) * fm.height() <= box.height()) return font;
    }
    return fittingFont(text, style, box.width());
}

QFont WrapButton::fittingFont(const QString& text, QFont font, int width) {
    // Down to two thirds of the style's size, a step at a time, until the longest word fits the width.
    const bool pixels = font.pixelSize() > 0;
    const qreal start = pixels ? font.pixelSize() : font.pointSizeF();
    if (start <= 0) return font;
    for (qreal size = start; size >= start * 2 / 3; size -= 1) {
        if (pixels) font.setPixelSize(static_cast<int>(size));
        else font.setPointSizeF(size);
        if (longestWord(text, QFontMetricsF(font)) <= width) return font;
    }
    if (pixels) font.setPixelSize(static_cast<int>(start));
    else font.setPointSizeF(start);
    return font;
}

WrapButton::WrapButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QSize WrapButton::sizeHint() const {
    // The style sheet's fixed sizes decide; the text only asks for a few characters.
    QSize s = minimumSizeHint();
    return s.expandedTo(QSize(std::min(fontMetrics().horizontalAdvance(text()) + 24, 240), s.height()));
}

QSize WrapButton::minimumSizeHint() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = QStringLiteral("W");
    return style()
        ->sizeFromContents(QStyle::CT_PushButton, &opt, fontMetrics().size(Qt::TextSingleLine, opt.text), this)
        .expandedTo(QSize(44, 44));
}

QRect WrapButton::labelBox() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(6, 4, -6, -4);
}

bool WrapButton::cutsLabel() const {
    const QRect box = labelBox();
    const QFont font = fittingFont(text(), this->font(), box.size());
    const QFontMetricsF fm(font);
    if (longestWord(text(), fm) > box.width()) return true;
    return wrappedLines(text(), font, box.width()) > std::max(1, static_cast<int>(box.height() / fm.height()));
}

void WrapButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
    const QRect box = labelBox();
    const QFont font = fittingFont(text(), this->font(), box.size());
    const QFontMetricsF fm(font);
    const int maxLines = std::max(1, static_cast<int>(box.height() / fm.height()));
    QTextOption to(align_);
    // Words break only where no smaller type lets the longest one stand whole ("Discou / nt").
    to.setWrapMode(longestWord(text(), fm) <= box.width() ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto lay = [&](QTextLayout& layout) {
        layout.setTextOption(to);
        layout.beginLayout();
        qreal y = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    };
    QTextLayout all(text(), font);
    qreal height = lay(all);
    QString head = text(), tail;
    if (all.lineCount() > maxLines) {
        // The lines that fit, the last of them taking the rest of the text cut with "…".
        const int cut = all.lineAt(maxLines - 1).textStart();
        head = text().left(cut);
        tail = fm.elidedText(text().mid(cut), Qt::ElideRight, box.width());
    }
    QTextLayout shown(head, font);
    height = head.isEmpty() ? 0 : lay(shown);
    const qreal total = height + (tail.isEmpty() ? 0 : fm.height());
    const QPointF origin(box.left(), box.top() + (box.height() - total) / 2);
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font);
    if (!head.isEmpty()) shown.draw(&p, origin);
    if (!tail.isEmpty()) p.drawText(QRectF(box.left(), origin.y() + height, box.width(), fm.height()), align_ | Qt::AlignVCenter, tail);
}

}  // namespace vorn::ui
