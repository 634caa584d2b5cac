// The order screen as the program shows it: the shell's window with its pages, the program's services and
// their order adapters; the retail till opens on "/order/retail", a table on "/order", and the screen
// takes a product and stores a ticket through the program's own data service.
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "session/AppServices.h"
#include "app/Program.h"
#include "base/ui/AppStyle.h"
#include "app/ui/RootWindow.h"
#include "base/Config.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "order/OrderRoutes.h"
#include "order/ui/OrderPanes.h"
#include "order/ui/ProductScreen.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;

class OrderWiringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWindowOpensTheOrderScreenOverTheProgram() {
        qApp->setStyleSheet(ui::appStyleSheet());
        QTemporaryDir dir;
        auto pref = Pref::inMemory();
        pref->set(key::TERMINAL_ID, "3");
        pref->set(key::USER_ID, "1");
        pref->set(key::STAFF_ID, "1");
        auto db = store::Store::open(dir.path());
        QVERIFY(db.ok());
        SystemClock clock;
        AppServices app(*pref, **db, clock);
        ui::RootWindow window(app);
        window.resize(1366, 768);
        window.show();
        // Without the program the page says so rather than failing.
        app.nav.open(routes::kRetailOrder, Json::object());
        QVERIFY(!qobject_cast<ui::ProductScreen*>(window.currentPage()));
        app.nav.pop();

        Program::Options o;
        o.dataDir = dir.path();
        Program program(app, o);
        QVERIFY(program.start().ok());
        app.program = &program;
        ProductObject p;
        p.id = 7;
        p.name = "Flat White";
        p.categoryId = 1;
        p.salePrice = 4.5;
        p.isDelete = 0;
        p.isHidden = 0;
        CategoryObject c;
        c.id = c.catId = 1;
        c.catName = "Coffee";
        QVERIFY(program.data().ingest().take<CategoryObject>({c}).ok());
        QVERIFY(program.data().ingest().take<ProductObject>({p}).ok());

        OrderParams retail = OrderParams::newTicket("retail", false);
        app.nav.open(routes::kRetailOrder, retail.toArgs());
        auto* screen = qobject_cast<ui::ProductScreen*>(window.currentPage());
        QVERIFY(screen);
        QVERIFY(test::waitUntil([&] { return screen->session().loaded(); }));
        QCOMPARE(screen->session().params().ticketType, std::string("retail"));
        QCOMPARE(screen->session().products().size(), size_t(1));
        app.nav.pop();

        OrderParams table = OrderParams::newTicket("takeout", false);
        app.nav.open(routes::kOrder, table.toArgs());
        screen = qobject_cast<ui::ProductScreen*>(window.currentPage());
        QVERIFY(screen);
        QVERIFY(test::waitUntil([&] { return screen->session().loaded(); }));
        ui::ProductGridView* grid = screen->products()->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QVERIFY(test::waitUntil([&] { return screen->session().unorderedList().size() == 1; }));
        screen->cart()->button(QStringLiteral("Send"))->click();
        QVERIFY(test::waitUntil([&] { return !program.data().store().query<TicketsObject>().findAll().empty(); }, 5000));
        const auto tickets = program.data().store().query<TicketsObject>().findAll();
        QCOMPARE(tickets.front().ticketType, std::string("takeout"));
        QCOMPARE(program.data().tickets().getTickets(tickets.front().ticketId).size(), size_t(1));
        test::spin(200);
        // The pages go before the program's services, as at the end of a run.
        while (app.nav.depth() > 0) app.nav.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.program = nullptr;
    }
};

QTEST_MAIN(OrderWiringTest)
#include "OrderWiringTest.moc"
