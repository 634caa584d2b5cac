#pragma once
// Buttons of their own widths laid left to right onto as many lines as they need (choice chips, quick
// notes): a name that is wider than a whole line is cut short with "…", whole in its tooltip.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace vorn::ui {

// `frame`: what the button's style adds to its label's width (padding, border, a little air); `font`: the
// type the label is drawn in. Returns the number of lines.
inline int flowButtons(QVBoxLayout* lines, const std::vector<QAbstractButton*>& buttons, int lineWidth, const QFont& font, int frame,
                       int minWidth, int spacing = 8) {
    const QFontMetrics fm(font);
    QHBoxLayout* line = nullptr;
    int used = 0;
    int count = 0;
    for (QAbstractButton* b : buttons) {
        const QString full = b->text();
        if (fm.horizontalAdvance(full) + frame > lineWidth) {
            b->setText(fm.elidedText(full, Qt::ElideRight, lineWidth - frame));
            b->setToolTip(full);
        }
        const int width = std::min(lineWidth, std::max(minWidth, fm.horizontalAdvance(b->text()) + frame));
        b->setFixedWidth(width);
        if (!line || used + spacing + width > lineWidth) {
            if (line) line->addStretch(1);
            line = new QHBoxLayout;
            line->setSpacing(spacing);
            lines->addLayout(line);
            used = 0;
            ++count;
        } else {
            used += spacing;
        }
        line->addWidget(b);
        used += width;
    }
    if (line) line->addStretch(1);
    return count;
}

}  // namespace vorn::ui
