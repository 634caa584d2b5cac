/*
 * Builds two kiosk pages, the cart and the suggested-items dialog, as thin views over state
 * objects. Taps go to the state, and repaint() then throws the tiles away and builds them again
 * from it, so no tile is ever updated in place. The cart redraws when its state calls the repaint
 * hook, whereas the dialog redraws itself after each toggle. The dialog returns its picks through
 * the broker entry of its token, with the navigator only closing the page.
 */
#include "kiosk/ui/CartPages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "kiosk/KioskMenuState.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/KioskBroker.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"

namespace vorn::ui::kiosk {

namespace {

// Empties a layout so that it can be refilled. Items without a widget, such as the cart's stretch,
// are simply deleted.
void clear(QLayout* l) {
    while (QLayoutItem* it = l->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            // Deletion waits for the event loop because a repaint can start inside a signal of the
            // very tile being removed. Hiding it first keeps the old tile from showing beside the
            // new ones until then.
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
}

}  // namespace

CartPage::CartPage(KioskUiServices& s, KioskMenuState& menu, const RouteEntry& e, QWidget* parent) : QWidget(parent), s_(s) {
    setObjectName(QStringLiteral("kioskCart"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the page colour would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskCart{background:#F4F1EC;}"));
    state_ = std::make_unique<KioskCartState>(s.cart(), menu.cart(), menu.context());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 0);
    auto* top = new QHBoxLayout;
    auto* h = text(QStringLiteral("My Order"), 28, true, this);
    top->addWidget(h, 1);
    couponLink_ = new QPushButton(QStringLiteral("Coupon Code ? "), this);
    couponLink_->setObjectName(QStringLiteral("couponLink"));
    couponLink_->setStyleSheet(
        QStringLiteral("color:#FF8100;text-decoration:underline;background:transparent;border:none;font-size:17px;"));
    couponLink_->setMinimumHeight(kMinTouch);
    connect(couponLink_, &QPushButton::clicked, this, [this]() { state_->couponCodeLink(); });
    top->addWidget(couponLink_);
    col->addLayout(top);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it. The layout is installed before that call, as QScrollArea requires for the content
    // to be sized and shown.
    list_ = new QWidget;
    listCol_ = new QVBoxLayout(list_);
    listCol_->setSpacing(10);
    scroll->setWidget(list_);
    col->addWidget(scroll, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("cartBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#cartBar{background:white;border-top:1px solid #D0D0D4;}"));
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(10, 6, 10, 6);
    auto* icon = new QLabel(bar);
    icon->setPixmap(kioskArt(Art::Cart, QSize(35, 35)));
    br->addWidget(icon);
    auto* sums = new QVBoxLayout;
    surcharge_ = text(QString(), 13, false, bar);
    surcharge_->setObjectName(QStringLiteral("surchargeLine"));
    subtotal_ = text(QString(), 15, false, bar);
    subtotal_->setObjectName(QStringLiteral("subtotal"));
    total_ = text(QString(), 20, true, bar);
    total_->setObjectName(QStringLiteral("cartTotal"));
    sums->addWidget(surcharge_);
    sums->addWidget(subtotal_);
    sums->addWidget(total_);
    br->addLayout(sums, 1);
    auto* back = button(QStringLiteral("Back"), Role::Secondary, bar);
    markBackKey(back);
    pay_ = button(QStringLiteral("Proceed to Pay"), Role::Success, bar);
    pay_->setObjectName(QStringLiteral("proceedToPay"));
    for (auto* b : {back, pay_}) {
        b->setMinimumSize(120, 56);
        b->setMaximumSize(190, 90);
    }
    br->addWidget(back);
    br->addWidget(pay_);
    col->addWidget(bar);
    Navigator* nav = &s.nav;
    // The id is copied because the lambda outlives the constructor, and the route entry is only a
    // reference passed to it.
    const int id = e.id;
    connect(back, &QPushButton::clicked, this, [nav, id]() { nav->close(id); });
    connect(pay_, &QPushButton::clicked, this, &CartPage::pay);
    // The hook is in place before start(), so a call made during it reaches the page. The direct
    // repaint() afterwards draws the first state whether or not the hook was called.
    state_->repaint = [this]() { repaint(); };
    state_->start();
    repaint();
}

void CartPage::pay() {
    // Asks the state again at the moment of the tap, since the button's enabled look dates from
    // the last repaint.
    if (!state_->canPay()) return;
    state_->pay();
}

// Rebuilds the list and sums from the state. It hides QWidget::repaint(), which is not virtual, so
// Qt's own painting does not run this and calls through a QWidget pointer do not either.
void CartPage::repaint() {
    clear(listCol_);
    couponLink_->setVisible(!state_->offeredCoupons().empty());
    const auto entries = state_->entries();
    auto& lines = state_->cart().lines;
    if (lines.empty()) {
        auto* empty = text(QStringLiteral("Cart is Empty"), 22, true, list_);
        empty->setAlignment(Qt::AlignCenter);
        empty->setObjectName(QStringLiteral("cartEmpty"));
        listCol_->addWidget(empty);
    }
    // The index counts entries, not cart lines: a plain entry stands for one line and a combo
    // entry for several. Tiles capture this index, and it holds only for the entries just read,
    // which is why a changed cart needs all its tiles rebuilt.
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& en = entries[i];
        if (!en.comboKey) {
            const OrderModel& l = lines[en.lines.front()];
            // The tile gets the price of the whole line: a rate of 4.50 with a count of 2 is
            // passed as 9.00.
            auto* t = new CartLineTile(l, l.tempRate * l.count, true, list_);
            connect(t, &CartLineTile::plus, this, [this, i]() { state_->plus(i); });
            connect(t, &CartLineTile::minus, this, [this, i]() { state_->minus(i); });
            connect(t, &CartLineTile::change, this, [this, i]() { state_->change(i); });
            listCol_->addWidget(t);
        } else {
            // Gathers copies of the combo's lines, so that one tile shows them together and offers
            // only remove and change for the whole combo.
            std::vector<OrderModel> members;
            for (size_t k : en.lines) members.push_back(lines[k]);
            auto* t = new ComboCartTile(qs(state_->comboName(en)), state_->comboPrice(en), members, list_);
            connect(t, &ComboCartTile::remove, this, [this, i]() { state_->deleteCombo(i); });
            connect(t, &ComboCartTile::change, this, [this, i]() { state_->changeCombo(i); });
            listCol_->addWidget(t);
        }
    }
    // Takes up the spare height below, keeping a short list at the top.
    listCol_->addStretch(1);
    surcharge_->setText(qs(state_->surchargeLine()));
    // An empty surcharge text hides the label, so it leaves no gap above the subtotal.
    surcharge_->setVisible(!surcharge_->text().isEmpty());
    subtotal_->setText(QStringLiteral("Subtotal : ") + money(state_->getCartTotal(false)));
    QFont f = subtotal_->font();
    // The subtotal is struck through only while a selected coupon gives a discount above 0; the
    // flag is set on every repaint, so it also goes away again.
    f.setStrikeOut(state_->selectedCoupon() && state_->selectedCoupon()->result.DISCOUNT > 0);
    subtotal_->setFont(f);
    total_->setText(QStringLiteral("Total : ") + money(state_->getCartTotal(true)));
    pay_->setEnabled(state_->canPay());
}

// state_ reads the items through the member broker_, as the parameter has been moved from by then.
// Members are initialised in declaration order, so broker_ and token_ must stay declared before
// state_ in the class.
SuggestionsPage::SuggestionsPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent)
    : QWidget(parent), broker_(std::move(broker)), token_(token), state_(broker_->suggestions[token].items) {
    setObjectName(QStringLiteral("kioskSuggest"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskSuggest{background:rgba(20,20,24,235);}"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto* c = card(this);
    c->setMaximumWidth(620);
    outer->addWidget(c, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(18, 18, 18, 18);
    auto* title = text(QStringLiteral("Would you like to add these suggested items ..?"), 20, true, c);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto* scroll = new QScrollArea(c);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumSize(300, 220);
    scroll->setMaximumHeight(500);
    box_ = new QWidget;
    grid_ = new QGridLayout(box_);
    grid_->setSpacing(5);
    scroll->setWidget(box_);
    col->addWidget(scroll, 1);
    auto* row = new QHBoxLayout;
    auto* skip = button(QStringLiteral("Skip"), Role::Secondary, c);
    add_ = button(QStringLiteral("Add"), Role::Success, c);
    add_->setObjectName(QStringLiteral("suggestAdd"));
    for (auto* b : {skip, add_}) b->setMinimumHeight(56);
    row->addWidget(skip, 1);
    row->addWidget(add_, 1);
    col->addLayout(row);
    Navigator* nav = &s.nav;
    const int id = e.id;
    connect(skip, &QPushButton::clicked, this, [this, nav, id]() {
        // Skip answers with an empty list, and the answer is stored before close() so that it is
        // there once the page closes. Json(true) carries no items; they travel only in the broker
        // entry.
        broker_->suggestions[token_].answer = std::vector<OrderModel>{};
        nav->close(id, Json(true));
    });
    connect(add_, &QPushButton::clicked, this, [this, nav, id]() {
        // An empty pick never closes the page as "Add"; leaving without items goes through Skip.
        if (!state_.canAdd()) return;
        broker_->suggestions[token_].answer = state_.chosen();
        nav->close(id, Json(true));
    });
    repaint();
}

void SuggestionsPage::repaint() {
    clear(grid_);
    const auto& items = state_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* t = new SuggestedTile(items[i], state_.isChosen(i), box_);
        t->setFixedSize(180, 200);
        connect(t, &TappableFrame::tapped, this, [this, i]() {
            // The toggle comes first because the rebuild reads the picks. The tapped tile is
            // itself replaced here while its signal is still running, which works because clear()
            // defers the deletion.
            state_.toggle(i);
            repaint();
        });
        // Three tiles to a row: index 4 lands in row 1, column 1, counted from 0.
        grid_->addWidget(t, static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    add_->setEnabled(state_.canAdd());
}

}  // namespace vorn::ui::kiosk
