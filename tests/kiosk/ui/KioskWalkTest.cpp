// A customer's visit to the kiosk through the program's own window and services, against the simulator,
// the cloud event service and two printers on loopback: the staff PIN once, the landing page online,
// eat in, an Americano in its large size with an extra modifier, a Flat White taken up to its coffee and
// cake combo (a coffee set up on its own page, a cake), the cart with the venue's coupon typed in, Pay at
// Counter, the order-placed page and the landing page again by itself. The ticket is stored, the kitchen
// ticket names what was ordered and the up-sync brings the order to the back office. Walked at 1366 x 768
// and at 800 x 600; every wait is for a condition, so a loaded machine only makes it slower.
#include <QLineEdit>
#include <cstdio>
#include <QPushButton>
#include <QtTest>

#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/Program.h"
#include "app/ui/WalkSupport.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "data/MenuQueries.h"
#include "data/TicketQueries.h"
#include "fakes/SocketIoServer.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/CartPages.h"
#include "kiosk/ui/ComboPages.h"
#include "kiosk/ui/KioskEntryPages.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"
#include "kiosk/ui/MenuPage.h"
#include "kiosk/ui/ProductPage.h"
#include "base/ui/OnScreenKeyboard.h"
#include "customers/CustomerRoutes.h"
#include "session/SessionSettings.h"
#include "tables/TablesSettings.h"

using namespace vorn;
using namespace vorn::ui::kiosk;

namespace {

constexpr int64_t kAmericano = 103;
constexpr int64_t kFlatWhite = 104;
constexpr int64_t kEspresso = 101;
constexpr int64_t kBrownie = 136;

QStringList printedLines(const QByteArray& job) { return printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job)); }

bool anyLineHas(const QStringList& lines, const QString& text) {
    for (const QString& l : lines)
        if (l.contains(text, Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

class KioskWalkTest : public QObject {
    Q_OBJECT

private:
    test::WalkGround ground_;
    int step_ = 0;
    QString sizeName_;

    void shot(ui::RootWindow& w, const QString& name) {
        QVERIFY(test::saveShot(w, QStringLiteral("kiosk-walk-%1-%2-%3").arg(sizeName_).arg(++step_, 2, 10, QLatin1Char('0')).arg(name)));
        const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
        QVERIFY2(least.width() <= w.width() && least.height() <= w.height(),
                 qPrintable(QStringLiteral("%1: the page needs %2x%3").arg(name).arg(least.width()).arg(least.height())));
        const QStringList cut = test::cutLabels(test::question(w));
        QVERIFY2(cut.isEmpty(), qPrintable(name + ": cut labels: " + cut.join(", ")));
    }
    template <class T>
    static T* page(ui::RootWindow& w) {
        QWidget* p = w.currentPage();
        if (!p) return nullptr;
        if (auto* t = qobject_cast<T*>(p)) return t;
        return p->findChild<T*>();
    }
    template <class T>
    static T* waitPage(ui::RootWindow& w) {
        T* found = nullptr;
        test::waitUntil([&]() { return (found = page<T>(w)) != nullptr && found->isVisible(); }, 10000);
        return found;
    }
    // The kiosk's timed overlays ("Added to Order", the coupon's saving, the order being prepared) are gone.
    static bool overlaysGone(ui::RootWindow& w) {
        return test::waitUntil([&]() { return test::question(w) == nullptr; }, 10000);
    }
    static TappableFrame* tileOf(TileGrid* grid, int64_t productId) {
        grid->makeAll();
        for (int i = 0; i < grid->count(); ++i)
            if (QWidget* t = grid->tile(i); t && t->isVisible() && t->property("productId").toLongLong() == productId)
                return qobject_cast<TappableFrame*>(t);
        return nullptr;
    }
    static TappableFrame* frameWith(QWidget* root, const char* property, const QString& value) {
        for (auto* f : root->findChildren<TappableFrame*>())
            if (f->isVisible() && f->property(property).toString() == value) return f;
        return nullptr;
    }
    // The menu on the product's category, and the product's tile tapped.
    bool tapProduct(AppServices& app, ui::RootWindow& w, int64_t productId) {
        MenuPage* menu = waitPage<MenuPage>(w);
        if (!menu) return false;
        auto p = app.program->data().menu().productByIdSync(productId);
        if (!p || !p->categoryId) return false;
        const auto rail = menu->state().rail();
        for (size_t i = 0; i < rail.size(); ++i)
            if (!rail[i].combo && rail[i].id == *p->categoryId) menu->state().select(i);
        TappableFrame* t = nullptr;
        if (!test::waitUntil([&]() { return (t = tileOf(menu->grid(), productId)) != nullptr; })) return false;
        test::spin(100);  // a click lands where the window shows the tile: the grid's new rows are laid out first
        QTest::mouseClick(t, Qt::LeftButton);
        return true;
    }
    // The demo venue's printers, moved to this test's loopback sinks before the terminal downloads them.
    void printersAt(quint16 kitchen, quint16 receipt) {
        Json printers = ground_.sim->records(QStringLiteral("printer"));
        for (Json& p : printers) {
            const std::string type = p.value("printerType", "");
            if (type == "PRINTER_KITCHEN") p["portNum"] = std::to_string(kitchen);
            // The receipt printer has a drawer hung on it: a kiosk order must not open it.
            if (type == "PRINTER_RECEIPT") {
                p["portNum"] = std::to_string(receipt);
                p["openDrawer"] = true;
            }
        }
        ground_.sim->setKind(QStringLiteral("printer"), printers);
    }

private Q_SLOTS:
    void init() { QVERIFY(ground_.open(QStringLiteral("kiosk-walk.db"))); }
    void cleanup() {
        ground_.close();
        qunsetenv("VORN_EVENT_SERVER");
    }

    void aVisitFromEatInToTheBackOffice_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }

    void aVisitFromEatInToTheBackOffice() {
        QFETCH(QSize, screen);
        sizeName_ = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        step_ = 0;
        test::SocketIoServer events;
        QVERIFY2(events.start(), qPrintable(events.errors()));
        qputenv("VORN_EVENT_SERVER", events.url().toString().toUtf8());
        printsink::PrinterSink kitchen(QStringLiteral("kitchen")), receipt(QStringLiteral("receipt"));
        QVERIFY(kitchen.listen());
        QVERIFY(receipt.listen());
        printersAt(kitchen.port(), receipt.port());

        // A kiosk terminal of the demo account that signed in before; the venue pays at the counter.
        Pref& pref = Pref::instance();
        test::signedInDemoTerminal(pref, "Front Kiosk");
        pref.set(key::IS_SELF_KIOS, true);
        pref.set(key::PAY_AT_COUNTER, true);
        AppServices app(pref, *ground_.db, Clock::instance());
        app.splashMs = 300;
        app.homeDelayMs = 50;
        Program::Options po;
        po.dataDir = ground_.path();
        po.sync.upSyncPeriod = std::chrono::milliseconds(300);
        Program program(app, po);
        QVERIFY(program.start().ok());
        app.program = &program;
        QVERIFY(QCoro::waitFor(program.sync().sync(false, false)));
        // The order-placed page's ten seconds, shortened: the walk waits for the landing page itself.
        QVERIFY(program.kioskUi());
        program.kioskUi()->orderPlacedFor = std::chrono::milliseconds(1500);

        ui::RootWindow w(app);
        w.resize(screen);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.start();
        QVERIFY(test::onRoute(app, QString::fromLatin1(kLockRoute)));
        QVERIFY(test::enterPin(w, "1234"));
        QVERIFY(test::onRoute(app, routes::kKiosk, 15000));

        // The landing page, online once the cloud channel is up; a touch shows the choice.
        LandingPage* landing = waitPage<LandingPage>(w);
        QVERIFY(landing);
        QVERIFY2(test::waitUntil([&]() { return !landing->offline(); }, 20000), "the cloud channel did not connect");
        shot(w, "landing");
        QTest::mouseClick(landing, Qt::LeftButton, {}, QPoint(screen.width() / 2, screen.height() - 30));
        QVERIFY(test::waitUntil([&]() { return landing->choiceShown(); }));
        shot(w, "choice");
        TappableFrame* eatIn = frameWith(landing, "caption", QStringLiteral("EAT IN"));
        QVERIFY(eatIn);
        QTest::mouseClick(eatIn, Qt::LeftButton);
        QVERIFY(test::onRoute(app, routes::kKioskMenu));
        MenuPage* menu = waitPage<MenuPage>(w);
        QVERIFY(menu);
        QCOMPARE(menu->state().context().orderType, std::string("kiosk_dine_in"));
        QVERIFY(menu->state().context().table.has_value());
        QVERIFY(test::waitUntil([&]() { return !menu->state().rail().empty(); }));
        shot(w, "menu");

        // An Americano, large, with one more modifier than it comes with.
        QVERIFY(tapProduct(app, w, kAmericano));
        ProductPage* product = waitPage<ProductPage>(w);
        QVERIFY(product);
        QVERIFY(test::waitUntil([&]() { return product->state().sizes().size() == 3; }));
        TappableFrame* large = frameWith(product, "sizeName", QStringLiteral("Large"));
        QVERIFY(large);
        QTest::mouseClick(large, Qt::LeftButton, {}, QPoint(large->width() - 12, large->height() / 2));
        QVERIFY(test::waitUntil([&]() {
            const auto& s = product->state().product().selectedSize;
            return s && s->sizeName == "Large" && !product->state().groups().empty();
        }));
        const size_t modsBefore = product->state().product().selectedModifiers.size();
        TappableFrame* modifier = nullptr;
        QVERIFY(test::waitUntil([&]() {
            for (auto* f : product->findChildren<TappableFrame*>())
                if (f->isVisible() && f->objectName() == QLatin1String("modifierTile") &&
                    !f->findChild<QLabel*>(QStringLiteral("modifierCount")))
                    return (modifier = f) != nullptr;
            return false;
        }));
        const QString modifierName = modifier->property("modifier").toString();
        QPushButton* plus = nullptr;
        for (auto* b : modifier->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("+")) plus = b;
        QVERIFY(plus);
        plus->click();
        QVERIFY(test::waitUntil([&]() { return product->state().product().selectedModifiers.size() == modsBefore + 1; }));
        shot(w, "americano");
        product->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
        QVERIFY(test::waitUntil([&]() { return menu->state().cart().lines.size() == 1; }));
        QVERIFY(overlaysGone(w));
        QCOMPARE(QString::fromStdString(menu->state().cart().lines[0].size.value_or("")), QStringLiteral("Large"));

        // A Flat White taken up to its combo: a coffee set up on its own page, then a cake.
        QVERIFY(tapProduct(app, w, kFlatWhite));
        ComboOfferPage* offer = waitPage<ComboOfferPage>(w);
        QVERIFY(offer);
        shot(w, "upgrade");
        TappableFrame* card = nullptr;
        for (auto* f : offer->findChildren<TappableFrame*>())
            if (f->objectName() == QLatin1String("offerCard")) card = f;
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        ComboPage* combo = waitPage<ComboPage>(w);
        QVERIFY(combo);
        QVERIFY(test::waitUntil([&]() { return tileOf(combo->grid(), kEspresso) != nullptr; }));
        test::spin(100);
        // The tiles' names are on screen with their pictures.
        {
            QWidget* view = combo->grid()->viewport();
            for (int i = 0; i < std::min(combo->grid()->count(), combo->grid()->columns()); ++i) {
                QWidget* name = combo->grid()->tile(i)->findChild<QWidget*>(QStringLiteral("tileName"));
                QVERIFY(name);
                const QRect at(name->mapTo(view, QPoint(0, 0)), name->size());
                QVERIFY2(view->rect().contains(at), qPrintable(QStringLiteral("tile %1's name lies below the grid").arg(i)));
            }
        }
        shot(w, "combo-coffee");
        QTest::mouseClick(tileOf(combo->grid(), kEspresso), Qt::LeftButton);
        // Without the server's bypass the coffee's modifiers are chosen on its page, in combo mode.
        QVERIFY(test::waitUntil([&]() { return page<ProductPage>(w) || combo->state().current() == 1; }));
        if (ProductPage* inCombo = page<ProductPage>(w)) {
            QVERIFY(inCombo->state().inComboGroup());
            QVERIFY(!inCombo->findChild<QLabel*>(QStringLiteral("productTotal"))->isVisible());
            shot(w, "combo-part");
            inCombo->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
        }
        QVERIFY(test::waitUntil([&]() { return page<ComboPage>(w) == combo && combo->state().current() == 1; }));
        QVERIFY(test::waitUntil([&]() { return tileOf(combo->grid(), kBrownie) != nullptr; }));
        shot(w, "combo-cake");
        QTest::mouseClick(tileOf(combo->grid(), kBrownie), Qt::LeftButton);
        QVERIFY(test::waitUntil([&]() {
            ui::DialogView* q = test::question(w);
            return q && q->form().text == "Would you like to complete your selection ?";
        }));
        shot(w, "combo-complete");
        QVERIFY(test::question(w)->press("Yes"));
        // The offer ends with the combo; the Flat White's own page follows.
        product = waitPage<ProductPage>(w);
        QVERIFY(product);
        QVERIFY(test::waitUntil([&]() { return !product->state().sizes().empty(); }));
        product->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
        QVERIFY(test::waitUntil([&]() { return menu->state().cart().lines.size() >= 3; }));
        QVERIFY(overlaysGone(w));
        const size_t lineCount = menu->state().cart().lines.size();
        bool hasCombo = false;
        for (const auto& l : menu->state().cart().lines) hasCombo |= l.comboBatch.has_value();
        QVERIFY(hasCombo);
        shot(w, "menu-with-order");

        // The cart: the coupon offer opens over it; the venue's coupon is typed in.
        menu->findChild<QPushButton*>(QStringLiteral("viewOrders"))->click();
        CartPage* cart = waitPage<CartPage>(w);
        QVERIFY(cart);
        QVERIFY(test::onRoute(app, routes::kCouponDialog, 10000));
        QLineEdit* code = w.currentPage()->findChild<QLineEdit*>();
        QVERIFY(code);
        // Typed on the dialog's own keyboard: the kiosk shows no other.
        auto* keys = w.currentPage()->findChild<ui::OnScreenKeyboard*>(QStringLiteral("couponKeyboard"));
        QVERIFY(keys && keys->isVisible());
        // Every key whole inside the keyboard, none over its neighbour.
        const QList<QPushButton*> keyButtons = keys->findChildren<QPushButton*>();
        for (QPushButton* k : keyButtons) {
            QVERIFY2(keys->rect().contains(k->geometry()), qPrintable(k->text()));
            for (QPushButton* other : keyButtons)
                if (other != k) QVERIFY2(!k->geometry().intersects(other->geometry()), qPrintable(k->text() + other->text()));
        }
        for (const QChar ch : QStringLiteral("FRIENDS15")) QVERIFY(keys->press(QString(ch)));
        QCOMPARE(code->text().toUpper(), QStringLiteral("FRIENDS15"));  // a code matches in any case
        shot(w, "coupon");
        QPushButton* apply = test::visibleButton(w.currentPage(), QStringLiteral("Apply"));
        QVERIFY(apply);
        apply->click();
        QVERIFY(test::waitUntil([&]() { return cart->state().selectedCoupon().has_value(); }));
        QCOMPARE(QString::fromStdString(cart->state().selectedCoupon()->code), QStringLiteral("FRIENDS15"));
        QVERIFY(overlaysGone(w));
        QVERIFY(waitPage<CartPage>(w) == cart);
        QVERIFY(cart->findChild<ComboCartTile*>());
        const double total = cart->state().getCartTotal(true);
        QVERIFY(total < cart->state().getCartTotal(false));
        shot(w, "cart");

        // Pay at Counter: the ticket is stored and the order-placed page replaces the cart.
        cart->findChild<QPushButton*>(QStringLiteral("proceedToPay"))->click();
        QVERIFY(test::onRoute(app, routes::kKioskPaymentChoice, 10000));
        shot(w, "payment-choice");
        TappableFrame* counter = frameWith(w.currentPage(), "caption", QStringLiteral("Pay at Counter"));
        QVERIFY(counter);
        QTest::mouseClick(counter, Qt::LeftButton);
        QVERIFY(test::onRoute(app, routes::kKioskOrderPlaced, 20000));
        const RouteEntry* placed = app.nav.entry(app.nav.currentId());
        QVERIFY(placed);
        const std::string ticketId = placed->args.value("ticketId", std::string());
        QVERIFY(!ticketId.empty());
        shot(w, "order-placed");
        QVERIFY(test::onRoute(app, routes::kKiosk, 10000));
        QCOMPARE(app.nav.names(), QStringList{routes::kKiosk});
        shot(w, "landing-again");

        auto ticket = program.data().tickets().getTicketById(ticketId);
        QVERIFY(ticket);
        QCOMPARE(QString::fromStdString(ticket->ticketStatus.value_or("")), QStringLiteral("UNPAID"));
        QCOMPARE(QString::fromStdString(ticket->ticketType), QStringLiteral("kiosk_dine_in"));

        // The kitchen ticket: the Americano in its size with the modifier, and the combo's coffee.
        const auto kitchenJob = [&]() -> int {
            for (int i = 0; i < kitchen.jobs().size(); ++i)
                if (anyLineHas(printedLines(kitchen.jobs()[i]), QStringLiteral("Americano"))) return i;
            return -1;
        };
        QVERIFY(test::waitUntil([&]() { return kitchenJob() >= 0; }, 15000));
        const QStringList ticketLines = printedLines(kitchen.jobs()[kitchenJob()]);
        const QString ticketText = ticketLines.join('\n');
        QVERIFY2(anyLineHas(ticketLines, QStringLiteral("Large")), qPrintable(ticketText));
        QVERIFY2(anyLineHas(ticketLines, modifierName), qPrintable(ticketText));
        QVERIFY2(anyLineHas(ticketLines, QStringLiteral("Espresso")), qPrintable(ticketText));
        std::printf("--- kitchen ticket ---\n%s\n", qPrintable(ticketText));

        // The receipt: every line of the order, no empty note rows, and no drawer pulse anywhere.
        const auto receiptJob = [&]() -> int {
            for (int i = 0; i < receipt.jobs().size(); ++i)
                if (anyLineHas(printedLines(receipt.jobs()[i]), QStringLiteral("Americano"))) return i;
            return -1;
        };
        QVERIFY(test::waitUntil([&]() { return receiptJob() >= 0; }, 15000));
        test::spin(500);  // a drawer pulse would follow the receipt at once
        const QStringList receiptLines = printedLines(receipt.jobs()[receiptJob()]);
        const QString receiptText = receiptLines.join('\n');
        std::printf("--- receipt ---\n%s\n", qPrintable(receiptText));
        QVERIFY2(anyLineHas(receiptLines, QStringLiteral("Espresso")), qPrintable(receiptText));
        for (const QString& l : receiptLines)
            QVERIFY2(!l.trimmed().startsWith(QLatin1String("+ 0.00")) && l.trimmed() != QLatin1String("+"), qPrintable(receiptText));
        for (const QByteArray& job : receipt.jobs())
            QVERIFY2(!printsink::EscPosDecoder::render(job).contains(QLatin1String("PULSE")), "a kiosk order opened the drawer");

        // The up-sync: the back office holds the ticket and every line of it.
        const auto kept = [&](const char* kind) {
            Json out = Json::array();
            for (const Json& r : ground_.sim->records(QString::fromLatin1(kind)))
                if (r.value("ticket_id", Json()).is_string() && r["ticket_id"].get<std::string>() == ticketId) out.push_back(r);
            return out;
        };
        QVERIFY(test::waitUntil([&]() { return !kept("ticket").empty() && kept("orders").size() == lineCount; }, 20000));

        while (app.nav.depth() > 0) app.nav.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.program = nullptr;
    }
};

QTEST_MAIN(KioskWalkTest)
#include "KioskWalkTest.moc"
