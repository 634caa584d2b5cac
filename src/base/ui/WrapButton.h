#pragma once
#include <QPushButton>

namespace vorn::ui {

// A push button whose label wraps inside the button (a word too long for a line breaks anywhere) and is cut
// with "…" when it still does not fit, so a long name never widens the button or its window.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace vorn::ui
