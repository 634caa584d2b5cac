#pragma once
#include <QColor>
#include <QIcon>

namespace vorn::ui {

// The few icons the shell needs, drawn with lines so they stay sharp at any size and need no icon font.
enum class Glyph { FullScreen, ExitFullScreen, Keyboard, Eye, EyeOff, Close, Refresh, Menu };

QIcon drawnIcon(Glyph g, const QColor& colour, int size = 48);

}  // namespace vorn::ui
