/*
 * Paints a scrolling grid of product tiles straight onto the viewport, with no widget per tile.
 * Tile positions are not stored: they are worked out from the viewport width, the column count,
 * the aspect and the scroll bar, so painting and hit testing agree because they share one
 * calculation. New tiles, a new shape or a new viewport size lead to a relayout, which resets the
 * scroll range and repaints. Mouse events go to the press tracker, whose callbacks move the scroll
 * bar or turn a position into a product id and emit it. Fitted names and outlined texts are cached
 * between paints.
 */
#include "order/ui/ProductGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "base/PhotoCache.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/PressTracker.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// In pixels. The size, hit test, scroll range and paint calculations all use the margin and the
// spacing, so a change here moves the drawn tiles and the tapped ones together.
constexpr int kMargin = 20;
constexpr int kSpacing = 10;
// Keeps flat tiles tall enough: 150 wide at an aspect of 4 would be 38 high and becomes 44.
constexpr int kMinTileH = 44;

}  // namespace

ProductGridView::ProductGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    press_ = new PressTracker(this);
    // A tap in a gap, in the margin or past the last tile finds index -1 and emits nothing.
    press_->onTap = [this](QPoint at) {
        const int i = tileAt(at);
        if (i >= 0) Q_EMIT productTapped(tiles_[static_cast<size_t>(i)].id);
    };
    // The id is copied out before the signal goes out, as a slot may replace the tiles.
    press_->onLongPress = [this](QPoint at) {
        const int i = tileAt(at);
        if (i < 0) return;
        const int64_t id = tiles_[static_cast<size_t>(i)].id;
        if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(QString::number(id));
        Q_EMIT productLongPressed(id);
    };
    // Dragging down gives a positive y; subtracting it moves the content with the finger, and the
    // scroll bar clamps at both ends of its range.
    press_->onDrag = [this](QPoint d) { verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y()); };
    // Gives the fonts pixel sizes from the start: fitName reads pixelSize(), which is -1 for a
    // font set in points.
    setSettings(TileSettings{});
}

ProductGridView::~ProductGridView() = default;

// Half the window's width over a height taken from the window. For 1280 by 800 in landscape: (800
// - 56 - 24) / 2 * 1.5 = 540, and 640 / 540 is about 1.19. A window 80 high or less would give a
// zero or negative height, so it gets 1.0.
double ProductGridView::aspectFor(QSize window, bool portrait) {
    if (portrait) return 4.0;
    const double h = (window.height() - 56.0 - 24.0) / 2.0 * 1.5;
    if (h <= 0) return 1.0;
    return (window.width() / 2.0) / h;
}

void ProductGridView::setShape(int columns, double aspect) {
    // The column count is a divisor throughout, so it must be at least 1; an aspect too near zero
    // is replaced by 1.0 rather than clamped.
    columns_ = std::max(1, columns);
    aspect_ = aspect > 0.05 ? aspect : 1.0;
    relayout();
}

void ProductGridView::setSettings(const TileSettings& s) {
    settings_ = s;
    nameFont_ = font();
    nameFont_.setPixelSize(std::clamp(s.nameSize, 8, 48));
    nameFont_.setWeight(QFont::DemiBold);
    badgeFont_ = font();
    badgeFont_.setPixelSize(15);
    badgeFont_.setBold(true);
    priceFont_ = font();
    priceFont_.setPixelSize(16);
    priceFont_.setBold(true);
    // Cached names are keyed without their font, and outlines by pixel size alone, so both caches
    // must go when the fonts are set anew.
    names_.clear();
    outlines_.clear();
    viewport()->update();
}

void ProductGridView::setPhotoCache(PhotoCache* cache) {
    // Dropping the old connection first lets the same cache be set again and again without one
    // photo causing several repaints.
    if (photos_) disconnect(photos_, nullptr, this, nullptr);
    photos_ = cache;
    if (photos_) connect(photos_, &PhotoCache::ready, this, &ProductGridView::photoReady);
}

void ProductGridView::setTiles(std::vector<ProductTileView> tiles) {
    tiles_ = std::move(tiles);
    // The map holds positions in the tile list, so it is rebuilt with it. Several tiles may share
    // one photo, hence a multimap.
    byPhoto_.clear();
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (!tiles_[i].photo.isEmpty()) byPhoto_.emplace(tiles_[i].photo.toStdString(), static_cast<int>(i));
    relayout();
}

// A viewport 640 wide with 5 columns gives (640 - 40 - 40) / 5 = 112, and at an aspect of 1.3 a
// height of 86. Below 20 wide the tiles stop shrinking and the right-hand columns run out of view.
QSize ProductGridView::tileSize() const {
    const int w = std::max(20, (viewport()->width() - 2 * kMargin - (columns_ - 1) * kSpacing) / columns_);
    const int h = std::max(kMinTileH, static_cast<int>(std::lround(w / aspect_)));
    return {w, h};
}

void ProductGridView::relayout() {
    const QSize t = tileSize();
    // Rounds up, so a part-filled last row counts: 11 tiles in 5 columns make (11 + 4) / 5 = 3
    // rows.
    const int rows = (static_cast<int>(tiles_.size()) + columns_ - 1) / columns_;
    const int content = rows == 0 ? 0 : 2 * kMargin + rows * t.height() + (rows - 1) * kSpacing;
    // Setting the range also pulls the current value back into it, so a shorter list cannot stay
    // scrolled past its end.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

void ProductGridView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

// An index out of range gives an empty rectangle; a tile scrolled away gives one outside the
// viewport.
QRect ProductGridView::tileRect(int index) const {
    if (index < 0 || index >= static_cast<int>(tiles_.size())) return {};
    const QSize t = tileSize();
    const int row = index / columns_, col = index % columns_;
    return QRect(kMargin + col * (t.width() + kSpacing), kMargin + row * (t.height() + kSpacing) - verticalScrollBar()->value(), t.width(),
                 t.height());
}

int ProductGridView::tileAt(QPoint pos) const {
    const QSize t = tileSize();
    const int x = pos.x() - kMargin;
    const int y = pos.y() + verticalScrollBar()->value() - kMargin;
    // Must come before the divisions: these truncate towards zero, so a press in the left margin
    // would otherwise count as column 0.
    if (x < 0 || y < 0) return -1;
    const int col = x / (t.width() + kSpacing), row = y / (t.height() + kSpacing);
    // Right of the last column the index would run on into the next row. The remainders reject the
    // gaps: with tiles 112 wide and a step of 122, x = 115 is in column 0 but past its tile.
    if (col >= columns_ || x % (t.width() + kSpacing) >= t.width() || y % (t.height() + kSpacing) >= t.height()) return -1;
    const int index = row * columns_ + col;
    return index < static_cast<int>(tiles_.size()) ? index : -1;
}

void ProductGridView::photoReady(const QString& url) {
    auto [a, b] = byPhoto_.equal_range(url.toStdString());
    for (auto it = a; it != b; ++it) {
        const QRect r = tileRect(it->second);
        // A tile out of view needs no update, as it asks for its photo again when it is painted.
        if (r.intersects(viewport()->rect())) viewport()->update(r);
    }
}

void ProductGridView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press_->press(e->position().toPoint());
}
void ProductGridView::mouseMoveEvent(QMouseEvent* e) { press_->move(e->position().toPoint()); }
void ProductGridView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press_->release(e->position().toPoint());
}

void ProductGridView::paintEvent(QPaintEvent* e) {
    if (tiles_.empty()) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QSize t = tileSize();
    const int offset = verticalScrollBar()->value();
    // Only rows touching the exposed area are visited: scrolled by 200 with a row step of 96, the
    // first is (200 - 20) / 96 = 1.
    const int firstRow = std::max(0, (e->rect().top() + offset - kMargin) / (t.height() + kSpacing));
    const int lastRow = std::max(0, (e->rect().bottom() + offset - kMargin) / (t.height() + kSpacing));
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < columns_; ++col) {
            const int i = row * columns_ + col;
            // Indexes rise along the loops, so the first one past the end finishes the whole
            // paint.
            if (i >= static_cast<int>(tiles_.size())) return;
            const QRect r = tileRect(i);
            if (r.intersects(e->rect())) paintTile(p, i, r);
        }
}

namespace {
constexpr int kLeastNamePx = 10;
}

ProductGridView::NameLayout ProductGridView::fitName(const QFont& nameFont, const QString& name, int width, int maxLines) {
    NameLayout l;
    // The size is kept unless the longest word is too wide. At 16 px, a word of 120 in a width of
    // 90 starts from 16 * 90 / 120 = 12 and steps down from there.
    l.px = nameFont.pixelSize();
    const QFontMetrics fm(nameFont);
    QString longestWord;
    int longest = 0;
    for (const QString& w : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const int a = fm.horizontalAdvance(w); a > longest) {
            longest = a;
            longestWord = w;
        }
    QFont f = nameFont;
    if (longest > width && longest > 0) {
        // Type does not shrink in proportion: step down from the estimate until the longest word fits,
        // so a name such as "Cappuccino" is not broken inside the word.
        l.px = std::max(kLeastNamePx, nameFont.pixelSize() * width / longest);
        for (f.setPixelSize(l.px); l.px > kLeastNamePx && QFontMetrics(f).horizontalAdvance(longestWord) > width;) f.setPixelSize(--l.px);
    }
    f.setPixelSize(l.px);
    l.lines = wrapLines(f, name, width, maxLines);
    return l;
}

const ProductGridView::NameLayout& ProductGridView::nameLayout(const QString& name, int width, int maxLines) {
    // The width is not part of the key, so a new tile width empties the cache instead.
    if (width != layoutWidth_) {
        names_.clear();
        layoutWidth_ = width;
    }
    const QString key = name + QChar(0x1f) + QString::number(maxLines);
    auto it = names_.find(key);
    if (it != names_.end()) return *it;
    if (names_.size() > 4000) names_.clear();
    // The reference holds only until a later call inserts or clears, so a caller must be done with
    // it before asking for another name.
    return *names_.insert(key, fitName(nameFont_, name, width, maxLines));
}

const QImage& ProductGridView::outline(const QString& text, const QFont& font) {
    const QString key = text + QChar(0x1f) + QString::number(font.pixelSize());
    auto it = outlines_.find(key);
    if (it != outlines_.end()) return *it;
    if (outlines_.size() > 4000) outlines_.clear();  // a bound for menus that change all day
    const QFontMetrics fm(font);
    const qreal dpr = devicePixelRatioF();
    // The extra 6 by 4 pixels leave room for the pen around the glyphs; outlinedText takes the
    // same 3 and 2 off again when placing the image.
    QImage img(QSize(fm.horizontalAdvance(text) + 6, fm.height() + 4) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addText(QPointF(3, 2 + fm.ascent()), font, text);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white fill covers the inner half of the 2 px black stroke, leaving a rim about 1 px
    // wide.
    p.drawPath(path);
    p.end();
    return *outlines_.insert(key, img);
}

void ProductGridView::outlinedText(QPainter& p, const QFont& f, const QPointF& baseline, const QString& text) {
    const QImage& img = outline(text, f);
    p.drawImage(QPointF(baseline.x() - 3, baseline.y() - QFontMetrics(f).ascent() - 2), img);
}

void ProductGridView::paintTile(QPainter& p, int index, const QRect& r) {
    const ProductTileView& t = tiles_[static_cast<size_t>(index)];
    const OrderTheme th = OrderTheme::of(settings_.dark);
    // Tiles share one size, so one path at the origin serves them all and is only moved. The
    // half-pixel inset puts the 1 px border on whole pixels.
    if (shapeSize_ != r.size()) {
        shape_ = QPainterPath();
        shape_.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(r.size())).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        shapeSize_ = r.size();
    }
    const QPainterPath shape = shape_.translated(r.topLeft());
    if (t.background) p.fillPath(shape, *t.background);
    if (!t.photo.isEmpty() && photos_) {
        const QImage img = photos_->thumbnail(t.photo);
        // While there is no image the tile shows its background alone; photoReady repaints it
        // later.
        if (!img.isNull()) {
            // Covers the tile: scaled to fill, the overflow cut off evenly.
            const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(r.center().x() - s.width() / 2 + 0.5, r.center().y() - s.height() / 2 + 0.5, s.width(), s.height());
            // The clip must not outlast the photo, or it would also cut the border and the texts.
            p.save();
            p.setClipPath(shape);
            p.drawImage(target, img);
            p.restore();
        }
    }
    p.setPen(QPen(th.border(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const QColor backing = [&] {
        QColor c = th.canvas();
        c.setAlphaF(0.5);
        return c;
    }();
    const QRect inner = r.adjusted(6, 4, -6, -4);
    // Narrow tiles (a small window) take a smaller type, so whole words still fit.
    const QFontMetrics pfm(priceFont_);
    const QFontMetrics bfm(badgeFont_);
    const int pw = pfm.horizontalAdvance(t.price);
    const int bw = t.badge.isEmpty() ? 0 : bfm.horizontalAdvance(t.badge);
    // The count and the price share the bottom row when they fit side by side; else the count goes above.
    const bool stacked = bw > 0 && bw + pw + 8 > inner.width();
    // Stacked, the count takes a line of its own from the name's room. With 100 to share, a count
    // of 40 and a price of 56 need 104 with the gap, so they stack.
    const int bottomRows = pfm.height() + (stacked ? bfm.height() : 0);
    const QFontMetrics baseFm(nameFont_);
    const int nameRoom = std::max(baseFm.height(), inner.height() - bottomRows - 2);
    // Lines are counted with the unshrunk font, between one and three; an outlined name gets one.
    const int maxLines = t.outlinedName ? 1 : std::min(3, std::max(1, nameRoom / baseFm.height()));
    const NameLayout& nl = nameLayout(t.name, inner.width(), maxLines);
    QFont nameFont = nameFont_;
    nameFont.setPixelSize(nl.px);
    const QFontMetrics nfm(nameFont);
    const int lineH = nfm.height();
    if (t.outlinedName) {
        const QString shown = nl.lines.value(0);
        if (t.backing) p.fillRect(QRect(inner.left() - 2, inner.top(), nfm.horizontalAdvance(shown) + 4, lineH), backing);
        outlinedText(p, nameFont, QPointF(inner.left(), inner.top() + nfm.ascent()), shown);
    } else {
        p.setFont(nameFont);
        p.setPen(th.text());
        int y = inner.top();
        for (const QString& line : nl.lines) {
            if (t.backing) p.fillRect(QRect(inner.left() - 2, y, nfm.horizontalAdvance(line) + 4, lineH), backing);
            p.drawText(QRect(inner.left(), y, inner.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineH;
        }
    }
    const int baseline = inner.bottom() - pfm.descent();
    if (!t.badge.isEmpty()) {
        p.setFont(badgeFont_);
        p.setPen(th.indicator());
        p.drawText(QPointF(inner.left(), stacked ? baseline - pfm.height() : baseline), t.badge);
    }
    // Aligned right, so a longer price grows to the left.
    const QPointF at(inner.right() - pw, baseline);
    if (t.backing) p.fillRect(QRectF(at.x() - 2, baseline - pfm.ascent(), pw + 4, pfm.height()), backing);
    if (t.priceOutlined) {
        outlinedText(p, priceFont_, at, t.price);
    } else {
        p.setFont(priceFont_);
        p.setPen(th.text());
        p.drawText(at, t.price);
    }
}

}  // namespace vorn::ui
