/*
 * Runs the payment pages inside a real RootWindow, with terminal, printing and order checks
 * replaced by fakes and with timers the test advances by hand. Till wires store, controllers and
 * pages together, and each test builds its own. A test starts a payment as a task, waits until its
 * page is the current one, works the page's keys and then checks the value the task ends with.
 * Along the way the window is resized between 1366x768 and 800x600 to see that the buttons still
 * fit. Reading the QR code back needs the zbarimg program on the machine.
 */
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "base/ui/AppStyle.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingRelay.h"
#include "payments/PaymentFlowState.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentWebViewState.h"
#include "payments/PaymentsSettings.h"
#include "payments/PinController.h"
#include "payments/RazorpayController.h"
#include "payments/ui/PaymentFlowPage.h"
#include "payments/ui/PaymentPages.h"
#include "payments/ui/WebPaymentPages.h"
#include "sales/PaymentTypeObject.h"
#include "session/AppServices.h"
#include "shared/CustomerDisplaySender.h"
#include "store/Store.h"
#include "support/PaymentsTestSupport.h"
#include "support/TestSupport.h"
#include "venue/CustomerObject.h"

using namespace vorn;

namespace {

class NoTerminal : public PaymentTerminal {
public:
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest) override { co_return CardPaymentOutcome{}; }
};

// Implements both printing interfaces, so Till hands the same object to PaymentProgram twice. Only
// openDrawer leaves a trace, for the cash test to count.
class QuietPrinting : public BillPrinting, public PaymentFeedback {
public:
    QCoro::Task<void> printBill(TicketsObject) override { co_return; }
    QCoro::Task<void> printToKitchen(std::string) override { co_return; }
    QCoro::Task<void> openDrawer(bool) override {
        ++pulses;
        co_return;
    }
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert) override { co_return RouteResult(Json(false)); }
    void successSound() override {}
    void declinedSound() override {}
    void customerDisplay(const std::string&, const std::string&, const std::string&) override {}
    void clearCustomerDisplay() override {}
    int pulses = 0;
};

// Plays the order server: checkPayment answers with whatever status holds at the moment of the
// call. A test turns an unpaid payment into a paid one by writing to status between two checks.
class Orders : public RazorpayOrders {
public:
    QCoro::Task<std::optional<Json>> razorpayInit(int64_t, std::string, std::string) override { co_return Json{{"order_id", "order_ui"}}; }
    QCoro::Task<std::optional<Json>> checkPayment(std::string id) override {
        ++checks;
        std::string s = status;
        co_return Json{{"id", id}, {"status", s}};
    }
    std::string status = "created";
    int checks = 0;
};

// The terminal with its window and the payment pages on it.
struct Till {
    // The order matters: the preferences are filled before the services are built on them, the
    // store and AppServices exist before the controllers that take references to them, and the
    // pages are registered once the program they ask for is there.
    Till() {
        pref->set(key::TERMINAL_ID, "7");
        pref->set(key::USER_ID, "42");
        pref->set(key::STAFF_ID, "3");
        pref->set(key::CUS_DIS_ID, "display-1");
        pref->set(key::PIN_MERCHANT, "merchant-7");
        pref->set(key::RAZORPAY_KEY_ID, "rzp_test_key");
        db = std::move(*store::Store::open(dir.path()));
        app = std::make_unique<AppServices>(*pref, *db, clock);
        data = std::make_unique<DatabaseController>(*db, *pref, clock, ids, app->dialogs, relay);
        (void)data->initialiseDbs();
        // Messages for the customer display are kept in the order sent, so a test can check both
        // their content and their number.
        display.setCloud([this](const std::string&, const Json& m) {
            toDisplay.push_back(m);
            return true;
        });
        pin = std::make_unique<PinController>(PinController::Services{*pref, app->nav, app->dialogs, timers, &display});
        razorpay = std::make_unique<RazorpayController>(RazorpayController::Services{*pref, clock, app->nav, app->dialogs, orders});
        program = std::make_unique<PaymentProgram>(PaymentProgram{*data, terminal, printing, printing});
        // These are plain pointers; Till keeps the ownership of both controllers and of the
        // timers.
        program->payItNow = pin.get();
        program->razorpay = razorpay.get();
        program->timers = &timers;
        qApp->setStyleSheet(ui::appStyleSheet());
        window = std::make_unique<ui::RootWindow>(*app);
        PaymentServices services{*pref, clock, app->nav, app->dialogs, app->gate, [this]() { return program.get(); }, {}};
        ui::registerPaymentPages(window->routes(), services);
        window->resize(1366, 768);
        window->show();
    }
    ~Till() {
        // The window goes first, while the services and controllers behind its pages still exist.
        // The data controller follows, ahead of the store, the relay and the id source it was
        // built on.
        window.reset();
        data.reset();
    }
    // Members are built in this order and destroyed in reverse. pref has to stand before display,
    // and clock before timers and ids, because their initialisers use them.
    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    std::unique_ptr<store::Store> db;
    FakeClock clock{1762000000000, QTimeZone::utc()};
    test::ManualTimers timers{clock};
    std::unique_ptr<AppServices> app;
    IdSource ids{clock};
    test::RecordingRelay relay;
    std::unique_ptr<DatabaseController> data;
    CustomerDisplaySender display{*pref};
    std::vector<Json> toDisplay;
    NoTerminal terminal;
    QuietPrinting printing;
    Orders orders;
    std::unique_ptr<PinController> pin;
    std::unique_ptr<RazorpayController> razorpay;
    std::unique_ptr<PaymentProgram> program;
    std::unique_ptr<ui::RootWindow> window;
};

}  // namespace

// The web payments' pages and the free-amount payment screen as the terminal draws them, on both screens.
class WebPaymentPagesTest : public QObject {
    Q_OBJECT

    QString shot(QWidget& w, const QString& name) {
        // The pictures go to VORN_SCREENSHOT_DIR, or to the temporary folder when it is not set.
        // Running the event loop for 150 ms lets a resize and its repaint settle before the grab.
        // An empty path means that the picture could not be saved.
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(150);
        const QString path = QDir(folder).filePath(name + ".png");
        if (!w.grab().save(path)) return {};
        return path;
    }
    // Everything fits: no visible widget reaches past the window.
    void fits(QWidget& page) {
        // Push buttons are what is measured, and hidden ones are skipped. A failed QVERIFY2
        // returns from this helper only: the test counts as failed but its next lines still run.
        for (auto* b : page.findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            // mapTo gives the corner in page coordinates, so a button nested in inner containers
            // is compared correctly too.
            const QRect r(b->mapTo(&page, QPoint(0, 0)), b->size());
            QVERIFY2(page.rect().contains(r), qPrintable(b->text() + QStringLiteral(" lies outside the page")));
            QVERIFY2(b->height() >= 44, qPrintable(b->text() + QStringLiteral(" is less than 44 px high")));
        }
    }

private Q_SLOTS:
    void theQrCodeHoldsThePaymentTextAndItsCloseEndsThePayment() {
        Till till;
        auto notPaid = test::startTask(till.pin->initiatePayment("12.50"));
        // Looked up afresh on each call. The cast gives null while another kind of page is
        // current, which serves both to wait for the page and to see that it has gone.
        auto page = [&]() { return qobject_cast<ui::PayItNowQrPage*>(till.window->currentPage()); };
        QVERIFY(test::waitUntil([&] { return page() != nullptr; }));
        QCOMPARE(till.toDisplay.size(), size_t(1));
        const std::string text = till.toDisplay[0]["PAY_IT_NOW_QR"].get<std::string>();
        // The amount "12.50" stands in the payment text as "12.5", without its trailing zero.
        QCOMPARE(Json::parse(text)["amount"], Json("12.5"));

        // Read back by an independent decoder, the picture holds exactly the payment text.
        QTemporaryDir out;
        const QString png = out.filePath(QStringLiteral("qr.png"));
        QVERIFY(page()->picture().save(png));
        QProcess zbar;
        // With --raw the tool prints the decoded text without the name of the code type in front,
        // so once the newline is trimmed the output can be compared as a whole.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        QVERIFY2(zbar.waitForFinished(20000), "zbarimg (Debian's zbar-tools) did not run");
        QCOMPARE(zbar.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed().toStdString(), text);

        shot(*till.window, QStringLiteral("payitnow-qr-1366"));
        fits(*till.window);
        till.window->resize(800, 600);
        const QString small = shot(*till.window, QStringLiteral("payitnow-qr-800"));
        fits(*till.window);
        // What the smaller screen shows still scans.
        QProcess again;
        // This scans the screenshot of the whole window, not the bare picture, so the page's own
        // scaling is tested as well.
        again.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), small});
        QVERIFY(again.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(again.readAllStandardOutput()).trimmed().toStdString(), text);

        auto* close = page()->findChild<QPushButton*>(QStringLiteral("closeQr"));
        QVERIFY(close);
        close->click();
        // The result may arrive only after the event loop has run, hence the wait. One star of
        // **notPaid reaches the optional, the other the value in it.
        QVERIFY(test::waitUntil([&] { return notPaid->has_value(); }));
        QVERIFY(**notPaid);
        QCOMPARE(till.toDisplay.size(), size_t(2));
        QCOMPARE(till.toDisplay[1], (Json{{"PAY_IT_NOW_QR_CLOSE", true}}));
        QVERIFY(page() == nullptr);
    }

    void theCheckoutWaitOpensTheBrowserAndClosesWhenPaid() {
        Till till;
        std::vector<QString> opened;
        // The opener belongs to the page class, not to one page, and this one writes into a local
        // vector. The last line of the test clears it, so that no later page calls into a vector
        // that is gone.
        ui::PaymentWebViewPage::setOpener([&opened](const QString& url) {
            opened.push_back(url);
            return true;
        });
        auto paid = test::startTask(till.razorpay->pay(4230, "T-7-1"));
        auto page = [&]() { return qobject_cast<ui::PaymentWebViewPage*>(till.window->currentPage()); };
        QVERIFY(test::waitUntil([&] { return page() != nullptr && !opened.empty(); }));
        QVERIFY(opened[0].contains(QStringLiteral("razorpay2?page_data=")));
        QCOMPARE(page()->findChild<QLabel*>(QStringLiteral("waitText"))->text(), QStringLiteral("Check browser for payment completion"));
        shot(*till.window, QStringLiteral("checkout-wait-1366"));
        fits(*till.window);
        till.window->resize(800, 600);
        shot(*till.window, QStringLiteral("checkout-wait-800"));
        fits(*till.window);
        // No real time passes here; the short spin lets the answers be handled. At one check per
        // 1000 ms this makes three unpaid checks, and the next 1000 ms bring the fourth, which
        // sees "paid". The count of 4 below holds that pace fixed.
        till.timers.advance(3000);
        test::spin(20);
        QVERIFY(!paid->has_value());
        till.orders.status = "paid";
        till.timers.advance(1000);
        QVERIFY(test::waitUntil([&] { return paid->has_value(); }));
        QVERIFY((*paid)->paid);
        QCOMPARE(till.orders.checks, 4);

        // Left by its back arrow: nothing paid, and no more checks.
        till.orders.status = "created";
        auto left = test::startTask(till.razorpay->pay(100, "T-7-2"));
        QVERIFY(test::waitUntil([&] { return page() != nullptr; }));
        till.timers.advance(2000);
        test::spin(20);
        // Without a name, findChild takes the first push button it finds, so this relies on the
        // back arrow being that one.
        page()->findChild<QPushButton*>()->click();
        QVERIFY(test::waitUntil([&] { return left->has_value(); }));
        QVERIFY(!(*left)->paid);
        // Counted after the payment has ended: ten more seconds on the timers must leave the
        // number as it is.
        const int checks = till.orders.checks;
        till.timers.advance(10000);
        test::spin(20);
        QCOMPARE(till.orders.checks, checks);
        ui::PaymentWebViewPage::setOpener({});
    }

    void theFlowScreenTakesAFreeAmount() {
        Till till;
        int64_t typeId = 0;
        // The types are stored before the page is pushed, so that they are there when it loads.
        for (const char* name : {"Gift card", "CRYPTO", "Razorpay"}) {
            PaymentTypeObject t;
            t.id = ++typeId;
            t.name = name;
            t.isPos = 1;
            t.isDelete = 0;
            QVERIFY(till.data->store().putLocal(t).ok());
        }
        CustomerObject c;
        c.customerId = "cu-1";
        c.name = "Wiremu Tamihana-Richardson of the Long Bay Bowling Club";
        QVERIFY(till.data->store().putLocal(c).ok());

        auto answer = test::startTask(till.app->nav.push(routes::kPaymentFlow, Json{{"customerId", "cu-1"}}));
        auto page = [&]() { return qobject_cast<ui::PaymentFlowPage*>(till.window->currentPage()); };
        QVERIFY(test::waitUntil([&] { return page() != nullptr && !page()->state().isLoading(); }));
        // Gives the page 30 ms to catch up and then finds the key by its text again, so no pointer
        // from before a tap is used after the keys may have changed.
        auto btn = [&](const QString& text) {
            test::spin(30);
            return page()->button(text);
        };
        QCOMPARE(page()->findChild<QLabel*>(QStringLiteral("tendered"))->text(), QStringLiteral("$0.00"));
        QVERIFY(page()->findChild<QPushButton*>(QStringLiteral("customerKey"))->text().startsWith(QStringLiteral("Wiremu")));
        shot(*till.window, QStringLiteral("payment-flow-1366"));
        fits(*till.window);
        till.window->resize(800, 600);
        shot(*till.window, QStringLiteral("payment-flow-800"));
        fits(*till.window);

        btn(QStringLiteral("CASH"))->click();
        QVERIFY(page()->state().showKeypad());
        // The four taps make 25.5. The label shows it with two decimals, while the result below
        // carries the plain number.
        for (const char* k : {"2", "5", ".", "5"}) btn(QString::fromLatin1(k))->click();
        QCOMPARE(page()->findChild<QLabel*>(QStringLiteral("keypadAmount"))->text(), QStringLiteral("$25.50"));
        QVERIFY(page()->findChild<QPushButton*>(QStringLiteral("closeKeypad"))->isVisible());
        shot(*till.window, QStringLiteral("payment-flow-keypad-800"));
        fits(*till.window);
        till.window->resize(1366, 768);
        shot(*till.window, QStringLiteral("payment-flow-keypad-1366"));
        fits(*till.window);
        btn(QStringLiteral("Ok"))->click();
        QVERIFY(test::waitUntil([&] { return answer->has_value(); }));
        // There are two levels: the outer optional says that the push has finished, the inner one
        // that it handed back a result.
        QVERIFY(answer->value().has_value());
        QCOMPARE(**answer, (Json{{"paymentType", "Cash"}, {"customerId", "cu-1"}, {"amount", 25.5}}));
        QCOMPARE(till.printing.pulses, 1);

        // The quick cash key of the example: cash of 50 at once.
        auto quick = test::startTask(till.app->nav.push(routes::kPaymentFlow, Json{{"customerId", nullptr}}));
        QVERIFY(test::waitUntil([&] { return page() != nullptr && !page()->state().isLoading(); }));
        QCOMPARE(page()->findChild<QPushButton*>(QStringLiteral("customerKey"))->text(), QStringLiteral("Customer"));
        // Each key shows its amount as every amount on screen shows: the sign and two decimals.
        for (const char* label : {"$50.00", "$20.00", "$10.00", "$5.00"}) QVERIFY2(btn(QString::fromLatin1(label)), label);
        // One tap ends the page, with no keypad and no Ok. The null customer given at the start
        // comes back as null.
        btn(QStringLiteral("$50.00"))->click();
        QVERIFY(test::waitUntil([&] { return quick->has_value(); }));
        QCOMPARE(**quick, (Json{{"paymentType", "Cash"}, {"customerId", nullptr}, {"amount", 50.0}}));
    }
};

// QTEST_MAIN creates the QApplication that Till styles through qApp. As the Q_OBJECT class lives
// in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(WebPaymentPagesTest)
#include "WebPaymentPagesTest.moc"
