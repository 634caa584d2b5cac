#pragma once
#include <QPushButton>

namespace vorn::ui {

// A push button whose label wraps between words inside the button and is cut with "…" when it still does not
// fit, so a long name never widens the button or its window. A word wider than the button first takes a
// smaller type (down to two thirds); only a word that fits at none breaks inside.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The font the label is drawn in within `width`.
    static QFont fittingFont(const QString& text, QFont font, int width);
    // Where the lines stand across the button (centred unless told; a list's names stand at the left).
    void setTextAlignment(Qt::Alignment horizontal) {
        align_ = horizontal;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::Alignment align_ = Qt::AlignHCenter;
};

}  // namespace vorn::ui
