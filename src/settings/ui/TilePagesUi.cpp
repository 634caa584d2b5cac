/*
 * Lays out two pages that show one box or tile per order type in a grid that adapts to the window.
 * Both work out a wished column count with orderTypeColumns() and let fill() reduce it to what
 * fits, on every resize. They differ in when the items are made: the price tag page rebuilds its
 * boxes whenever its state reports a change, while the category page makes its tiles once in the
 * constructor and only places them again.
 */
#include "settings/ui/TilePagesUi.h"

#include <algorithm>
#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "base/ui/PageDialogs.h"
#include "base/ui/PriceTagBox.h"
#include "base/ui/SettingsWidget.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

// A square screen counts as upright. The limits themselves belong to the smaller count: 1280x800
// gives 5, 1200x800 gives 4, 700x500 gives 3 and 800x800 gives 2.
int orderTypeColumns(QSize screen) {
    if (screen.width() <= screen.height()) return 2;
    if (screen.width() > 1200) return 5;
    if (screen.width() > 700) return 4;
    return 3;
}

namespace {
// Fills the grid with the widgets in rows of at most `columns`, fewer when that many cells (each as wide
// as the widest minimum width, `minCell` at least) would run past the page's width; centred, with a fifth of the
// width (less when the cells need it) as side margins. The columns used.
int fill(QGridLayout* grid, QWidget* body, const std::vector<QWidget*>& items, int columns, int minCell) {
    const int w = body->width() > 0 ? body->width() : body->window()->width();
    int cell = minCell;
    for (QWidget* item : items) cell = std::max(cell, item->minimumWidth());
    const int spacing = std::max(0, grid->horizontalSpacing());
    // n cells need n * cell + (n - 1) * spacing, so one spacing is added to the width before
    // dividing; 40 is the two smallest side margins. With w 800, cell 200 and spacing 10 this is
    // 770 / 210 = 3, even if 4 were asked for. The inner max keeps the clamp's bounds in order.
    columns = std::clamp((w - 40 + spacing) / (cell + spacing), 1, std::max(1, columns));
    while (grid->count()) grid->takeAt(0);
    for (size_t i = 0; i < items.size(); ++i) grid->addWidget(items[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    const int used = std::min<int>(columns, static_cast<int>(items.size())) * (cell + spacing);
    // Continuing that example with three or more items: used is 630, a fifth of the width is 160,
    // but only (800 - 630) / 2 = 85 is free on each side, so the margin is 85.
    const int side = std::max(20, std::min(w / 5, (w - used) / 2));
    grid->setContentsMargins(side, 20, side, 20);
    return columns;
}
}  // namespace

PriceTagPage::PriceTagPage(SettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<PriceTagState>(services)) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    const int id = entry.id;
    QVBoxLayout* col = settingsFrame(this, QStringLiteral("Pricetags"), dark, [&nav, id]() { nav.close(id); });
    body_ = new QWidget;
    auto* bodyCol = new QVBoxLayout(body_);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    grid_ = new QGridLayout;
    grid_->setSpacing(10);
    bodyCol->addLayout(grid_);
    bodyCol->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    // Connected before load(), so that a change reported during loading is not missed. The
    // constructor makes no boxes itself; they appear with the first redraw().
    connect(state_.get(), &PriceTagState::changed, this, [this]() { redraw(); });
    state_->load();
}

void PriceTagPage::redraw() {
    // deleteLater() because a change may come from a box's own callback, and that box must survive
    // until the callback has returned.
    for (auto* b : boxes_) b->deleteLater();
    boxes_.clear();
    const bool dark = s_.pref.get(key::DARK_THEME);
    PriceTagState* st = state_.get();
    for (const OrderTypeTile& t : PriceTagState::tiles()) {
        const std::string word = t.word;
        auto* box = new PriceTagBox(
            t.caption, st->tags(), st->current(word), dark, [st, word](QString v) { st->choose(word, v); },
            [st, word]() { st->remove(word); });
        box->setObjectName(QString::fromStdString(word));
        // fill() reads this minimum width when it works out how wide a cell must be.
        box->setMinimumSize(200, 150);
        boxes_.push_back(box);
    }
    place();
}

void PriceTagPage::place() {
    // columns_ keeps the count really used, which can be lower than the one orderTypeColumns()
    // wished for. A resize before the boxes exist is harmless: fill() then only sets margins.
    columns_ = fill(grid_, body_, std::vector<QWidget*>(boxes_.begin(), boxes_.end()), orderTypeColumns(window()->size()), 200);
}

void PriceTagPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

CategoryGroupingPage::CategoryGroupingPage(SettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<CategoryGroupingState>(services)) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    const int id = entry.id;
    QVBoxLayout* col = settingsFrame(this, QStringLiteral("Category Grouping"), dark, [&nav, id]() { nav.close(id); });
    DialogTable table;
    addMultiSelectDialog(table);
    // The table is moved away here, so a further dialog kind has to be added to it above this
    // line.
    new PageDialogs(nav, this, std::move(table));
    body_ = new QWidget;
    auto* bodyCol = new QVBoxLayout(body_);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    grid_ = new QGridLayout;
    grid_->setSpacing(10);
    bodyCol->addLayout(grid_);
    bodyCol->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    CategoryGroupingState* st = state_.get();
    for (const OrderTypeTile& t : CategoryGroupingState::tiles()) {
        auto* w = new SettingsWidget(t.asset, t.caption, dark);
        w->setObjectName(QString::fromStdString(t.word));
        const std::string word = t.word;
        connect(w, &SettingsWidget::clicked, this, [st, word]() { st->choose(word); });
        tiles_.push_back(w);
    }
    state_->load();
    place();
}

void CategoryGroupingPage::place() {
    // The screen size is set before the first tile's size hint is read below, as the hint may
    // depend on it. That hint stands for all tiles, with 160 as the least cell width and as the
    // value when there are no tiles.
    for (auto* t : tiles_) t->setScreenSize(window()->size());
    columns_ = fill(grid_, body_, std::vector<QWidget*>(tiles_.begin(), tiles_.end()), orderTypeColumns(window()->size()),
                    tiles_.empty() ? 160 : std::max(160, tiles_.front()->sizeHint().width()));
}

void CategoryGroupingPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

}  // namespace vorn::ui
