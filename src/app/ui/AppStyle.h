#pragma once
#include <QString>

namespace vorn::ui {

// The one application style sheet: large touch targets, clear type, the brand's amber.
QString appStyleSheet();

}  // namespace vorn::ui
