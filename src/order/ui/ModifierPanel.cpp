/*
 * Shows the modifier groups of an order line, the tiles of the shown group and a bar of action
 * keys. setModel() copies the model and rebuilds the groups and tiles from it; taps change nothing
 * here but leave as signals carrying an id or a key's label, and the display follows with the next
 * model. The bar is built separately and replaced only when the window crosses the width between
 * its two forms. Tiles are placed by hand in layoutTiles(), which runs after a new model, a resize
 * of the panel or a resize of the grid's viewport.
 */
#include "order/ui/ModifierPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "order/ModifierRules.h"
#include "order/ui/CategoryStrips.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// The least height of an action key and the side of the minus tap area; a tile is at least 30
// higher than this.
constexpr int kTouch = 44;
constexpr int kMargin = 10;
constexpr int kSpacing = 8;

}  // namespace

ModifierTile::ModifierTile(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

// A quantity switches the tile from showing its price to showing plus, count and minus; without
// one the price is drawn and the tile has no minus area.
void ModifierTile::setContent(const QString& name, const QString& price, std::optional<QString> quantity, bool dark) {
    name_ = name;
    price_ = price;
    quantity_ = std::move(quantity);
    dark_ = dark;
    setText(name);
    update();
}

// Works out the tap area from the same font and gaps paintEvent() uses to draw the icons, so both
// must change together. In a tile 150 wide with a count 10 wide, the icon spans x 62 to 92 and the
// area starts at 55, which gives 7 extra pixels on either side. Without a quantity the rectangle
// is empty and contains no point.
QRect ModifierTile::minusRect() const {
    if (!carried()) return {};
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    const int qtyW = QFontMetrics(f).horizontalAdvance(*quantity_);
    const int right = width() - 6;
    const int minusRight = right - 30 - 6 - qtyW - 6;
    return QRect(minusRight - kTouch + 7, height() - kTouch, kTouch, kTouch);
}

// A left release on a pressed tile is handled here without the base class, so it emits addTapped
// or minusTapped and not clicked(). Other releases take the usual path.
void ModifierTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isDown()) {
        QAbstractButton::mouseReleaseEvent(e);
        return;
    }
    setDown(false);
    // Letting go outside the tile cancels the tap.
    if (!rect().contains(e->position().toPoint())) return;
    if (minusRect().contains(e->position().toPoint())) Q_EMIT minusTapped();
    else Q_EMIT addTapped();  // the plus icon and the rest of the tile alike
}

void ModifierTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrderTheme th = OrderTheme::of(dark_);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (dark_) {
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x3A, 0x3A, 0x3E));
        g.setColorAt(1, QColor(0x1E, 0x1E, 0x22));
        p.fillPath(shape, g);
    } else {
        p.fillPath(shape, isDown() ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white));
        p.setPen(QPen(th.border(), 1));
        p.drawPath(shape);
    }
    // The amber is translucent and laid over the finished background, so it marks a carried
    // modifier in both themes; it has to come before the text to stay beneath it.
    if (carried()) p.fillPath(shape, QColor(0xFE, 0xBF, 0x01, dark_ ? 60 : 45));
    QFont nf = font();
    nf.setPixelSize(16);
    nf.setWeight(QFont::DemiBold);
    p.setFont(nf);
    p.setPen(th.text());
    // The lowest 34 pixels are kept for the price or the stepper icons, and the name gets the
    // height above them, at least 18.
    const int bottomRow = 34;
    drawWrapped(p, QRect(8, 6, width() - 16, std::max(18, height() - bottomRow - 6)), name_, Qt::AlignLeft | Qt::AlignTop, 3);
    if (carried()) {
        QFont qf = font();
        qf.setPixelSize(18);
        qf.setBold(true);
        // The count is measured, so a wider number pushes the minus icon further left while the
        // plus stays at the right edge. minusRect() repeats this sum.
        const int qtyW = QFontMetrics(qf).horizontalAdvance(*quantity_);
        const int right = width() - 6;
        const int y = height() - 34;
        icons::paint(p, icons::Kind::PlusCircle, QRectF(right - 30, y, 30, 30), OrderTheme::green());
        p.setFont(qf);
        p.setPen(th.text());
        p.drawText(QRect(right - 30 - 6 - qtyW, y, qtyW, 30), Qt::AlignCenter, *quantity_);
        icons::paint(p, icons::Kind::MinusCircle, QRectF(right - 30 - 6 - qtyW - 6 - 30, y, 30, 30), OrderTheme::red());
    } else {
        QFont pf = font();
        pf.setPixelSize(15);
        pf.setBold(true);
        p.setFont(pf);
        p.setPen(th.text());
        p.drawText(QRect(8, height() - bottomRow, width() - 16, bottomRow - 6), Qt::AlignRight | Qt::AlignVCenter, price_);
    }
}

ModifierPanel::ModifierPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("orderPanel"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 6, 0, 0);
    lay->setSpacing(6);
    groups_ = new ButtonStrip(this);
    lay->addWidget(groups_);
    body_ = new QStackedWidget(this);
    none_ = new QLabel(QStringLiteral("No modifiers for this product"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setWordWrap(true);
    grid_ = new QScrollArea;
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not size the content, because layoutTiles() sets its size from the
    // number of rows.
    grid_->setWidgetResizable(false);
    gridContent_ = new QWidget;
    gridContent_->setAttribute(Qt::WA_TranslucentBackground);
    grid_->setWidget(gridContent_);
    grid_->viewport()->setAutoFillBackground(false);
    // The viewport can change width without the panel being resized, for instance when the
    // vertical scroll bar appears, so resizeEvent() alone would miss it.
    grid_->viewport()->installEventFilter(this);  // the tiles follow the grid's own width
    body_->addWidget(none_);
    body_->addWidget(grid_);
    lay->addWidget(body_, 1);
    barHolder_ = new QVBoxLayout;
    barHolder_->setContentsMargins(6, 0, 6, 6);
    lay->addLayout(barHolder_);
    // Needs barHolder_ to exist already. The width may not be final yet; resizeEvent() calls it
    // again and swaps the bar if needed.
    buildBar();
}

int ModifierPanel::barHeight() const { return bar_ ? bar_->height() : 0; }

// Keys are found by their label. A hidden one counts as absent, so "Change Size" gives nullptr for
// a retail model.
QAbstractButton* ModifierPanel::actionButton(const QString& label) const {
    for (QAbstractButton* b : actions_)
        if (b->text() == label && !b->isHidden()) return b;
    return nullptr;
}

// Picks the bar by the width of the whole window, not of the panel: 599 gives the scrolling form,
// 600 the grid.
void ModifierPanel::buildBar() {
    const int w = window() ? window()->width() : width();
    const bool wide = w >= 600;
    // Resizing within the same form keeps the existing keys; only the first call or a crossing of
    // the limit goes on.
    if (barBuilt_ && wide == wide_) return;
    barBuilt_ = true;
    wide_ = wide;
    // The keys sit inside the old bar and go with it, so their pointers are dropped here and not
    // retired one by one.
    if (bar_) retire(bar_);
    actions_.clear();
    auto button = [this](const QString& label) {
        auto* b = new QPushButton(label);
        b->setObjectName(label == QLatin1String("Confirm") ? QStringLiteral("confirm") : QStringLiteral("modifierAction"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(kTouch);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The label itself is what listeners receive, so changing a key's wording changes the
        // signal's value as well.
        connect(b, &QPushButton::clicked, this, [this, label]() { Q_EMIT actionClicked(label); });
        actions_.push_back(b);
        // A bar rebuilt after a resize has to take this from the stored model, since setModel()
        // may not be called again.
        if (label == QLatin1String("Change Size")) b->setHidden(model_.retail);
        return b;
    };
    if (wide_) {
        bar_ = new QWidget;
        bar_->setFixedHeight(120);
        auto* g = new QGridLayout(bar_);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(6);
        const QStringList top = {QStringLiteral("Discount"), QStringLiteral("Change Price"), QStringLiteral("PriceTag")};
        const QStringList bottom = {QStringLiteral("Change Size"), QStringLiteral("Change Qty"), QStringLiteral("Notes")};
        for (int i = 0; i < 3; ++i) {
            g->addWidget(button(top[i]), 0, i);
            g->addWidget(button(bottom[i]), 1, i);
        }
        // "Confirm" fills the fourth column over both rows, and the equal stretches below keep it
        // as wide as the other columns.
        g->addWidget(button(QStringLiteral("Confirm")), 0, 3, 2, 1);
        for (int i = 0; i < 4; ++i) g->setColumnStretch(i, 1);
    } else {
        // A narrow pane: three two-button columns that scroll sideways, then "Confirm" fixed at the right.
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        const QList<QStringList> cols = {{QStringLiteral("Discount"), QStringLiteral("Change Size")},
                                         {QStringLiteral("Change Price"), QStringLiteral("PriceTag")},
                                         {QStringLiteral("Change Qty"), QStringLiteral("Notes")}};
        for (const QStringList& c : cols) {
            auto* col = new QVBoxLayout;
            col->setSpacing(6);
            for (const QString& label : c) {
                QPushButton* b = button(label);
                // Three columns of 128 with two gaps of 6 need at least 396 pixels; with less room
                // beside "Confirm" the keys scroll instead of shrinking.
                b->setMinimumWidth(128);
                col->addWidget(b);
            }
            row->addLayout(col);
        }
        scroll->setWidget(inner);
        // "Confirm" stands beside the scrolling keys, never scrolled out of reach.
        QPushButton* confirm = button(QStringLiteral("Confirm"));
        confirm->setMinimumWidth(110);
        bar_ = new QWidget;
        auto* outer = new QHBoxLayout(bar_);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(6);
        outer->addWidget(scroll, 1);
        outer->addWidget(confirm);
        bar_->setFixedHeight(100);
    }
    barHolder_->addWidget(bar_);
}

void ModifierPanel::setModel(const ModifierPanelModel& m) {
    // Stored first, because layoutTiles() at the end and later resizes read the model from the
    // member.
    model_ = m;
    const OrderTheme th = OrderTheme::of(m.dark);
    // Group buttons.
    std::vector<TileButton*> buttons;
    for (const ModifierGroup& g : m.groups) {
        auto* b = new TileButton(QString::fromStdString(g.category.modifierscategoriesName));
        b->setObjectName(QStringLiteral("groupButton"));
        b->setFace(th.buttonFace(), th.text(), th.border());
        b->setSelectedFace(OrderTheme::primary(), QColor(0x1D, 0x1D, 0x1F));
        b->setSelected(m.shownGroup && *m.shownGroup == g.category.modicatId);
        b->setMaxLines(2);
        // Copied for the handler, because g belongs to the caller's model and need not exist when
        // the button is clicked.
        const int64_t id = g.category.modicatId;
        connect(b, &TileButton::clicked, this, [this, id]() { Q_EMIT groupClicked(id); });
        buttons.push_back(b);
    }
    groups_->setButtons(buttons, 1, QSize(150, 48), 6);
    groups_->setVisible(!buttons.empty());

    // The shown group's tiles.
    for (ModifierTile* t : tiles_) retire(t);
    tiles_.clear();
    // Stays null when no group is chosen or the chosen id is not in the model, and the message
    // page is then shown. It points into m and is used only during this call.
    const ModifierGroup* shown = nullptr;
    for (const ModifierGroup& g : m.groups)
        if (m.shownGroup && g.category.modicatId == *m.shownGroup) shown = &g;
    // The cast gives both branches one type; a scroll area pointer and a label pointer have no
    // common type the conditional could choose by itself.
    body_->setCurrentWidget(shown ? static_cast<QWidget*>(grid_) : none_);
    none_->setText(shown ? QString() : QStringLiteral("No modifiers for this product"));
    if (shown) {
        for (const ModifiersObject& mod : shown->modifier) {
            auto* t = new ModifierTile(gridContent_);
            const OrderModel* line = m.line ? &*m.line : nullptr;
            // An empty result means the tile shows its price; without an order line a null pointer
            // is passed.
            std::optional<std::string> q = modifier::quantityText(line, mod.id);
            t->setContent(QString::fromStdString(mod.modifiersName), QString::fromStdString(modifier::priceText(mod.price)),
                          q ? std::optional<QString>(QString::fromStdString(*q)) : std::nullopt, m.dark);
            const int64_t id = mod.id;
            connect(t, &ModifierTile::addTapped, this, [this, id]() { Q_EMIT modifierTapped(id); });
            connect(t, &ModifierTile::minusTapped, this, [this, id]() { Q_EMIT modifierMinus(id); });
            // The tiles are in no layout, and a child created under a visible parent stays hidden
            // until it is shown.
            t->show();
            tiles_.push_back(t);
        }
    }
    // A bar that was not rebuilt still reflects the previous model, so the key is switched here
    // too.
    for (QAbstractButton* b : actions_)
        if (b->text() == QLatin1String("Change Size")) b->setHidden(m.retail);
    layoutTiles();
}

// Sets width from the viewport and height from the window's proportions. For a viewport of 640, 4
// columns and a 1280 x 800 window, tileW is (640 - 20 - 24) / 4 = 149, the aspect 640 / 540 and
// tileH 126. The window size comes from the model, so a changed window affects the aspect only
// once setModel() brings it.
void ModifierPanel::layoutTiles() {
    const int cols = model_.portrait ? 2 : std::max(1, model_.columns);
    const int w = grid_->viewport()->width();
    const int tileW = std::max(60, (w - 2 * kMargin - (cols - 1) * kSpacing) / cols);
    const double h = (model_.window.height() - 56.0 - 24.0) / 2.0;
    const double aspect = (model_.window.width() / 2.0) / std::max(1.0, h * (model_.portrait ? 0.2 : 1.5));
    // The minimum of 74 often decides in portrait: at 800 x 1280 the aspect is 400 / 120, so a
    // tile 186 wide would be only 56 high.
    const int tileH = std::max(kTouch + 30, static_cast<int>(std::lround(tileW / std::max(0.1, aspect))));
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const int row = static_cast<int>(i) / cols, col = static_cast<int>(i) % cols;
        tiles_[i]->setGeometry(kMargin + col * (tileW + kSpacing), kMargin + row * (tileH + kSpacing), tileW, tileH);
    }
    // Rounds up, so 9 tiles in 4 columns make 3 rows. With tiles 126 high the content is 20 + 378
    // + 16 = 414 high; without tiles it is 0.
    const int rows = (static_cast<int>(tiles_.size()) + cols - 1) / cols;
    gridContent_->setFixedSize(w, rows == 0 ? 0 : 2 * kMargin + rows * tileH + (rows - 1) * kSpacing);
}

// Only watches the resize and passes the event on, so the viewport still handles it itself.
bool ModifierPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) layoutTiles();
    return QWidget::eventFilter(watched, event);
}

void ModifierPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Checked on each resize, because the window may have crossed the limit between the two bar
    // forms.
    buildBar();
    layoutTiles();
}

}  // namespace vorn::ui
