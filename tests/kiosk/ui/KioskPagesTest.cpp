#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "tables/TablesSettings.h"

#include "app/ui/DialogView.h"
#include "app/ui/RootWindow.h"
#include "base/ui/FitLabel.h"
#include "base/ui/OnScreenKeyboard.h"
#include "base/ui/WrapButton.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskLines.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/CartPages.h"
#include "kiosk/ui/ComboPages.h"
#include "kiosk/ui/KioskEntryPages.h"
#include "kiosk/ui/KioskFrame.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"
#include "kiosk/ui/MenuPage.h"
#include "kiosk/ui/ProductPage.h"
#include "session/SessionSettings.h"
#include "store/Store.h"
#include "support/DemoProgram.h"
#include "app/ui/WalkSupport.h"

using namespace vorn;
using namespace vorn::ui::kiosk;

namespace {

constexpr int64_t kFlatWhite = 104;  // sized, with the coffee modifiers, offered as "Coffee & Cake"
constexpr int64_t kAmericano = 103;  // sized, with the coffee modifiers, in no combo
constexpr int64_t kExtraShot = 202;  // a coffee modifier group, made mandatory here
constexpr int64_t kCoffeeAndCake = 2;

// A name of sixty characters, as the back office lets a venue type.
std::string sixty(std::string s) {
    s.resize(60, '.');
    return s;
}

}  // namespace

// The kiosk's pages between the landing page and the payment, in the program's own window over the demo
// venue as the down-sync brings it (sizes, modifiers, combos, the kiosk coupons), at both screen sizes,
// with names of sixty characters: the menu (rail, chips, search with the keyboard, edit mode after the
// PIN, the total's hidden taps), the combo upgrade, the product page (sizes, groups, "Customise", the
// alert of a mandatory group), the combo steps, the cart with a combo under its coupon offer, the
// suggestions, the order-placed page, the pager and the page of a kiosk switched off.
class KioskPagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;
    bool gate_ = true;
    int gateAsked_ = 0;
    int syncs_ = 0;
    bool enabled_ = true;
    QString size_;

    KioskUiServices& ui() { return *demo_->program->kioskUi(); }
    Navigator& nav() { return demo_->app->nav; }
    template <class T>
    T* onPage(ui::RootWindow& w) {
        return test::pageOf<T>(w);
    }
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        T* found = nullptr;
        test::waitUntil([&]() { return (found = onPage<T>(w)) != nullptr && found->isVisible(); }, 8000);
        return found;
    }
    // A visible button of that text; a button added to a shown page shows once the event loop has run.
    static QPushButton* buttonIn(QWidget* root, const QString& text) {
        QPushButton* found = nullptr;
        test::waitUntil(
            [&]() {
                if (!root) return false;
                for (auto* b : root->findChildren<QPushButton*>())
                    if (b->text() == text && b->isVisible()) return (found = b) != nullptr;
                return false;
            },
            3000);
        return found;
    }
    ui::DialogView* dialog(ui::RootWindow& w) {
        ui::DialogView* d = nullptr;
        test::waitUntil([&]() {
            d = nullptr;
            for (auto* v : w.findChildren<ui::DialogView*>())
                if (!v->isBanner() && v->isVisible()) d = v;
            return d != nullptr;
        });
        return d;
    }
    bool noDialog(ui::RootWindow& w) {
        return test::waitUntil(
            [&]() {
                for (auto* v : w.findChildren<ui::DialogView*>())
                    if (!v->isBanner() && v->isVisible()) return false;
                return true;
            },
            8000);
    }
    // What a person's eye checks on each picture: the window keeps the screen's size and no page asks for
    // more; every visible button is a touch target; no one-line text is cut (a wrapping or eliding label
    // minds its own room).
    void fits(ui::RootWindow& w, const QString& name, const QSize& screen) {
        QVERIFY2(w.size() == screen, qPrintable(name + ": the window grew"));
        const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
        QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1: the page needs %2x%3").arg(name).arg(least.width()).arg(least.height())));
        QWidget* page = w.currentPage();
        QVERIFY(page);
        for (auto* b : w.findChildren<QPushButton*>()) {
            if (!b->isVisible() || b->visibleRegion().isEmpty() || !page->isAncestorOf(b)) continue;
            QVERIFY2(b->height() >= 44 && b->width() >= 44,
                     qPrintable(QStringLiteral("%1: \"%2\" is %3x%4").arg(name, b->text()).arg(b->width()).arg(b->height())));
            if (!qobject_cast<ui::WrapButton*>(b) && !b->text().contains(QLatin1Char('\n')))
                QVERIFY2(
                    b->sizeHint().width() <= b->width() + 2 || b->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored,
                    qPrintable(
                        QStringLiteral("%1: \"%2\" cut (%3 of %4 px)").arg(name, b->text()).arg(b->width()).arg(b->sizeHint().width())));
        }
        for (auto* l : page->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->visibleRegion().isEmpty() || l->wordWrap() || l->text().isEmpty() || qobject_cast<ui::FitLabel*>(l))
                continue;
            if (!l->pixmap().isNull()) continue;
            QVERIFY2(
                l->sizeHint().width() <= l->width() + 2,
                qPrintable(QStringLiteral("%1: \"%2\" cut (%3 of %4 px)").arg(name, l->text()).arg(l->width()).arg(l->sizeHint().width())));
        }
    }
    void shot(ui::RootWindow& w, const QString& name) {
        QVERIFY(demo_->shot(w, name + QLatin1Char('-') + size_, 250));
        fits(w, name, w.size());
    }
    ProductTile* tileOf(TileGrid* grid, int64_t productId) {
        grid->makeAll();
        for (int i = 0; i < grid->count(); ++i)
            if (QWidget* t = grid->tile(i); t && t->isVisible() && t->property("productId").toLongLong() == productId)
                return qobject_cast<ProductTile*>(t);
        return nullptr;
    }
    // Selects the rail entry of the category and waits for the product's tile.
    ProductTile* showProduct(MenuPage* menu, int64_t productId) {
        auto p = demo_->data().menu().productByIdSync(productId);
        if (!p || !p->categoryId) return nullptr;
        const auto rail = menu->state().rail();
        for (size_t i = 0; i < rail.size(); ++i)
            if (!rail[i].combo && rail[i].id == *p->categoryId) menu->state().select(i);
        ProductTile* t = nullptr;
        test::waitUntil([&]() { return (t = tileOf(menu->grid(), productId)) != nullptr; }, 3000);
        // A click lands where the window shows the tile: the grid's new rows are laid out first.
        test::spin(100);
        return t;
    }
    void rename(int64_t productId, const std::string& name) {
        auto p = demo_->data().menu().productByIdSync(productId);
        QVERIFY(p);
        p->name = name;
        QVERIFY(demo_->db->putLocal(*p).ok());
    }

private Q_SLOTS:
    void init() {
        gate_ = true;
        gateAsked_ = syncs_ = 0;
        enabled_ = true;
        demo_ = std::make_unique<test::DemoProgram>();
        const QString failed = demo_->start(QStringLiteral("kioskpages"), [](Pref& p) {
            p.set(key::AUTO_BACK_NAV_SELFKIOSK, false);
            p.set(key::PAY_AT_COUNTER, true);
            p.set(key::USER_LOGGED, true);  // signed in, so the down-sync runs
            p.set(key::TERMINAL_LOGGED, true);
            p.set(key::IS_SELF_KIOS, true);
        });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The venue as the down-sync leaves it: sizes, modifiers, combos and their groups too.
        QVERIFY(QCoro::waitFor(demo_->program->sync().sync(false, false)));
        rename(kFlatWhite, sixty("Flat white with oat milk, caramel, cinnamon and a second shot"));
        // A mandatory group nothing is preselected in, so confirming at once meets its alert.
        auto shot = demo_->data().menu().getModifierCategoriesByCategoryId(kExtraShot);
        QVERIFY(shot);
        shot->isMandatory = 1;
        shot->minModifier = 1;
        QVERIFY(demo_->db->putLocal(*shot).ok());
        rename(133, "100% Banana Bread");
        auto combo = demo_->data().deals().getcomboById(kCoffeeAndCake);
        QVERIFY(combo);
        combo->comboName = sixty("Coffee and cake of the day for two, with a glass of water each");
        QVERIFY(demo_->db->putLocal(*combo).ok());
        auto category = demo_->data().menu().getAllCategory(false);
        QVERIFY(!category.empty());
        category.front().catName = sixty("Hot coffee from the espresso machine and the filter next to it");
        QVERIFY(demo_->db->putLocal(category.front()).ok());

        KioskUiServices& s = ui();
        s.online = []() { return true; };
        s.images = []() -> QCoro::Task<std::optional<std::vector<KioskImage>>> { co_return std::vector<KioskImage>{}; };
        s.staffGate = [this]() -> QCoro::Task<bool> {
            ++gateAsked_;
            co_return gate_;
        };
        s.fullSync = [this]() -> QCoro::Task<void> {
            ++syncs_;
            co_return;
        };
        s.kioskEnabled = [this]() { return enabled_; };
    }
    void cleanup() {
        while (demo_ && nav().depth() > 0) nav().pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        demo_.reset();
    }

    void pages_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void pages() {
        QFETCH(QSize, size);
        size_ = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        ui::RootWindow w(*demo_->app);
        w.resize(size);
        w.show();
        nav().replaceAll(routes::kKiosk);
        QVERIFY(waitPage<LandingPage>(w));
        // A kiosk terminal's customers see none of the staff strip's buttons.
        QVERIFY(!w.fullScreenButton()->isVisible());

        // The menu: the rail with the combo category first, the long category's page with its chips.
        nav().open(routes::kKioskMenu, Json{{"orderType", "kiosk_dine_in"}});
        MenuPage* menu = waitPage<MenuPage>(w);
        QVERIFY(menu);
        QVERIFY(test::waitUntil([&]() { return !menu->state().rail().empty(); }, 3000));
        QVERIFY(menu->state().rail().front().combo);
        QVERIFY(showProduct(menu, kFlatWhite));
        QVERIFY(buttonIn(menu, QStringLiteral("All")));
        shot(w, QStringLiteral("menu"));
        QPushButton* sub = buttonIn(menu, QStringLiteral("Espresso Bar"));
        QVERIFY(sub);
        sub->click();
        QVERIFY(test::waitUntil([&]() { return menu->state().selectedSubCategory().has_value(); }));
        shot(w, QStringLiteral("menu-chips"));

        // The search on the on-screen keyboard: "%" is a letter like any other.
        QTest::mousePress(menu->searchField(), Qt::LeftButton);
        QTest::mouseRelease(menu->searchField(), Qt::LeftButton);
        QVERIFY(menu->keyboard()->isVisible());
        menu->searchField()->setText(QStringLiteral("%"));
        QVERIFY(test::waitUntil([&]() { return menu->grid()->count() == 1; }));
        QVERIFY(tileOf(menu->grid(), 133));
        menu->searchField()->setText(QStringLiteral("a"));
        QVERIFY(test::waitUntil([&]() { return menu->grid()->count() > 3; }));
        shot(w, QStringLiteral("menu-search"));
        for (const char* literal : {"_", "'"}) {
            menu->searchField()->setText(QString::fromLatin1(literal));
            QVERIFY(test::waitUntil([&]() { return menu->grid()->count() == 0; }));
        }
        menu->searchField()->clear();
        QTest::mouseClick(menu->keyboard()->findChild<QPushButton*>(QStringLiteral("oskClose")), Qt::LeftButton);
        QVERIFY(!menu->keyboard()->isVisible());

        // Edit mode after the staff PIN: a hidden category comes back on the rail with its show button.
        const auto rail = menu->state().rail();
        menu->state().setHidden(rail.back(), true);
        const int before = gateAsked_;
        gate_ = false;
        menu->editModeGesture();
        QVERIFY(test::waitUntil([&]() { return gateAsked_ == before + 1; }));
        QVERIFY(!menu->state().editMode());
        gate_ = true;
        menu->editModeGesture();
        QVERIFY(test::waitUntil([&]() { return menu->state().editMode(); }));
        QVERIFY(test::waitUntil([&]() {
            for (auto* b : menu->findChildren<CategoryButton*>())
                if (b->isVisible() && b->entry().hidden && b->findChild<QPushButton*>(QStringLiteral("showHide"))) return true;
            return false;
        }));
        shot(w, QStringLiteral("menu-edit"));
        menu->state().setHidden(menu->state().rail().back(), false);
        menu->editModeGesture();
        QVERIFY(test::waitUntil([&]() { return !menu->state().editMode(); }));

        // The combo upgrade of a product in a combo, declined: the product page follows, and a mandatory
        // group left empty is refused with its alert.
        ProductTile* flatWhite = showProduct(menu, kFlatWhite);
        QVERIFY(flatWhite);
        QTest::mouseClick(flatWhite, Qt::LeftButton);
        ComboOfferPage* offer = waitPage<ComboOfferPage>(w);
        QVERIFY(offer);
        shot(w, QStringLiteral("upgrade"));
        buttonIn(offer, QStringLiteral("No Thanks"))->click();
        ProductPage* product = waitPage<ProductPage>(w);
        QVERIFY(product);
        QVERIFY(test::waitUntil([&]() { return !product->state().groups().empty(); }));
        shot(w, QStringLiteral("product-groups"));
        product->confirm();
        ui::DialogView* alert = dialog(w);
        QVERIFY(alert);
        QVERIFY2(QString::fromStdString(alert->form().text).contains(QStringLiteral("Please select atleast")), alert->form().text.c_str());
        shot(w, QStringLiteral("product-alert"));
        for (auto* b : alert->findChildren<QPushButton*>())
            if (b->isVisible()) {
                b->click();
                break;
            }
        QVERIFY(noDialog(w));
        buttonIn(product, QStringLiteral("Cancel"))->click();
        QVERIFY(waitPage<MenuPage>(w) == menu);

        // A sized product: its sizes above the groups; with "Customise" on, the groups wait for it.
        ProductTile* americano = showProduct(menu, kAmericano);
        QVERIFY(americano);
        QTest::mouseClick(americano, Qt::LeftButton);
        product = waitPage<ProductPage>(w);
        QVERIFY(product);
        QVERIFY(test::waitUntil([&]() { return product->state().sizes().size() == 3 && !product->state().groups().empty(); }));
        shot(w, QStringLiteral("product-sizes"));
        buttonIn(product, QStringLiteral("Cancel"))->click();
        QVERIFY(waitPage<MenuPage>(w) == menu);
        demo_->pref().set(key::CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS, true);
        americano = showProduct(menu, kAmericano);
        QVERIFY(americano);
        Q_EMIT americano->tapped();  // a second click on the same spot would be read as a double click
        product = waitPage<ProductPage>(w);
        QVERIFY2(product, qPrintable(nav().names().join(QLatin1Char(' '))));
        QVERIFY(test::waitUntil([&]() { return buttonIn(product, QStringLiteral("Customise")) != nullptr; }));
        shot(w, QStringLiteral("product-customise"));
        buttonIn(product, QStringLiteral("Customise"))->click();
        QVERIFY(test::waitUntil([&]() {
            for (auto* b : product->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Customise") && b->isVisible()) return false;
            return true;
        }));
        shot(w, QStringLiteral("product-customised"));
        buttonIn(product, QStringLiteral("Cancel"))->click();
        demo_->pref().set(key::CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS, false);
        QVERIFY(waitPage<MenuPage>(w) == menu);

        // The combo steps from the upgrade card; leaving them ends the offer, and the product page follows.
        QTest::mouseClick(showProduct(menu, kFlatWhite), Qt::LeftButton);
        offer = waitPage<ComboOfferPage>(w);
        QVERIFY(offer);
        TappableFrame* card = nullptr;
        for (auto* f : offer->findChildren<TappableFrame*>())
            if (f->objectName() == QLatin1String("offerCard")) card = f;
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        ComboPage* steps = waitPage<ComboPage>(w);
        QVERIFY(steps);
        QVERIFY(test::waitUntil([&]() { return steps->grid()->count() > 0; }));
        shot(w, QStringLiteral("combo-steps"));
        buttonIn(steps, QStringLiteral("Cancel"))->click();
        product = waitPage<ProductPage>(w);
        QVERIFY(product);
        buttonIn(product, QStringLiteral("Cancel"))->click();
        QVERIFY(waitPage<MenuPage>(w) == menu);
        QVERIFY(menu->state().cart().lines.empty());

        // The cart with a plain line and a combo; the coupon offer opens over it by itself.
        const auto offered = [&](int64_t groupId, int64_t productId) {
            ComboGroupCart g;
            for (const auto& cg : demo_->data().deals().getComboGroupbyComboId(kCoffeeAndCake))
                if (cg.id == groupId) g.comboGroupObject = cg;
            auto p = demo_->data().menu().productByIdSync(productId);
            p->count = 1;
            g.products.push_back(*p);
            return g;
        };
        ProductObject flat = *demo_->data().menu().productByIdSync(kFlatWhite);
        flat.count = 2;
        ComboBundleResult none{std::nullopt, *demo_->data().deals().getcomboById(kCoffeeAndCake)};
        menu->state().checkForCombo(none, flat);
        QVERIFY(noDialog(w));
        ComboBundleResult taken{std::vector<ComboGroupCart>{offered(21, 101), offered(22, 137)},
                                *demo_->data().deals().getcomboById(kCoffeeAndCake)};
        flat.count = 1;
        menu->state().checkForCombo(taken, flat);
        QVERIFY(noDialog(w));
        QVERIFY(menu->state().cart().lines.size() >= 3);
        menu->viewOrders();
        CartPage* cart = waitPage<CartPage>(w);
        QVERIFY(cart);
        QVERIFY(test::waitUntil([&]() { return nav().currentName() == routes::kCouponDialog; }, 8000));
        shot(w, QStringLiteral("cart-coupon"));
        QVERIFY(buttonIn(w.currentPage(), QStringLiteral("Skip")));
        buttonIn(w.currentPage(), QStringLiteral("Skip"))->click();
        QVERIFY(waitPage<CartPage>(w) == cart);
        QVERIFY(cart->findChild<ComboCartTile*>());
        shot(w, QStringLiteral("cart"));

        // The suggestions before paying: a picked tile framed, "Add" only with a pick.
        std::vector<OrderModel> items;
        for (int64_t id : {117, 133, 137, 139}) {
            OrderModel l;
            l.menu = *demo_->data().menu().productByIdSync(id);
            l.count = 1;
            l.tempRate = l.menu.salePrice;
            items.push_back(l);
        }
        auto suggested = ui().screens.suggestions(items);
        SuggestionsPage* suggest = waitPage<SuggestionsPage>(w);
        QVERIFY(suggest);
        QPushButton* add = suggest->findChild<QPushButton*>(QStringLiteral("suggestAdd"));
        QVERIFY(add && !add->isEnabled());
        QTest::mouseClick(suggest->findChildren<SuggestedTile*>().at(1), Qt::LeftButton);
        QVERIFY(test::waitUntil([&]() { return suggest->findChild<QPushButton*>(QStringLiteral("suggestAdd"))->isEnabled(); }));
        shot(w, QStringLiteral("suggestions"));
        buttonIn(suggest, QStringLiteral("Skip"))->click();
        QVERIFY(waitPage<CartPage>(w) == cart);
        buttonIn(cart, QStringLiteral("Back"))->click();
        QVERIFY(waitPage<MenuPage>(w) == menu);

        // The total's hidden sync: six quick taps ask nothing, the seventh asks for the PIN and syncs.
        const int gateBefore = gateAsked_;
        for (int i = 0; i < 6; ++i) QTest::mouseClick(menu->totalArea(), Qt::LeftButton);
        test::spin(50);
        QCOMPARE(gateAsked_, gateBefore);
        QCOMPARE(syncs_, 0);
        QTest::mouseClick(menu->totalArea(), Qt::LeftButton);
        QVERIFY(test::waitUntil([&]() { return syncs_ == 1; }));
        QCOMPARE(gateAsked_, gateBefore + 1);
        QVERIFY(test::waitUntil([&]() { return nav().currentName() == routes::kKiosk; }, 8000));

        // The order-placed page, the pager and a kiosk switched off.
        nav().open(routes::kKioskOrderPlaced, Json{{"orderNumber", "K-1042"}, {"ticketId", "none"}});
        QVERIFY(waitPage<OrderPlacedPage>(w));
        shot(w, QStringLiteral("order-placed"));
        nav().pop();
        nav().open(routes::kPagerEntry);
        PagerPage* pager = waitPage<PagerPage>(w);
        QVERIFY(pager);
        buttonIn(pager, QStringLiteral("Continue"))->click();
        auto* error = pager->findChild<QLabel*>(QStringLiteral("pagerError"));
        QVERIFY(error && error->text() == QStringLiteral("Please enter the Pager no"));
        // The full keyboard types letters into the field; "Continue" is a large key; both lie inside the window.
        auto* keys = pager->findChild<ui::OnScreenKeyboard*>();
        QVERIFY(keys && keys->press(QStringLiteral("B")) && keys->press(QStringLiteral("7")));
        QCOMPARE(pager->findChild<QLineEdit*>(QStringLiteral("pagerField"))->text(), QStringLiteral("B7"));
        QAbstractButton* go = buttonIn(pager, QStringLiteral("Continue"));
        QVERIFY2(go->height() >= 90 && go->width() >= 300, qPrintable(QStringLiteral("%1x%2").arg(go->width()).arg(go->height())));
        for (QWidget* part : {static_cast<QWidget*>(go), static_cast<QWidget*>(keys)})
            QVERIFY2(w.rect().contains(QRect(part->mapTo(&w, QPoint(0, 0)), part->size())), qPrintable(part->objectName()));
        shot(w, QStringLiteral("pager"));
        nav().pop();
        enabled_ = false;
        nav().open(routes::kKioskMenu, Json{{"orderType", "kiosk_takeout"}});
        KioskFrame* frame = waitPage<KioskFrame>(w);
        QVERIFY(frame && frame->showsDisabled());
        shot(w, QStringLiteral("kiosk-off"));
        enabled_ = true;
        nav().pop();
        (void)suggested;
    }
};

QTEST_MAIN(KioskPagesTest)
#include "KioskPagesTest.moc"
