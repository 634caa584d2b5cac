#pragma once
#include <QString>

#include "base/ui/WindowStrip.h"

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace vorn::ui {

// A full page on the light background; answers its column layout, edge to edge.
QVBoxLayout* pageLayout(QWidget* page);
// The bar along the top of a page, leaving room for the window's strip at its left; `row` gets its layout.
QFrame* topBar(QHBoxLayout*& row);
// A centred busy indicator.
QWidget* spinnerPage();

// The one application style sheet: large touch targets, clear type, the brand's amber.
QString appStyleSheet();

}  // namespace vorn::ui
