/*
 * Builds the widgets the kiosk screens share: buttons, cards, labels, badges, a network picture
 * and a grid that makes its tiles on demand. Buttons and cards carry a role or an object name and
 * get their colours from the page's style sheet, whose selectors match those values. A picture
 * takes its image from the shared cache at once or waits for the cache's signal. The grid pulls
 * tiles from a factory in index order; scrolling, resizing and a new tile set all lead to the same
 * filling step.
 */
#include "kiosk/ui/KioskUi.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVariantAnimation>

#include "base/PhotoCache.h"
#include "base/ShownMoney.h"

namespace vorn::ui::kiosk {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString money(double amount) { return shownMoney(amount); }

// The selectors rely on values set elsewhere: role in button(), kioskCard in card(), chip and
// selected on the menu's chips. Qt evaluates property selectors when a widget is polished, so a
// property changed later needs a new polish to show.
QString pageStyle() {
    return QStringLiteral(
        "QWidget{color:#1D1D1F;}"
        "QFrame#kioskCard{background:white;border-radius:12px;border:1px solid rgba(0,0,0,30);}"
        "QPushButton{min-height:44px;min-width:44px;border-radius:8px;font-size:16px;font-weight:600;padding:4px 14px;}"
        "QPushButton[role=\"primary\"]{background:#FF8100;color:white;border:none;}"
        "QPushButton[role=\"secondary\"]{background:#EDEDF0;color:#1D1D1F;border:none;}"
        "QPushButton[role=\"danger\"]{background:#C62828;color:white;border:none;}"
        "QPushButton[role=\"success\"]{background:#2E7D32;color:white;border:none;}"
        "QPushButton[role=\"outline\"]{background:white;color:#1D1D1F;border:2px solid #FF8100;}"
        "QPushButton:disabled{background:#D5D5D8;color:#8A8A8E;}"
        "QPushButton[chip=\"true\"]{border-radius:20px;background:white;border:1px solid #C8C8CC;color:#1D1D1F;}"
        "QPushButton[chip=\"true\"][selected=\"true\"]{background:#FF8100;border:1px solid #FF8100;color:white;}"
        "QScrollArea{background:transparent;border:none;}"
        "QLineEdit{min-height:44px;font-size:18px;border-radius:8px;border:1px solid #C8C8CC;padding:0 10px;background:white;}");
}

QPushButton* button(const QString& t, Role role, QWidget* parent) {
    auto* b = new QPushButton(t, parent);
    // In the order of Role's values, because the value is the index: Role::Danger is 2 and gives
    // "danger".
    static const char* names[] = {"primary", "secondary", "danger", "success", "outline"};
    b->setProperty("role", QLatin1String(names[static_cast<int>(role)]));
    b->setMinimumSize(kMinTouch, kMinTouch);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QFrame* card(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("kioskCard"));
    f->setAttribute(Qt::WA_StyledBackground);
    return f;
}

QLabel* text(const QString& t, int px, bool bold, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QLabel* badge(int count, QWidget* parent, const QColor& colour) {
    auto* l = new QLabel(QString::number(count), parent);
    l->setObjectName(QStringLiteral("kioskBadge"));
    l->setAlignment(Qt::AlignCenter);
    // With the 13-pixel radius this gives a circle for one digit; a longer number widens it into a
    // pill.
    l->setMinimumSize(26, 26);
    l->setStyleSheet(
        QStringLiteral("background:%1;color:white;border-radius:13px;font-weight:700;font-size:13px;padding:0 6px;").arg(colour.name()));
    return l;
}

// An address that is not http or https leaves image_ null, so the placeholder stays. A picture
// already cached is drawn at full opacity, since opacity_ starts at 1 and only arrived() animates
// it.
Photo::Photo(const std::string& url, Art placeholder, QWidget* parent, int radius)
    : QWidget(parent), url_(qs(url)), placeholder_(placeholder), radius_(radius) {
    setMinimumSize(40, 30);
    const bool fetchable = url_.startsWith(QLatin1String("http://")) || url_.startsWith(QLatin1String("https://"));
    if (!fetchable) return;
    PhotoCache& cache = PhotoCache::shared();
    image_ = cache.thumbnail(url_);
    if (image_.isNull() && !cache.hasFailed(url_)) connect(&cache, &PhotoCache::ready, this, &Photo::arrived);
}

void Photo::arrived(const QString& url) {
    // The cache is shared, so its signal also reports addresses that other photos asked for.
    if (url != url_) return;
    image_ = PhotoCache::shared().thumbnail(url_);
    if (image_.isNull()) return;
    disconnect(&PhotoCache::shared(), nullptr, this, nullptr);
    auto* a = new QVariantAnimation(this);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(100);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    fade_ = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void Photo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(clip);
    if (image_.isNull() || opacity_ < 1) {
        if (plain_.isValid()) p.fillRect(rect(), plain_);
        else p.drawPixmap(rect(), kioskArt(placeholder_, size()));
    }
    if (image_.isNull()) return;
    // Cover the box, keeping the picture's shape.
    const QSizeF img = image_.size();
    // The larger ratio fills both sides and the overhang is cut evenly. A 400×400 picture in a
    // 200×100 box: scale is max(0.5, 0.25) = 0.5, shown is 400×200 and src starts at (0, 100).
    const qreal scale = std::max(width() / img.width(), height() / img.height());
    const QSizeF shown(width() / scale, height() / scale);
    const QRectF src((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2, shown.width(), shown.height());
    p.setOpacity(opacity_);
    p.drawImage(QRectF(rect()), image_, src);
}

TileGrid::TileGrid(int columns, double aspect, QWidget* parent) : QScrollArea(parent), columns_(columns), cols_(columns), aspect_(aspect) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // The page's colour shows between the tiles: nothing of the grid paints a background of its own.
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("tileGridBody"));
    body_->setStyleSheet(QStringLiteral("#tileGridBody{background:transparent;}"));
    grid_ = new QGridLayout(body_);
    grid_->setSpacing(10);
    grid_->setContentsMargins(4, 4, 4, 4);
    grid_->setAlignment(Qt::AlignTop);
    setWidget(body_);
    viewport()->setAutoFillBackground(false);
    body_->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() { fill(); });
}

void TileGrid::setTiles(int count, Factory make) {
    for (QWidget* t : tiles_) {
        // Hidden at once, since deleteLater() removes the tile only when control is back in the
        // event loop.
        t->hide();
        t->deleteLater();
    }
    tiles_.clear();
    made_ = 0;
    count_ = count;
    make_ = std::move(make);
    // Comes after the new factory and counters are set, because this move can itself call fill()
    // through valueChanged.
    verticalScrollBar()->setValue(0);
    fill();
}

// Null also for an index below count_ whose tile has not been made yet.
QWidget* TileGrid::tile(int index) const { return index >= 0 && index < tiles_.size() ? tiles_[index] : nullptr; }

void TileGrid::makeAll() {
    while (made_ < count_) {
        QWidget* t = make_(made_, body_);
        grid_->addWidget(t, made_ / cols_, made_ % cols_);
        tiles_.push_back(t);
        ++made_;
    }
    sizeTiles();
}

// The 8 is the left and right margins, the 10 the grid's spacing. With 3 columns in 628 pixels:
// (628 - 8 - 20) / 3 = 200.
int TileGrid::tileWidth(int columns) const {
    const int w = std::max(120, viewport()->width());
    return (w - 8 - (columns - 1) * 10) / columns;
}

// Starts from columns_ each time, so the grid returns to its own number when the view grows. In a
// 628×208 view with aspect 0.8, room is 200: 3 columns make tiles 250 high, 4 make them 183, so
// cols_ becomes 4.
void TileGrid::relayout() {
    int c = columns_;
    if (fitHeight_) {
        const int room = viewport()->height() - 8;
        while (c < 8 && room > 0 && static_cast<int>(tileWidth(c) / aspect_) > room) ++c;
    }
    if (c == cols_) return;
    cols_ = c;
    for (QWidget* t : tiles_) grid_->removeWidget(t);
    for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / cols_, i % cols_);
    sizeTiles();
}

// Made tiles are kept, so made_ is both their count and the next index. At the top of a view 600
// high with rows of 260, wantRows is 1800 / 260 + 1 = 7, or 21 tiles at 3 columns, capped by
// count_.
void TileGrid::fill() {
    if (!make_) return;
    const int tileW = tileWidth(cols_);
    const int rowH = static_cast<int>(tileW / aspect_) + 10;
    // Rows down to two screens below the view.
    const int wantRows = (verticalScrollBar()->value() + viewport()->height() * 3) / std::max(1, rowH) + 1;
    const int want = std::min(count_, wantRows * cols_);
    while (made_ < want) {
        QWidget* t = make_(made_, body_);
        grid_->addWidget(t, made_ / cols_, made_ % cols_);
        t->show();
        tiles_.push_back(t);
        ++made_;
    }
    sizeTiles();
}

void TileGrid::sizeTiles() {
    const int tileW = tileWidth(cols_);
    const int tileH = static_cast<int>(tileW / aspect_);
    for (QWidget* t : tiles_) t->setFixedSize(tileW, tileH);
    // The scroll area sizes the body before the tiles' new size reaches the layout: without a floor the
    // rows are squeezed and the tiles drawn over one another.
    const int rows = (made_ + cols_ - 1) / std::max(1, cols_);
    // 7 tiles in 3 columns make (7 + 2) / 3 = 3 rows; at 250 high the floor is 750 + 20 + 8 = 778.
    body_->setMinimumHeight(rows > 0 ? rows * tileH + (rows - 1) * grid_->spacing() + 8 : 0);
    grid_->invalidate();
}

void TileGrid::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // Goes first because fill() counts its rows with cols_.
    relayout();
    fill();
}

bool TileGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == body_ && e->type() == QEvent::MouseButtonRelease) Q_EMIT backgroundTapped();
    return QScrollArea::eventFilter(o, e);
}

}  // namespace vorn::ui::kiosk
