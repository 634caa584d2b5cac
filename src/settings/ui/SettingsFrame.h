#pragma once
#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vorn::ui {

// The shape every settings page shares: a bar with a back arrow and the page's title, the dark theme's
// 0xFF212121 behind it all; no back arrow when `back` is empty. Answers the page's column (the bar already in it); `bar` gets the bar's row
// for actions at its end.
QVBoxLayout* settingsFrame(QWidget* page, const QString& title, bool dark, std::function<void()> back, QHBoxLayout** bar = nullptr);
// A plain full-width entry of a list page.
QPushButton* listEntry(const QString& text);

}  // namespace vorn::ui
