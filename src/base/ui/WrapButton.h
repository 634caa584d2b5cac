#pragma once
#include <QPushButton>

namespace vorn::ui {

// A push button whose label wraps between words inside the button and is cut with "…" when it still does not
// fit, so a long name never widens the button or its window. A word wider than the button first takes a
// smaller type (down to two thirds), as does a label whose lines do not all fit; only a word that fits at none
// breaks inside.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The font in which the label's longest word fits `width`.
    static QFont fittingFont(const QString& text, QFont font, int width);
    // Where the lines stand across the button (centred unless told; a list's names stand at the left).
    void setTextAlignment(Qt::Alignment horizontal) {
        align_ = horizontal;
        update();
    }
    // The font the label is drawn in within `box`: its words whole and, where a smaller type allows, all
    // its lines.
    static QFont fittingFont(const QString& text, QFont font, const QSize& box);
    // Whether the label does not stand whole: a word breaks inside, or the lines that fit end with "…".
    bool cutsLabel() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::Alignment align_ = Qt::AlignHCenter;
    QRect labelBox() const;
};

}  // namespace vorn::ui
