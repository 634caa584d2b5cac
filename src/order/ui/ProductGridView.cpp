#include "order/ui/ProductGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "order/PhotoCache.h"
#include "order/ui/OrderTheme.h"
#include "order/ui/PressTracker.h"
#include "order/ui/TileButton.h"

namespace vorn::ui {

namespace {

constexpr int kMargin = 20;
constexpr int kSpacing = 10;
constexpr int kMinTileH = 44;

void outlinedText(QPainter& p, const QFont& f, const QPointF& baseline, const QString& text) {
    QPainterPath path;
    path.addText(baseline, f, text);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

}  // namespace

ProductGridView::ProductGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    press_ = new PressTracker(this);
    press_->onTap = [this](QPoint at) {
        const int i = tileAt(at);
        if (i >= 0) Q_EMIT productTapped(tiles_[static_cast<size_t>(i)].id);
    };
    press_->onLongPress = [this](QPoint at) {
        const int i = tileAt(at);
        if (i < 0) return;
        const int64_t id = tiles_[static_cast<size_t>(i)].id;
        if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(QString::number(id));
        Q_EMIT productLongPressed(id);
    };
    press_->onDrag = [this](QPoint d) { verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y()); };
    setSettings(TileSettings{});
}

ProductGridView::~ProductGridView() = default;

double ProductGridView::aspectFor(QSize window, bool portrait) {
    if (portrait) return 4.0;
    const double h = (window.height() - 56.0 - 24.0) / 2.0 * 1.5;
    if (h <= 0) return 1.0;
    return (window.width() / 2.0) / h;
}

void ProductGridView::setShape(int columns, double aspect) {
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
    fitNames();
    viewport()->update();
}

void ProductGridView::setPhotoCache(PhotoCache* cache) {
    if (photos_) disconnect(photos_, nullptr, this, nullptr);
    photos_ = cache;
    if (photos_) connect(photos_, &PhotoCache::ready, this, &ProductGridView::photoReady);
}

void ProductGridView::setTiles(std::vector<ProductTileView> tiles) {
    tiles_ = std::move(tiles);
    byPhoto_.clear();
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (!tiles_[i].photo.isEmpty()) byPhoto_.emplace(tiles_[i].photo.toStdString(), static_cast<int>(i));
    relayout();
}

QSize ProductGridView::tileSize() const {
    const int w = std::max(20, (viewport()->width() - 2 * kMargin - (columns_ - 1) * kSpacing) / columns_);
    const int h = std::max(kMinTileH, static_cast<int>(std::lround(w / aspect_)));
    return {w, h};
}

void ProductGridView::relayout() {
    const QSize t = tileSize();
    const int rows = (static_cast<int>(tiles_.size()) + columns_ - 1) / columns_;
    const int content = rows == 0 ? 0 : 2 * kMargin + rows * t.height() + (rows - 1) * kSpacing;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    fitNames();
    viewport()->update();
}

void ProductGridView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

QRect ProductGridView::tileRect(int index) const {
    if (index < 0 || index >= static_cast<int>(tiles_.size())) return {};
    const QSize t = tileSize();
    const int row = index / columns_, col = index % columns_;
    return QRect(kMargin + col * (t.width() + kSpacing), kMargin + row * (t.height() + kSpacing) - verticalScrollBar()->value(),
                 t.width(), t.height());
}

int ProductGridView::tileAt(QPoint pos) const {
    const QSize t = tileSize();
    const int x = pos.x() - kMargin;
    const int y = pos.y() + verticalScrollBar()->value() - kMargin;
    if (x < 0 || y < 0) return -1;
    const int col = x / (t.width() + kSpacing), row = y / (t.height() + kSpacing);
    if (col >= columns_ || x % (t.width() + kSpacing) >= t.width() || y % (t.height() + kSpacing) >= t.height()) return -1;
    const int index = row * columns_ + col;
    return index < static_cast<int>(tiles_.size()) ? index : -1;
}

void ProductGridView::photoReady(const QString& url) {
    auto [a, b] = byPhoto_.equal_range(url.toStdString());
    for (auto it = a; it != b; ++it) {
        const QRect r = tileRect(it->second);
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
    const int firstRow = std::max(0, (e->rect().top() + offset - kMargin) / (t.height() + kSpacing));
    const int lastRow = std::max(0, (e->rect().bottom() + offset - kMargin) / (t.height() + kSpacing));
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < columns_; ++col) {
            const int i = row * columns_ + col;
            if (i >= static_cast<int>(tiles_.size())) return;
            const QRect r = tileRect(i);
            if (r.intersects(e->rect())) paintTile(p, i, r);
        }
}

void ProductGridView::fitNames() {
    namePx_.assign(tiles_.size(), nameFont_.pixelSize());
    const int inner = tileSize().width() - 12;
    const QFontMetrics fm(nameFont_);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        int longest = 0;
        for (const QString& w : tiles_[i].name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fm.horizontalAdvance(w));
        if (longest > inner && longest > 0)
            namePx_[i] = std::max(11, nameFont_.pixelSize() * inner / longest);
    }
}

void ProductGridView::paintTile(QPainter& p, int index, const QRect& r) {
    const ProductTileView& t = tiles_[static_cast<size_t>(index)];
    const OrderTheme th = OrderTheme::of(settings_.dark);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (t.background) p.fillPath(shape, *t.background);
    if (!t.photo.isEmpty() && photos_) {
        const QImage img = photos_->thumbnail(t.photo);
        if (!img.isNull()) {
            // Covers the tile: scaled to fill, the overflow cut off evenly.
            const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(r.center().x() - s.width() / 2 + 0.5, r.center().y() - s.height() / 2 + 0.5, s.width(), s.height());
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
    QFont nameFont = nameFont_;
    if (static_cast<size_t>(index) < namePx_.size()) nameFont.setPixelSize(namePx_[static_cast<size_t>(index)]);
    const QFontMetrics nfm(nameFont);
    const int lineH = nfm.height();
    const QFontMetrics pfm(priceFont_);
    const QFontMetrics bfm(badgeFont_);
    const int pw = pfm.horizontalAdvance(t.price);
    const int bw = t.badge.isEmpty() ? 0 : bfm.horizontalAdvance(t.badge);
    // The count and the price share the bottom row when they fit side by side; else the count goes above.
    const bool stacked = bw > 0 && bw + pw + 8 > inner.width();
    const int bottomRows = pfm.height() + (stacked ? bfm.height() : 0);
    const int nameRoom = std::max(lineH, inner.height() - bottomRows - 2);
    if (t.outlinedName) {
        const QString shown = nfm.elidedText(t.name, Qt::ElideRight, inner.width());
        if (t.backing) p.fillRect(QRect(inner.left() - 2, inner.top(), nfm.horizontalAdvance(shown) + 4, lineH), backing);
        outlinedText(p, nameFont, QPointF(inner.left(), inner.top() + nfm.ascent()), shown);
    } else {
        const QStringList lines = wrapLines(nameFont, t.name, inner.width(), std::min(3, std::max(1, nameRoom / lineH)));
        p.setFont(nameFont);
        int y = inner.top();
        for (const QString& line : lines) {
            if (t.backing) p.fillRect(QRect(inner.left() - 2, y, nfm.horizontalAdvance(line) + 4, lineH), backing);
            p.setPen(th.text());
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
