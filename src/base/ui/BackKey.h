#pragma once
#include <QAbstractButton>
#include <QWidget>

namespace vorn::ui {

// A page's way back: the window presses the marked button of the layer on top for Escape and for the
// mouse's back button, so the key does what the page's own control does (ask about unsent lines, answer
// its opener).
inline void markBackKey(QAbstractButton* b) { b->setProperty("backKey", true); }

// The visible, enabled back key of a page or dialog, if it has one.
inline QAbstractButton* backKeyOf(QWidget* layer) {
    if (!layer) return nullptr;
    for (auto* b : layer->findChildren<QAbstractButton*>())
        if (b->property("backKey").toBool() && b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

}  // namespace vorn::ui
