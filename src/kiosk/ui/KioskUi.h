#pragma once
// The kiosk screens' shared pieces: the palette, touch buttons, cards, the photo view over the run's
// photo cache and the lazily filled tile grid.
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <string>

#include "kiosk/ui/KioskArt.h"

class QGridLayout;
class QLabel;
class QVariantAnimation;

namespace vorn::ui::kiosk {

inline const QColor kAccent(0xFF, 0x81, 0x00);
inline const QColor kGreen(0x2E, 0x7D, 0x32);
inline const QColor kRed(0xC6, 0x28, 0x28);

// The touch sizes: never below 44 pixels; the Parts' 90-pixel bar buttons shrink to fit 800×600.
inline constexpr int kMinTouch = 44;

enum class Role { Primary, Secondary, Danger, Success, Outline };
QPushButton* button(const QString& text, Role role = Role::Primary, QWidget* parent = nullptr);
// A white raised card.
QFrame* card(QWidget* parent = nullptr);
// A label of that pixel size (wrapping; bold when asked).
QLabel* text(const QString& t, int px, bool bold = false, QWidget* parent = nullptr);
// The money of a screen: the currency sign and two decimals.
QString money(double amount);
QString qs(const std::string& s);
// The kiosk page's style sheet, set on each page.
QString pageStyle();

// A picture from the network through the run's photo cache, covering its box with rounded corners; the
// placeholder art while it loads, when it fails and when there is no address. It fades in when it arrives.
class Photo : public QWidget {
    Q_OBJECT
public:
    Photo(const std::string& url, Art placeholder, QWidget* parent = nullptr, int radius = 8);
    // No placeholder while loading and on failure: a plain pale box.
    void setPlainPlaceholder(QColor c) {
        plain_ = c;
        update();
    }
    bool hasPicture() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void arrived(const QString& url);
    QString url_;
    Art placeholder_;
    int radius_;
    QImage image_;
    QColor plain_;
    qreal opacity_ = 1;
    QPointer<QVariantAnimation> fade_;
};

// A round count badge.
QLabel* badge(int count, QWidget* parent = nullptr, const QColor& colour = kAccent);

// A grid of tiles in a scroll area that makes its tiles as they come into view, so a search over thousands
// of products rebuilds at once.
class TileGrid : public QScrollArea {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(int index, QWidget* parent)>;
    explicit TileGrid(int columns, double aspect, QWidget* parent = nullptr);
    // Replaces the tiles: `count` of them, made by `make` when they come into view.
    void setTiles(int count, Factory make);
    int made() const { return made_; }
    int count() const { return count_; }
    QWidget* tile(int index) const;
    // Makes every tile (tests).
    void makeAll();
    // Tiles never taller than the view: more columns instead, so a tile's name and price under its
    // picture are on screen with it.
    void setFitHeight(bool on) {
        fitHeight_ = on;
        relayout();
    }
    int columns() const { return cols_; }

Q_SIGNALS:
    void backgroundTapped();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fill();
    void sizeTiles();
    void relayout();
    int tileWidth(int columns) const;
    int columns_;
    int cols_;
    bool fitHeight_ = false;
    double aspect_;
    int count_ = 0;
    int made_ = 0;
    Factory make_;
    QWidget* body_;
    QGridLayout* grid_;
    QList<QWidget*> tiles_;
};

}  // namespace vorn::ui::kiosk
