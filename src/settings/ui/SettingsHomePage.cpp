/*
 * Builds the page of setting tiles, used both for the settings home and for General Settings. The
 * constructor makes the widgets once from the tile list, and a click on a tile opens its route
 * through the navigator. layoutTiles() sets tile sizes and grid places, first from the constructor
 * and then on each resize, while refreshFooter() rewrites the status text on each showing. The
 * general page gets no logo, search key or footer, so footer_ stays null there.
 */
#include "settings/ui/SettingsHomePage.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/ui/AssetImage.h"
#include "base/ui/SettingsWidget.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/SettingsFrame.h"

namespace vorn::ui {

SettingsHomePage::SettingsHomePage(SettingsServices services, int routeId, bool general, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), general_(general), spec_(general ? generalTiles() : homeTiles(Config::appFlavor())) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    QHBoxLayout* bar = nullptr;
    std::function<void()> back;
    // `back` stays empty when nothing lies below this route, and settingsFrame() then leaves the
    // arrow out.
    if (!nav.nameBelow(routeId).isEmpty()) back = [&nav, routeId]() { nav.close(routeId); };
    QVBoxLayout* col = settingsFrame(this, general ? QStringLiteral("General Settings") : QStringLiteral(" Settings"), dark, back, &bar);
    if (!general) {
        auto* logo = new LogoLabel(Config::logo(), 120, QString::fromStdString(Config::name()));
        // Has to run while the title is still the bar's last item: count() - 1 is its place only
        // until the search key is added behind it.
        bar->insertWidget(bar->count() - 1, logo, 0, Qt::AlignVCenter);  // before the title
        auto* search = new QPushButton(QStringLiteral("Search"));
        search->setObjectName(QStringLiteral("settingsSearchKey"));
        search->setMinimumSize(120, 56);
        connect(search, &QPushButton::clicked, this, [&nav]() { nav.open(routes::kSettingsSearch); });
        bar->addWidget(search);
    }
    auto* body = new QWidget;
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(25, 16, 25, 16);
    grid_ = new QGridLayout;
    grid_->setSpacing(0);
    bodyCol->addLayout(grid_);
    for (const SettingsTile& t : spec_) {
        auto* w = new SettingsWidget(t.asset, t.caption, dark);
        w->setObjectName(QStringLiteral("settingsTile"));
        const QString route = t.route;
        connect(w, &SettingsWidget::clicked, this, [&nav, route]() { nav.open(route); });
        tiles_.push_back(w);
    }
    if (!general) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        bodyCol->addWidget(line);
        footer_ = new QLabel;
        footer_->setObjectName(QStringLiteral("settingsFooter"));
        footer_->setWordWrap(true);
        footer_->setAlignment(Qt::AlignCenter);
        footer_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
        bodyCol->addWidget(footer_);
    }
    bodyCol->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    // The tiles were created without a parent; this first call puts them into the grid, which
    // makes them children of `body`.
    layoutTiles();
    refreshFooter();
}

void SettingsHomePage::layoutTiles() {
    const int width = std::max(320, this->width());
    const int columns = width >= 500 ? 4 : 2;
    // 50 is bodyCol's two side margins of 25. A page 800 wide gets 4 columns of (800 - 74) / 4 =
    // 181, one 400 wide gets 2 of 163.
    const int tileWidth = (width - 50 - 24) / columns;
    for (auto* t : tiles_) {
        t->setScreenSize(window() ? window()->size() : size());
        t->setFixedSize(tileWidth, SettingsWidget::kHeight);
    }
    // Sizes follow every resize, but the grid is refilled only when the column count changes.
    // columns_ starts at 0, so the first call gets past this check.
    if (columns == columns_) return;
    columns_ = columns;
    for (auto* t : tiles_) grid_->removeWidget(t);
    for (size_t i = 0; i < tiles_.size(); ++i)
        grid_->addWidget(tiles_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns,
                         general_ ? Qt::AlignCenter : Qt::Alignment());
}

void SettingsHomePage::refreshFooter() {
    if (!footer_) return;
    const QString version = QCoreApplication::applicationVersion();
    // An unset property reads as an empty string, and the footer then gets build "1".
    const QString build = qApp->property("buildNumber").toString();
    footer_->setText(settingsFooter(s_.pref, Config::appFlavor(), build.isEmpty() ? QStringLiteral("1") : build, version));
}

void SettingsHomePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutTiles();
}

void SettingsHomePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refreshFooter();
}

}  // namespace vorn::ui
