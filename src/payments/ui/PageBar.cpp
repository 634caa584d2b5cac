/*
 * Builds a touch-sized key and the white title bar that pages put at their top. The bar is made
 * from one such key and a heading and is appended to the page's column, so a page calls for it
 * before adding its own content.
 */
#include "payments/ui/PageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"

namespace vorn::ui {

QPushButton* pageKey(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setMinimumHeight(48);
    // A tap leaves the keyboard focus where it was, for instance in a text field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 48px; padding: 0 14px; border-radius: 8px; font-size: 17px;"
                       " border: 1px solid #c7c7cc; background: white; }"
                       "QPushButton:pressed { background: #e8e8ec; } QPushButton:disabled { color: #999; }"));
    return b;
}

void pageBar(QWidget* page, QVBoxLayout* root, const QString& title, std::function<void()> back) {
    auto* bar = new QWidget(page);
    bar->setStyleSheet(QStringLiteral("background: white; border-bottom: 1px solid #e0e0e5;"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(kStripReserve, 6, 8, 6);  // the window's own strip stands at the top left
    auto* backKey = pageKey(QStringLiteral("‹ Back"), bar);
    backKey->setMinimumWidth(96);
    // The page is the context object, so the connection ends with the page and a callback that
    // captures it is not called afterwards.
    QObject::connect(backKey, &QPushButton::clicked, page, std::move(back));
    markBackKey(backKey);
    barRow->addWidget(backKey);
    auto* heading = new QLabel(title, bar);
    heading->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; border: none;"));
    barRow->addWidget(heading, 1);
    root->addWidget(bar);
}

}  // namespace vorn::ui
