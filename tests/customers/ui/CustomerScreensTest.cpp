/*
 * Drives the customer screens through a real root window on a demo program with a simulated back
 * office. Each test opens routes on the navigator, waits until the window shows the page, then
 * checks its type, its size and its content, and saves screenshots. One test follows a voucher
 * sale from the button to the stored payment and the closing notice; another walks through the
 * customer pages with long names at two window sizes. Pages load asynchronously, so a wait has to
 * come before a page is read or clicked.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/ui/RootWindow.h"
#include "base/Dialogs.h"
#include "customers/CustomerRoutes.h"
#include "customers/ui/AccountPage.h"
#include "customers/ui/CustomerEditorPage.h"
#include "customers/ui/CustomerDialogPages.h"
#include "customers/ui/CustomerListPage.h"
#include "customers/ui/VouchersPage.h"
#include "payments/PaymentRoutes.h"
#include "payments/ui/PaymentFlowPage.h"
#include "sales/PaymentRecordObject.h"
#include "deals/CouponRoot.h"
#include "tables/TablesSettings.h"
#include "support/DemoProgram.h"
#include "sync/SyncSettings.h"
#include "tables/TableRoutes.h"

using namespace vorn;

// The customer screens through the program's window: reached from the table screen's menu, and drawn on
// both screen sizes with 60-character names.
class CustomerScreensTest : public QObject {
    Q_OBJECT

private:
    // Built anew before each test and destroyed after it, so data stored by one test does not
    // reach the next. The windows are locals of the test functions and are gone before the program
    // they refer to.
    std::unique_ptr<test::DemoProgram> demo_;
    // Eight characters with the blank plus 52 letters make 60.
    const std::string sixty_ = std::string("Mereana ") + std::string(52, 'M');

    // Waits up to three seconds for both the route and a page. The result is not checked here:
    // after a timeout it is whatever page is current, possibly null, so callers that depend on the
    // page cast it and verify the cast.
    QWidget* waitFor(ui::RootWindow& w, const QString& route) {
        test::waitUntil([&] { return demo_->app->nav.currentName() == route && w.currentPage(); }, 3000);
        return w.currentPage();
    }
    // A failed check returns from this helper only; the test is marked as failed, but the caller
    // goes on with its next step.
    void fits(ui::RootWindow& w, QSize size, const QString& what) {
        // A window cannot be resized below its minimum, so a page that needs more room shows up as
        // a size other than the one asked for.
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY2(p, qPrintable(what));
        QVERIFY2(p->minimumSizeHint().width() <= size.width(),
                 qPrintable(what + QStringLiteral(" is %1 wide").arg(p->minimumSizeHint().width())));
        // Buttons that are hidden are skipped, as their height says nothing about the layout;
        // visible ones must be at least 44 pixels high.
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(what + QStringLiteral(": ") + b->text()));
    }
    // The last of the 60 characters is replaced by a letter from n, so names stay at full length
    // and still differ: 0 ends in A, 7 in H. Keep n to one digit, or the phone number grows
    // longer.
    CustomerObject longCustomer(const std::string& id, int n) {
        CustomerObject c;
        c.customerId = id;
        c.customerCode = id;
        c.name = sixty_.substr(0, 59) + char('A' + n);
        c.tel = "021 555 10" + std::to_string(n);
        c.email = "guest" + std::to_string(n) + "@example.com";
        c.credit = 25.5;
        c.loyalitys = 0.0;
        c.userId = 42;
        c.terminalId = 1;
        c.isSync = 1;
        return c;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function. The preference is set through the callback
    // handed to start, and start answers with an empty text on success or with the reason for the
    // failure.
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        const QString failed = demo_->start(QStringLiteral("customers"), [](Pref& p) { p.set(key::laterSynced, true); });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() { demo_.reset(); }

    // Selling a voucher from the customer's vouchers page takes the money on the payment flow screen, with the
    // customer chosen there; a quick cash key books the sale as cash.
    void aVoucherSaleTakesItsMoneyOnThePaymentFlowScreen() {
        CustomerObject c = longCustomer("C-1", 0);
        // The vouchers route below receives only the customer's id, so the customer must already
        // be in the local store.
        QVERIFY(demo_->program->data().store().put(c).ok());
        ui::RootWindow w(*demo_->app);
        Navigator& nav = demo_->app->nav;
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            nav.replaceAll(routes::kCustomer);
            waitFor(w, routes::kCustomer);
            nav.open(routes::kVouchers, Json{{"customerId", "C-1"}, {"isPicker", false}});
            QWidget* vouchers = waitFor(w, routes::kVouchers);
            QPushButton* add = nullptr;
            // The button is found by its caption, so a changed caption makes the check below fail.
            for (auto* b : vouchers->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Add")) add = b;
            QVERIFY(add);
            add->click();
            auto* flow = qobject_cast<ui::PaymentFlowPage*>(waitFor(w, routes::kPaymentFlow));
            QVERIFY2(flow, "the sale opens the payment flow screen");
            // The customer is read from the flow's state only after loading has ended; before that
            // it may not be set yet.
            QVERIFY(test::waitUntil([&] { return !flow->state().isLoading(); }));
            QVERIFY(flow->state().customer().has_value());
            QCOMPARE(flow->state().customer()->customerId, std::string("C-1"));
            fits(w, size, QStringLiteral("voucher payment"));
            QVERIFY(demo_->shot(w, QStringLiteral("voucher-payment-") + tag, 300));
            // The keypad is opened for its screenshot only. It is closed again before the cash key
            // is pressed, so the sale is booked as Cash and not as EFTPOS.
            flow->state().chooseEftpos();
            QVERIFY(demo_->shot(w, QStringLiteral("voucher-payment-keypad-") + tag, 200));
            flow->state().closeKeypad();
            QVERIFY(flow->button(QStringLiteral("$50.00")));
            flow->button(QStringLiteral("$50.00"))->click();
            QVERIFY(test::waitUntil(
                [&] {
                    // rfind with position 0 tests for a prefix: payment ids of voucher sales begin
                    // with "VA". The amount is that of the quick key pressed, 50.
                    for (const auto& r : demo_->program->data().store().query<PaymentRecordObject>().findAll())
                        if (r.recordId.rfind("VA", 0) == 0 && r.name == "Cash" && r.amount == 50 && r.customerId.value_or("") == "C-1")
                            return true;
                    return false;
                },
                5000));
            // The sale ends with its notice once the back office made the voucher.
            QVERIFY(test::waitUntil(
                [&] {
                    // Notices are routes too, so the text is read from the arguments of the entry
                    // on top. The entry can be null while routes change, hence the test before it
                    // is used.
                    const RouteEntry* e = nav.entry(nav.currentId());
                    return e && isDialogRoute(e->name) && DialogForm::fromJson(e->args).text == "Voucher added succesfully";
                },
                5000));
            // The notice is closed by its id before the stack is replaced, so the next size starts
            // from the customer list with no dialog left open.
            nav.close(nav.currentId());
            nav.replaceAll(routes::kCustomer);
        }
    }

    // The voucher grid keeps a column on a narrow screen; a scanned barcode's check digit is dropped by Enter.
    void theVoucherGridAndTheScannedCode() {
        // Pairs of width and expected columns. Even 400 pixels must give one column, never zero;
        // 800 still gives one, 1100 two and 1700 three.
        const std::pair<int, int> widths[] = {{400, 1}, {549, 1}, {800, 1}, {1100, 2}, {1366, 2}, {1700, 3}};
        for (const auto& [width, columns] : widths) QCOMPARE(ui::VouchersPage::columnsFor(width), columns);
        // Twelve digits lose the last one: 400000000171 becomes 40000000017, the eleven-digit
        // voucher code. A short entry such as 1234 is taken as typed.
        QCOMPARE(ui::VoucherCodePage::scannedCode("400000000171"), std::string("40000000017"));
        QCOMPARE(ui::VoucherCodePage::scannedCode("1234"), std::string("1234"));
    }

    void theTableMenuOpensTheCustomerList() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        demo_->app->nav.replaceAll(routes::kTable);
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kTable && w.currentPage(); }));
        QPushButton* menu = nullptr;
        // The menu button is looked up by object name, so this does not depend on its caption.
        for (auto* b : w.currentPage()->findChildren<QPushButton*>())
            if (b->objectName() == QLatin1String("tableMenu")) menu = b;
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton);
        QPushButton* customers = nullptr;
        // The search covers the whole window and not just the current page, and it is repeated
        // until the entry is visible, since the menu need not be open as soon as the click
        // returns. The lambda leaves the button found in customers for the click below.
        QVERIFY(test::waitUntil([&] {
            for (auto* b : w.findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Manage Customer") && b->isVisible()) customers = b;
            return customers != nullptr;
        }));
        QTest::mouseClick(customers, Qt::LeftButton);
        QVERIFY(qobject_cast<ui::CustomerListPage*>(waitFor(w, routes::kCustomer)));
    }

    void theScreensOnBothSizesWithLongNames() {
        DatabaseController& data = demo_->data();
        for (int i = 0; i < 8; ++i) QVERIFY(data.customers().addCustomer(longCustomer("L-" + std::to_string(i), i)).ok());
        // Read back from the database, so the back office receives the customer exactly as stored
        // here and both sides agree on L-0.
        CustomerObject c = *data.customers().getCustomerById("L-0");
        demo_->sim->upsert(QStringLiteral("customers"), Json::array({c.toJson()}), "customer_id");
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        Json tickets = Json::array(), records = Json::array();
        for (int i = 0; i < 3; ++i) {
            TicketsObject t;
            t.ticketId = "1" + std::to_string(now + i);
            // Tickets 0 and 1 are unpaid with 20 and 21, ticket 2 is paid in full with 22. The
            // open sum is 41, the amount handed to the statement below.
            t.ticketStatus = i == 2 ? "PAID" : "LATER";
            t.ticketType = "takeout";
            t.customerId = c.customerId;
            t.subtotal = 20 + i;
            t.paid = i == 2 ? 22 : 0;
            t.createAt = now - i * 3600000;
            t.updateAt = t.createAt;
            t.shortId = "#" + std::to_string(10 + i);
            tickets.push_back(t.toJson());
            PaymentRecordObject p;
            p.recordId = "P" + std::to_string(i);
            // Gives three kinds of statement row: cash without a ticket, a negative "Customer"
            // amount without a ticket, and a positive "Customer" amount on a ticket.
            p.name = i == 0 ? "Cash" : "Customer";
            p.amount = i == 1 ? -12 : 12;
            p.credit = 1;
            if (i != 0 && i != 1) p.ticketId = t.ticketId;
            p.customerId = c.customerId;
            p.date = now - i * 60000;
            records.push_back(p.toJson());
        }
        demo_->sim->upsert(QStringLiteral("ticket"), tickets, "ticket_id");
        demo_->sim->upsert(QStringLiteral("paymentrecord"), records, "record_id");
        Json coupons = Json::array();
        for (int i = 0; i < 3; ++i) {
            coupon::CouponData k;
            k.id = i + 1;
            k.name = sixty_.substr(0, 59) + char('A' + i);
            k.description = "Ten percent off the whole order, today only";
            k.code = "CODE" + std::to_string(i);
            // The third coupon, CODE2, is the hidden one that the dialog check below looks for.
            k.isExposed = i < 2 ? 1 : 0;
            coupons.push_back(k.toJson());
        }
        // The statement route gets its customer, records and amount as arguments, so they are put
        // together once and used for both sizes.
        Json statementArgs{{"customer", c.toJson()}, {"records", records}, {"amountToPay", 41.0}};

        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            Navigator& nav = demo_->app->nav;
            // Makes the list the only route on the stack. Each page below is opened on top of it
            // and popped again, so every page starts from the same place.
            nav.replaceAll(routes::kCustomer);
            QVERIFY(qobject_cast<ui::CustomerListPage*>(waitFor(w, routes::kCustomer)));
            fits(w, size, QStringLiteral("list"));
            QVERIFY(demo_->shot(w, QStringLiteral("list-") + tag, 200));

            nav.open(routes::kAddCustomer, Json{{"customerId", c.customerId}});
            QVERIFY(qobject_cast<ui::CustomerEditorPage*>(waitFor(w, routes::kAddCustomer)));
            fits(w, size, QStringLiteral("editor"));
            QVERIFY(demo_->shot(w, QStringLiteral("editor-") + tag, 200));
            nav.pop();

            nav.open(routes::kCustomerTransactions, Json{{"customerId", c.customerId}});
            QVERIFY(qobject_cast<ui::AccountPage*>(waitFor(w, routes::kCustomerTransactions)));
            // The account's figures arrive after the page itself. Measuring before the amount
            // label is visible would check a page that is not yet filled.
            QVERIFY(test::waitUntil([&] {
                for (auto* l : w.currentPage()->findChildren<QLabel*>())
                    if (l->isVisible() && l->text().startsWith(QStringLiteral("Amount to Pay"))) return true;
                return false;
            }));
            fits(w, size, QStringLiteral("account"));
            QVERIFY(demo_->shot(w, QStringLiteral("account-") + tag, 300));
            nav.pop();

            nav.open(routes::kVouchers, Json{{"customerId", "C-1"}, {"isPicker", false}});
            waitFor(w, routes::kVouchers);
            // C-1 is not one of the customers added above; its two vouchers come with the demo
            // data. The count is exact, so a change to that data must be matched here.
            QVERIFY(test::waitUntil([&] { return demo_->program->vouchers()->vouchers().size() == 2; }));
            fits(w, size, QStringLiteral("vouchers"));
            QVERIFY(demo_->shot(w, QStringLiteral("vouchers-") + tag, 300));
            nav.pop();

            nav.open(customerroutes::kStatement, statementArgs);
            waitFor(w, customerroutes::kStatement);
            fits(w, size, QStringLiteral("statement"));
            QVERIFY(demo_->shot(w, QStringLiteral("statement-") + tag, 200));
            nav.pop();

            nav.open(routes::kCouponDialog, Json{{"coupons", coupons}});
            waitFor(w, routes::kCouponDialog);
            fits(w, size, QStringLiteral("coupons"));
            // The hidden coupon's code is drawn nowhere.
            for (auto* b : w.currentPage()->findChildren<QPushButton*>()) QVERIFY(!b->text().contains(QStringLiteral("CODE2")));
            QVERIFY(demo_->shot(w, QStringLiteral("coupons-") + tag, 200));
            nav.pop();

            // Opened with an empty ticket list, so the page is measured for a payment that names
            // no ticket.
            nav.open(customerroutes::kAccountPayment, Json{{"customerId", c.customerId}, {"tickets", Json::array()}});
            waitFor(w, customerroutes::kAccountPayment);
            fits(w, size, QStringLiteral("account payment"));
            QVERIFY(demo_->shot(w, QStringLiteral("account-payment-") + tag, 200));
            nav.pop();
        }
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(CustomerScreensTest)
#include "CustomerScreensTest.moc"
