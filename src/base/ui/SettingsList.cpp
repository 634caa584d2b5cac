/*
 * Keeps a search box above a scrolling column of rows and filters them as the text changes. add()
 * wraps a row and records it in rows_, which refilter(), titles() and handOver() walk; addPlain()
 * places a row without recording it. handOver() looks only at rows already added, so it belongs
 * after them.
 */
#include "base/ui/SettingsList.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "base/SettingsSearch.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsPadding.h"

namespace vorn::ui {

SettingsList::SettingsList(QWidget* parent) : QWidget(parent), search_(new QLineEdit) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);
    search_->setObjectName(QStringLiteral("settingsSearch"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    auto* box = new QWidget;
    auto* boxLay = new QVBoxLayout(box);
    boxLay->setContentsMargins(0, 0, 0, 0);
    boxLay->addWidget(search_);
    col->addWidget(new SettingsPadding(box));
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(0, 8, 0, 24);
    list_->setSpacing(0);
    // This stretch stays the last item and holds the rows at the top. Both add functions insert at
    // count() - 1, just before it: with two rows and the stretch, index 2.
    list_->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new SettingsPadding(body));
    col->addWidget(scroll, 1);
    connect(search_, &QLineEdit::textChanged, this, [this]() { refilter(); });
}

SearchWrapper* SettingsList::add(QWidget* row, const QString& title, bool hideInfo) {
    auto* w = new SearchWrapper(row, title, hideInfo);
    list_->insertWidget(list_->count() - 1, w);
    rows_.push_back(w);
    // A row added while text stands in the box is filtered at once. It must already be in the
    // layout, as showing a widget without a parent would open it as a window.
    w->setSearchText(search_->text());
    return w;
}

void SettingsList::addPlain(QWidget* row) { list_->insertWidget(list_->count() - 1, row); }

std::vector<QString> SettingsList::titles() const {
    std::vector<QString> out;
    for (auto* r : rows_) out.push_back(r->title());
    return out;
}

void SettingsList::refilter() {
    // A row marked "absent" stays hidden even when its title matches; an unset property reads as
    // false.
    for (auto* r : rows_)
        if (r->row()->property("absent").toBool()) r->hide();
        else r->setSearchText(search_->text());
}

void SettingsList::handOver(const Json& routeArgs) {
    // Only the rows the page shows now count: a row the page leaves out would leave the list empty.
    std::vector<QString> present;
    for (auto* r : rows_)
        if (!r->row()->property("absent").toBool()) present.push_back(r->title());
    const QString title = handedTitle(routeArgs, present);
    if (title.isEmpty()) return;
    QPointer<SettingsList> self(this);
    QTimer::singleShot(0, this, [self, title]() {
        // Setting the text fires textChanged, which runs refilter().
        if (self) self->search_->setText(title);
    });
}

}  // namespace vorn::ui
