#pragma once
// A touch button that wraps its text over the lines it has room for and elides what is left, so a
// 60-character name never widens a strip. Its colours are set directly: strips rebuild often and a style
// sheet per button would cost more than the painting.
#include <QAbstractButton>
#include <QColor>

class QPainter;

namespace vorn::ui {

// A widget that goes at the next turn of the event loop (it may be the one whose click is running now),
// out of sight from this moment.
void retire(QWidget* w);
// The lines `text` wraps to in `width` with `font`: at most `maxLines` (0: any), the last elided when
// more would follow.
QStringList wrapLines(const QFont& font, const QString& text, int width, int maxLines);
// Draws `text` wrapped inside `box`, at most as many lines as fit (or `maxLines`), eliding the last.
void drawWrapped(QPainter& p, const QRect& box, const QString& text, Qt::Alignment align, int maxLines = 0);

class TileButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TileButton(const QString& text = {}, QWidget* parent = nullptr);

    void setFace(const QColor& background, const QColor& text, const QColor& border = Qt::transparent);
    void setSelectedFace(const QColor& background, const QColor& text);
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    void setFontPx(int px, bool bold = false);
    void setTextAlignment(Qt::Alignment a) {
        align_ = a;
        update();
    }
    void setMaxLines(int n) {
        maxLines_ = n;
        update();
    }
    void setRadius(int r) {
        radius_ = r;
        update();
    }
    void setFixedCell(QSize s) {
        cell_ = s;
        setFixedSize(s);
    }
    // A second text in bold at the lower right (a size's price).
    void setCornerText(const QString& t) {
        corner_ = t;
        update();
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void longPressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QColor bg_ = QColor(0xF2, 0xF2, 0xF4), fg_ = QColor(0x1D, 0x1D, 0x1F), border_ = QColor(0, 0, 0, 38);
    QColor selBg_ = QColor(0xFF, 0x81, 0x00), selFg_ = Qt::white;
    bool selected_ = false;
    Qt::Alignment align_ = Qt::AlignCenter;
    int maxLines_ = 0;
    int radius_ = 6;
    QSize cell_;
    QString corner_;
    class QTimer* longTimer_ = nullptr;
    bool longFired_ = false;
};

}  // namespace vorn::ui
