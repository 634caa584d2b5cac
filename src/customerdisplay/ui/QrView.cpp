/*
 * Encodes the text once at construction and at each paint draws the modules centred in the largest
 * square that fits; without a code it shows a short message instead.
 */
#include "customerdisplay/ui/QrView.h"

#include <QPainter>
#include <algorithm>

namespace vorn::customerdisplay::ui {

QrView::QrView(const std::string& text, QWidget* parent) : QWidget(parent), code_(QrCode::encode(text)) {
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QrView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int side = std::min(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    p.fillRect(square, Qt::white);
    if (!code_) {
        p.setPen(Qt::black);
        p.drawText(square, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("No code to show"));
        return;
    }
    const int modules = code_->size + 8;  // four modules of quiet zone on each side
    // Whole pixels keep all modules the same size, and the remainder widens the white margin. A
    // code of 25 modules on 300 px gives 33 with the quiet zone, cells of 9 px, 225 px drawn and a
    // start 37 px in.
    const int cell = std::max(1, side / modules);
    const int drawn = cell * code_->size;
    const int x0 = square.x() + (side - drawn) / 2;
    const int y0 = square.y() + (side - drawn) / 2;
    for (int y = 0; y < code_->size; ++y)
        for (int x = 0; x < code_->size; ++x)
            if (code_->dark(x, y)) p.fillRect(x0 + x * cell, y0 + y * cell, cell, cell, Qt::black);
}

}  // namespace vorn::customerdisplay::ui
