#pragma once
#include <QLabel>

namespace vorn::ui {

// A label that never widens its window: in Wrap mode long text breaks between words, and a word longer than
// the line (a 60-character terminal name) breaks anywhere; in Elide mode each line ends in "…" when it does
// not fit,. Styled like any QLabel (font, colour, background).
class FitLabel : public QLabel {
    Q_OBJECT
public:
    enum class Mode { Wrap, Elide };
    explicit FitLabel(const QString& text = {}, Mode mode = Mode::Wrap, QWidget* parent = nullptr);

    void setMode(Mode m);
    Mode mode() const { return mode_; }
    // Extra space between letters, in pixels (the lock screen's footer spreads its letters with the width).
    void setLetterSpacing(qreal px);
    // True when the text does not fit the label's width as shown (Elide mode cuts it; Wrap mode never does).
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return mode_ == Mode::Wrap; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QFont drawFont() const;
    QStringList lines() const;
    // Lays the text out in `width` pixels; answers its height, and draws it when a painter is given.
    int layoutText(int width, class QPainter* p = nullptr, const QRect& box = {}) const;
    int marginsWidth() const;
    int marginsHeight() const;
    Mode mode_;
    qreal spacing_ = 0;
};

}  // namespace vorn::ui
