/*
 * Turns lists of ids and names into tile buttons and lays them out in strips that scroll sideways.
 * Both setter methods build a new set of buttons on each call, work out rows and cell size from
 * the item count and the style, and hand the set to ButtonStrip::setButtons, which retires the
 * previous set. place() then runs again on each resize to refit the same buttons to the new width.
 * A click is only emitted with its id; the highlight comes from the selected id passed to the next
 * setter call.
 */
#include "order/ui/CategoryStrips.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "shared/ui/OrderTheme.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// Least row height for grid categories and enlarged subcategories. A set height of 60 with two
// rows is raised to 2 * 44 + 4 = 92.
constexpr int kTouch = 44;
// A cell narrowed to fit the strip keeps room for a word such as "Breakfast" at the strip's type size.
constexpr int kNarrowestCell = 76;

void faceOf(TileButton* b, bool dark) {
    const OrderTheme th = OrderTheme::of(dark);
    b->setFace(th.buttonFace(), th.text(), th.border());
}

}  // namespace

ButtonStrip::ButtonStrip(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // place() sizes the content itself, so the scroll area must not stretch it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    content_ = new QWidget;
    content_->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(content_);
    viewport()->setAutoFillBackground(false);
    // Must stay within the 8 pixels that place() adds below the rows.
    horizontalScrollBar()->setFixedHeight(6);
}

// The old buttons are retired before the new ones are taken, so the list must not contain a button
// the strip already holds.
void ButtonStrip::setButtons(const std::vector<TileButton*>& buttons, int rows, QSize cell, int spacing) {
    for (TileButton* b : buttons_) retire(b);
    buttons_ = buttons;
    // place() divides by the row count, so it may not be 0.
    rows_ = std::max(1, rows);
    wanted_ = cell;
    spacing_ = spacing;
    for (TileButton* b : buttons_) {
        b->setParent(content_);
        // Qt leaves a child added to an already visible parent hidden until it is shown.
        b->show();
    }
    place();
}

void ButtonStrip::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    place();
}

// Columns are rounded up: 7 buttons in 2 rows take 4. The height depends only on rows and cell
// height, never on the width, so setting it from a resize settles at once.
void ButtonStrip::place() {
    const int n = static_cast<int>(buttons_.size());
    const int cols = std::max(1, (n + rows_ - 1) / rows_);
    QSize cell = wanted_;
    // A narrow window keeps the names whole instead of hiding the last ones behind a scroll bar.
    const int room = viewport()->width();
    // A cell asked for below the limit keeps its own width and is not widened to 76.
    const int narrowest = std::min(wanted_.width(), kNarrowestCell);
    // The last column has no gap after it. With 400 pixels of room, 5 columns of 125 and gaps of 4
    // need 641, so cells become 404 / 5 - 4 = 76 and all fit; 6 columns would get 63, are held at
    // 76 and scroll.
    if (room > 0 && cols * (cell.width() + spacing_) - spacing_ > room)
        cell.setWidth(std::max(narrowest, (room + spacing_) / cols - spacing_));
    cell_ = cell;
    for (int i = 0; i < n; ++i) {
        TileButton* b = buttons_[static_cast<size_t>(i)];
        b->setFixedCell(cell);
        b->move((i / rows_) * (cell.width() + spacing_), (i % rows_) * (cell.height() + spacing_));
    }
    const int height = rows_ * cell.height() + (rows_ - 1) * spacing_;
    content_->setFixedSize(std::max(0, cols * (cell.width() + spacing_) - spacing_), height);
    setFixedHeight(height + 8);  // room for the thin scroll bar
}

CategoryStrip::CategoryStrip(QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(10, 4, 10, 4);
    strip_ = new ButtonStrip(this);
    lay->addWidget(strip_);
}

void CategoryStrip::setCategories(const std::vector<StripItem>& items, int64_t selectedId, const CategoryStyle& s) {
    std::vector<TileButton*> buttons;
    const int n = static_cast<int>(items.size());
    for (const StripItem& it : items) {
        auto* b = new TileButton(s.grid ? it.name : it.name.toUpper());
        b->setObjectName(QStringLiteral("categoryButton"));
        b->setFontPx(s.fontPx, !s.grid);
        faceOf(b, s.dark);
        b->setSelectedFace(OrderTheme::primaryDark(), Qt::white);
        b->setSelected(it.id == selectedId);
        b->setProperty("catId", QVariant::fromValue<qlonglong>(it.id));
        // Copied because the handler runs long after the loop's reference has gone.
        const int64_t id = it.id;
        connect(b, &TileButton::clicked, this, [this, id]() { Q_EMIT categoryClicked(id); });
        buttons.push_back(b);
    }
    if (s.grid) {
        // With a height of 100, 5 categories get one row of 125 x 100 cells, and 8 get two rows of
        // 48 high and 48 / 0.4 = 120 wide. Both limits switch between 5 and 6 items and must move
        // together.
        const int rows = n > 5 ? 2 : 1;
        const int height = std::max(s.height, rows * kTouch + (rows - 1) * 4);
        const int cellH = (height - (rows - 1) * 4) / rows;
        // Cell shape as height to width: 0.8 for a few categories, 0.4 for many.
        const double ratio = n < 6 ? 0.8 : 0.4;
        const int cellW = static_cast<int>(std::lround(cellH / ratio));
        strip_->setButtons(buttons, rows, QSize(cellW, cellH), 4);
    } else {
        // The list style uses a fixed cell and ignores the set height.
        strip_->setButtons(buttons, 1, QSize(150, 100), 4);
    }
}

SubcategoryStrip::SubcategoryStrip(QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(10, 0, 10, 0);
    lay->setSpacing(6);
    // This button sits outside the scrolling strip, so it stays in view while the subcategories
    // scroll.
    all_ = new TileButton(QStringLiteral("All"), this);
    all_->setObjectName(QStringLiteral("subcategoryButton"));
    connect(all_, &TileButton::clicked, this, &SubcategoryStrip::allClicked);
    strip_ = new ButtonStrip(this);
    lay->addWidget(all_, 0, Qt::AlignTop);
    lay->addWidget(strip_, 1);
    hide();
}

// An empty list hides the widget but still runs through, so the old buttons are retired. Enlarged
// style puts "All" first among the scrolling tiles; otherwise the fixed button beside them serves.
void SubcategoryStrip::setSubcategories(const std::vector<StripItem>& items, int64_t selectedSubId, const SubcategoryStyle& s) {
    setVisible(!items.empty());
    const OrderTheme th = OrderTheme::of(s.dark);
    auto make = [&](const QString& text, bool selected) {
        auto* b = new TileButton(text);
        b->setObjectName(QStringLiteral("subcategoryButton"));
        faceOf(b, s.dark);
        b->setSelectedFace(th.subHighlight(), th.text());
        b->setSelected(selected);
        return b;
    };
    std::vector<TileButton*> buttons;
    const int n = static_cast<int>(items.size());
    if (s.enlarged) {
        all_->hide();
        if (!s.hideAll) {
            TileButton* all = make(QStringLiteral("All"), selectedSubId == 0);
            connect(all, &TileButton::clicked, this, &SubcategoryStrip::allClicked);
            buttons.push_back(all);
        }
    } else {
        all_->setVisible(!s.hideAll);
        faceOf(all_, s.dark);
        all_->setSelectedFace(th.subHighlight(), th.text());
        all_->setSelected(selectedSubId == 0);
        // Matches the strip beside it: two rows of 50 without a gap, or one.
        all_->setFixedCell(QSize(100, s.twoLine ? 100 : 50));
    }
    for (const StripItem& it : items) {
        TileButton* b = make(it.name, it.id == selectedSubId);
        b->setProperty("subId", QVariant::fromValue<qlonglong>(it.id));
        const int64_t id = it.id;
        connect(b, &TileButton::clicked, this, [this, id]() { Q_EMIT subcategoryClicked(id); });
        buttons.push_back(b);
    }
    if (s.enlarged) {
        // Here n leaves out the "All" tile, so 6 subcategories plus "All" still share one row. By
        // default that gives 70 x 70 cells; 7 subcategories give two rows of 120 x 48.
        const int rows = n > 6 ? 2 : 1;
        const int height = std::max(n < 7 ? s.singleHeight : s.doubleHeight, rows * kTouch + (rows - 1) * 4);
        const int cellH = (height - (rows - 1) * 4) / rows;
        const double ratio = n < 7 ? 1.0 : 0.4;
        strip_->setButtons(buttons, rows, QSize(static_cast<int>(std::lround(cellH / ratio)), cellH), 4);
    } else {
        strip_->setButtons(buttons, s.twoLine ? 2 : 1, QSize(100, 50), 0);
    }
}

}  // namespace vorn::ui
