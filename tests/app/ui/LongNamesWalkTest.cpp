// The terminal's everyday screens with the venue's longest names, some of them with "&" in them, walked in
// the program's own window at 800 x 600 and at 1366 x 768 in the dark theme (the terminal's default): the
// order screen (its toolbar with and without a selected line and with a customer), the payment screen (whole
// and split in parts), the orders screen's detail card, the back office's product and customer lists.
// On each: nothing to tap leaves the window, is cut, overlaps another or lies under the window's strip, no
// label is cut, no "&" is taken for a shortcut, every text can be read against its row; every toolbar action
// is on show or under "More". Each screen is saved as a picture.
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "WalkSupport.h"
#include "app/Program.h"
#include "app/ui/RootWindow.h"
#include "base/ui/ButtonText.h"
#include "core/Clock.h"
#include "customers/CustomerRoutes.h"
#include "data/DataSettings.h"
#include "order/OrderRoutes.h"
#include "order/ui/OrderTaps.h"
#include "orderlists/OrderListRoutes.h"
#include "orderlists/OrderListTabs.h"
#include "orderlists/ui/OrdersPage.h"
#include "orderlists/ui/UnpaidCard.h"
#include "orderlists/ui/UnpaidTabView.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentsSettings.h"
#include "payments/ui/NumberSelectionDialog.h"
#include "payments/ui/PaymentPage.h"
#include "session/AppServices.h"
#include "settings/SettingsRoutes.h"
#include "support/ScreenChecks.h"
#include "tables/TableRoutes.h"
#include "tables/ui/TableButtonView.h"
#include "tables/ui/TableGridView.h"
#include "tables/ui/TablePage.h"

using namespace vorn;

namespace {

constexpr int64_t kEspresso = 101;
const std::string kProduct = "Fish & Chips with Garden Salad, Aioli & Lemon Wedges (Large)";
const std::string kCustomer = "Harriet & Bartholomew Featherstonehaugh-Wolfeschlegel";
const std::string kStaff = "Aroha & Wiremu Te Rangihaeata-Montgomery";
const std::string kTerminal = "Front Counter Terminal Beside The Long Window Near The Door1";

// The first record of a kind renamed in the simulator, before the terminal downloads it.
void rename(sim::BackofficeSim& sim, const QString& kind, const char* field, const std::string& name, int64_t id = -1) {
    Json records = sim.records(kind);
    for (Json& r : records)
        if (id < 0 || r.value("id", int64_t{0}) == id) {
            r[field] = name;
            break;
        }
    sim.setKind(kind, records);
}

}  // namespace

class LongNamesWalkTest : public QObject {
    Q_OBJECT

private:
    test::WalkGround ground_;
    QSize screen_;
    QString sizeName_;

    static ui::ProductScreen* orderScreen(ui::RootWindow& w) { return qobject_cast<ui::ProductScreen*>(w.currentPage()); }
    static ui::PaymentPage* paymentPage(ui::RootWindow& w) { return qobject_cast<ui::PaymentPage*>(w.currentPage()); }
    static ui::TableButtonView* table(ui::RootWindow& w, const std::string& name) {
        auto* page = qobject_cast<ui::TablePage*>(w.currentPage());
        if (!page) return nullptr;
        for (auto* b : page->grid()->buttons())
            if (b->state().tableName == name) return b;
        return nullptr;
    }

    // What the walk found, screen by screen: all of it is reported at the end, so one run shows every fault.
    QStringList found_;
    void note(const QString& screen, const QString& what, const QStringList& faults) {
        if (!faults.isEmpty()) found_ << QStringLiteral("%1 %2 %3: %4").arg(sizeName_, screen, what, faults.join("; "));
    }

    // What a venue owner looks at on each screen, then its picture.
    void look(ui::RootWindow& w, const QString& name, QWidget* layer = nullptr) {
        QVERIFY(test::saveShot(w, QStringLiteral("names-%1-%2").arg(sizeName_, name)));
        QVERIFY2(w.size() == screen_, qPrintable(name + QStringLiteral(": the window is %1x%2").arg(w.width()).arg(w.height())));
        QWidget* shown = layer ? layer : w.currentPage();
        note(name, "layout", test::layoutFaults(w, shown));
        note(name, "under the strip", test::underTheStrip(w));
        note(name, "an \"&\" taken for a shortcut", test::shortcutMarks(shown));
        note(name, "unreadable", test::unreadableTexts(w, shown));
    }

    // Every action of the toolbar is a whole button on show or an entry under "More".
    static QStringList toolbarLost(ui::ProductScreen* s) {
        QStringList lost;
        ui::OrderToolbar* bar = s->toolbar();
        const QStringList menu = bar->overflowLabels();
        for (const QString& label : bar->labels()) {
            bool shown = menu.contains(label);
            for (auto* b : bar->findChildren<QPushButton*>())
                if (b->text() == label && b->isVisible() && b->visibleRegion().boundingRect() == b->rect()) shown = true;
            if (!shown && !label.isEmpty()) lost << label;
        }
        if (!menu.isEmpty() && !bar->moreButton()->isVisible()) lost << "the \"More\" button";
        return lost;
    }

    ui::ProductScreen* openTable(AppServices& app, ui::RootWindow& w, const std::string& name) {
        if (!test::waitUntil([&] { return table(w, name) != nullptr; })) return nullptr;
        QTest::mouseClick(table(w, name), Qt::LeftButton);
        if (!test::onRoute(app, routes::kOrder)) return nullptr;
        ui::ProductScreen* s = orderScreen(w);
        if (!s || !test::waitUntil([&] { return s->session().loaded(); })) return nullptr;
        test::spin(80);
        return s;
    }

private Q_SLOTS:
    void init() { QVERIFY(ground_.open(QStringLiteral("names.db"))); }
    void cleanup() {
        ground_.close();
        found_.clear();
    }

    void everydayScreensFit_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }

    void everydayScreensFit() {
        QFETCH(QSize, screen);
        screen_ = screen;
        sizeName_ = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        rename(*ground_.sim, QStringLiteral("product"), "name", kProduct, kEspresso);
        rename(*ground_.sim, QStringLiteral("customers"), "name", kCustomer);
        rename(*ground_.sim, QStringLiteral("staff"), "name", kStaff);

        Pref& pref = Pref::instance();
        test::signedInDemoTerminal(pref, kTerminal.c_str());
        pref.set(key::DISABLE_TABLE_COVER, true);
        pref.set(key::CASH_OUT_WINDCAVE, true);  // the payment screen's longest row of keys
        AppServices app(pref, *ground_.db, Clock::instance());
        app.splashMs = 300;
        app.homeDelayMs = 50;
        Program::Options po;
        po.dataDir = ground_.path();
        Program program(app, po);
        QVERIFY(program.start().ok());
        app.program = &program;
        QVERIFY(QCoro::waitFor(program.sync().sync(false, false)));

        ui::RootWindow w(app);
        w.resize(screen_);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.start();
        QVERIFY(test::onRoute(app, QString::fromLatin1(kLockRoute)));
        QVERIFY(test::enterPin(w, "1234"));
        QVERIFY(test::onRoute(app, routes::kTable));

        // The order screen, empty, then with the long product, its line selected, a customer attached.
        ui::ProductScreen* s = openTable(app, w, "T3");
        QVERIFY(s);
        look(w, "order");
        note("order", "toolbar actions lost", toolbarLost(s));
        test::tapTile(s, kEspresso);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        test::spin(80);
        note("order", "toolbar actions lost", toolbarLost(s));
        test::tapRow(s->cart()->unsentList(), 0);
        QVERIFY(test::waitUntil([&] { return s->session().selectedOrder() != nullptr; }));
        test::spin(80);
        QVERIFY(s->toolbar()->labels().contains("Kitchen Note"));
        note("order", "toolbar actions lost", toolbarLost(s));
        look(w, "order-line-selected");
        const auto customers = program.data().customers().getAllCustomer();
        QVERIFY(!customers.empty());
        s->session().setCustomer(customers.front());
        QVERIFY(test::waitUntil([&] { return s->toolbar()->labels().join('|').contains("Harriet &&"); }));
        test::spin(80);
        note("order", "toolbar actions lost", toolbarLost(s));
        look(w, "order-customer");
        if (QMenu* more = s->toolbar()->moreButton()->findChild<QMenu*>(); more && s->toolbar()->moreButton()->isVisible()) {
            s->toolbar()->moreButton()->click();
            QVERIFY(test::waitUntil([&] { return more->isVisible(); }, 2000));
            for (QAction* a : more->actions()) QVERIFY2(more->actionGeometry(a).height() >= 44, qPrintable(a->text()));
            QVERIFY(test::saveShot(*more, QStringLiteral("names-%1-order-more").arg(sizeName_)));
            more->close();
        }

        // The payment screen, whole and then in three parts, every key of its panel wholly on show.
        s->cart()->findChild<QPushButton*>(QStringLiteral("pay"))->click();
        QVERIFY(test::onRoute(app, routes::kPayment));
        ui::PaymentPage* pay = paymentPage(w);
        QVERIFY(pay);
        QVERIFY(test::waitUntil([&] { return !pay->state().isLoading(); }));
        test::spin(60);
        look(w, "payment");
        pay->button("Split Tender")->click();
        QVERIFY(test::waitUntil([&] { return pay->openPrompt() != nullptr; }));
        auto* count = qobject_cast<ui::NumberSelectionDialog*>(pay->openPrompt());
        QVERIFY(count);
        count->press("3");
        count->press("OK");
        QVERIFY(test::waitUntil([&] { return pay->state().splitPayments().size() == 3; }));
        test::spin(80);
        for (const QString& key : {QStringLiteral("Print Bill"), QStringLiteral("Drawer"), QStringLiteral("Voucher")}) {
            QPushButton* b = pay->button(key);
            QVERIFY2(b, qPrintable(key));
            if (b->visibleRegion().boundingRect() != b->rect()) note("payment-split", "cut", {key});
        }
        QPushButton* cashOut = nullptr;
        for (auto* b : pay->findChildren<QPushButton*>())
            if (b->text().startsWith("Cash Out") && b->isVisible()) cashOut = b;
        QVERIFY(cashOut);
        if (cashOut->visibleRegion().boundingRect() != cashOut->rect()) note("payment-split", "cut", {cashOut->text()});
        look(w, "payment-split");

        // The ticket, kept unpaid, on the orders screen: its card with the long invoice number.
        const std::string ticketId = pay->state().ticketId();
        while (app.nav.depth() > 1) {
            app.nav.pop();
            test::spin(100);
        }
        app.nav.open(routes::kUnpaid, Json{{"initialTab", 0}});
        QVERIFY(test::waitUntil([&] { return qobject_cast<ui::OrdersPage*>(w.currentPage()) != nullptr; }));
        ui::UnpaidTabView* unpaid = qobject_cast<ui::OrdersPage*>(w.currentPage())->unpaidTab(0);
        QVERIFY(unpaid);
        const auto listed = [&]() -> std::optional<TicketsObject> {
            for (const TicketsObject& t : unpaid->state().tickets())
                if (t.ticketId == ticketId) return t;
            return std::nullopt;
        };
        QVERIFY(test::waitUntil([&] { return listed().has_value(); }));
        unpaid->state().ticketClicked(*listed());
        QVERIFY(test::waitUntil([&] { return unpaid->card() != nullptr && unpaid->card()->isVisible(); }));
        test::spin(100);
        look(w, "orders-detail");
        qobject_cast<ui::OrdersPage*>(w.currentPage())->back();
        test::spin(50);

        // The back office's lists.
        app.nav.open(routes::kProducts);
        QVERIFY(test::waitUntil([&] { return w.currentPage() && w.currentPage()->findChild<QTableView*>(); }));
        QVERIFY(test::waitUntil([&] { return w.currentPage()->findChild<QTableView*>()->model()->rowCount() > 0; }));
        test::spin(100);
        look(w, "products");
        app.nav.pop();
        app.nav.open(routes::kCustomer);
        QVERIFY(test::waitUntil([&] {
            for (auto* b : w.currentPage()->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().startsWith("Harriet")) return true;
            return false;
        }));
        test::spin(100);
        look(w, "customers");
        app.nav.pop();

        // The rows of the settings pages in the dark theme: readable, and clear of the window's strip.
        QVERIFY(pref.get(key::DARK_THEME));
        const QStringList pages = {routes::kSettings,     routes::kGeneralSettings,  routes::kOrderSettings, routes::kScreenOptions,
                                   routes::kDineInTable,  routes::kCategoryGrouping, routes::kPriceTag,      routes::kAddOnFeatures,
                                   routes::kPrintOptions, routes::kOnlineOptions,    routes::kSyncInfo,      routes::kDataDownload,
                                   routes::kShiftOptions, routes::kDiagnosis};
        for (const QString& route : pages) {
            app.nav.open(route);
            QVERIFY2(test::onRoute(app, route), qPrintable(route));
            test::spin(200);
            const QString name = QString(route).mid(1).replace(QLatin1Char('/'), QLatin1Char('-'));
            QVERIFY(test::saveShot(w, QStringLiteral("names-%1-%2").arg(sizeName_, name)));
            note(route, "unreadable", test::unreadableTexts(w, w.currentPage()));
            note(route, "under the strip", test::underTheStrip(w));
            app.nav.pop();
            test::spin(50);
        }

        while (app.nav.depth() > 0) app.nav.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.program = nullptr;
        QVERIFY2(found_.isEmpty(), qPrintable("\n" + found_.join("\n")));
    }

    // The ways a name reaches a button, a menu entry or a tab: with an "&" in it, each shows the "&".
    void ampersandsShowAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        QTest::newRow("plain") << "Fish and Chips" << false;
        QTest::newRow("one") << "Fish & Chips" << true;
        QTest::newRow("before a letter") << "R&D Cafe" << true;
        QTest::newRow("at the end") << "Salt &" << true;
        QTest::newRow("doubled") << "Fish && Chips" << false;
        QTest::newRow("three") << "A &&& B" << true;
    }
    void ampersandsShowAsTyped() {
        QFETCH(QString, text);
        QFETCH(bool, marked);
        QCOMPARE(test::hasShortcutMark(text), marked);
        // Through asShown, none is marked, and Qt shows what was typed.
        QVERIFY(!test::hasShortcutMark(ui::asShown(text)));
        QPushButton b(ui::asShown(text));
        QCOMPARE(QKeySequence::mnemonic(b.text()), QKeySequence());
    }
};

QTEST_MAIN(LongNamesWalkTest)
#include "LongNamesWalkTest.moc"
