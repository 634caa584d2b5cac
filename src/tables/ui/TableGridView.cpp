#include "tables/ui/TableGridView.h"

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
    const TableDataModel copy = model;
    connect(button, &TableButtonView::tapped, this, [this, copy]() {
        if (onTap) onTap(copy);
    });
    connect(button, &TableButtonView::inactiveTapped, this, [this, copy]() {
        if (onInactiveTap) onInactiveTap(copy);
    });
    return button;
}

void TableGridView::rebuild() {
    for (FreeBox* b : boxes())
        if (b->dragging()) {
            rebuildWaiting_ = true;  // never pull a box from under a finger; redraw when it lets go
            return;
        }
    rebuildWaiting_ = false;
    free_ = s_.pref.get(key::DynamicTableView);
    const QList<QWidget*> old = area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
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
    area_->resize(w, static_cast<int>(2 * pad + rows * cellH + std::max(0, rows - 1) * gap));
}

void TableGridView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    place();
}

}  // namespace vorn::ui
