/*
 * Builds the page for one product and keeps it in step with the customer's choices. The product
 * comes from the broker's entry for the token, and the confirmed one goes back into that same
 * entry before the route closes with true. ProductSetupState holds the quantity, size and
 * modifiers; the tap handlers change it and then call repaint, which reads it back and builds the
 * size and modifier tiles anew. No choice is kept in a widget, so a new control has to follow the
 * same path: change the state, then repaint.
 */
#include "kiosk/ui/ProductPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "data/DatabaseController.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskTexts.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/KioskBroker.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"

namespace vorn::ui::kiosk {

namespace {

// Empties a layout and the layouts nested in it. The widgets go through deleteLater because the
// one being cleared may be the sender of the signal still running: a click on a size's radio mark
// calls repaint, which clears the row holding that radio. They are hidden first, since the
// deletion waits for the event loop and they would stay visible until then.
void clear(QLayout* l) {
    while (QLayoutItem* it = l->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        // A nested layout is its own item, so it has to be emptied before the delete below
        // destroys it.
        if (QLayout* sub = it->layout()) clear(sub);
        delete it;
    }
}

// A chosen size replaces the sale price and is not added to it: with a sale price of 8 and a size
// at 10, the unit price is 10. Modifiers are not counted here.
double unitPrice(const ProductObject& p) { return p.selectedSize ? p.selectedSize->sizeAmount : p.salePrice; }

}  // namespace

ProductPage::ProductPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent)
    : QWidget(parent), s_(s), broker_(std::move(broker)), token_(token), routeId_(e.id) {
    setObjectName(QStringLiteral("kioskProduct"));
    // A QWidget subclass does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskProduct{background:#F4F1EC;}"));
    ProductAsk& ask = broker_->products[token_];
    state_ = std::make_unique<ProductSetupState>(ProductSetupState::Services{s.data.menu(), s.dialogs, s.pref}, ask.product, ask.isEdit,
                                                 ask.group);
    // The photo, name, description and tags are set once from this product. The price and the
    // count are read from the state on each repaint instead.
    const ProductObject& p = ask.product;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("productBody"));
    auto* bc = new QVBoxLayout(body);
    bc->setContentsMargins(12, 12, 12, 12);
    bc->setSpacing(10);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    // The header card.
    header_ = card(body);
    auto* hr = new QHBoxLayout(header_);
    hr->setContentsMargins(10, 10, 10, 10);
    auto* photo = new Photo(p.photo.value_or(""), Art::Food, header_);
    photo->setPlainPlaceholder(QColor(0xE4, 0xE4, 0xE6));
    photo->setMinimumWidth(120);
    hr->addWidget(photo, 2);
    auto* info = new QVBoxLayout;
    // The banner and the tags may each come back null, and then take no room in the column.
    if (QWidget* b = bannerChip(p, false, header_)) info->addWidget(b, 0, Qt::AlignLeft);
    std::vector<std::string> tags;
    for (const auto& t : s.data.menu().getTags(p.id)) tags.push_back(t.tag);
    if (QWidget* t = tagRow(tags, false, header_)) info->addWidget(t, 0, Qt::AlignLeft);
    auto* name = new FitLabel(qs(toTitleCase(kioskLower(p.name))), FitLabel::Mode::Wrap, header_);
    name->setObjectName(QStringLiteral("productName"));
    name->setStyleSheet(QStringLiteral("font-size:24px;font-weight:800;"));
    info->addWidget(name);
    auto* desc = new FitLabel(qs(p.description.value_or("")), FitLabel::Mode::Wrap, header_);
    desc->setStyleSheet(QStringLiteral("font-size:14px;color:#5A5A5E;"));
    // Caps the text at 100 pixels, about five lines, because the header's height is fixed in
    // resizeEvent and a long description would squeeze the price and quantity row.
    desc->setMaximumHeight(5 * 20);
    info->addWidget(desc);
    auto* pr = new QHBoxLayout;
    price_ = text(QString(), 22, true, header_);
    price_->setObjectName(QStringLiteral("productPrice"));
    price_->setWordWrap(false);
    pr->addWidget(price_);
    pr->addStretch(1);
    auto* minus = button(QStringLiteral("−"), Role::Secondary, header_);
    minus->setObjectName(QStringLiteral("qtyMinus"));
    quantity_ = text(QString(), 20, true, header_);
    quantity_->setObjectName(QStringLiteral("quantity"));
    quantity_->setWordWrap(false);
    auto* plus = button(QStringLiteral("+"), Role::Secondary, header_);
    plus->setObjectName(QStringLiteral("qtyPlus"));
    pr->addWidget(minus);
    pr->addWidget(quantity_);
    pr->addWidget(plus);
    info->addLayout(pr);
    hr->addLayout(info, 3);
    bc->addWidget(header_);
    connect(minus, &QPushButton::clicked, this, [this]() {
        state_->minus();
        repaint();
    });
    connect(plus, &QPushButton::clicked, this, [this]() {
        state_->plus();
        repaint();
    });

    sizes_ = new QWidget(body);
    sizes_->setObjectName(QStringLiteral("sizes"));
    // The layout is installed on sizes_ by its constructor. repaint casts sizes_->layout() to
    // QHBoxLayout, so it must stay of that type.
    new QHBoxLayout(sizes_);
    bc->addWidget(sizes_);
    auto* actions = new QHBoxLayout;
    auto* add = button(QStringLiteral("Add to order"), Role::Primary, body);
    add->setMinimumHeight(56);
    customise_ = button(QStringLiteral("Customise"), Role::Outline, body);
    customise_->setMinimumHeight(56);
    actions->addWidget(add, 1);
    actions->addWidget(customise_, 1);
    bc->addLayout(actions);
    // This button and the one in the bar run the same confirm, so an order can be added without
    // scrolling or customising.
    connect(add, &QPushButton::clicked, this, &ProductPage::confirm);
    connect(customise_, &QPushButton::clicked, this, [this]() {
        state_->customise();
        repaint();
    });
    groups_ = new QWidget(body);
    groupCol_ = new QVBoxLayout(groups_);
    groupCol_->setContentsMargins(0, 0, 0, 0);
    bc->addWidget(groups_);
    // Takes up the spare height, so a short page keeps its content at the top.
    bc->addStretch(1);

    // The bar.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("productBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#productBar{background:white;border-top:1px solid #D0D0D4;}"));
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(10, 6, 10, 6);
    auto* tl = text(QStringLiteral("TOTAL : "), 18, true, bar);
    tl->setWordWrap(false);
    br->addWidget(tl);
    total_ = text(QString(), 22, true, bar);
    total_->setObjectName(QStringLiteral("productTotal"));
    total_->setWordWrap(false);
    br->addWidget(total_);
    // Opened for a part of a combo, the part's own price is no total the customer pays: the combo page
    // shows the combo's.
    if (state_->inComboGroup()) {
        // Hiding these once is enough: repaint goes on setting the total's text but never its
        // visibility.
        tl->hide();
        total_->hide();
    }
    br->addStretch(1);
    auto* cancel = button(QStringLiteral("Cancel"), Role::Danger, bar);
    markBackKey(cancel);
    auto* ok = button(qs(state_->confirmLabel()), Role::Success, bar);
    ok->setObjectName(QStringLiteral("confirm"));
    for (auto* b : {cancel, ok}) {
        b->setMinimumSize(120, 56);
        b->setMaximumSize(170, 90);
    }
    br->addWidget(cancel);
    br->addWidget(ok);
    col->addWidget(bar);
    Navigator* nav = &s.nav;
    const int id = routeId_;
    // Cancel closes the route with no result and leaves the broker's answer as it was. The handler
    // holds the navigator and the route id by value and needs nothing from the page.
    connect(cancel, &QPushButton::clicked, this, [nav, id]() { nav->close(id); });
    connect(ok, &QPushButton::clicked, this, &ProductPage::confirm);

    // This comes last because repaint writes to the labels, the size row and the group column
    // created above.
    state_->load();
    repaint();
}

void ProductPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The header takes 30 percent of the page's height but at least 170 pixels: a height of 1000
    // gives 300, while 500 would give 150 and so gets 170.
    header_->setFixedHeight(std::max(170, height() * 30 / 100));
}

// The lambda captures nothing and takes all it needs as parameters. A coroutine copies its
// parameters into its own frame, whereas captures would live in the lambda object, which is gone
// once this statement ends, before a suspended confirm resumes.
void ProductPage::confirm() {
    std::weak_ptr<int> alive = alive_;
    std::shared_ptr<KioskBroker> broker = broker_;
    Navigator* nav = &s_.nav;
    [](ProductSetupState* st, std::weak_ptr<int> alive, std::shared_ptr<KioskBroker> broker, int token, Navigator* nav,
       int id) -> QCoro::Task<void> {
        std::optional<ProductObject> p = co_await st->confirm();
        // Stops when the page has been destroyed during the wait, or when the state gave no
        // product; in the second case the page stays open.
        if (alive.expired() || !p) co_return;
        // The answer is stored before the close, so it is already in the broker when the route's
        // result of true is delivered.
        broker->products[token].answer = std::move(p);
        nav->close(id, Json(true));
    }(state_.get(), alive, broker, token_, nav, routeId_);
}

void ProductPage::repaint() {
    const ProductObject& p = state_->product();
    price_->setVisible(!state_->inComboGroup());
    // Two of a size at 4.50 show as 9, without the modifiers. The bar's total is worked out by the
    // state.
    price_->setText(money(unitPrice(p) * static_cast<double>(p.count)));
    quantity_->setText(QString::number(p.count));
    total_->setText(money(state_->total()));
    // This is the exact opposite of groupsShown below, so either the button or the groups are
    // visible, never both. Change the two conditions together.
    customise_->setVisible(s_.pref.get(key::CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS) && !state_->customised());

    // Sizes: the tile changes size and starts the selection again; the radio mark alone changes the price.
    auto* sl = static_cast<QHBoxLayout*>(sizes_->layout());
    // This also removes the two stretches, which are added again around the tiles to keep them
    // centred.
    clear(sl);
    sizes_->setVisible(!state_->sizes().empty());
    sl->addStretch(1);
    for (size_t i = 0; i < state_->sizes().size(); ++i) {
        const SizesObject& sz = state_->sizes()[i];
        auto* tile = new TappableFrame(sizes_);
        tile->setObjectName(QStringLiteral("sizeTile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setStyleSheet(QStringLiteral("#sizeTile{background:white;border-radius:10px;border:1px solid #D0D0D4;}"));
        tile->setMinimumHeight(kMinTouch + 8);
        tile->setMaximumWidth(220);
        auto* tr = new QHBoxLayout(tile);
        // Qt makes radio buttons exclusive among siblings only, and each of these is alone in its
        // tile. The single mark therefore comes from comparing ids with the selected size on each
        // repaint.
        auto* radio = new QRadioButton(tile);
        radio->setChecked(p.selectedSize && p.selectedSize->id == sz.id);
        radio->setMinimumSize(kMinTouch, kMinTouch);
        tr->addWidget(radio);
        auto* n = new FitLabel(qs(sz.sizeName), FitLabel::Mode::Elide, tile);
        n->setStyleSheet(QStringLiteral("font-size:15px;font-weight:600;"));
        tr->addWidget(n, 1);
        tile->setProperty("sizeName", qs(sz.sizeName));
        // The handlers keep the position in state_->sizes(), so the tiles must be built from that
        // list in its own order.
        connect(radio, &QRadioButton::clicked, this, [this, i]() {
            state_->markSize(i);
            repaint();
        });
        connect(tile, &TappableFrame::tapped, this, [this, i]() {
            state_->selectSize(i);
            repaint();
        });
        sl->addWidget(tile);
    }
    sl->addStretch(1);

    // Cleared before the early return below, so no old tiles remain in the column while the groups
    // are hidden.
    clear(groupCol_);
    const bool groupsShown = !s_.pref.get(key::CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS) || state_->customised();
    groups_->setVisible(groupsShown);
    if (!groupsShown) return;
    const auto& groups = state_->groups();
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const ModifierGroup& g = groups[gi];
        // Skipped groups still use up their index: gi counts through the state's full list, which
        // is what toggleGroup receives.
        if (!state_->groupShown(g) || g.category.hideOnline == 1) continue;
        auto* head = new TappableFrame(groups_);
        head->setObjectName(QStringLiteral("groupHeader"));
        head->setAttribute(Qt::WA_StyledBackground);
        head->setStyleSheet(QStringLiteral("#groupHeader{background:#33333A;border-radius:8px;}"));
        head->setMinimumHeight(kMinTouch + 4);
        auto* hr = new QHBoxLayout(head);
        // The product's count goes into the header text along with the group's limits, so the text
        // has to be made again when the quantity changes.
        auto* ht =
            new FitLabel(qs(groupHeader(g.category.modifierscategoriesName, g.category.minModifier, g.category.maxModifier, p.count)),
                         FitLabel::Mode::Wrap, head);
        ht->setObjectName(QStringLiteral("groupTitle"));
        ht->setStyleSheet(QStringLiteral("color:white;font-size:16px;font-weight:700;"));
        hr->addWidget(ht, 1);
        auto* arrow = text(g.category.drawerOpen == 1 ? QStringLiteral("▲") : QStringLiteral("▼"), 16, true, head);
        arrow->setStyleSheet(QStringLiteral("color:white;"));
        hr->addWidget(arrow);
        connect(head, &TappableFrame::tapped, this, [this, gi]() {
            state_->toggleGroup(gi);
            repaint();
        });
        groupCol_->addWidget(head);
        // A closed group keeps its header, which is what the customer taps to open it again.
        if (!state_->tilesShown(g)) continue;
        auto* tiles = new QWidget(groups_);
        auto* grid = new QGridLayout(tiles);
        grid->setSpacing(8);
        // Counts only the modifiers shown, so a skipped one leaves no hole. With three to a row,
        // the fourth shown has n = 3 and lands in row 1, column 0.
        int n = 0;
        for (const auto& m : g.modifier) {
            if (!state_->modifierShown(m)) continue;
            grid->addWidget(modifierTile(m, g.category, tiles), n / 3, n % 3);
            ++n;
        }
        groupCol_->addWidget(tiles);
    }
}

// Builds a tile for the modifier's present count. The tile is never updated in place: its handlers
// change the state and repaint replaces it.
QWidget* ProductPage::modifierTile(const ModifiersObject& m, const ModifierCategoryObject& group, QWidget* parent) {
    auto* tile = new TappableFrame(parent);
    tile->setObjectName(QStringLiteral("modifierTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("#modifierTile{background:white;border-radius:10px;border:1px solid #D0D0D4;}"));
    tile->setProperty("modifier", qs(m.modifiersName));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(6, 6, 6, 6);
    std::string url;
    // The url stays empty both when the modifier has no image id and when no file is found for it.
    if (m.imageId)
        if (auto f = s_.data.menu().getFilesObjectById(*m.imageId)) url = f->url.value_or("");
    auto* pic = new Photo(url, Art::Food, tile, 8);
    pic->setFixedSize(60, 60);
    row->addWidget(pic);
    auto* col = new QVBoxLayout;
    auto* name = new FitLabel(qs(toTitleCase(kioskLower(m.modifiersName))), FitLabel::Mode::Wrap, tile);
    name->setStyleSheet(QStringLiteral("font-size:14px;font-weight:600;"));
    col->addWidget(name);
    // A missing price counts as zero and shows nothing, so the price is known to be present where
    // it is dereferenced.
    if (m.price.value_or(0) != 0) {
        auto* pr = text(money(*m.price), 13, true, tile);
        pr->setObjectName(QStringLiteral("modifierPrice"));
        col->addWidget(pr);
    }
    const int64_t count = state_->modCount(m.id);
    auto* controls = new QHBoxLayout;
    controls->addStretch(1);
    // Minus and the count badge appear only from one upwards, so a modifier at zero offers nothing
    // to remove.
    if (count > 0) {
        auto* minus = button(QStringLiteral("−"), Role::Secondary, tile);
        const int64_t id = m.id;
        connect(minus, &QPushButton::clicked, this, [this, id]() {
            state_->removeMod(id);
            repaint();
        });
        controls->addWidget(minus);
        auto* c = badge(static_cast<int>(count), tile);
        c->setObjectName(QStringLiteral("modifierCount"));
        controls->addWidget(c);
    }
    auto* plus = button(QStringLiteral("+"), Role::Primary, tile);
    controls->addWidget(plus);
    col->addLayout(controls);
    row->addLayout(col, 1);
    // The handler keeps copies because it runs after this call has returned, when the references
    // into the state's groups may no longer hold.
    const ModifiersObject mod = m;
    const ModifierCategoryObject cat = group;
    auto add = [this, mod, cat]() {
        state_->addMod(mod, cat);
        repaint();
    };
    connect(plus, &QPushButton::clicked, this, add);
    connect(tile, &TappableFrame::tapped, this, add);
    return tile;
}

}  // namespace vorn::ui::kiosk
