#pragma once
// Small pieces the booking screens share: the dark app bar with its back arrow and actions, and
// touch-sized buttons.
#include <QList>
#include <QPushButton>
#include <QString>
#include <functional>

class QLabel;
class QScrollArea;
class QWidget;

namespace vorn::ui::booking {

// The bar across the top: the back arrow (the page's back key), the title, then the actions at the right.
QWidget* appBar(const QString& title, std::function<void()> back, const QList<QWidget*>& actions = {});
// A button at least 44 px each way.
QPushButton* button(const QString& text, const char* name = nullptr);
// A label whose text is cut with an ellipsis to fit its width, with the whole text as tooltip.
QLabel* fitted(const QString& text, int width, const char* name = nullptr);
// A vertical scroll area over `content`, in the page's dark background.
QScrollArea* scroll(QWidget* content, bool sideways = false);
// `text` cut with an ellipsis to `width` pixels in the widget's font.
QString elide(const QWidget* w, const QString& text, int width);
// The style of the booking pages' backgrounds, bars and buttons.
QString pageStyle();
QString colourName(uint32_t argb);

}  // namespace vorn::ui::booking
