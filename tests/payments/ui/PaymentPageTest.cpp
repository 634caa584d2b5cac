#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "session/AppServices.h"
#include "base/ui/AppStyle.h"
#include "app/ui/RootWindow.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "payments/PaymentsSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingRelay.h"
#include "payments/PaymentRoutes.h"
#include "shared/ui/KeypadDialogs.h"
#include "payments/ui/PaymentPage.h"
#include "payments/ui/PaymentPages.h"
#include "printing/PrintController.h"
#include "core/Money.h"
#include "catalogue/ProductObject.h"
#include "sales/PaymentTypeObject.h"
#include "venue/TableModelObject.h"
#include "data/TicketQuestions.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

class ApprovingTerminal : public PaymentTerminal {
public:
    // Approves whatever it is asked and never suspends, so a card tender in these tests goes
    // through without a dialog or a wait.
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest) override {
        CardPaymentOutcome o;
        o.approved = true;
        o.status = PaymentStatus::PAYMENT_SUCCESS;
        o.recordWritten = true;
        co_return o;
    }
};

// Serves two interfaces at once, which is why the tests pass the same object twice when they build
// a PaymentProgram.
class QuietPrinting : public BillPrinting, public PaymentFeedback {
public:
    QCoro::Task<void> printBill(TicketsObject) override { co_return; }
    QCoro::Task<void> printToKitchen(std::string) override { co_return; }
    QCoro::Task<void> openDrawer(bool) override {
        ++pulses;
        co_return;
    }
    // Keeps the alert as "title content" and answers false at once, so the page carries on as if
    // the dialog had been closed and no test has to click it away.
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert a) override {
        alerts.push_back(a.title + " " + a.content);
        co_return RouteResult(Json(false));
    }
    void successSound() override {}
    void declinedSound() override {}
    void customerDisplay(const std::string&, const std::string&, const std::string&) override {}
    void clearCustomerDisplay() override {}
    int pulses = 0;
    std::vector<std::string> alerts;
};

// One terminal over a fresh database, as the payment pages run on it.
struct Till {
    // A failure on the way returns early or resets data, so data is set only when the whole chain
    // worked. Tests must check ready() before they use db, app or data.
    Till() {
        pref->set(key::TERMINAL_ID, "7");
        pref->set(key::USER_ID, "42");
        pref->set(key::STAFF_ID, "3");
        auto opened = store::Store::open(dir.path());
        if (!dir.isValid() || !opened.ok()) return;
        db = std::move(*opened);
        qApp->setStyleSheet(ui::appStyleSheet());
        app = std::make_unique<AppServices>(*pref, *db, clock);
        // Built after app because it takes the dialogs that app owns.
        data = std::make_unique<DatabaseController>(*db, *pref, clock, ids, app->dialogs, relay);
        if (!data->initialiseDbs().ok()) data.reset();
    }
    bool ready() const { return data != nullptr; }

    // The order of these members matters: they are destroyed from the last to the first, so data
    // goes before app, app before the store, and the store before the directory that holds its
    // files.
    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    std::unique_ptr<store::Store> db;
    FakeClock clock{1762000000000, QTimeZone::utc()};
    IdSource ids{clock};
    test::RecordingRelay relay;
    std::unique_ptr<AppServices> app;
    std::unique_ptr<DatabaseController> data;
};

// The closing dialog as the program shows it (the print service's form), over the page.
class DialogPrinting : public QuietPrinting {
public:
    explicit DialogPrinting(Dialogs& dialogs) : dialogs_(dialogs) {}
    // Records the alert like its base, but then shows the print service's own form and stays
    // suspended until someone answers it. The page therefore waits for the click, as it does in
    // the program.
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert a) override {
        alerts.push_back(a.title + " " + a.content);
        PaymentAlert shown;
        shown.title = a.title;
        shown.content = a.content;
        shown.ticket = a.ticket;
        shown.click = a.printReceipt;
        DialogForm form = PrintController::printAlertForm(shown);
        RouteResult r = co_await dialogs_.ask(form);
        co_return r;
    }

private:
    // Only a reference is kept, so the AppServices that owns the dialogs has to outlive this
    // object.
    Dialogs& dialogs_;
};

}  // namespace

// The payment screen as the terminal draws it, in both orientations and on the two screen sizes.
class PaymentPageTest : public QObject {
    Q_OBJECT

    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        // Layout and painting happen on the event loop; grabbed straight after a resize or click,
        // the picture could show the old state.
        test::spin(150);
        QVERIFY(w.grab().save(QDir(folder).filePath(name + ".png")));
    }

    OrderModel line(int64_t productId, const std::string& name, double count, double price) {
        OrderModel l;
        l.menu.id = productId;
        l.menu.name = name;
        l.menu.categoryId = 1;
        l.count = count;
        l.tempRate = price;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        return l;
    }

    // Creates the ticket through the same service the program uses and gives its id, or an empty
    // text on failure, which callers must check. With a table the party is four guests; without
    // one no number is set.
    std::string ticket(DatabaseController& data, const std::vector<OrderModel>& cart, const std::string& type,
                       std::optional<int64_t> table = std::nullopt) {
        NewTicket t;
        t.staffId = 3;
        t.cart = cart;
        t.terminalId = 7;
        t.type = type;
        t.userId = 42;
        t.shortId = "#12";
        t.tableId = table;
        t.guests = table ? std::optional<int64_t>(4) : std::nullopt;
        // Summed before the ticket is moved into createTicket below, after which t must not be
        // read.
        for (const auto& l : t.cart) t.subtotal += l.get();
        TicketQuestions nobody;  // a whole ticket: nothing to ask
        auto id = test::awaitTask(data.creation().createTicket(std::move(t), nobody));
        return id.ok() ? *id : std::string();
    }

private Q_SLOTS:
    // A paid sale with a 10 % discount: the screen's figures, then the closing dialog, on both screens.
    void aPaidSaleWithADiscount_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void aPaidSaleWithADiscount() {
        QFETCH(QSize, size);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        Till till;
        QVERIFY(till.ready());
        Pref* pref = till.pref.get();
        FakeClock& clock = till.clock;
        AppServices& app = *till.app;
        DatabaseController& data = *till.data;
        ProductObject product;
        product.id = 1;
        product.categoryId = 1;
        product.name = "Sharing platter";
        QVERIFY(data.store().putLocal(product).ok());
        const std::string id = ticket(data, {line(1, "Sharing platter", 1, 42.30)}, "takeout");
        QVERIFY(!id.empty());
        // Ten per cent off the 42.30 line, applied after creation because createTicket is given
        // undiscounted prices.
        QVERIFY(data.updates().adjustTicket(id, {10, "Staff", 0, 0}).ok());

        ApprovingTerminal terminal;
        DialogPrinting printing(app.dialogs);
        PaymentProgram program{data, terminal, printing, printing};
        ui::RootWindow w(app);
        // The program is fetched through a function that returns a pointer to the local object, so
        // the program must live as long as the pages that use it.
        PaymentServices services{*pref, clock, app.nav, app.dialogs, app.gate, [&program]() { return &program; }, {}};
        // Has to come before the route is opened: the window builds a page from what is registered
        // at that moment.
        ui::registerPaymentPages(w.routes(), services);
        w.resize(size);
        w.show();
        app.nav.open(routes::kPayment, Json{{"ticketId", id}});
        // Looked up afresh on each use instead of being kept, since navigation can replace the
        // current page. It gives null when another kind of page is showing.
        auto page = [&]() { return qobject_cast<ui::PaymentPage*>(w.currentPage()); };
        QVERIFY(page());
        QVERIFY(test::waitUntil([&] { return !page()->state().isLoading(); }));
        // 42.30 less 4.23: 38.07 due, 38.10 in cash.
        QCOMPARE(page()->findChild<QLabel*>("due")->text(), QStringLiteral("$38.07"));
        shot(w, "payment-discount-" + tag);
        auto btn = [&](const QString& text) {
            test::spin(30);
            return page()->button(text);
        };
        btn("CASH")->click();
        // CASH opens the keypad and books nothing yet; the tender starts only with Ok.
        QVERIFY(page()->state().showKeypad());
        // The keypad proposes the due amount rounded to ten cents for cash, so 38.07 becomes
        // 38.10. The due label keeps the exact figure.
        QCOMPARE(page()->findChild<QLabel*>("keypadAmount")->text(), QStringLiteral("$38.10"));
        // The first key replaces the proposed amount instead of adding to it, and digits count
        // whole dollars: 5 and then 0 give $50.00.
        for (const char* k : {"5", "0"}) btn(k)->click();
        QCOMPARE(page()->findChild<QLabel*>("keypadAmount")->text(), QStringLiteral("$50.00"));
        btn("Ok")->click();
        QVERIFY(test::waitUntil([&] { return w.topDialog() != nullptr; }));
        test::spin(100);
        // A dialog wider or taller than the page could force the window to grow, which a
        // terminal's fixed screen cannot do.
        QVERIFY(w.width() <= size.width() && w.height() <= size.height());
        shot(w, "payment-closing-dialog-" + tag);
        // The change is worked out from the rounded amount: 50.00 less 38.10 is 11.90.
        QCOMPARE(printing.alerts.back(), std::string("Balance 11.90"));
        QPushButton* close = nullptr;
        for (auto* b : w.topDialog()->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Close")) close = b;
        QVERIFY(close);
        // Keeps the button tall enough for a finger on a touch screen.
        QVERIFY(close->height() >= 44);
        close->click();
        QVERIFY(test::waitUntil([&] { return data.tickets().getTicketById(id)->ticketStatus == "PAID"; }));
        // The payment is booked at 38.10, what was kept, and not at the 50.00 handed over.
        // Comparing in cents avoids the inexact fractions of a double.
        QCOMPARE(toCents(data.payments().getPaymentRecordByTicket(id).back().amount), 3810);
    }

    void drawsTheScreenInBothOrientations() {
        Till till;
        QVERIFY(till.ready());
        Pref* pref = till.pref.get();
        pref->set(key::CASH_OUT_WINDCAVE, true);
        FakeClock& clock = till.clock;
        AppServices& app = *till.app;
        DatabaseController& data = *till.data;
        int64_t typeId = 0;
        for (const char* name : {"Gift card", "Bank transfer"}) {
            PaymentTypeObject t;
            t.id = ++typeId;
            t.name = name;
            t.isPos = 1;
            t.isDelete = 0;
            QVERIFY(data.store().putLocal(t).ok());
        }
        TableModelObject table;
        table.id = 5;
        table.name = "Terrace 5";
        QVERIFY(data.store().putLocal(table).ok());

        ApprovingTerminal terminal;
        QuietPrinting printing;
        PaymentProgram program{data, terminal, printing, printing};
        ui::RootWindow w(app);
        PaymentServices services{*pref, clock, app.nav, app.dialogs, app.gate, [&program]() { return &program; }, {}};
        ui::registerPaymentPages(w.routes(), services);
        w.resize(1366, 768);
        w.show();

        for (int64_t p = 1; p <= 3; ++p) {
            ProductObject product;
            product.id = p;
            product.categoryId = 1;
            // Thirty-nine capital Ws make a very wide name that has no break inside it, to see
            // whether a long product name pushes the layout apart.
            product.name = p == 1 ? "Flat white" : p == 2 ? "Sharing platter with " + std::string(39, 'W') : "Orange juice";
            QVERIFY(data.store().putLocal(product).ok());
        }
        const std::string longName(39, 'W');
        OrderModel flat = line(1, "Flat white", 2, 4.5);
        flat.size = "Large";
        flat.modifiers = {ModifierModel{11, 2, std::nullopt, "Oat milk", 0.5, std::nullopt}};
        OrderModel platter = line(2, "Sharing platter with " + longName, 1, 28.0);
        platter.kitchenNote = "no onions";
        // The lines add up to 48.50: two flat whites at 4.50 with oat milk at 0.50 make 10.00, the
        // platter is 28.00, and three juices at 3.50 make 10.50.
        const std::string id = ticket(data, {flat, platter, line(3, "Orange juice", 3, 3.5)}, "dining", 5);
        QVERIFY(!id.empty());

        app.nav.open(routes::kPayment, Json{{"ticketId", id}});
        auto page = [&]() { return qobject_cast<ui::PaymentPage*>(w.currentPage()); };
        // Keys made on a redraw show once the event loop has run.
        auto btn = [&](const QString& text) {
            test::spin(30);
            return page()->button(text);
        };
        QVERIFY(page());
        QVERIFY(test::waitUntil([&] { return !page()->state().isLoading(); }));
        QCOMPARE(page()->findChild<QLabel*>("due")->text(), QStringLiteral("$48.50"));
        shot(w, "payment-landscape-1366");
        w.resize(800, 600);
        shot(w, "payment-landscape-800");
        // The bar's actions fit beside Back at 800 pixels: none squeezed below what its caption needs.
        for (auto* b : page()->findChildren<QPushButton*>(QStringLiteral("barAction")))
            if (b->isVisible())
                QVERIFY2(b->sizeHint().width() <= b->width(),
                         qPrintable(QStringLiteral("%1: %2 of %3 px").arg(b->text()).arg(b->width()).arg(b->sizeHint().width())));

        // A part payment in cash: 20 of 48.50.
        btn("CASH")->click();
        QVERIFY(page()->state().showKeypad());
        // The due amount is already a multiple of ten cents, so the proposal for cash equals it,
        // unlike the 38.07 of the discounted sale.
        QCOMPARE(page()->findChild<QLabel*>("keypadAmount")->text(), QStringLiteral("$48.50"));
        for (const char* k : {"2", "0"}) btn(k)->click();
        QCOMPARE(page()->findChild<QLabel*>("keypadAmount")->text(), QStringLiteral("$20.00"));
        shot(w, "payment-keypad-800");
        btn("Ok")->click();
        // The paid amount and the due label are waited for separately, since the label changes
        // only when the page redraws after the state has.
        QVERIFY(test::waitUntil([&] { return !page()->state().tendering() && page()->state().paidAmount() > 0; }));
        QVERIFY(test::waitUntil([&] { return page()->findChild<QLabel*>("due")->text() == QStringLiteral("$28.50"); }));
        QCOMPARE(printing.pulses, 1);
        // A part payment reports what is still owed, 48.50 less 20.00, under a different title
        // from the change given on a full one.
        QCOMPARE(printing.alerts.back(), std::string("Balance To Pay 28.50"));
        shot(w, "payment-part-paid-800");
        w.resize(1366, 768);
        btn("EFTPOS")->click();
        shot(w, "payment-part-paid-keypad-1366");
        // Closed through the state without Ok, so nothing is tendered and 28.50 stays due for the
        // steps that follow.
        page()->state().closeKeypad();

        // A selected line shows the overlay and its keys.
        page()->state().selectOrder(*page()->state().orderList().front().id);
        QVERIFY(btn("Split Bill"));
        shot(w, "payment-selection-1366");
        page()->state().selectOrder(*page()->state().orderList().front().id);  // all of it selected: the next tap
        QVERIFY(page()->state().selection().empty());                          // takes it out again

        // The cash keypad dialog over the page (the cash-out key).
        QVERIFY(btn("Cash Out "));
        btn("Cash Out ")->click();
        QVERIFY(test::waitUntil([&] { return page()->openPrompt() != nullptr; }));
        // The prompt belongs to the page, so it is fetched from there and cast to the keypad type
        // before its keys can be pressed directly.
        auto* cash = qobject_cast<ui::CashKeypadDialog*>(page()->openPrompt());
        QVERIFY(cash);
        cash->press("1");
        cash->press("5");
        QCOMPARE(cash->shown(), QStringLiteral("$15"));
        shot(w, "payment-cash-keypad-1366");
        cash->press("Ok");
        QVERIFY(test::waitUntil([&] { return page()->state().cashOutAmount() == 15.0; }));
        QVERIFY(btn("Cash Out 15.0"));

        // Portrait: the payment side alone, then the cart.
        w.resize(600, 800);
        test::spin(100);
        QCOMPARE(w.width(), 600);  // nothing on the page holds the window wider
        QVERIFY(page()->portrait());
        QVERIFY(btn("🛒 Cart"));
        shot(w, "payment-portrait-600");
        btn("🛒 Cart")->click();
        QVERIFY(page()->state().showOrders());
        // Selects the last line this time, while the cart is the part on view, so that the picture
        // shows the selection in portrait.
        page()->state().selectOrder(*page()->state().orderList().back().id);
        shot(w, "payment-portrait-cart-600");
        btn("‹ Back")->click();
        QVERIFY(page()->state().showPayment());
        // This keypad is left open on purpose for the end of the test: it has to survive both
        // resizes below, because Ok is then pressed without choosing EFTPOS again.
        btn("EFTPOS")->click();
        shot(w, "payment-portrait-keypad-600");
        w.resize(768, 1366);
        shot(w, "payment-portrait-keypad-768");

        // The rest by card leaves for the table screen.
        w.resize(1366, 768);
        btn("Ok")->click();
        QVERIFY(test::waitUntil([&] { return data.tickets().getTicketById(id)->ticketStatus == "PAID"; }));
        // Waited for after the status, since the ticket is saved as PAID before the page has left
        // the navigator.
        QVERIFY(test::waitUntil([&] { return !app.nav.contains(routes::kPayment); }));
        QCOMPARE(app.nav.currentName(), QStringLiteral("/table"));
    }

    // The payment pages are never registered here, so the window has nothing of its own for the
    // route and must explain that instead of staying blank.
    void withoutTheProgramTheScreenSaysSo() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto pref = Pref::inMemory();
        auto db = store::Store::open(dir.path());
        QVERIFY(db.ok());
        SystemClock clock;
        AppServices app(*pref, **db, clock);
        ui::RootWindow w(app);
        w.resize(800, 600);
        w.show();
        // The fresh store holds no such ticket, which does not matter: the message has to appear
        // whatever ticket is asked for.
        app.nav.open(routes::kPayment, Json{{"ticketId", "1"}});
        QVERIFY(w.currentPage());
        bool said = false;
        for (auto* l : w.currentPage()->findChildren<QLabel*>()) said = said || l->text() == "Payments are not available";
        QVERIFY(said);
        shot(w, "payment-unavailable-800");
    }
};

// Builds the QApplication that widgets and the style sheet need, then runs the slots. The test
// class is declared in a source file, so its moc file has to be included after it.
QTEST_MAIN(PaymentPageTest)
#include "PaymentPageTest.moc"
