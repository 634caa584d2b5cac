/*
 * Draws the controller's tables as tiles, in a grid or in free boxes, and turns taps and drags on
 * them into the owner's callbacks. rebuild() replaces the tiles from the controller's list and
 * ends in place(), which lays them out; a resize calls place() by itself. A redraw replaces the
 * tiles, so gestures carry table ids, and modelOf() looks the table up when a callback is due. A
 * redraw asked for while a tile or box is held is put off through rebuildWaiting_. The column
 * setting and the mode are merely stored by their setters and take effect later.
 */
#include "tables/ui/TableGridView.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <algorithm>
#include <cmath>

#include "tables/TablesSettings.h"
#include "data/DatabaseController.h"
#include "tables/TableButtonState.h"
#include "tables/TableController.h"
#include "tables/TableGridLayout.h"
#include "tables/TableServices.h"
#include "tables/ui/FreeBox.h"
#include "tables/ui/TableButtonView.h"

namespace vorn::ui {

namespace {

// The name of the lock holder arrives later; the button may be gone by then.
QCoro::Task<void> fetchLockName(TableScreenHooks* hooks, int64_t terminal, QPointer<TableButtonView> button) {
    // The guarded pointer is a by-value parameter, so it lives in the coroutine across the wait
    // and turns null if a redraw deletes the button.
    std::string name = co_await hooks->terminalName(terminal);
    if (button) button->setLockHolderName(QString::fromStdString(name));
}

}  // namespace

TableGridView::TableGridView(Services services, QWidget* parent) : QScrollArea(parent), s_(services) {
    setObjectName(QStringLiteral("tableGrid"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    area_ = new QWidget;
    area_->setObjectName(QStringLiteral("tableArea"));
    area_->setAutoFillBackground(false);
    setWidget(area_);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    connect(&s_.tables, &TableController::tablesChanged, this, &TableGridView::rebuild);
    tapWait_.setSingleShot(true);
    connect(&tapWait_, &QTimer::timeout, this, [this]() {
        if (!tapTable_) return;
        // Taken out and cleared before the callback, which may redraw the floor or lead to another
        // tap.
        const int64_t id = *tapTable_;
        tapTable_.reset();
        tellTap(id);
    });
}

void TableGridView::setColumnSetting(const std::string& setting) { columnSetting_ = setting.empty() ? "auto" : setting; }

void TableGridView::setMode(TableScreenState::LayoutMode mode) { mode_ = mode; }

QList<TableButtonView*> TableGridView::buttons() const { return area_->findChildren<TableButtonView*>(); }
QList<FreeBox*> TableGridView::boxes() const { return area_->findChildren<FreeBox*>(Qt::FindDirectChildrenOnly); }

QWidget* TableGridView::makeButton(const TableDataModel& model) {
    const TableButtonState state = TableButtonState::derive(model, TableButtonFacts::gather(s_.data, s_.pref, s_.clock, model));
    QString name;
    if (state.customerId) {
        if (auto c = s_.data.customers().getCustomerById(state.customerId)) name = QString::fromStdString(c->name);
    } else if (state.staffId) {
        if (auto st = s_.data.attendance().getStaffById(state.staffId)) name = QString::fromStdString(st->name);
    }
    const bool dark = s_.hooks && s_.hooks->darkTheme();
    auto* button = new TableButtonView(state, name, dark);
    if (state.lockHolder && s_.hooks) fetchLockName(s_.hooks, *state.lockHolder, QPointer<TableButtonView>(button));
    const int64_t id = model.table.id;
    button->setProperty("tableId", QVariant::fromValue<qlonglong>(id));
    connect(button, &TableButtonView::tapped, this, [this, id]() { tileTapped(id); });
    connect(button, &TableButtonView::dragStarted, this, [this, button](QPoint at) { beginDrag(button, at); });
    connect(button, &TableButtonView::dragMoved, this, &TableGridView::moveDrag);
    connect(button, &TableButtonView::dragEnded, this, &TableGridView::endDrag);
    connect(button, &TableButtonView::dragCancelled, this, &TableGridView::cancelDrag);
    // A redraw held back for the finger runs once it is off, after the tile's own handling of the release.
    connect(button, &TableButtonView::letGo, this, [this]() {
        if (rebuildWaiting_)
            QTimer::singleShot(0, this, [this]() {
                // Asked again, because another path may have redrawn between the release and this
                // turn of the event loop.
                if (rebuildWaiting_) rebuild();
            });
    });
    return button;
}

// Holds a first tap for kDoubleTapMs to see whether a second follows. Tap table 3 twice in that
// time and onDoubleTap runs once; tap 3 and then 5, and table 3 is told at once while 5 starts its
// own wait.
void TableGridView::tileTapped(int64_t tableId) {
    if (tapWait_.isActive() && tapTable_ == tableId) {
        tapWait_.stop();
        tapTable_.reset();
        if (auto m = modelOf(tableId); m && onDoubleTap) onDoubleTap(*m);
        return;
    }
    // A tap on another table first tells the one still waiting.
    if (tapWait_.isActive() && tapTable_) {
        tapWait_.stop();
        const int64_t waiting = *tapTable_;
        tapTable_.reset();
        tellTap(waiting);
    }
    tapTable_ = tableId;
    tapWait_.start(TableButtonView::kDoubleTapMs);
}

// Told with the table as it stands now; a table gone from the floor meanwhile opens nothing.
void TableGridView::tellTap(int64_t tableId) {
    const std::optional<TableDataModel> m = modelOf(tableId);
    if (!m) return;
    // Read from the tile on screen, whose state was derived when it was drawn; with no such tile
    // the table counts as active.
    bool inactive = false;
    for (TableButtonView* b : buttons())
        if (b->property("tableId").toLongLong() == tableId) inactive = b->state().inactive;
    // A switched-off table takes no orders; the screen says why.
    if (inactive) {
        if (onInactiveTap) onInactiveTap(*m);
    } else if (onTap) {
        onTap(*m);
    }
}

std::optional<TableDataModel> TableGridView::modelOf(int64_t tableId) const {
    for (const auto& m : s_.tables.tables())
        if (m.table.id == tableId) return m;
    return std::nullopt;
}

void TableGridView::beginDrag(TableButtonView* button, QPoint grabbedAt) {
    const int64_t id = button->property("tableId").toLongLong();
    if (tapTable_ == id) {
        tapWait_.stop();  // a tile picked up was never tapped
        tapTable_.reset();
    }
    // Without a drop handler no picture is made, and as ghost_ stays null the move, end and cancel
    // handlers return at once.
    if (!onDrop) return;
    dragged_ = button;
    draggedTable_ = button->property("tableId").toLongLong();
    // The tile as the finger carries it: 150 by 150, held where it was grabbed.
    constexpr int kSide = 150;
    // Grabbed before setDimmed() below, so the carried picture shows the tile at full strength.
    const QPixmap face = button->grab().scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto* ghost = new QLabel(window());
    ghost->setPixmap(face);
    ghost->setFixedSize(kSide, kSide);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setObjectName(QStringLiteral("tableDragImage"));
    // The grab point scaled to the picture: in a tile 300 wide, a grab at x 100 becomes 100 * 150
    // / 300 = 50. The lower bound of 1 prevents a division by zero.
    ghostGrab_ = QPoint(grabbedAt.x() * kSide / std::max(1, button->width()), grabbedAt.y() * kSide / std::max(1, button->height()));
    ghost_ = ghost;
    button->setDimmed(true);
    moveDrag(button->mapToGlobal(grabbedAt));
    ghost->show();
    ghost->raise();
}

void TableGridView::moveDrag(QPoint global) {
    if (!ghost_) return;
    ghost_->move(window()->mapFromGlobal(global) - ghostGrab_);
}

void TableGridView::endDrag(QPoint global) {
    if (!ghost_) return;
    ghost_->hide();
    ghost_->deleteLater();
    // Cleared before onDrop and the redraw, since rebuild() holds back while a picture exists.
    ghost_ = nullptr;
    if (dragged_) dragged_->setDimmed(false);
    std::optional<TableDataModel> target;
    for (TableButtonView* b : buttons())
        if (b->isVisible() && b->rect().contains(b->mapFromGlobal(global))) target = modelOf(b->property("tableId").toLongLong());
    // Looked up by id in the current list: a table removed during the drag gives no source, and
    // then nothing is dropped.
    const std::optional<TableDataModel> source = modelOf(draggedTable_);
    dragged_ = nullptr;
    // Let go outside every tile: nothing happens.
    if (source && target && onDrop) onDrop(*source, *target);
    if (rebuildWaiting_) rebuild();
}

// Ends the drag without a drop. A redraw held back stays marked in rebuildWaiting_ and is not run
// here.
void TableGridView::cancelDrag() {
    if (!ghost_) return;
    ghost_->hide();
    ghost_->deleteLater();
    ghost_ = nullptr;
    if (dragged_) dragged_->setDimmed(false);
    dragged_ = nullptr;
}

void TableGridView::rebuild() {
    if (ghost_) {
        rebuildWaiting_ = true;  // the dragged tile stays under the finger until it is let go
        return;
    }
    // A tile pressed but not yet picked up: replacing it would lose the press (and the drag it becomes).
    for (TableButtonView* b : buttons())
        if (b->held()) {
            rebuildWaiting_ = true;
            return;
        }
    for (FreeBox* b : boxes())
        if (b->dragging()) {
            rebuildWaiting_ = true;  // never pull a box from under a finger; redraw when it lets go
            return;
        }
    rebuildWaiting_ = false;
    // Read here and kept, so place() lays out by the mode the present widgets were built for, even
    // if the setting changes before the next redraw.
    free_ = s_.pref.get(key::DynamicTableView);
    const QList<QWidget*> old = area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Unparented at once so buttons() and boxes() no longer find the old widgets, and deleted
    // later because one of them may be the sender of the signal being handled.
    for (QWidget* w : old) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    for (const TableDataModel& m : s_.tables.tables()) {
        QWidget* button = makeButton(m);
        if (free_) {
            auto* box = new FreeBox(tablegrid::readBox(s_.pref, m.table.id), m.mirrored, button, area_);
            box->setMovable(mode_ == TableScreenState::LayoutMode::Move);
            const int64_t id = m.table.id;
            box->onChanged = [this, id](const TableDataModel::Box& b, bool mirrored) {
                s_.tables.setBox(id, b, mirrored);
                tablegrid::writeBox(s_.pref, id, b);
                if (onLayoutChanged) onLayoutChanged();
                if (rebuildWaiting_) rebuild();
            };
            box->show();
        } else {
            button->setParent(area_);
            button->show();
        }
    }
    place();
}

void TableGridView::place() {
    setHorizontalScrollBarPolicy(free_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    int w = width() - 2 * frameWidth();
    const int h = height() - 2 * frameWidth();
    if (free_) {
        // The area holds every box; boxes left or above the origin are beyond reach, as they were placed.
        int right = w, bottom = h;
        // With a view 800 wide and a box whose right edge is at 900, the area becomes 920 wide and
        // can be scrolled to it.
        for (FreeBox* b : boxes()) {
            right = std::max(right, b->geometry().right() + 20);
            bottom = std::max(bottom, b->geometry().bottom() + 20);
        }
        area_->resize(right, bottom);
        return;
    }
    const QList<TableButtonView*> all = buttons();
    const double pad = tablegrid::kPadding, gap = tablegrid::kSpacing;
    double cellW = 0, cellH = 0;
    int rows = 0;
    // Sets columns_, cellW, cellH and rows for a width and returns the height they need, so the
    // last call decides the layout. Rows are rounded up: 10 tiles in 4 columns give (10 + 3) / 4 =
    // 3. columnCount() has to return at least 1, as columns_ is a divisor here.
    auto measure = [&](int width) {
        columns_ = tablegrid::columnCount(columnSetting_, width, h);
        cellW = std::max(1.0, (width - 2 * pad - (columns_ - 1) * gap) / columns_);
        cellH = cellW / tablegrid::kCellAspect;
        rows = (static_cast<int>(all.size()) + columns_ - 1) / columns_;
        return 2 * pad + rows * cellH + std::max(0, rows - 1) * gap;
    };
    // Too long for the area: the scroll bar takes its share of the width.
    if (measure(w) > h) measure(w -= verticalScrollBar()->sizeHint().width());
    // Children come back in creation order, the controller's order.
    int i = 0;
    for (TableButtonView* b : all) {
        const int row = i / columns_, col = i % columns_;
        b->setGeometry(static_cast<int>(pad + col * (cellW + gap)), static_cast<int>(pad + row * (cellH + gap)), static_cast<int>(cellW),
                       static_cast<int>(cellH));
        ++i;
    }
    // Here w is already less the scroll bar if the second measure ran, so the area fits beside it.
    area_->resize(w, static_cast<int>(2 * pad + rows * cellH + std::max(0, rows - 1) * gap));
}

void TableGridView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // A new size moves the existing tiles and creates none, so a press or drag in progress keeps
    // its tile.
    place();
}

}  // namespace vorn::ui
