#pragma once
// The keys and the title bar of the payments' list pages (pay later, unconfirmed refunds).
#include <QString>
#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vorn::ui {

// A touch-sized key in the pages' own look.
QPushButton* pageKey(const QString& text, QWidget* parent);
// The white bar at the top of `page`'s column `root`: "‹ Back" calling `back`, and the title.
void pageBar(QWidget* page, QVBoxLayout* root, const QString& title, std::function<void()> back);

}  // namespace vorn::ui
