#pragma once
// How big a dialog's card may be over the widget it covers: what its content asks, never past that widget
// less a margin on each side, so a close or cancel on the card's edge always shows. Every dialog frame
// (the message card, the dialog card, the keypad card, the multi-select and the settings overlays) bounds
// its card here.
#include <QSize>
#include <QWidget>
#include <algorithm>

namespace vorn::ui {

inline constexpr int kDialogMargin = 8;

// The room a card has over `over`.
inline QSize dialogRoom(const QWidget* over) {
    return QSize(std::max(200, over->width() - 2 * kDialogMargin), std::max(200, over->height() - 2 * kDialogMargin));
}

// A card that grows with its content, up to `widest` and the room.
inline void boundCard(QWidget* card, const QWidget* over, int widest = 720) {
    const QSize room = dialogRoom(over);
    card->setMaximumSize(std::min(widest, room.width()), room.height());
    card->setMinimumSize(std::min(card->minimumWidth(), room.width()), std::min(card->minimumHeight(), room.height()));
}

// A card of one size (a keypad), shrunk to the room when the window is smaller.
inline void fixCard(QWidget* card, const QWidget* over, int width, int height) {
    const QSize room = dialogRoom(over);
    card->setFixedSize(std::min(width, room.width()), std::min(height, room.height()));
}

}  // namespace vorn::ui
