/*
 * Puts a combo together step by step and offers combos as an upgrade, with the broker and the
 * navigator carrying questions and answers. ComboPage finds its question in the broker under a
 * token, leaves the choices to ComboStepsState and rebuilds its rows and grid from that state in
 * repaint(). Steps that may wait go through run(), which repaints once they end. When the state
 * reports a result, the answer is stored under the token first and the route closed second.
 * ComboOfferPage opens the combo page for a tapped card through KioskScreens and passes the
 * outcome on in the same order.
 */
#include "kiosk/ui/ComboPages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskTexts.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/KioskBroker.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"

namespace vorn::ui::kiosk {

namespace {

// Empties a row for refilling. The widgets are hidden at once but deleted later, because repaint()
// runs from the clicked handler of a chip in the very row being cleared, and deleting that chip on
// the spot would destroy it during its own signal. takeAt() hands over the item, so it is deleted
// here; a stretch has no widget and only its item goes.
void clear(QLayout* l) {
    while (QLayoutItem* it = l->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
}

QPushButton* chip(const QString& label, bool selected, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setProperty("chip", true);
    b->setProperty("selected", selected);
    b->setMinimumHeight(kMinTouch);
    b->setMaximumWidth(240);
    return b;
}

}  // namespace

ComboPage::ComboPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent)
    : QWidget(parent), s_(s), broker_(std::move(broker)), token_(token), routeId_(e.id) {
    setObjectName(QStringLiteral("kioskCombo"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskCombo{background:#F4F1EC;}"));
    // operator[] creates an empty entry for an unknown token, so the host has to fill the entry
    // before this page is built.
    ComboAsk& ask = broker_->combos[token_];
    state_ = std::make_unique<ComboStepsState>(
        ComboStepsState::Services{s.data, s.dialogs, s.screens,
                                  s.bypassProductModification ? s.bypassProductModification : [] { return false; }},
        ask.combo, ask.isEdit);
    std::weak_ptr<int> alive = alive_;
    std::shared_ptr<KioskBroker> b = broker_;
    Navigator* nav = &s.nav;
    const int id = routeId_;
    const int tk = token_;
    // Captures the broker, the navigator and the ids instead of the page, and gives up if the page
    // is gone. The answer is stored before close(), so it is in place when the waiting host
    // resumes. The route closes with true even for an empty result: only the broker's answer tells
    // the two apart.
    state_->onClose = [alive, b, nav, id, tk](std::optional<std::vector<ComboGroupCart>> result) {
        if (alive.expired()) return;
        b->combos[tk].answer = std::move(result);
        nav->close(id, Json(true));
    };
    const ComboObject& combo = ask.combo;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 0);
    col->setSpacing(8);
    auto* header = card(this);
    header->setMaximumHeight(150);
    auto* hr = new QHBoxLayout(header);
    auto* photo = new Photo(combo.image.value_or(""), Art::Food, header);
    photo->setFixedSize(160, 120);
    hr->addWidget(photo);
    auto* info = new QVBoxLayout;
    auto* name = new FitLabel(qs(toCapitalized(combo.comboName)), FitLabel::Mode::Wrap, header);
    name->setObjectName(QStringLiteral("comboName"));
    name->setStyleSheet(QStringLiteral("font-size:22px;font-weight:800;"));
    info->addWidget(name);
    auto* desc = new FitLabel(qs(combo.description), FitLabel::Mode::Wrap, header);
    desc->setMaximumHeight(3 * 20);
    desc->setStyleSheet(QStringLiteral("font-size:14px;color:#5A5A5E;"));
    info->addWidget(desc);
    price_ = text(QString(), 20, true, header);
    price_->setObjectName(QStringLiteral("comboPrice"));
    info->addWidget(price_);
    hr->addLayout(info, 1);
    col->addWidget(header);

    auto* stepScroll = new QScrollArea(this);
    stepScroll->setWidgetResizable(true);
    stepScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stepScroll->setFixedHeight(kMinTouch + 16);
    steps_ = new QWidget;
    stepRow_ = new QHBoxLayout(steps_);
    stepRow_->setContentsMargins(0, 0, 0, 0);
    stepScroll->setWidget(steps_);
    col->addWidget(stepScroll);
    heading_ = text(QString(), 20, true, this);
    heading_->setObjectName(QStringLiteral("stepHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    col->addWidget(heading_);
    cats_ = new QWidget(this);
    catRow_ = new QHBoxLayout(cats_);
    catRow_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(cats_);
    grid_ = new TileGrid(3, 0.8, this);
    grid_->setObjectName(QStringLiteral("comboGrid"));
    // Between the header, the steps and the bar the grid is short: a tile taller than it would hide the
    // names and prices that tell its pictures apart.
    grid_->setFitHeight(true);
    col->addWidget(grid_, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("comboBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#comboBar{background:white;border-top:1px solid #D0D0D4;}"));
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(10, 6, 10, 6);
    br->addStretch(1);
    auto* cancel = button(QStringLiteral("Cancel"), Role::Danger, bar);
    markBackKey(cancel);
    auto* add = button(QStringLiteral("Add To Cart"), Role::Success, bar);
    add->setObjectName(QStringLiteral("addToCart"));
    for (auto* b2 : {cancel, add}) {
        b2->setMinimumSize(120, 56);
        b2->setMaximumSize(170, 90);
    }
    br->addWidget(cancel);
    br->addWidget(add);
    col->addWidget(bar);
    // Neither button closes the page itself; that happens when the state calls onClose.
    connect(cancel, &QPushButton::clicked, this, [this]() { state_->cancel(); });
    connect(add, &QPushButton::clicked, this, [this]() { run(state_->cartValidation()); });

    // The first repaint comes before loaddata() and has to cope with a state that may have no
    // groups yet; the second comes from run() when loading ends. The widgets repaint() uses must
    // exist by this point.
    repaint();
    run(state_->loaddata());
}

// Awaits one step of the state, then repaints. The coroutine is a lambda without captures because
// the lambda object dies at the end of this statement, while parameters live in the coroutine's
// frame until it ends. The page may be destroyed during the wait, so alive is tested before self
// is used.
void ComboPage::run(QCoro::Task<void> step) {
    std::weak_ptr<int> alive = alive_;
    [](QCoro::Task<void> step, std::weak_ptr<int> alive, ComboPage* self) -> QCoro::Task<void> {
        co_await std::move(step);
        if (!alive.expired()) self->repaint();
    }(std::move(step), alive, this);
}

// Lists the current group's products in the order of its rows. Rows whose product is not found are
// skipped, and a current index past the last group, as with no groups at all, gives an empty list.
std::vector<ProductObject> ComboPage::offered(bool filtered) {
    std::vector<ProductObject> out;
    if (state_->current() >= state_->groups().size()) return out;
    const int64_t groupId = state_->groups()[state_->current()].comboGroupObject.id;
    for (const auto& row : s_.data.menu().groupProductCategoryObjectsExcludeHidden(groupId)) {
        auto p = s_.data.menu().productByIdSync(row.productId);
        if (!p) continue;
        // A product without a category differs from any filter value, so it is left out too.
        if (filtered && state_->categoryFilter() && p->categoryId != state_->categoryFilter()) continue;
        out.push_back(std::move(*p));
    }
    return out;
}

// Rebuilds what depends on the state. The order counts: the category filter is settled before the
// category chips and the filtered product list are made from it.
void ComboPage::repaint() {
    price_->setText(money(state_->getComboPrice()));
    clear(stepRow_);
    const auto& groups = state_->groups();
    for (size_t i = 0; i < groups.size(); ++i) {
        auto* b =
            chip(QString::number(i + 1) + QStringLiteral(". ") + qs(groups[i].comboGroupObject.groupName), i == state_->current(), steps_);
        connect(b, &QPushButton::clicked, this, [this, i]() {
            state_->selectGroup(i);
            repaint();
        });
        stepRow_->addWidget(b);
    }
    stepRow_->addStretch(1);
    heading_->setText(qs(state_->heading(state_->current())));

    // The step's categories: those of the offered products, in the menu's order.
    const std::vector<ProductObject> all = offered(false);
    std::vector<CategoryObject> cats;
    for (const auto& c : s_.data.menu().getAllCategory(false))
        if (std::any_of(all.begin(), all.end(), [&](const ProductObject& p) { return p.categoryId && *p.categoryId == c.catId; }))
            cats.push_back(c);
    // With no filter set, the first category is taken, so that one chip is marked and the grid
    // does not mix categories.
    if (!state_->categoryFilter() && !cats.empty()) state_->setCategoryFilter(cats.front().catId);
    clear(catRow_);
    // With one category or none there is nothing to choose: the row is hidden and the grid takes
    // the unfiltered list. Products in categories 4 and 7 give two chips and a grid of the chosen
    // one; products all in 4 give no chips and the full list.
    cats_->setVisible(cats.size() > 1);
    if (cats.size() > 1) {
        for (const auto& c : cats) {
            auto* b = chip(qs(c.catName), state_->categoryFilter() == c.catId, cats_);
            const int64_t catId = c.catId;
            connect(b, &QPushButton::clicked, this, [this, catId]() {
                state_->setCategoryFilter(catId);
                repaint();
            });
            catRow_->addWidget(b);
        }
        catRow_->addStretch(1);
    }
    // Shared, so the tile builder below owns its list and does not depend on this call's locals;
    // group and look are copied into it for the same reason.
    auto shown = std::make_shared<std::vector<ProductObject>>(cats.size() > 1 ? offered(true) : all);
    if (state_->current() >= groups.size()) {
        grid_->setTiles(0, {});
        return;
    }
    const ComboGroupCart group = groups[state_->current()];
    const TileLook look{s_.pref.get(key::KIOSK_PRODUCT_TITLE_IN_THREE_LINE), s_.pref.get(key::SHOW_PRODUCT_PRICING_KIOSK)};
    grid_->setTiles(static_cast<int>(shown->size()), [this, shown, group, look](int i, QWidget* parent) -> QWidget* {
        const ProductObject& p = (*shown)[i];
        // Counts are added over all entries with this product's id: entries of 1 and 2 show as 3.
        int64_t chosen = 0;
        for (const auto& c : group.products)
            if (c.id == p.id) chosen += c.count;
        static const std::vector<std::string> none;
        auto* t = new ProductTile(p, static_cast<int>(chosen), false, state_->getextraPrice(group.comboGroupObject.id, p.id), none, look,
                                  QStringLiteral("Sold Out"), parent);
        const int64_t id = p.id;
        if (chosen > 0) {
            t->addMinus();
            connect(t, &ProductTile::minusTapped, this, [this, id]() {
                state_->minus(id);
                repaint();
            });
        }
        // tapProduct() is a task and may wait, so it goes through run(); minus() is a plain call
        // and is repainted directly.
        connect(t, &TappableFrame::tapped, this, [this, id]() { run(state_->tapProduct(id)); });
        return t;
    });
}

// Shows the broker's offered combos two to a row. A tapped card answers with what the combo page
// brings back; No Thanks closes the route without a value and leaves the broker's answer
// untouched.
ComboOfferPage::ComboOfferPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("kioskOffer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskOffer{background:rgba(20,20,24,235);}"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto* c = card(this);
    c->setMaximumWidth(560);
    outer->addWidget(c, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(20, 20, 20, 20);
    auto* title = text(QStringLiteral("Would you like to upgrade to combo?"), 22, true, c);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto* scroll = new QScrollArea(c);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumSize(500, 450);
    scroll->setMinimumWidth(300);
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setSpacing(10);
    scroll->setWidget(box);
    col->addWidget(scroll, 1, Qt::AlignHCenter);
    Navigator* nav = &s.nav;
    const int id = e.id;
    KioskScreens* screens = &s.screens;
    DatabaseController* data = &s.data;
    const auto combos = broker->offers[token].combos;
    for (size_t i = 0; i < combos.size(); ++i) {
        const ComboObject& combo = combos[i];
        // Looked up again by id, so name, price and picture come from the database and not from
        // the offer. A combo that is not found keeps its place as a card that cannot be tapped.
        const std::optional<ComboObject> found = data->deals().getcomboById(combo.comboId);
        auto* cardW = new TappableFrame(box);
        cardW->setObjectName(QStringLiteral("offerCard"));
        cardW->setAttribute(Qt::WA_StyledBackground);
        cardW->setStyleSheet(QStringLiteral("#offerCard{background:white;border:1px solid #D0D0D4;border-radius:12px;}"));
        cardW->setMinimumSize(140, 170);
        auto* cc = new QVBoxLayout(cardW);
        if (!found) {
            cc->addWidget(text(QStringLiteral("Combo Deleted"), 15, true, cardW));
            cardW->setTappable(false);
        } else {
            // A missing value, an empty string and the literal text null all count as no picture.
            const bool hasImage = found->image && !found->image->empty() && *found->image != "null";
            auto* pic = new Photo(hasImage ? *found->image : std::string(), hasImage ? Art::Dining : Art::Food, cardW);
            pic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            cc->addWidget(pic, 1);
            auto* n = new FitLabel(qs(toCapitalized(kioskLower(found->comboName))), FitLabel::Mode::Wrap, cardW);
            n->setStyleSheet(QStringLiteral("font-size:15px;font-weight:700;"));
            cc->addWidget(n);
            auto* p = text(QStringLiteral("+ ") + money(found->comboPrice), 14, true, cardW);
            p->setObjectName(QStringLiteral("offerPrice"));
            cc->addWidget(p);
            std::weak_ptr<int> alive = alive_;
            const ComboObject picked = *found;
            std::shared_ptr<KioskBroker> b = broker;
            connect(cardW, &TappableFrame::tapped, this, [alive, picked, b, token, nav, id, screens]() {
                // The page may be deleted during the wait, and the connected lambda with it, so
                // everything needed afterwards is passed as a parameter.
                [](ComboObject picked, std::shared_ptr<KioskBroker> b, int token, Navigator* nav, int id, KioskScreens* screens,
                   std::weak_ptr<int> alive) -> QCoro::Task<void> {
                    // The combo page works on a copy of its own, read back from the record's wire form.
                    ComboObject copy = ComboObject::fromJson(picked.toJson());
                    std::optional<std::vector<ComboGroupCart>> groups = co_await screens->comboPage(std::move(copy), false);
                    if (alive.expired()) co_return;
                    // Also reached when the combo page returns no groups: the offer then closes
                    // with the picked combo and an empty optional for its groups.
                    b->offers[token].answer = ComboBundleResult{std::move(groups), picked};
                    nav->close(id, Json(true));
                }(picked, b, token, nav, id, screens, alive);
            });
        }
        grid->addWidget(cardW, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    auto* no = button(QStringLiteral("No Thanks"), Role::Secondary, c);
    no->setMinimumHeight(56);
    markBackKey(no);
    connect(no, &QPushButton::clicked, this, [nav, id]() { nav->close(id); });
    col->addWidget(no);
}

}  // namespace vorn::ui::kiosk
