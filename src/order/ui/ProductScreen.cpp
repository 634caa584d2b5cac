/*
 * Binds one order session to the panes of the order screen. Taps reach handlers here that call the
 * session, and the session's change signals lead to rebuild methods that read its state afresh and
 * hand it to the panes as models. Work that waits for a dialog, a PIN or a payment runs as a
 * coroutine through spawn and holds guarded pointers, because the screen may close meanwhile. The
 * session is made first, then the layout, then the signals are connected and the session started,
 * since the rebuild methods need all of them. Key presses come through a filter on the application
 * and act only while this route is the current one.
 */
#include "order/ui/ProductScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "base/ui/BackKey.h"
#include "access/PinGate.h"
#include "base/ui/WindowStrip.h"
#include "base/Config.h"
#include "core/Log.h"
#include "base/Dialogs.h"
#include "order/OrderDialogs.h"
#include "platform/ScaleChannel.h"
#include "base/BaseSettings.h"
#include "order/OrderSettings.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "shared/OrderAmounts.h"
#include "base/PhotoCache.h"
#include "shared/ui/CartRows.h"
#include "shared/ui/LookupViews.h"
#include "order/ui/ComboCustomisationView.h"
#include "order/ui/ComboListView.h"
#include "order/ui/ModifierPanel.h"
#include "order/ui/OrderDialogViews.h"
#include "shared/ui/OrderFormat.h"
#include "shared/ui/OrderIcons.h"
#include "order/ui/OrderPanes.h"
#include "shared/ui/OrderTheme.h"
#include "order/OrderRoutes.h"

namespace vorn::ui {

namespace {

int prefNumber(const Pref& pref, const Setting<std::string>& setting) {
    bool ok = false;
    const double v = QString::fromStdString(pref.get(setting)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return QString::fromLatin1(setting.def).toInt();
    return static_cast<int>(std::lround(v));
}

// The names the cart rows look up, through the data service.
class DataCartNames : public CartNames {
public:
    // Keeps just a reference, so an object of this class must not outlive the data service;
    // rebuildCart makes one on the stack for each rebuild.
    explicit DataCartNames(DatabaseController& data) : data_(data) {}
    QString comboName(const std::string& id) override {
        auto c = data_.deals().comboCoreSingle(id);
        // Two things can go wrong, a failed query and a missing record; both give an empty name.
        return c.ok() && *c ? QString::fromStdString((*c)->comboName) : QString();
    }
    QString promoName(const std::string& id) override {
        auto p = data_.deals().promoCoreSingle(id);
        return p.ok() && *p ? QString::fromStdString((*p)->promoName) : QString();
    }
    QString staffName(int64_t id) override { return FutureStaff::nameOf(data_, id); }

private:
    DatabaseController& data_;
};

// The loyalty hint's reading of the live customer promotions.
class PromotionAmounts : public AmountData {
public:
    // Also a short-lived reader over a reference, made in rebuildTicket for one calculation.
    explicit PromotionAmounts(DatabaseController& data) : data_(data) {}
    std::vector<AmountLine> getTickets(const std::string& id) override { return amountLinesOf(data_.tickets().getTickets(id)); }
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdSingle(int64_t tag, int64_t product) override {
        return data_.menu().getProductPriceTagByTagIdAndProductId(tag, product);
    }
    // No surcharges are supplied, so a calculation through this class does not see them.
    std::vector<SurchargeRule> getSurcharges() override { return {}; }
    std::vector<CustomerPromotion> getAllLiveCustomerPromotions() override {
        std::vector<CustomerPromotion> out;
        for (const auto& p : data_.deals().getAllLiveCustomerPromotions()) {
            // Columns that may be null are flattened here: a missing id becomes 0 and missing
            // texts become empty. The rule count is passed on as it comes.
            CustomerPromotion c;
            c.id = p.idd.value_or(0);
            c.name = p.name.value_or("");
            c.ruleSet = p.rule_set.value_or("");
            c.ruleCount = p.rule_count;
            c.resultSet = p.result_set.value_or("");
            out.push_back(std::move(c));
        }
        return out;
    }

private:
    DatabaseController& data_;
};

// Starts an action that waits, nobody waiting for it. The closure (its captures) lives until the action
// ends, as the screen may go away meanwhile; captures are the program-long services and QPointers.
template <class F>
void spawn(F f) {
    // A lambda coroutine reads its captures through the closure object, not from its own frame, so
    // a temporary closure would be gone at the first suspension. The shared pointer is a by-value
    // parameter of the outer coroutine and therefore stays in that one's frame until the inner one
    // has finished.
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

// Calls the scale's own channel; where there is none the user is told so, and `done` (when given) says
// that the call went through.
void callScale(ScaleChannel* channel, Dialogs* dialogs, std::string method, std::string title, std::string done) {
    spawn([channel, dialogs, method, title, done]() -> QCoro::Task<void> {
        UnavailableScaleChannel none;
        ScaleChannel* c = channel ? channel : &none;
        ScaleCall r = co_await c->invoke(method);
        // The failure message is shown under the caller's title, while a success further down goes
        // under "Alert".
        if (!r.available) {
            co_await dialogs->showAlert(r.message, title);
            co_return;
        }
        // A channel that has something to say on success (a restarted scale's reading) says it.
        std::string text = r.message.empty() ? done : r.message;
        // With no message and no text from the caller, success is silent: the toolbar passes
        // "Scale Tared", the side menu's tare passes nothing.
        if (text.empty()) co_return;
        std::string alert = "Alert";
        co_await dialogs->showAlert(text, alert);
    });
}

}  // namespace

ProductScreen::ProductScreen(const OrderPageServices& page, OrderServices services, const RouteEntry& entry, PhotoCache* photos,
                             QWidget* parent)
    : QWidget(parent),
      page_(page),
      services_(services),
      routeId_(entry.id),
      photos_(photos),
      tagPrices_([&data = services.data](int64_t tag, int64_t product) -> std::optional<double> {
          // A product without a row under the tag gives nullopt, which keeps "no tag price" apart
          // from a price of 0.
          auto row = data.menu().getProductPriceTagByTagIdAndProductId(tag, product);
          return row ? std::optional<double>(row->price) : std::nullopt;
      }) {
    setObjectName(QStringLiteral("orderScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    OrderParams params = OrderParams::fromArgs(entry.args);
    // The retail route settles the ticket type whatever its arguments say, and must do so before
    // the session takes the parameters.
    if (entry.name == routes::kRetailOrder) params.ticketType = "retail";
    session_ = std::make_unique<OrderSession>(services_, params);
    dialogHost_ = new OrderDialogHost(page_.nav, this, &services_.data, page_.scale, page_.moreDialogs);
    // A new weight changes just the toolbar's text, without a rebuild of its buttons. The toolbar
    // pointer is read when the signal fires, so connecting ahead of buildLayout works.
    if (page_.weightValue)
        connect(page_.weightValue, &WeightValue::changed, this,
                [this](double kg) { toolbar_->setWeight(QString::fromStdString(weightText(kg))); });
    buildLayout();

    OrderSession* s = session_.get();
    connect(s, &OrderSession::menuChanged, this, [this]() {
        // The cached size prices belong to the old menu. They go before the rebuild, which reaches
        // rebuildTiles and fills them again.
        sizePrices_.clear();
        rebuildMenu();
    });
    // Tiles show how many of each product are in the cart, and the pane depends on the selected
    // line, so both follow a change of lines.
    connect(s, &OrderSession::linesChanged, this, [this]() {
        rebuildCart();
        rebuildTiles();
        rebuildPane();
    });
    connect(s, &OrderSession::ticketChanged, this, [this]() {
        // A ticket may carry another price tag, so the cached tag prices are dropped before the
        // tiles ask for them.
        tagPrices_.clear();
        rebuildTicket();
        rebuildTiles();
    });
    connect(s, &OrderSession::modifierPanelChanged, this, [this]() { rebuildPane(); });
    // Combo mode decides both what the product pane shows and the label and visibility of the
    // floating switch, which rebuildToolbar sets.
    connect(s, &OrderSession::comboChanged, this, [this]() {
        rebuildPane();
        rebuildToolbar();
    });
    connect(s, &OrderSession::busyChanged, this, [this](bool) { rebuildFooter(); });
    connect(s, &OrderSession::loadFinished, this, [this]() { rebuildAll(); });
    connect(s, &OrderSession::cartTabRequested, this, [this](int index, bool animated) {
        if (!animated) {
            cart_->showTab(index);
            return;
        }
        QPointer<ProductScreen> self(this);
        // A requested animation becomes a delay of 250 ms before the tab changes. The timer is
        // bound to this screen and is dropped with it.
        QTimer::singleShot(250, this, [self, index]() {
            if (self) self->cart_->showTab(index);
        });
    });
    connect(s, &OrderSession::lineAdded, this, [this](const QString&) {
        QPointer<ProductScreen> self(this);
        // Deferred, so the scroll runs from the event loop and not in the middle of the session's
        // own update.
        QTimer::singleShot(100, this, [self]() {
            if (self) self->cart_->scrollUnsentToEnd();
        });
    });
    // The session's own request takes the same path as a tap on the toolbar key.
    connect(s, &OrderSession::priceTagDialogRequested, this, [this]() { onToolbar(ToolbarAction::PriceTag); });
    if (photos_) connect(photos_, &PhotoCache::ready, this, [] {});
    // Installed on the application, so keys are seen whichever widget has the focus; eventFilter
    // then picks out the ones meant for this screen.
    qApp->installEventFilter(this);
    // Starts only after the signals are connected, so none of them is missed. The rebuild that
    // follows draws what is known by now, and loadFinished brings a full one once the data is in.
    s->start();
    rebuildAll();
}

// QObject would drop the filter too, but only after this class's members are gone; taking it off
// first keeps eventFilter from running on a half-destroyed screen.
ProductScreen::~ProductScreen() { qApp->removeEventFilter(this); }

// The page's callback wins over the stored setting. The rebuild methods ask again each time, so a
// theme change shows at the next rebuild.
bool ProductScreen::dark() const { return page_.darkTheme ? page_.darkTheme() : page_.pref.get(key::DARK_THEME); }

void ProductScreen::buildLayout() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    top_ = new QWidget;
    top_->setObjectName(QStringLiteral("orderTop"));
    top_->setAttribute(Qt::WA_StyledBackground);
    auto* topRow = new QHBoxLayout(top_);
    // The back key fits left of the window's strip (which starts 50 px in); the toolbar starts after it.
    topRow->setContentsMargins(2, 0, 4, 0);
    topRow->setSpacing(0);
    back_ = new QPushButton(icons::icon(icons::Kind::Cross, QColor(0x61, 0x61, 0x61), 20), QString());
    back_->setAccessibleName(QStringLiteral("Back"));
    back_->setToolTip(QStringLiteral("Back"));
    back_->setFocusPolicy(Qt::NoFocus);
    back_->setFixedSize(46, 52);
    back_->setObjectName(QStringLiteral("orderBack"));
    back_->setText(QStringLiteral("‹"));
    // Clears the icon given at construction, so the key shows just its character.
    back_->setIcon(QIcon());
    back_->setStyleSheet(QStringLiteral("QPushButton#orderBack { font-size: 34px; border: none; background: transparent; }"));
    connect(back_, &QPushButton::clicked, this, &ProductScreen::back);
    markBackKey(back_);
    toolbar_ = new OrderToolbar;
    portraitActions_ = new PortraitActions;
    topRow->addWidget(back_);
    // The 48 is the row's left margin of 2 plus the key's width of 46, so the toolbar begins
    // exactly kStripReserve pixels in.
    topRow->addSpacing(kStripReserve - 48);
    topRow->addWidget(toolbar_, 1);
    topRow->addWidget(portraitActions_, 1);
    col->addWidget(top_);
    customerBar_ = new CustomerBar;
    customerBar_->hide();
    col->addWidget(customerBar_);

    split_ = new QSplitter(Qt::Horizontal);
    split_->setChildrenCollapsible(false);
    cart_ = new CartPane;
    products_ = new ProductPane;
    // Both panes fit beside each other on an 800-pixel screen: the cart keeps room for its names, the
    // products pane's tiles and keys shrink (an explicit minimum, so no inner part's wish can widen it).
    cart_->setMinimumWidth(280);
    cart_->setMinimumHeight(160);
    products_->setMinimumSize(360, 200);
    split_->addWidget(cart_);
    split_->addWidget(products_);
    col->addWidget(split_, 1);

    // A child of the screen outside any layout: resizeEvent places it, and it has to be raised to
    // stay above the panes.
    comboSwitch_ = new QPushButton(QStringLiteral("Combo"), this);
    comboSwitch_->setObjectName(QStringLiteral("comboSwitch"));
    comboSwitch_->setFocusPolicy(Qt::NoFocus);
    comboSwitch_->setStyleSheet(
        QStringLiteral("QPushButton#comboSwitch { background: #febf01; color: #1d1d1f; border: none; "
                       "border-radius: 28px; min-height: 56px; min-width: 120px; font-weight: 700; }"));
    comboSwitch_->hide();
    connect(comboSwitch_, &QPushButton::clicked, this, [this]() { session_->toggleComboMode(); });
    // Also a direct child and in no layout, since it opens over the other panes rather than beside
    // them.
    sideMenu_ = new SideMenu(this);
    connect(sideMenu_, &SideMenu::chosen, this, &ProductScreen::onSideMenu);

    connect(toolbar_, &OrderToolbar::triggered, this, &ProductScreen::onToolbar);
    connect(toolbar_, &OrderToolbar::longPressed, this, &ProductScreen::onToolbarLong);
    connect(toolbar_, &OrderToolbar::menuRequested, sideMenu_, &SideMenu::open);
    connect(portraitActions_, &PortraitActions::sideMenuRequested, sideMenu_, &SideMenu::open);
    // Portrait actions are sent through onToolbar as well, so each orientation runs the same code
    // for them.
    connect(portraitActions_, &PortraitActions::customerClicked, this, [this]() { onToolbar(ToolbarAction::Customer); });
    connect(portraitActions_, &PortraitActions::searchClicked, this, [this]() { openProductPicker(); });
    connect(portraitActions_, &PortraitActions::menuChosen, this, &ProductScreen::onPortraitMenu);

    connect(cart_, &CartPane::rowTapped, this, &ProductScreen::onCartTap);
    connect(cart_, &CartPane::rowLongPressed, this, &ProductScreen::onCartLongPress);
    connect(cart_, &CartPane::noteClicked, this, &ProductScreen::editTicketNote);
    connect(cart_, &CartPane::typeClicked, this, [this]() {
        spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
            if (s) co_await s->changeOrderType();
        });
    });
    connect(cart_, &CartPane::fastCashClicked, this, &ProductScreen::onFastCash);
    // One pair of handlers serves the cart's own row and the footer under the grid, so sending and
    // paying behave alike in both orientations.
    auto send = [this]() {
        spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
            if (s) co_await s->send();
        });
    };
    auto pay = [this]() {
        spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
            if (s) co_await s->clickToPay();
        });
    };
    connect(cart_, &CartPane::sendClicked, this, send);
    connect(cart_, &CartPane::payClicked, this, pay);
    connect(products_, &ProductPane::sendClicked, this, send);
    connect(products_, &ProductPane::payClicked, this, pay);
    connect(products_, &ProductPane::categoryClicked, this, [this](int64_t id) { session_->selectCategory(id); });
    connect(products_, &ProductPane::subcategoryClicked, this, [this](int64_t id) { session_->selectSubCategory(id); });
    // "All" is subcategory 0.
    connect(products_, &ProductPane::allClicked, this, [this]() { session_->selectSubCategory(0); });
    connect(products_, &ProductPane::productTapped, this, &ProductScreen::onProduct);
    ModifierPanel* panel = products_->panel();
    connect(panel, &ModifierPanel::groupClicked, this, [this](int64_t id) { session_->selectModifierGroup(id); });
    // Looks only in the group now selected, so a tap on a modifier that is no longer there is
    // ignored. It returns a copy, because adding or reducing may change the session's groups while
    // the modifier is in use.
    auto modifierOf = [this](int64_t id) -> std::optional<ModifiersObject> {
        if (const ModifierGroup* g = session_->selectedModifierGroup())
            for (const auto& m : g->modifier)
                if (m.id == id) return m;
        return std::nullopt;
    };
    connect(panel, &ModifierPanel::modifierTapped, this, [this, modifierOf](int64_t id) {
        if (auto m = modifierOf(id)) session_->addModifier(*m);
    });
    connect(panel, &ModifierPanel::modifierMinus, this, [this, modifierOf](int64_t id) {
        if (auto m = modifierOf(id)) session_->reduceModifier(*m);
    });
    connect(panel, &ModifierPanel::actionClicked, this, &ProductScreen::onPanelAction);
}

void ProductScreen::applyOrientation() {
    // A square window counts as landscape.
    const bool portrait = height() > width();
    // Without this return each resize would rebuild everything and undo the divider position
    // chosen in portrait. The flag lets the first call through even when portrait_ already holds
    // the right value.
    if (orientationSet_ && portrait == portrait_) return;
    orientationSet_ = true;
    portrait_ = portrait;
    split_->setOrientation(portrait ? Qt::Vertical : Qt::Horizontal);
    split_->setHandleWidth(portrait ? 8 : 1);
    if (QSplitterHandle* h = split_->handle(1)) h->setEnabled(portrait);  // only the portrait divider moves
    split_->setStyleSheet(portrait ? QStringLiteral("QSplitter::handle { background: white; }")
                                   : QStringLiteral("QSplitter::handle { background: rgba(0,0,0,0.12); }"));
    const int total = portrait ? height() : width();
    // The sizes are shares of the screen's own extent, and the splitter scales them to the room it
    // has. In landscape a width of 1280 gives 512 for the cart and 768 for the products.
    split_->setSizes(portrait ? QList<int>{total * 45 / 100, total * 55 / 100} : QList<int>{total * 40 / 100, total * 60 / 100});
    split_->setStretchFactor(0, portrait ? 45 : 40);
    split_->setStretchFactor(1, portrait ? 55 : 60);
    toolbar_->setVisible(!portrait);
    portraitActions_->setVisible(portrait);
    // Columns, tile aspect, both footers and the modifier panel depend on portrait_, so it must be
    // set before this rebuild.
    rebuildAll();
}

void ProductScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyOrientation();
    // In landscape the 40 to 60 split is restored at each resize, while in portrait the divider
    // stays as the user left it. The panes' minimum widths still win: at 650 wide the cart's share
    // would be 260, and it gets its 280.
    if (!portrait_) {
        const int total = split_->width();
        if (total > 0) split_->setSizes({total * 40 / 100, total * 60 / 100});
    }
    // The combo switch floats at the product pane's lower right, above the footer.
    const QPoint at = products_->mapTo(this, QPoint(products_->width(), products_->height()));
    // No layout sizes the switch, so it must fit itself to its label before its width and height
    // are used to place it.
    comboSwitch_->adjustSize();
    // With the pane's corner at 1280, 800 and a switch of 120 by 56, landscape puts it at 1144,
    // 614.
    comboSwitch_->move(at.x() - comboSwitch_->width() - 16, at.y() - comboSwitch_->height() - (portrait_ ? 90 : 130));
    comboSwitch_->raise();
}

void ProductScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Takes the focus itself, so keys typed at once reach keyInput: eventFilter does not count
    // focus on the screen as typing into a field.
    setFocus();
}

void ProductScreen::rebuildAll() {
    const OrderTheme th = OrderTheme::of(dark());
    // The arguments are filled into the appended literal alone, so a percent sign in the theme's
    // sheet stays untouched. HexArgb keeps the border colour's transparency.
    setStyleSheet(th.styleSheet() + QStringLiteral("QWidget#orderTop { background: %1; border-bottom: 1px solid %2; }")
                                        .arg(th.panel().name(), th.border().name(QColor::HexArgb)));
    const bool retail = Config::isRetail();
    toolbar_->setMenuButton(retail);
    portraitActions_->setMenuButton(retail);
    sideMenu_->setEntries(vorn::sideMenu(page_.pref.get(key::SHIFT_OPTION), page_.pref.get(key::SCALE)));
    rebuildMenu();
    rebuildTicket();
    rebuildCart();
    // The footer and the toolbar have no call of their own here, because rebuildTicket and
    // rebuildCart each refresh both.
    rebuildPane();
}

void ProductScreen::rebuildMenu() {
    const OrderSession& s = *session_;
    const Pref& pref = page_.pref;
    ProductAreaModel m;
    for (const auto& sub : s.subCategories()) m.subcategories.push_back({sub.subId, QString::fromStdString(sub.subName)});
    m.selectedSub = s.selectedSubCategoryId();
    m.subStyle.hideAll = pref.get(key::HIDE_SUBCATEGORY_ALL);
    m.subStyle.twoLine = pref.get(key::SUB_CATEGORY_TWO_LINE);
    m.subStyle.enlarged = pref.get(key::ENLARDED_SUB_CATEGORY);
    m.subStyle.singleHeight = prefNumber(pref, key::ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT);
    m.subStyle.doubleHeight = prefNumber(pref, key::ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT);
    m.subStyle.dark = dark();
    for (const auto& c : s.categories()) m.categories.push_back({c.catId, QString::fromStdString(c.catName)});
    m.selectedCategory = s.selectedCategoryId();
    m.categoryStyle.grid = s.settings().gridStyleCategory;
    m.categoryStyle.height = prefNumber(pref, key::CATEGORY_BUTTON_HEIGHT);
    m.categoryStyle.fontPx = prefNumber(pref, key::CATEGORY_NAME);
    m.categoryStyle.dark = dark();
    const int cols = s.settings().productColumns;
    // Portrait has three columns fewer, but at least one: 5 become 2, and 3 become 1.
    m.columns = portrait_ ? std::max(1, cols - 3) : std::max(1, cols);
    // The ratio follows the whole window, not the pane, so moving the divider does not change it.
    m.aspect = ProductGridView::aspectFor(window() ? window()->size() : size(), portrait_);
    m.tiles.showImages = s.settings().showImages;
    m.tiles.showShortName = pref.get(key::SHOW_PRODUCT_SHORT_NAME);
    m.tiles.nameSize = prefNumber(pref, key::PRODUCT_NAME);
    m.tiles.dark = dark();
    m.footer = portrait_;
    m.showSend = showsSend(Config::isRetail());
    m.showPay = showsPay(Config::isHandHeld());
    m.payLabel = payLabel(s.amountDue());
    m.busy = s.busy();
    products_->setArea(m);
    // Handed over at each menu rebuild; the grid replaces its connection, so repeating this does
    // no harm.
    products_->grid()->setPhotoCache(photos_);
    // The area model carries settings but no products, so the tiles are set separately afterwards.
    rebuildTiles();
}

void ProductScreen::rebuildTiles() {
    const OrderSession& s = *session_;
    TileSettings ts;
    ts.showImages = s.settings().showImages;
    ts.showShortName = page_.pref.get(key::SHOW_PRODUCT_SHORT_NAME);
    ts.nameSize = prefNumber(page_.pref, key::PRODUCT_NAME);
    ts.dark = dark();
    const std::optional<int64_t> tag = s.priceTagId();
    DatabaseController& data = services_.data;
    // Prices go in as two callbacks: the first answers with the price under the ticket's price
    // tag, the second with that of the product's first size.
    products_->setTiles(buildTiles(
        s.products(), ts, cartCounts(s.unorderedList()), [this, tag](const ProductObject& p) { return tagPrices_.price(tag, p); },
        [this, &data](int64_t id) -> std::optional<double> {
            auto it = sizePrices_.find(id);
            if (it == sizePrices_.end()) {
                const auto sizes = data.menu().getSizeByProduct(id);
                // A product without sizes is remembered as nullopt, so it is not queried again
                // each time a cart change rebuilds the tiles. Entries stay until the menu changes.
                it = sizePrices_.emplace(id, sizes.empty() ? std::nullopt : std::optional<double>(sizes.front().sizeAmount)).first;
            }
            return it->second;
        }));
}

void ProductScreen::rebuildCart() {
    const OrderSession& s = *session_;
    DataCartNames names(services_.data);
    const int nameSize = prefNumber(page_.pref, key::PRODUCT_NAME);
    // This table leads from a painted row back to its order line: entry 0 is the unsent list, and
    // each sent batch follows in order. It must be filled in step with the list numbers given to
    // the items below, or taps would reach the wrong line.
    listIds_.clear();

    std::vector<CartListView::Item> unsent;
    CartRowOptions uo = CartRowOptions::unsent(s.settings().inhibitModifierAdded, s.selectedOrderId());
    uo.productNameSize = nameSize;
    uo.dark = dark();
    std::vector<std::string> ids;
    // A line without an id still takes its place as an empty string, so positions here match
    // positions in the session's list.
    for (const auto& l : s.unorderedList()) ids.push_back(l.id.value_or(""));
    listIds_.push_back(ids);
    for (auto& r : buildCartRows(s.unorderedList(), uo, &names)) {
        CartListView::Item it;
        it.list = 0;
        it.row = std::move(r);
        unsent.push_back(std::move(it));
    }

    std::vector<CartListView::Item> sent;
    // With editable sent orders a line is marked when it is selected, and its picked count is
    // given as 0. Otherwise it is marked once at least one of it has been picked, and the count is
    // passed on.
    const bool editable = s.settings().submittedOrderEditable;
    OrderSession* sp = session_.get();
    CartRowOptions so = CartRowOptions::sent(
        [sp, editable](const OrderModel& l) {
            const std::string id = l.id.value_or("");
            return editable ? sp->isOrderSelected(id) : sp->pickedCount(id) > 0;
        },
        [sp, editable](const OrderModel& l) { return editable ? 0 : static_cast<int>(sp->pickedCount(l.id.value_or(""))); });
    so.productNameSize = nameSize;
    so.dark = dark();
    // Sent batches are numbered from 1, as 0 is the unsent list. The number goes up once per
    // batch, together with the ids pushed to listIds_.
    int list = 1;
    for (const SentBatch& b : s.orderedByBatch()) {
        CartListView::Item header;
        header.kind = CartListView::Item::Kind::Header;
        header.list = list;
        // The staff member of the first line stands for the whole batch; a batch with no lines
        // gets a blank name.
        header.headerLeft = b.lines.empty() ? QString() : names.staffName(b.lines.front().createBy);
        header.headerRight = batchTimeAt(b.sentAtMs);
        sent.push_back(std::move(header));
        std::vector<std::string> bids;
        for (const auto& l : b.lines) bids.push_back(l.id.value_or(""));
        listIds_.push_back(bids);
        for (auto& r : buildCartRows(b.lines, so, &names)) {
            CartListView::Item it;
            it.list = list;
            it.row = std::move(r);
            sent.push_back(std::move(it));
        }
        ++list;
    }
    cart_->setLists(std::move(unsent), std::move(sent), s.settings().newProductView, dark(), nameSize);
    // The quantity, the amount due and several toolbar states depend on the lines, so both are
    // refreshed along with the lists.
    rebuildFooter();
    rebuildToolbar();
}

void ProductScreen::rebuildFooter() {
    const OrderSession& s = *session_;
    CartFooterModel f;
    const std::optional<std::string> label = s.getOrderNoteLabel();
    f.note = label ? QString::fromStdString(*label) : QStringLiteral("Add order note");
    // The edit icon goes with a real note label, not with the "Add order note" prompt.
    f.noteEditIcon = label.has_value();
    f.quantity = QStringLiteral("Qty: ") + QString::fromStdString(s.getTotalQuantity());
    if (s.params().ticketType == "dining") {
        std::optional<int64_t> guests = s.guest();
        // The session's own guest number comes first, then the one stored on the ticket, and 0
        // when neither is known.
        if (!guests && s.ticket()) guests = s.ticket()->guest;
        f.typeBox = FutureTable::textOf(services_.data, guests.value_or(0), s.tableId());
    } else {
        // Other ticket types are shown as they are named, in capitals: "retail" becomes "RETAIL".
        f.typeBox = QString::fromStdString(s.params().ticketType).toUpper();
    }
    f.fastCash = page_.pref.get(key::FAST_CASH);
    // The cart's row and the grid's footer exclude each other: this is the opposite of what
    // rebuildMenu passes as the area model's footer.
    f.sendPayRow = !portrait_;
    f.showSend = showsSend(Config::isRetail());
    f.showPay = showsPay(Config::isHandHeld());
    f.payLabel = payLabel(s.amountDue());
    f.busy = s.busy();
    cart_->setFooter(f);
    // The area model is set only by rebuildMenu, which a change of lines does not run, so the
    // amount and the busy state are written straight to the button here.
    if (portrait_) {
        // The portrait footer under the grid carries the same amount.
        if (QPushButton* pay = products_->footerButton(QStringLiteral("pay"))) {
            pay->setText(f.payLabel);
            pay->setEnabled(!f.busy);
        }
    }
}

void ProductScreen::rebuildToolbar() {
    const OrderSession& s = *session_;
    // Begins with what the settings and the mode decide; the session's state is then laid over it,
    // and landscapeToolbar picks the buttons from the whole.
    ToolbarState st = toolbarStateOf(page_.pref, Config::isRetail());
    st.unsentEmpty = s.unorderedList().empty();
    st.hasSentLines = !s.orderedList().empty();
    st.picked = !s.selectedOrdered().empty();
    st.lineSelected = s.selectedOrderId().has_value();
    st.hasTable = s.tableId().has_value();
    st.comboMode = s.comboMode();
    st.priceTagName = s.priceTagName();
    if (s.customer()) st.customerName = s.customer()->name;
    // The live weight object is preferred, then the page's callback, and 0 stands in when the page
    // gives neither.
    const double kg = page_.weightValue ? page_.weightValue->value() : page_.weight ? page_.weight() : 0.0;
    const QString weight = QString::fromStdString(weightText(kg));
    // The age date is worked out from today at each rebuild, so a screen left open over midnight
    // shows the new one after the next change.
    toolbar_->setButtons(landscapeToolbar(st), QString::fromStdString(legalAgeDate(QDate::currentDate())), weight);
    comboSwitch_->setText(QString::fromStdString(comboSwitchLabel(s.comboMode())));
    comboSwitch_->setVisible(showsComboSwitch(st.comboVisibility, s.selectedCombo().has_value()));
    // The switch overlaps the product pane, its sibling, so it is brought to the front again.
    comboSwitch_->raise();
}

void ProductScreen::rebuildTicket() {
    const OrderSession& s = *session_;
    if (s.customer()) {
        PromotionAmounts amounts(services_.data);
        const PromoBenefit hint = remainingCustomerPromoBenifit(s.customerPromoMap(), amounts);
        // The benefit can be something other than text; only text is shown, and for the rest the
        // hint stays blank.
        const std::string* text = std::get_if<std::string>(&hint);
        customerBar_->setCustomer(QString::fromStdString(s.customer()->name), QString::fromStdString(s.customer()->tel),
                                  text ? QString::fromStdString(*text) : QString());
        customerBar_->show();
    } else {
        customerBar_->hide();
    }
    // The ticket's note, table, guests and customer show in the footer and toolbar too.
    rebuildFooter();
    rebuildToolbar();
}

void ProductScreen::rebuildPanel() {
    const OrderSession& s = *session_;
    ModifierPanelModel m;
    m.groups = s.modifierGroups();
    // With no group selected the model keeps its default for the shown group; the line below is
    // treated the same way.
    if (const ModifierGroup* g = s.selectedModifierGroup()) m.shownGroup = g->category.modicatId;
    // The line is copied into the model, so the panel does not depend on a pointer into the
    // session's list.
    if (const OrderModel* l = s.selectedOrder()) m.line = *l;
    m.columns = s.settings().modifierColumns;
    m.portrait = portrait_;
    m.window = window() ? window()->size() : size();
    m.retail = Config::isRetail();
    m.dark = dark();
    products_->panel()->setModel(m);
}

// Runs at each pane rebuild, yet makes a new view only when the key describing the flow's state
// changes. Replacing the view every time would throw away what the user is doing in it whenever a
// cart line changes.
void ProductScreen::rebuildComboView() {
    const OrderSession& s = *session_;
    if (!s.comboMode()) {
        // Off: the next time the flow shows, its view starts afresh.
        products_->setComboView(nullptr);
        comboViewKey_.clear();
        return;
    }
    QString key = QStringLiteral("list");
    if (s.selectedCombo()) {
        // The key holds the combo's id, the edited batch and the picks of each group. Combo 7 in
        // batch "b1" with product 12 picked twice in group 3 gives "combo:7:b1:3{12=2,}". A change
        // in any of them makes a new view.
        key = QStringLiteral("combo:%1:%2:").arg(s.selectedCombo()->comboId).arg(QString::fromStdString(s.comboEditBatch().value_or("")));
        if (s.comboEdit())
            for (const auto& [g, e] : s.comboEdit()->groups()) {
                key += QStringLiteral("%1{").arg(g);
                for (const ComboPick& p : e) key += QStringLiteral("%1=%2,").arg(p.productId).arg(p.quantity);
                key += QLatin1Char('}');
            }
    }
    // The key alone is not enough: there must also be a view in the pane to keep.
    if (key == comboViewKey_ && products_->comboView()) return;
    // Stored before the view is made, so a later rebuild with the same state keeps that view.
    comboViewKey_ = key;
    DatabaseController& data = services_.data;
    QPointer<OrderSession> sp(session_.get());
    if (!s.selectedCombo()) {
        auto* list = new ComboListView(data, page_.pref, dark());
        connect(list, &ComboListView::quickAdd, this, [sp](const ComboObject& c) {
            if (sp) sp->comboQuickAdd(c);
        });
        connect(list, &ComboListView::customise, this, [sp](const ComboObject& c) {
            if (sp) sp->customiseCombo(c);
        });
        products_->setComboView(list);
        return;
    }
    auto* view = new ComboCustomisationView(data, page_.pref, *s.selectedCombo(), s.comboEdit(), dark());
    Dialogs* dialogs = &services_.dialogs;
    connect(view, &ComboCustomisationView::ruleBroken, this,
            [dialogs](const QString& message) { dialogs->snackbar("Alert", message.toStdString()); });
    // Finishing the combo may rebuild the pane and replace this very view, so the handler reaches
    // it through a guarded pointer.
    QPointer<ComboCustomisationView> vp(view);
    connect(view, &ComboCustomisationView::finished, this, [sp, vp](std::optional<ComboResult> r) {
        if (!sp) return;
        // Noted before the result is moved away; without one there are no choices to go back to.
        const bool result = r.has_value();
        const bool added = sp->comboFinished(std::move(r));
        // A result that made no lines leaves the choices on screen to go on with.
        if (result && !added && vp) vp->state().resume();
    });
    products_->setComboView(view);
}

void ProductScreen::rebuildPane() {
    // Comes first whatever is shown next, because with combo mode off this is where the old combo
    // view is dropped.
    rebuildComboView();
    // Combo mode goes before a selected line, and a selected line before the plain product grid.
    if (session_->comboMode()) {
        products_->show(ProductPane::Shows::Combos);
    } else if (session_->selectedOrder()) {
        rebuildPanel();
        products_->show(ProductPane::Shows::Modifiers);
    } else {
        products_->show(ProductPane::Shows::Products);
    }
}

// Turns a painted position into the session's line through listIds_. It gives null when the list
// or position is out of range or the line has gone since the last rebuild. The pointer leads into
// the session, so callers copy the id before they let the session change anything.
const OrderModel* ProductScreen::lineAt(int list, int line) const {
    if (list < 0 || list >= static_cast<int>(listIds_.size())) return nullptr;
    const auto& ids = listIds_[static_cast<size_t>(list)];
    if (line < 0 || line >= static_cast<int>(ids.size())) return nullptr;
    return session_->findLine(ids[static_cast<size_t>(line)]);
}

void ProductScreen::onCartTap(int list, int line, CartListView::Part part) {
    const OrderModel* l = lineAt(list, line);
    if (!l || !l->id) return;
    // A copy, because the calls below may change or remove the line that owns the original.
    const std::string id = *l->id;
    if (list == 0) {
        switch (part) {
            case CartListView::Part::Row:
                session_->onOrderSelect(id);
                break;
            case CartListView::Part::Count:
                session_->removeOrder(id);
                break;
            case CartListView::Part::Add:
                // Adding, deleting and combo editing are awaited, so they run as coroutines and
                // carry the id by value; selecting and removing finish within the call.
                spawn([s = QPointer<OrderSession>(session_.get()), id]() -> QCoro::Task<void> {
                    if (s) co_await s->incrementOrder(id);
                });
                break;
            case CartListView::Part::Delete:
                spawn([s = QPointer<OrderSession>(session_.get()), id]() -> QCoro::Task<void> {
                    if (s) co_await s->deleteOrder(id);
                });
                break;
            case CartListView::Part::ComboEdit:
                spawn([s = QPointer<OrderSession>(session_.get()), id]() -> QCoro::Task<void> {
                    if (s) co_await s->comboCustomisation(id);
                });
                break;
        }
        return;
    }
    // On sent lines only the row itself reacts; the other parts do nothing.
    if (part == CartListView::Part::Row) session_->sentLineTapped(id);
}

void ProductScreen::onCartLongPress(int list, int line, CartListView::Part part) {
    const OrderModel* l = lineAt(list, line);
    if (!l) return;
    if (list == 0) {
        // A long press on an unsent line matters only for a combo, where it opens the
        // customisation; the delete part is left out so that holding it does not open a dialog.
        if (part != CartListView::Part::Delete && l->comboId && l->id)
            spawn([s = QPointer<OrderSession>(session_.get()), id = *l->id]() -> QCoro::Task<void> {
                if (s) co_await s->comboCustomisation(id);
            });
        return;
    }
    if (!l->id) return;
    // For a sent line the pressed part makes no difference: each leads to the same options.
    spawn([s = QPointer<OrderSession>(session_.get()), id = *l->id]() -> QCoro::Task<void> {
        if (s) co_await s->moreOptionsLong(id);
    });
}

void ProductScreen::onPanelAction(const QString& action) {
    // The action arrives as the label used by the panel, so these texts must match the panel's
    // exactly; one that is not listed here does nothing.
    QPointer<OrderSession> s(session_.get());
    if (action == QLatin1String("Confirm")) {
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->confirmClick();
        });
    } else if (action == QLatin1String("Change Price")) {
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->selectChangePrice();
        });
    } else if (action == QLatin1String("Change Qty")) {
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->selectChangeQuanity();
        });
    } else if (action == QLatin1String("Change Size")) {
        // Retail has no size change, so the action is dropped before anything starts.
        if (Config::isRetail()) return;
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->changeSize();
        });
    } else if (action == QLatin1String("Discount")) {
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->discountSelected();
        });
    } else if (action == QLatin1String("PriceTag")) {
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->selectPriceTag();
        });
    } else if (action == QLatin1String("Notes")) {
        spawn([s]() -> QCoro::Task<void> {
            if (s) co_await s->selectKitchenNote();
        });
    }
}

void ProductScreen::onFastCash(const QString& which) {
    QPointer<OrderSession> s(session_.get());
    if (which == QLatin1String("Fast Cash") || which == QLatin1String("Fast EFTPOS")) {
        // The two fast keys name a payment method and give no amount, unlike the note keys further
        // down.
        std::string name = which == QLatin1String("Fast Cash") ? "Cash" : "EFTPOS";
        spawn([s, name]() -> QCoro::Task<void> {
            if (s) co_await s->makePayment(name);
        });
        return;
    }
    if (which == QLatin1String("Other")) {
        Navigator* nav = &page_.nav;
        // The total is read before the keypad opens, so the keypad gets the amount as it stood at
        // the tap.
        const std::string total = session_->totalText();
        spawn([s, nav, total]() -> QCoro::Task<void> {
            Json args = OrderDialogs::argsFor(kCashKeypad, true, Json{{"type", "Cash"}, {"amount", total}});
            QString route = QStringLiteral("dialog:") + QString::fromLatin1(kCashKeypad);
            RouteResult r = co_await nav->push(std::move(route), std::move(args));
            // The keypad may be closed without an answer, or the session may be gone by then;
            // either way nothing is paid.
            if (!s || !r || !r->is_string()) co_return;
            bool ok = false;
            const double value = QString::fromStdString(r->get<std::string>()).trimmed().toDouble(&ok);
            // The keypad answers with text; if that is not a number the payment is left out rather
            // than made with 0.
            if (!ok) co_return;
            // A named string in the coroutine's frame, which lasts as long as the payment waits.
            std::string cash = "Cash";
            co_await s->makePayment(cash, value);
        });
        return;
    }
    // What remains is a note's value: "20" is read as 20.0 and paid in cash.
    const double value = which.toDouble();
    spawn([s, value]() -> QCoro::Task<void> {
        std::string cash = "Cash";
        if (s) co_await s->makePayment(cash, value);
    });
}

void ProductScreen::onProduct(int64_t productId) {
    // Taken as a copy from the products now shown, because the list may change while adding waits
    // for an answer. An id no longer among them is ignored.
    std::optional<ProductObject> p;
    for (const auto& x : session_->products())
        if (x.id == productId) p = x;
    if (!p) return;
    spawn([s = QPointer<OrderSession>(session_.get()), product = *p]() -> QCoro::Task<void> {
        if (s) co_await s->addToUnorderedList(product);
    });
}

void ProductScreen::openSearch(const std::string& text) {
    Navigator* nav = &page_.nav;
    DatabaseController* data = &services_.data;
    QPointer<OrderSession> s(session_.get());
    spawn([nav, data, s, text]() -> QCoro::Task<void> {
        Json args = OrderDialogs::argsFor(kProductSearch, true, Json{{"text", text}});
        QString route = QStringLiteral("dialog:") + QString::fromLatin1(kProductSearch);
        RouteResult r = co_await nav->push(std::move(route), std::move(args));
        // Only a whole number, the id of the chosen product, is accepted; a closed dialog gives no
        // value, and the session may have ended in the meantime.
        if (!s || !r || !r->is_number_integer()) co_return;
        // Looked up in the database and not among the tiles, since the product found may belong to
        // a category that is not on screen.
        std::optional<ProductObject> p = data->menu().getFoodById(r->get<int64_t>());
        if (!p) co_return;
        co_await s->addToUnorderedList(*p);
    });
}

void ProductScreen::openProductPicker() {
    Navigator* nav = &page_.nav;
    DatabaseController* data = &services_.data;
    QPointer<OrderSession> s(session_.get());
    QPointer<ProductScreen> self(this);
    spawn([nav, data, s, self]() -> QCoro::Task<void> {
        Json args = OrderDialogs::argsFor(kSearchProduct, true, Json::object());
        QString route = QStringLiteral("dialog:") + QString::fromLatin1(kSearchProduct);
        RouteResult r = co_await nav->push(std::move(route), std::move(args));
        if (!s || !r || !r->is_number_integer()) co_return;
        std::optional<ProductObject> p = data->menu().getFoodById(r->get<int64_t>());
        if (!p) co_return;
        // The same steps as in openSearch, but this dialog opens without a text to start from.
        co_await s->addToUnorderedList(*p);
        // Adding may have waited on further dialogs, so the screen is checked once more before it
        // is redrawn.
        if (self) self->rebuildAll();
    });
}

void ProductScreen::editTicketNote() {
    spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
        if (s) co_await s->onSelectTicketNote();
    });
}

void ProductScreen::unwired(const QString& title) {
    // This leaves a line in the log and shows the user nothing.
    Log::error(QStringLiteral("order"), QStringLiteral("no page is registered for the order screen's %1").arg(title));
}

void ProductScreen::openRoute(const QString& route, Json args) {
    // An empty route means that no page is registered; callers may pass it on without checking.
    if (route.isEmpty()) return;
    page_.nav.open(route, std::move(args));
}

void ProductScreen::onToolbar(ToolbarAction a) {
    QPointer<OrderSession> s(session_.get());
    switch (a) {
        case ToolbarAction::Reorder:
            spawn([s]() -> QCoro::Task<void> {
                if (s) co_await s->reorder();
            });
            break;
        case ToolbarAction::MoveOrders:
            spawn([s]() -> QCoro::Task<void> {
                if (s) co_await s->moveOrders();
            });
            break;
        case ToolbarAction::LegalAgeDate:
            // The date is there to be read, so a tap on it does nothing.
            break;
        case ToolbarAction::NewOrder:
            // With nothing unsent there is nothing to send, and the key has no effect.
            if (!session_->unorderedList().empty())
                spawn([s]() -> QCoro::Task<void> {
                    if (s) co_await s->sendWithPop();
                });
            break;
        case ToolbarAction::ClearCart:
            spawn([s]() -> QCoro::Task<void> {
                if (s) co_await s->clearCart();
            });
            break;
        case ToolbarAction::ScaleWeight:
            callScale(page_.scale, &services_.dialogs, "TARE", "Tare", "Scale Tared");
            break;
        case ToolbarAction::Void:
            spawn([s]() -> QCoro::Task<void> {
                // Whether the void was granted is not needed here.
                if (!s) co_return;
                const bool granted = co_await s->voidCart();
                (void)granted;
            });
            break;
        case ToolbarAction::LogOut: {
            // Fetched before the order is left: the coroutine below holds the gate and neither the
            // screen nor the session, which may be gone by the time the PIN is entered.
            PinGate* gate = &services_.gate;
            services_.shell.leaveOrder();
            spawn([gate]() -> QCoro::Task<void> {
                // These are named locals, so they stay in place for as long as the gate waits.
                std::optional<bool> force = true;
                std::optional<std::string> none;
                co_await gate->validateLockScreenPin(force, none, true);
            });
            break;
        }
        case ToolbarAction::Note:
            editTicketNote();
            break;
        case ToolbarAction::PromoCheck:
            spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
                if (s) co_await s->promoCheck();
            });
            break;
        case ToolbarAction::ComboToggle:
            session_->openCombo();
            break;
        case ToolbarAction::PriceTag:
            spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
                if (s) co_await s->openPriceTag();
            });
            break;
        case ToolbarAction::ChangeTable:
            spawn([s]() -> QCoro::Task<void> {
                if (s) co_await s->selectTable();
            });
            break;
        case ToolbarAction::Receipt:
            // Without a registered page the tap is only logged. Otherwise the page opens on the
            // tab that suits retail or hospitality mode.
            if (page_.routes.unpaid.isEmpty()) unwired(QStringLiteral("Receipts"));
            else openRoute(page_.routes.unpaid, Json{{"initialTab", receiptTab(Config::isRetail())}});
            break;
        case ToolbarAction::Customer:
            spawn([s]() -> QCoro::Task<void> {
                if (s) co_await s->openCustomer();
            });
            break;
        case ToolbarAction::Search:
            openProductPicker();
            break;
    }
}

void ProductScreen::onToolbarLong(ToolbarAction a) {
    if (a == ToolbarAction::Search) {
        // Holding the search key reloads the session's data instead of searching.
        spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
            if (s) co_await s->loadData();
        });
    } else if (a == ToolbarAction::Note) {
        // The weighing dialog, for a look at the scale; its answer is not used here.
        spawn([d = &services_.dialogs]() -> QCoro::Task<void> {
            // Made inside the coroutine, so this helper lives until the weighing dialog has
            // closed.
            OrderDialogs dialogs(*d);
            std::optional<double> kg = co_await dialogs.weigh();
            (void)kg;
        });
    }
}

void ProductScreen::onPortraitMenu(const QString& value) {
    // Most entries have a toolbar action with the same meaning and are passed on to it; reprinting
    // has none and calls the session directly. A value not listed is ignored.
    if (value == QLatin1String("Search")) onToolbar(ToolbarAction::Search);
    else if (value == QLatin1String("PriceTag")) onToolbar(ToolbarAction::PriceTag);
    else if (value == QLatin1String("Tables")) onToolbar(ToolbarAction::ChangeTable);
    else if (value == QLatin1String("Receipts")) onToolbar(ToolbarAction::Receipt);
    else if (value == QLatin1String("Customer")) onToolbar(ToolbarAction::Customer);
    else if (value == QLatin1String("ReprintKOT"))
        spawn([s = QPointer<OrderSession>(session_.get())]() -> QCoro::Task<void> {
            if (s) co_await s->reprintKOT();
        });
    else if (value == QLatin1String("Void")) onToolbar(ToolbarAction::Void);
    else if (value == QLatin1String("Clear")) onToolbar(ToolbarAction::ClearCart);
}

void ProductScreen::onSideMenu(const QString& value) {
    // Closed first, so the drawer does not lie over the page or PIN prompt that follows.
    sideMenu_->close();
    PinGate* gate = &services_.gate;
    Navigator* nav = &page_.nav;
    // Read now, because the coroutines below outlast this call and take it by value.
    const bool force = session_->settings().autoLogout;
    // A menu entry behind a permission opens only once the PIN check answers yes.
    auto guarded = [gate, nav, force](std::string permission, QString route, Json args) {
        // The permission, route and arguments are copied, so the check does not depend on this
        // screen still being there when the PIN is entered.
        spawn([gate, nav, force, permission, route, args]() -> QCoro::Task<void> {
            std::optional<bool> f = force;
            std::optional<std::string> p = permission;
            const bool ok = co_await gate->validateLockScreenPin(f, p, false);
            // An entry without a page still asks for the PIN, but then opens nothing.
            if (ok && !route.isEmpty()) nav->open(route, args);
        });
    };
    // The entries below take their page from here. One that is not registered gives an empty
    // route, which is logged by title and then skipped when it comes to opening.
    const OrderPageRoutes& r = page_.routes;
    auto orLater = [this](const QString& route, const QString& title) {
        if (route.isEmpty()) unwired(title);
        return std::make_pair(route, Json::object());
    };
    if (value == QLatin1String("Shifts")) {
        auto [route, args] = orLater(r.shifts, QStringLiteral("Shifts"));
        openRoute(route, args);
    } else if (value == QLatin1String("Sync")) {
        auto [route, args] = orLater(r.sync, QStringLiteral("Sync"));
        openRoute(route, args);
    } else if (value == QLatin1String("Orders")) {
        auto [route, args] = orLater(r.unpaid, QStringLiteral("Orders"));
        openRoute(route, args);
    } else if (value == QLatin1String("Drawer")) {
        OrderPrintPort* printing = &services_.printing;
        spawn([gate, force, printing]() -> QCoro::Task<void> {
            std::optional<bool> f = force;
            // The drawer opens only when the gate answers yes for this permission.
            std::optional<std::string> p = std::string("Open Drawer");
            const bool ok = co_await gate->validateLockScreenPin(f, p, false);
            if (ok) co_await printing->openDrawer(true);
        });
    } else if (value == QLatin1String("Settings")) {
        auto [route, args] = orLater(r.settings, QStringLiteral("Settings"));
        guarded("Settings", route, args);
    } else if (value == QLatin1String("Customer")) {
        auto [route, args] = orLater(r.customer, QStringLiteral("Manage Customer"));
        guarded("Customer", route, args);
    } else if (value == QLatin1String("PayLater")) {
        auto [route, args] = orLater(r.payLater, QStringLiteral("Pay Later"));
        spawn([gate, nav, force, route, args]() -> QCoro::Task<void> {
            std::optional<bool> f = force;
            // Pay Later names no permission, so it cannot use the helper above and passes an empty
            // one to the gate itself.
            std::optional<std::string> none;
            const bool ok = co_await gate->validateLockScreenPin(f, none, false);
            if (ok && !route.isEmpty()) nav->open(route, args);
        });
    } else if (value == QLatin1String("TerminalReport")) {
        auto [route, args] = orLater(r.terminalReport, QStringLiteral("Terminal Report"));
        guarded("Terminal Report", route, args);
    } else if (value == QLatin1String("Logout")) {
        spawn([gate]() -> QCoro::Task<void> {
            // Forces the PIN whatever the auto-logout setting says. Unlike the toolbar's log-out
            // key, this does not call leaveOrder first.
            std::optional<bool> f = true;
            std::optional<std::string> none;
            co_await gate->validateLockScreenPin(f, none, true);
        });
    } else if (value == QLatin1String("RestartScale")) {
        // No text for success is given, so the user hears of it only if the channel has something
        // to say.
        callScale(page_.scale, &services_.dialogs, "RESTART_SCALE", "Restart Scale", "");
    } else if (value == QLatin1String("Tare")) {
        callScale(page_.scale, &services_.dialogs, "TARE", "Tare", "");
    }
}

void ProductScreen::back() {
    // In portrait, back with a line selected hands that line to onOrderSelect again and stays on
    // the screen; the order is left only when no line is selected.
    if (portrait_ && session_->selectedOrderId()) {
        session_->onOrderSelect(*session_->selectedOrderId());
        return;
    }
    Navigator* nav = &page_.nav;
    CustomerDisplayPort* display = &services_.display;
    // The route's id is copied, as the screen may be gone by the time the session has answered.
    const int id = routeId_;
    spawn([s = QPointer<OrderSession>(session_.get()), nav, display, id]() -> QCoro::Task<void> {
        if (!s) co_return;
        const bool leave = co_await s->goBack();
        // The session may refuse, and then the screen stays open and the customer display keeps
        // its content.
        if (!leave) co_return;
        // The customer display gets an empty list before the page closes. Closing goes by id, so
        // it is this page that goes even if another has come on top.
        display->fireCustomerDisplay(Json::array());
        nav->close(id);
    });
}

bool ProductScreen::keyInput(int qtKey, const QString& text) {
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    std::string label;
    // A letter key's label is its capital whatever the Shift; digits as they are.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) label = std::string(1, static_cast<char>('A' + (qtKey - Qt::Key_A)));
    else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) label = std::string(1, static_cast<char>('0' + (qtKey - Qt::Key_0)));
    else if (text.size() == 1 && text[0].unicode() < 128 && text[0].isLetterOrNumber()) label = text.toUpper().toStdString();
    // Arrows, function keys and the like have no label and are reported as unhandled, so they go
    // on to the focused widget. Enter has no label either but is passed on by its own flag.
    if (label.empty() && !enter) return false;
    const KeyInputResult r = session_->keyInput(label, enter);
    // The session collects the typed characters and decides when they amount to a search; the text
    // it gives back opens the dialog.
    if (r.searchText) openSearch(*r.searchText);
    return r.handled;
}

bool ProductScreen::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches the filter once per widget it is offered to: only its first receiver counts.
    QObject* first = QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget()) : window();
    // The route check keeps keys from acting on the order while another page or dialog is the
    // current one, even if this screen can still be seen behind it.
    if (event->type() == QEvent::KeyPress && watched == first && isVisible() && page_.nav.currentId() == routeId_) {
        // Typing into a field of a dialog or page over the screen is that field's.
        QWidget* focus = QApplication::focusWidget();
        // Widgets that take text have this attribute set, so it tells an input field from a button
        // that merely has the focus.
        const bool typing = focus && focus != this && focus->testAttribute(Qt::WA_InputMethodEnabled);
        if (!typing) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Escape) {
                back();
                // Returning true ends the event here, so no other widget also reacts to Escape.
                return true;
            }
            // A key the session does not use falls through and reaches its widget as usual.
            if (keyInput(k->key(), k->text())) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorn::ui
