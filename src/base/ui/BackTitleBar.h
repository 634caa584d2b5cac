#pragma once
#include <QString>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace vorn::ui {

// A page's top bar below the window's strip: "‹ Back" (when there is somewhere to go back to) and the
// page's title, which takes the rest of the row.
QHBoxLayout* backTitleBar(const QString& title, std::function<void()> back, QLabel** titleLabel = nullptr);

}  // namespace vorn::ui
