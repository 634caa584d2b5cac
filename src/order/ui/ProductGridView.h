#pragma once
// The grid of product tiles. Painted, and only the tiles in view: their photos are asked for as they
// scroll into view and drawn when they arrive. A tap hands the product's id back; a long press puts the
// id on the clipboard.
#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QStringList>
#include <unordered_map>
#include <vector>

#include "order/ui/ProductTiles.h"

namespace vorn {
class PhotoCache;
}

namespace vorn::ui {

class PressTracker;

class ProductGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ProductGridView(QWidget* parent = nullptr);
    ~ProductGridView() override;

    void setTiles(std::vector<ProductTileView> tiles);
    const std::vector<ProductTileView>& tiles() const { return tiles_; }
    // Columns and the tiles' width-to-height ratio.
    void setShape(int columns, double aspect);
    void setSettings(const TileSettings& s);
    void setPhotoCache(PhotoCache* cache);

    QRect tileRect(int index) const;  // in the viewport
    int tileAt(QPoint viewportPos) const;
    int columns() const { return columns_; }

    // The grid's tile ratio for a window (the order screen's rule): flat tiles in portrait.
    static double aspectFor(QSize window, bool portrait);

    // A name's type size (its longest word fits `width`, down to a least size) and its lines.
    struct NameLayout {
        int px = 16;
        QStringList lines;
    };
    static NameLayout fitName(const QFont& nameFont, const QString& name, int width, int maxLines);

Q_SIGNALS:
    void productTapped(int64_t productId);
    void productLongPressed(int64_t productId);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void relayout();
    QSize tileSize() const;
    void paintTile(QPainter& p, int index, const QRect& r);
    // `fitName`, kept while the tiles' width holds.
    const NameLayout& nameLayout(const QString& name, int width, int maxLines);
    // Outlined texts drawn once into images, kept by text and size (prices repeat from tile to tile).
    const QImage& outline(const QString& text, const QFont& font);
    void outlinedText(QPainter& p, const QFont& f, const QPointF& baseline, const QString& text);
    void photoReady(const QString& url);

    std::vector<ProductTileView> tiles_;
    std::unordered_multimap<std::string, int> byPhoto_;  // photo address -> tile index
    int columns_ = 5;
    double aspect_ = 1.3;
    TileSettings settings_;
    QFont nameFont_, badgeFont_, priceFont_;
    QHash<QString, NameLayout> names_;
    QHash<QString, QImage> outlines_;
    QPainterPath shape_;  // a tile's rounded outline, at the origin
    QSize shapeSize_;
    int layoutWidth_ = -1;
    PhotoCache* photos_ = nullptr;
    PressTracker* press_ = nullptr;
};

}  // namespace vorn::ui
