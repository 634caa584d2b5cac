/*
 * Shows the kiosk's menu: a rail of categories, a search, a tile grid and a bar with the cart's
 * total. The state object holds selection, search and cart; touches are passed to it, and its
 * repaint hook makes the page rebuild rail, chips and grid from it. Leaving the page goes through
 * the services' screens and navigator. Staff gestures and the customer's question run as
 * coroutines that can outlast the page, so they hold a weak token and check it before touching the
 * state again.
 */
#include "kiosk/ui/MenuPage.h"

#include "kiosk/KioskQuestion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/ui/AssetImage.h"
#include "base/ui/FitLabel.h"
#include "base/ui/OnScreenKeyboard.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskTexts.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/KioskBroker.h"
#include "kiosk/ui/KioskUi.h"

namespace vorn::ui::kiosk {

namespace {

// Runs `then` only after the staff gate has said yes and while the page still exists; without a
// gate nothing runs. The parameters are taken by value because the coroutine goes on after the
// caller has returned. The token is checked after the wait, since the page can be destroyed during
// it, and `then` may therefore use raw pointers into the page.
QCoro::Task<void> gated(KioskUiServices* s, std::weak_ptr<int> alive, std::function<void()> then) {
    if (!s->staffGate) co_return;
    const bool allowed = co_await s->staffGate();
    if (allowed && !alive.expired()) then();
}

}  // namespace

MenuPage::MenuPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, const RouteEntry& e, QWidget* parent)
    : QWidget(parent), s_(s), broker_(std::move(broker)), routeId_(e.id) {
    setObjectName(QStringLiteral("kioskMenu"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskMenu{background:#F4F1EC;}"));
    // The last menu visit's context is the base, an empty one if there is none; an order type in
    // the route's arguments replaces the one it holds.
    KioskContext context = s.lastMenuContext ? s.lastMenuContext().value_or(KioskContext{}) : KioskContext{};
    if (e.args.is_object() && e.args.contains("orderType")) context.orderType = e.args.value("orderType", std::string(kKioskTakeout));
    state_ = std::make_unique<KioskMenuState>(s.menu(), std::move(context));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    body_ = new QWidget(this);
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(6, 6, 6, 0);
    row->setSpacing(6);
    // Left: logo, Home, the rail.
    auto* left = new QVBoxLayout;
    auto* logo = new LogoLabel(Config::logo(), 110, qs(Config::name()), body_);
    // eventFilter() recognises the logo by this name, as no member points to it.
    logo->setObjectName(QStringLiteral("menuLogo"));
    logo->setFixedHeight(34);
    logo->installEventFilter(this);
    left->addWidget(logo);
    home_ = button(QStringLiteral("⌂ Home"), Role::Secondary, body_);
    home_->setObjectName(QStringLiteral("homeButton"));
    home_->installEventFilter(this);
    left->addWidget(home_);
    auto* railScroll = new QScrollArea(body_);
    railScroll->setWidgetResizable(true);
    railScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    railBox_ = new QWidget;
    rail_ = new QVBoxLayout(railBox_);
    rail_->setContentsMargins(0, 0, 0, 0);
    rail_->setSpacing(4);
    railScroll->setWidget(railBox_);
    left->addWidget(railScroll, 1);
    row->addLayout(left, 17);
    auto* divider = new QFrame(body_);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background:#D0D0D4;"));
    row->addWidget(divider);
    // Right: search, title, content.
    auto* right = new QVBoxLayout;
    auto* searchCard = card(body_);
    auto* sr = new QHBoxLayout(searchCard);
    sr->setContentsMargins(6, 4, 6, 4);
    search_ = new QLineEdit(searchCard);
    search_->setPlaceholderText(QStringLiteral("SEARCH FOOD"));
    search_->setObjectName(QStringLiteral("kioskSearch"));
    search_->installEventFilter(this);
    auto* searchIcon = button(QStringLiteral("🔍"), Role::Secondary, searchCard);
    sr->addWidget(search_, 1);
    sr->addWidget(searchIcon);
    right->addWidget(searchCard);
    // A long name wraps onto a second line rather than losing its end.
    title_ = new FitLabel(QString(), FitLabel::Mode::Wrap, body_);
    title_->setObjectName(QStringLiteral("menuTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("font-size:28px;font-weight:800;"));
    right->addWidget(title_);
    chips_ = new QWidget(body_);
    chipRow_ = new QHBoxLayout(chips_);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    right->addWidget(chips_);
    grid_ = new TileGrid(3, 0.8, body_);
    grid_->setObjectName(QStringLiteral("menuGrid"));
    right->addWidget(grid_, 1);
    row->addLayout(right, 83);
    col->addWidget(body_, 1);

    // The bottom bar.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#menuBar{background:white;border-top:1px solid #D0D0D4;}"));
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(10, 6, 10, 6);
    totalArea_ = new QWidget(bar);
    totalArea_->setObjectName(QStringLiteral("totalArea"));
    totalArea_->installEventFilter(this);
    auto* tr = new QHBoxLayout(totalArea_);
    tr->setContentsMargins(0, 0, 0, 0);
    auto* cartIcon = new QLabel(totalArea_);
    cartIcon->setPixmap(kioskArt(Art::Cart, QSize(35, 35)));
    tr->addWidget(cartIcon);
    lines_ = badge(0, totalArea_);
    lines_->setObjectName(QStringLiteral("lineBadge"));
    tr->addWidget(lines_);
    auto* tl = text(QStringLiteral("TOTAL : "), 18, true, totalArea_);
    tl->setWordWrap(false);
    tr->addWidget(tl);
    total_ = text(QString(), 22, true, totalArea_);
    total_->setObjectName(QStringLiteral("menuTotal"));
    total_->setWordWrap(false);
    tr->addWidget(total_);
    br->addWidget(totalArea_);
    br->addStretch(1);
    // The icon, badge and texts let the mouse through, so a touch on them lands on totalArea_,
    // whose filter waits for the release. Only children that exist by now are covered: one added
    // later needs the attribute too.
    for (auto* w : totalArea_->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cancelB = button(QStringLiteral("Cancel"), Role::Danger, bar);
    auto* view = button(QStringLiteral("View My Orders"), Role::Success, bar);
    view->setObjectName(QStringLiteral("viewOrders"));
    for (auto* b : {cancelB, view}) {
        b->setMinimumSize(120, 56);
        b->setMaximumSize(170, 90);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    br->addWidget(cancelB);
    br->addWidget(view);
    col->addWidget(bar);

    // Stands outside the layouts and floats over the page; placeKeyboard() gives it its geometry.
    keyboard_ = new OnScreenKeyboard(this);
    keyboard_->bind(search_);
    keyboard_->hide();

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->setSearch(t.toStdString()); });
    connect(searchIcon, &QPushButton::clicked, this, [this]() { showKeyboard(false); });
    connect(keyboard_, &OnScreenKeyboard::closeRequested, this, [this]() { showKeyboard(false); });
    connect(grid_, &TileGrid::backgroundTapped, this, [this]() { showKeyboard(false); });
    connect(cancelB, &QPushButton::clicked, this, &MenuPage::cancel);
    connect(view, &QPushButton::clicked, this, &MenuPage::viewOrders);

    // A press on Home starts both timers. At 800 ms the long press fires and stops the hold, so
    // one press gives either the edit mode or, when a drag has stopped the long timer, the
    // settings at 5000 ms.
    homeLong_.setSingleShot(true);
    homeLong_.setInterval(800);
    connect(&homeLong_, &QTimer::timeout, this, [this]() {
        longFired_ = true;
        homeHold_.stop();
        editModeGesture();
    });
    homeHold_.setSingleShot(true);
    homeHold_.setInterval(5000);
    connect(&homeHold_, &QTimer::timeout, this, &MenuPage::settingsGesture);

    // Set before start(), so a repaint the state asks for while starting already reaches the page.
    state_->repaint = [this]() { repaint(); };
    state_->start();
    repaint();
}

// The broker holds a plain pointer to this page's state, which is about to be destroyed. It is
// cleared only if it still points here, so that another page's cart is left alone.
MenuPage::~MenuPage() {
    if (broker_ && broker_->cartOf == state_.get()) broker_->cartOf = nullptr;
}

// Rebuilds the page's widgets from the state; it is not QWidget's repaint(), whose name it hides.
// While searching the title is empty and its label hidden, so it takes no room.
void MenuPage::repaint() {
    buildRail();
    title_->setText(state_->searching() ? QString() : qs(state_->title()));
    title_->setVisible(!title_->text().isEmpty());
    buildChips();
    buildGrid();
    lines_->setText(QString::number(state_->cart().lines.size()));
    total_->setText(money(state_->total()));
}

void MenuPage::buildRail() {
    // takeAt() hands over the layout item but not its widget, so both are disposed of, and the
    // stretch has no widget at all. deleteLater() lets a rebuild that is set off by a button's own
    // signal finish without destroying the sender.
    while (QLayoutItem* it = rail_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const int height = categoryHeight(s_.pref.get(key::KIOSK_CATEGORY_HEIGHT));
    const auto rail = state_->rail();
    for (size_t i = 0; i < rail.size(); ++i) {
        // Skipped entries keep their index: i counts the whole rail, as select() and
        // selectedIndex() do. With entry 1 hidden, the second button shown still selects 2.
        if (!state_->railShown(rail[i])) continue;
        const bool selected = i == state_->selectedIndex() && !state_->searching();
        auto* b = new CategoryButton(rail[i], selected, state_->editMode(), height, railBox_);
        connect(b, &TappableFrame::tapped, this, [this, i]() {
            showKeyboard(false);
            // Without the block, clearing the field would send an empty search to the state before
            // the selection, through textChanged.
            search_->blockSignals(true);
            search_->clear();
            search_->blockSignals(false);
            state_->select(i);
        });
        // A copy, because `rail` is gone when the button is touched.
        const auto entry = rail[i];
        connect(b, &CategoryButton::hiddenToggled, this, [this, entry](bool hidden) { state_->setHidden(entry, hidden); });
        rail_->addWidget(b);
    }
    rail_->addStretch(1);
}

// The chips appear only for a selected category that has subcategories, and not during a search. A
// choice is shown by building new chips, whose properties are set before the style sheet is first
// applied to them.
void MenuPage::buildChips() {
    while (QLayoutItem* it = chipRow_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const bool categoryPage = !state_->searching() && state_->selectedCategory() && !state_->subCategories().empty();
    chips_->setVisible(categoryPage);
    if (!categoryPage) return;
    auto chip = [this](const QString& label, bool selected, std::optional<int64_t> sub) {
        auto* b = new QPushButton(label, chips_);
        b->setProperty("chip", true);
        b->setProperty("selected", selected);
        b->setMinimumHeight(kMinTouch);
        b->setMaximumWidth(220);
        connect(b, &QPushButton::clicked, this, [this, sub]() { state_->selectSubCategory(sub); });
        chipRow_->addWidget(b);
    };
    // "All" stands for no subcategory, so it carries nullopt and is marked when none is selected.
    chip(QStringLiteral("All"), !state_->selectedSubCategory(), std::nullopt);
    for (const auto& sub : state_->subCategories())
        chip(qs(sub.subName), state_->selectedSubCategory() && *state_->selectedSubCategory() == sub.subId, sub.subId);
    chipRow_->addStretch(1);
}

void MenuPage::buildGrid() {
    const TileLook look{s_.pref.get(key::KIOSK_PRODUCT_TITLE_IN_THREE_LINE), s_.pref.get(key::SHOW_PRODUCT_PRICING_KIOSK)};
    // The factory given to the grid is called again on later scrolling, long after this method has
    // returned. Tags, combos and products are therefore held by shared pointers, which the factory
    // keeps alive and which make copying it cheap.
    auto tags = std::make_shared<std::map<int64_t, std::vector<std::string>>>(state_->tagsByProduct());
    std::shared_ptr<std::vector<ComboObject>> combos;
    std::shared_ptr<std::vector<ProductObject>> products;
    if (state_->searching()) {
        auto r = state_->searchResults();
        combos = std::make_shared<std::vector<ComboObject>>(std::move(r.combos));
        products = std::make_shared<std::vector<ProductObject>>(std::move(r.products));
    } else {
        combos = std::make_shared<std::vector<ComboObject>>(state_->comboPage(state_->selectedIndex()));
        products = std::make_shared<std::vector<ProductObject>>(state_->productPage(state_->selectedIndex()));
    }
    const int nc = static_cast<int>(combos->size());
    grid_->setTiles(nc + static_cast<int>(products->size()), [this, look, tags, combos, products, nc](int i, QWidget* parent) -> QWidget* {
        // Combos come first. With nc = 2, indices 0 and 1 are combos and index 2 is product 0.
        if (i < nc) {
            const ComboObject c = (*combos)[i];
            auto* t = new ComboCard(c, look, parent);
            connect(t, &TappableFrame::tapped, this, [this, c]() { openCombo(c); });
            return t;
        }
        const ProductObject p = (*products)[i - nc];
        auto it = tags->find(p.id);
        static const std::vector<std::string> none;
        // The badge is read when the tile is made, so a tile reached by scrolling shows the count
        // of that moment.
        auto* t = new ProductTile(p, static_cast<int>(state_->badge(p.id)), true, 0, it == tags->end() ? none : it->second, look,
                                  QStringLiteral("Currently Unavailable"), parent);
        connect(t, &TappableFrame::tapped, this, [this, p]() { openProduct(p); });
        return t;
    });
}

// Clearing a filled search field sends an empty search to the state through textChanged, so the
// search has ended before the tap is handed on. `p` lives in the tapped tile's connection; the
// grid drops tiles with deleteLater(), so the reference survives a rebuild in between.
void MenuPage::openProduct(const ProductObject& p) {
    showKeyboard(false);
    search_->clear();
    state_->productTap(p);
}

void MenuPage::openCombo(const ComboObject& c) {
    showKeyboard(false);
    search_->clear();
    state_->comboTap(c);
}

void MenuPage::showKeyboard(bool on) {
    keyboard_->setVisible(on);
    if (on) {
        placeKeyboard();
        keyboard_->raise();
    } else {
        // Closing also takes the focus from the search field, so its cursor does not stay behind.
        search_->clearFocus();
    }
}

// Centred at the bottom, at most half the page high. On an 800×600 page: h = min(350, 300) = 300,
// w = min(780, 900) = 780, placed at x = 10 and y = 292.
void MenuPage::placeKeyboard() {
    const int h = std::min(350, height() / 2);
    const int w = std::min(width() - 20, 900);
    keyboard_->setGeometry((width() - w) / 2, height() - h - 8, w, h);
}

void MenuPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A hidden keyboard can wait: showKeyboard() places it on opening.
    if (keyboard_->isVisible()) placeKeyboard();
}

bool MenuPage::eventFilter(QObject* o, QEvent* e) {
    if (o == search_ && e->type() == QEvent::MouseButtonPress) showKeyboard(true);
    if (o == totalArea_ && e->type() == QEvent::MouseButtonRelease) totalTapped();
    if (o == home_) {
        if (e->type() == QEvent::MouseButtonPress) {
            pressAt_ = static_cast<QMouseEvent*>(e)->position().toPoint();
            longFired_ = false;
            homeLong_.start();
            homeHold_.start();
        } else if (e->type() == QEvent::MouseMove && homeLong_.isActive()) {
            // A drag is no long press; its hold goes on to the settings.
            if ((static_cast<QMouseEvent*>(e)->position().toPoint() - pressAt_).manhattanLength() > 12) homeLong_.stop();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // The long timer still running means a release within 800 ms and without a drag, hence
            // a tap. It must be read before the timer is stopped.
            const bool tap = homeLong_.isActive();
            homeLong_.stop();
            homeHold_.stop();
            if (tap && !longFired_) s_.screens.backToLanding();
            return true;
        }
    }
    if (o->objectName() == QLatin1String("menuLogo") && e->type() == QEvent::MouseButtonPress) {
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, t]() {
            t->deleteLater();
            settingsGesture();
        });
        // The mark lets the release below find this timer among the page's children. A release
        // within 800 ms stops it, so only a full hold opens the settings.
        t->setProperty("logoHold", true);
        t->start(800);
    }
    if (o->objectName() == QLatin1String("menuLogo") && e->type() == QEvent::MouseButtonRelease)
        for (auto* t : findChildren<QTimer*>())
            if (t->property("logoHold").toBool()) {
                t->stop();
                t->deleteLater();
            }
    return QWidget::eventFilter(o, e);
}

void MenuPage::editModeGesture() {
    // The raw pointer is sound because gated() runs the lambda only while the page, and with it
    // the state, exists.
    KioskMenuState* st = state_.get();
    gated(&s_, alive_, [st]() { st->toggleEditMode(); });
}

void MenuPage::settingsGesture() {
    Navigator* nav = &s_.nav;
    QString route = s_.settingsRoute;
    gated(&s_, alive_, [nav, route]() {
        if (!route.isEmpty()) nav->open(route);
    });
}

// The state decides whether this tap counts; on false nothing happens. Otherwise a full sync runs
// behind the staff gate, and without a gate or a sync function the coroutine ends at once.
void MenuPage::totalTapped() {
    if (!state_->totalTap()) return;
    KioskUiServices* s = &s_;
    std::weak_ptr<int> alive = alive_;
    // The lambda captures nothing and takes its values as parameters: the lambda object is gone
    // after this statement, while parameters are copied into the coroutine's frame. cancel() and
    // viewOrders() do the same.
    [](KioskUiServices* s, std::weak_ptr<int> alive) -> QCoro::Task<void> {
        if (!s->staffGate || !s->fullSync) co_return;
        const bool allowed = co_await s->staffGate();
        if (!allowed || alive.expired()) co_return;
        s->dialogs.toast("Sync Started");
        std::string none;
        const int progress = s->dialogs.showLoadingDialog(std::move(none));
        co_await s->fullSync();
        // Done without asking `alive`, so the loading dialog closes even if the page went away
        // during the sync. The services must therefore outlive the coroutine.
        s->nav.close(progress);
        s->dialogs.toast("Sync Completed");
        // The sync may have changed the menu: the visit starts again from the landing page.
        if (!alive.expired()) s->screens.backToLanding();
    }(s, alive);
}

void MenuPage::cancel() {
    // With an empty cart there is nothing to lose, so the customer is not asked.
    if (state_->cart().lines.empty()) {
        s_.screens.backToLanding();
        return;
    }
    KioskUiServices* s = &s_;
    std::weak_ptr<int> alive = alive_;
    KioskMenuState* st = state_.get();
    [](KioskUiServices* s, std::weak_ptr<int> alive, KioskMenuState* st) -> QCoro::Task<void> {
        std::vector<DialogButton> buttons = {DialogButton("Yes", Json(true), "danger"), DialogButton("No", Json(false), "ok")};
        std::string title;
        std::string body = "Are you sure you want to cancel your order?";
        RouteResult r = co_await askCustomer(s->dialogs, std::move(title), std::move(body), std::move(buttons), false);
        // Only a "Yes" goes on. The token is tested first, because `st` dangles once the page is
        // gone.
        if (alive.expired() || !answeredTrue(r)) co_return;
        st->cancelOrder();
        s->screens.backToLanding();
    }(s, alive, st);
}

void MenuPage::viewOrders() {
    // Set before the push, so the broker already names this cart when the cart page is opened. It
    // is a plain pointer without ownership; the destructor takes it back.
    broker_->cartOf = state_.get();
    std::weak_ptr<int> alive = alive_;
    Navigator* nav = &s_.nav;
    KioskMenuState* st = state_.get();
    [](Navigator* nav, std::weak_ptr<int> alive, KioskMenuState* st) -> QCoro::Task<void> {
        QString route = routes::kKioskCart;
        RouteResult r = co_await nav->push(std::move(route));
        (void)r;
        // The wait ends when the cart page returns. Lines may have changed there, so badges and
        // total are drawn anew, provided this page still exists.
        if (!alive.expired() && st->repaint) st->repaint();
    }(nav, alive, st);
}

}  // namespace vorn::ui::kiosk
