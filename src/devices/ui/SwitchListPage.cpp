/*
 * Builds a page of tappable rows and leaves their meaning to the subclass. Search, tab and row
 * signals are passed on through std::function members that a subclass can fill after this
 * constructor has run, so they are tested when the signal fires, not when it is connected. Rows
 * come in through the model; a tap goes out as a row id, a switch index and the wanted state, and
 * the tap handler changes no row itself. The busy cover is outside the layout, so the page sizes
 * it by hand.
 */
#include "devices/ui/SwitchListPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "base/ui/WindowStrip.h"

namespace vorn::ui {

SwitchListPage::SwitchListPage(const QString& searchHint, const QStringList& switchTitles, std::function<void()> back, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("switchListPage"));
    setStyleSheet(
        QStringLiteral("#switchListPage { background: #212121; } QLabel { color: white; }"
                       "QPushButton { min-height: 44px; min-width: 44px; font-size: 16px; }"
                       "QLineEdit { min-height: 44px; font-size: 16px; padding: 0 8px; }"
                       "QTabBar::tab { min-height: 44px; min-width: 140px; font-size: 16px; }"
                       "QTableView { font-size: 16px; background: #2c2c2c; color: white; gridline-color: #3a3a3a; }"
                       "QTableView::item { padding-left: 4px; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    // The column's left margin is taken off kStripReserve, so the arrow starts kStripReserve from
    // the page's edge and not 8 px further in.
    bar_ = new QHBoxLayout;
    // Back stands right of the window's strip, which lies over the page's top left corner.
    bar_->setContentsMargins(kStripReserve - col->contentsMargins().left(), 0, 0, 0);
    auto* backButton = new QPushButton(QStringLiteral("\u2190"));
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setToolTip(QStringLiteral("Back"));
    connect(backButton, &QPushButton::clicked, this, [back]() {
        if (back) back();
    });
    bar_->addWidget(backButton);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(searchHint);
    bar_->addWidget(search_, 1);
    col->addLayout(bar_);
    tabs_ = new QTabBar;
    tabs_->addTab(QStringLiteral("Active"));
    tabs_->addTab(QStringLiteral("Inactive"));
    tabs_->setExpanding(true);
    col->addWidget(tabs_);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #ffb74d; font-size: 15px;"));
    note_->hide();
    col->addWidget(note_);
    model_ = new SwitchListModel(static_cast<int>(switchTitles.size()), this);
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("rows"));
    // The model has to be set before the column modes below: they address header sections, which
    // exist only once the model has columns.
    table_->setModel(model_);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(52);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 holds the name, so switch i sits in column i + 1. Two titles give columns 1 and 2
    // at 130 px each, and the name stretches over the rest.
    for (int i = 1; i <= switchTitles.size(); ++i) {
        table_->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Fixed);
        table_->setColumnWidth(i, 130);
    }
    table_->horizontalHeader()->hide();
    col->addWidget(table_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (onSearch) onSearch(t);
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this]() {
        if (onTab) onTab();
    });
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (!i.isValid() || i.row() >= static_cast<int>(model_->rows().size())) return;
        // r refers into the model's rows, which a callback may replace by redrawing; nothing reads
        // r once a callback has been called.
        const SwitchListModel::Row& r = model_->rows()[static_cast<size_t>(i.row())];
        if (i.column() == 0) {
            if (onRow) onRow(r.id);
            return;
        }
        const size_t c = static_cast<size_t>(i.column() - 1);
        // A tap asks for the opposite of the state shown: a switch that is on passes false. A
        // column without a switch in this row is ignored.
        if (c < r.switches.size() && onSwitch) onSwitch(r.id, static_cast<int>(c), !r.switches[c].on);
    });
}

int SwitchListPage::tab() const { return tabs_->currentIndex(); }
// Moving to a different tab emits currentChanged and so runs onTab; setting the current one again
// does nothing.
void SwitchListPage::setTab(int tab) { tabs_->setCurrentIndex(tab); }

void SwitchListPage::say(const QString& text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

// Any earlier cover goes first, so a second call replaces the text instead of stacking layers.
// Raised above its siblings, the label takes the taps meant for the widgets below.
void SwitchListPage::cover(const QString& text) {
    hideCover();
    auto* c = new QLabel(text.isEmpty() ? QStringLiteral("\u231b") : QStringLiteral("\u231b  ") + text, this);
    c->setObjectName(QStringLiteral("cover"));
    c->setAlignment(Qt::AlignCenter);
    c->setStyleSheet(QStringLiteral("background: rgba(0,0,0,128); color: white; font-size: 22px;"));
    c->setGeometry(rect());
    c->show();
    c->raise();
    cover_ = c;
}

// deleteLater lets a handler that is still running on the label finish. Clearing cover_ here makes
// covered() false at once, before the label is really gone.
void SwitchListPage::hideCover() {
    if (cover_) cover_->deleteLater();
    cover_ = nullptr;
}

void SwitchListPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (cover_) cover_->setGeometry(rect());
}

}  // namespace vorn::ui
