#pragma once
#include <QString>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace vorn::ui {

// Room the window's top strip takes at the left of every page's top bar: its 50-pixel gap and two buttons.
inline constexpr int kStripReserve = 50 + 44 + 8 + 44 + 16;

// A full page on the light background; answers its column layout, edge to edge.
QVBoxLayout* pageLayout(QWidget* page);
// The bar along the top of a page, leaving room for the window's strip at its left; `row` gets its layout.
QFrame* topBar(QHBoxLayout*& row);
// A centred busy indicator.
QWidget* spinnerPage();

// The one application style sheet: large touch targets, clear type, the brand's amber.
QString appStyleSheet();

}  // namespace vorn::ui
