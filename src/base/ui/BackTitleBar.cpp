/*
 * Builds a title row as a bare layout; its button and label get a parent only once the caller
 * installs that layout on a widget.
 */
#include "base/ui/BackTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"

namespace vorn::ui {

QHBoxLayout* backTitleBar(const QString& title, std::function<void()> back, QLabel** titleLabel) {
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(kStripReserve, 0, 16, 0);
    if (back) {
        auto* b = new QPushButton(QStringLiteral("‹ Back"));
        b->setAccessibleName(QStringLiteral("Back"));
        b->setMinimumSize(120, 48);
        b->setFocusPolicy(Qt::NoFocus);
        markBackKey(b);
        // An empty `back` never reaches this connection, which lasts as long as the button.
        QObject::connect(b, &QPushButton::clicked, b, std::move(back));
        bar->addWidget(b);
    }
    auto* label = new QLabel(title);
    bar->addWidget(label, 1);
    if (titleLabel) *titleLabel = label;
    return bar;
}

}  // namespace vorn::ui
