#pragma once
// What the customer pages draw alike: the style, the title bar with its way back, labels that never
// widen a page, and starting a coroutine from a click.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QCoroTask>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/ui/BackKey.h"
#include "base/ui/ButtonText.h"
#include "base/ui/WindowStrip.h"

namespace vorn::ui::customers {

inline const char* kStyle = R"(
QWidget { font-family: "DejaVu Sans"; }
QWidget#customerPage { background: #f4f4f6; }
QWidget#customerBackdrop { background: rgba(0, 0, 0, 140); }
QFrame#customerCard { background: white; border: 1px solid #c8c8cc; border-radius: 10px; }
QFrame#customerRow { background: white; border: 1px solid #dcdce0; border-radius: 8px; }
QFrame#customerRow[faint="true"] { background: #f0f0f2; }
QFrame#customerRow[selected="true"] { border: 2px solid #ff8100; }
QLabel { font-size: 17px; color: #333; }
QLabel#title { font-size: 22px; font-weight: 700; }
QLabel#rowTitle { font-size: 18px; font-weight: 700; }
QLabel#note { font-size: 16px; color: #b71c1c; }
QLabel#green { font-size: 17px; color: #1b7a36; }
QLabel#big { font-size: 28px; font-weight: 700; color: #1b7a36; }
QLineEdit { font-size: 18px; min-height: 44px; padding: 0 8px; border: 1px solid #c8c8cc; border-radius: 6px; background: white; }
QPushButton { min-height: 44px; min-width: 44px; font-size: 17px; padding: 0 12px; border-radius: 8px; border: 1px solid #c8c8cc; background: #fafafa; }
QPushButton#primary { background: #ff8100; color: white; border: none; font-weight: 700; }
QPushButton#green { background: #2e9d4b; color: white; border: none; }
QPushButton#red { background: #d32f2f; color: white; border: none; }
QPushButton#link { border: none; background: transparent; color: #1565c0; }
)";

inline QLabel* label(const QString& text, const char* name = nullptr, bool wrap = true) {
    auto* l = new QLabel(text);
    l->setWordWrap(wrap);
    // Long names wrap or clip inside the page instead of widening it.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(0);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

inline QPushButton* button(const QString& text, const char* name = nullptr) {
    auto* b = new QPushButton(text);
    if (name) b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

inline void pageStyle(QWidget* page) {
    page->setObjectName(QStringLiteral("customerPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
}

// A dialog drawn as a card over a dimmed backdrop; the card's layout is the caller's.
inline QFrame* backdropCard(QWidget* page, int maxWidth) {
    page->setObjectName(QStringLiteral("customerBackdrop"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setAlignment(Qt::AlignCenter);
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("customerCard"));
    card->setMaximumWidth(maxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(card);
    return card;
}

// The title bar: Back (the page's way back, also Escape), the title, then the caller's actions.
inline QHBoxLayout* titleBar(QVBoxLayout* col, const QString& title, std::function<void()> back, QLabel** titleLabel = nullptr) {
    auto* row = new QHBoxLayout;
    // Back stands right of the window's strip, which lies over the page's top left corner.
    row->setContentsMargins(std::max(0, kStripReserve - col->contentsMargins().left()), 0, 0, 0);
    auto* b = button(QStringLiteral("‹ Back"));
    markBackKey(b);
    QObject::connect(b, &QPushButton::clicked, b, [back]() {
        if (back) back();
    });
    row->addWidget(b);
    auto* t = label(title, "title", false);
    row->addWidget(t, 1);
    if (titleLabel) *titleLabel = t;
    col->addLayout(row);
    return row;
}

template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

}  // namespace vorn::ui::customers
