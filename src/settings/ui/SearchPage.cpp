/*
 * Searches the settings as the user types and opens the page behind a chosen result. An edit
 * clears the list and fills it from searchSettings(), and the items carry their title and page as
 * data. A tap leads to openResult(), which reads these back and opens the page's route with the
 * title as its search argument.
 */
#include "settings/ui/SearchPage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/SettingsSearch.h"
#include "settings/SettingsHome.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

SearchPage::SearchPage(SettingsServices services, int routeId, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), box_(new QLineEdit), list_(new QListWidget) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    QHBoxLayout* bar = nullptr;
    QVBoxLayout* col = settingsFrame(
        this, QString(), dark, [&nav, routeId]() { nav.close(routeId); }, &bar);
    box_->setObjectName(QStringLiteral("settingsSearch"));
    box_->setPlaceholderText(QStringLiteral("Search"));
    // Index 2 counts on the back key and the empty title that settingsFrame() puts in the bar
    // first. Stretch 4 against the title's 1 gives the box most of the width.
    bar->insertWidget(2, box_, 4);
    auto* clear = new QPushButton(QStringLiteral("✕"));
    clear->setObjectName(QStringLiteral("searchClear"));
    clear->setFixedSize(56, 56);
    clear->setStyleSheet(QStringLiteral("padding: 0;"));
    // Empties the box only: the results stay until the next keystroke.
    connect(clear, &QPushButton::clicked, box_, &QLineEdit::clear);
    bar->insertWidget(3, clear);
    list_->setObjectName(QStringLiteral("searchResults"));
    list_->setWordWrap(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListWidget { border: none; background: transparent; font-size: 18px; }"
                                        "QListWidget::item { min-height: 56px; padding: 8px 24px; border-bottom: 1px solid #616161; %1 }")
                             .arg(dark ? QStringLiteral("color: #fafafa;") : QString()));
    col->addWidget(list_, 1);
    // textEdited is sent for typing but not for clear(), which is why the clear key leaves the
    // results standing.
    connect(box_, &QLineEdit::textEdited, this, [this](const QString& text) {
        list_->clear();
        for (const SearchModel* r : searchSettings(text)) {
            auto* item = new QListWidgetItem(QString::fromUtf8(r->title) + QLatin1Char('\n') + QString::fromUtf8(r->description));
            // The title is kept apart from the two-line text shown, so openResult() need not split
            // it again.
            item->setData(Qt::UserRole, QString::fromUtf8(r->title));
            item->setData(Qt::UserRole + 1, static_cast<int>(r->page));
            list_->addItem(item);
        }
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { openResult(list_->row(item)); });
    // Waits for the event loop, so the focus is set after the constructor has finished; with the
    // box as context the call is dropped if the box is gone.
    QTimer::singleShot(0, box_, [b = box_]() { b->setFocus(); });
}

// item() gives null for a row outside the list, so -1 or a stale index opens nothing.
void SearchPage::openResult(int row) {
    QListWidgetItem* item = list_->item(row);
    if (!item) return;
    const QString title = item->data(Qt::UserRole).toString();
    const auto page = static_cast<SettingsPage>(item->data(Qt::UserRole + 1).toInt());
    s_.nav.open(routeOf(page), searchArgs(title));
}

}  // namespace vorn::ui
