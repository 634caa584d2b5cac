/*
 * Drives the online-order screens of a complete demo program that talks to a simulated back
 * office. Before each test a new program is started, orders are seeded into the simulator, and one
 * of them is accepted and marked ready, so that the tabs have known contents. Each test then opens
 * one root window and, for each size, goes to a route by the navigator, waits until the expected
 * page is on top and loaded, measures it and saves a picture. Pages arrive and fill
 * asynchronously, so the waits must come before a page is touched. The demo program is the state
 * shared by the helpers, and it is dropped after each test.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "BackofficeSim.h"
#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "app/Program.h"
#include "app/ui/RootWindow.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineScreenServices.h"
#include "online/ui/OnlineOrderAccept.h"
#include "online/ui/OnlineOrderAlertDialog.h"
#include "online/ui/OnlineOrderPage.h"
#include "online/ui/OnlineOrderSelectedTile.h"
#include "online/ui/OnlineSettingsPages.h"
#include "online/ui/OrderGridTile.h"
#include "online/ui/RejectReasonDialog.h"
#include "online/ui/SendKitchenPrint.h"
#include "settings/SettingsRoutes.h"
#include "shared/SharedRoutes.h"
#include "shared/ui/CustomerDataFetch.h"
#include "store/Store.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"

using namespace vorn;

// The online-order screens in the program's window with long customer names, on both screen sizes and
// upright: every tab, the alert, the panels and the settings pages drawn, saved and checked to fit.
class OnlineScreensUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DemoProgram> demo_;
    const std::string longName_ = "Maximilian Bartholomew Fitzgerald-Worthington the Third";
    // Filled by init() from the store; order() puts it in each line, so orders must not be built
    // before that.
    int64_t product_ = 0;
    // Only the first size reaches the 850 pixel width at which the order page is expected to be
    // wide; the last is the upright screen.
    const std::vector<QSize> sizes_{QSize(1366, 768), QSize(800, 600), QSize(600, 800)};

    static QString tag(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
    // QVERIFY in a helper returns from the helper alone: the test is marked as failed, but the
    // caller goes on with its next line. The same holds for fits() and clearOfTheStrip().
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 200)); }
    // The figures agree with each other: 2 x 4.50 + 1 x 3.00 gives the subtotal of 12.0, and the
    // total repeats it as the text 12.00. The delivery time is 25 minutes after the demo clock,
    // written in UTC. Change a line's price or count and both sums must follow.
    Json order(const std::string& id, const std::string& type, const std::string& payment = "UNPAID") {
        return Json{{"data", Json::array({Json{{"count", 2.0}, {"price", 4.5}, {"product_id", product_}, {"kitchen_note", "no sugar"}},
                                          Json{{"count", 1.0}, {"price", 3.0}, {"product_id", product_}, {"kitchen_note", ""}}})},
                    {"notes", "Leave at the door"},
                    {"browserId", "b1"},
                    {"subtotal", 12.0},
                    {"discount", 0},
                    {"order_type", type},
                    {"payment_type", "card"},
                    {"customer_name", longName_},
                    {"customer_email", "max@example.com"},
                    {"customer_phone", "021 555 0199"},
                    {"server_secret", "s"},
                    {"restaurant_key", "k"},
                    {"online_order_id", id},
                    {"payment_status", payment},
                    {"delivery_type", "ASAP"},
                    {"deliver_time",
                     QDateTime::fromMSecsSinceEpoch(demo_->clock.nowMs() + 25 * 60000).toUTC().toString(Qt::ISODateWithMs).toStdString()},
                    {"total", "12.00"},
                    {"surcharge", "0"}};
    }
    // The order status belongs to the record, while the payment status is copied out of the order
    // itself. Records are keyed by order_id, so publishing the same id again updates that record
    // instead of adding one.
    void publish(const Json& o, const std::string& status) {
        // Static, so the numbering runs on through all tests of the process and does not start
        // again with a new demo program.
        static int64_t n = 0;
        demo_->sim->upsert(QStringLiteral("online_orders"),
                           Json::array({Json{{"id", ++n},
                                             {"order_id", o["online_order_id"]},
                                             {"res_id", 1},
                                             {"orderData", o},
                                             {"payment_status", o["payment_status"]},
                                             {"created_at", now()},
                                             {"updated_at", now()},
                                             {"order_status", status},
                                             {"payment_type", "card"}}}),
                           "order_id");
    }
    // Takes the demo program's clock, not the system's, so that the stamps on seeded records agree
    // with the time the program sees.
    std::string now() const {
        return QDateTime::fromMSecsSinceEpoch(demo_->clock.nowMs()).toUTC().toString(Qt::ISODateWithMs).toStdString();
    }
    OnlineScreenServices& screens() { return *demo_->program->onlineScreens(); }
    template <class P>
    P* top(ui::RootWindow& w) {
        // Null while a different page is on top, or none. The tests wait for a non-null result as
        // the sign that navigation has arrived, and must not use the pointer before that.
        return qobject_cast<P*>(w.currentPage());
    }
    // Checks the width only; a page may need more height than the screen. Hidden widgets and
    // buttons without text are passed over, so the page has to be shown first or the size checks
    // on its keys would test nothing.
    void fits(QWidget* page, const QSize& size) {
        QVERIFY2(page->minimumSizeHint().width() <= size.width(),
                 qPrintable(QStringLiteral("min width %1").arg(page->minimumSizeHint().width())));
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
        // A switch is tapped on its box: the box itself is the target.
        for (auto* c : page->findChildren<QCheckBox*>())
            if (c->isVisible()) {
                // The style computes the click area from the widget's current rectangle and state,
                // which initFrom copies in. Measuring the widget instead could pass with a small
                // box inside a wide row.
                QStyleOptionButton o;
                o.initFrom(c);
                const QRect r = c->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &o, c);
                QVERIFY2(r.width() >= 44 && r.height() >= 44, qPrintable(c->accessibleName()));
            }
    }

    // The window's own keys at the top left float over every page: a page's back key stays clear of them.
    void clearOfTheStrip(ui::RootWindow& w, QWidget* page) {
        // Finds the key by its exact text, so a page without a visible Back button passes with
        // nothing compared.
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QLatin1String("Back")) {
                // Both rectangles are mapped into the window's coordinates, since the two buttons
                // have different parents and their own positions could not be compared.
                const QRect back(b->mapTo(&w, QPoint(0, 0)), b->size());
                const QRect key(w.keyboardButton()->mapTo(&w, QPoint(0, 0)), w.keyboardButton()->size());
                // Being clear to the right or below is enough. QRect::right() is the last pixel
                // inside, so with a key from 0 to 47 a back key starting at 48 touches it and
                // still passes.
                QVERIFY2(back.left() > key.right() || back.top() > key.bottom(), "the back key is under the window's keys");
            }
    }

private Q_SLOTS:
    // Runs before each test function, so no test sees orders changed by another. The order
    // matters: the program must be up before a product can be read, and the product must be known
    // before orders are published.
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        const QString failed = demo_->start(QStringLiteral("online"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        auto first = demo_->data().store().query<ProductObject>().findFirst();
        QVERIFY(first);
        product_ = first->id;
        // Odd numbers are pickups and even ones deliveries, which gives W-1, W-3, W-5 and W-7
        // against W-2, W-4 and W-6.
        for (int i = 1; i <= 7; ++i) publish(order("W-" + std::to_string(i), i % 2 ? "pickup" : "delivery"), "PENDING");
        // The single rejected order, which the tab text "1\nREJECTED" counts on.
        publish(order("X-1", "delivery"), "REJECTED");
        publish(order("OOT-S1", "pickup", "PAID"), "PENDING");
        // One accepted here and marked ready.
        OnlineOrderController& c = *demo_->program->onlineOrders();
        // Wraps the load in a task that returns a value for awaitTask. The controller is passed as
        // a parameter because parameters are copied into the coroutine's frame, while captures
        // live only as long as the lambda object.
        test::awaitTask([](OnlineOrderController* oc) -> QCoro::Task<bool> {
            co_await oc->loadData();
            co_return true;
        }(&c));
        // Stays a default ticket if the load did not bring OOT-S1 in as pending. The acceptance is
        // then expected to fail, and the message below gives the pending and held counts to show
        // where the order went.
        OnlineTicket t;
        for (const auto& p : c.pendingOrders())
            if (p.ticket.ticketId == "OOT-S1") t = p;
        Acceptance a = test::awaitTask(demo_->program->onlineHelper()->acceptOrder(t, false));
        QVERIFY2(a.kind == Acceptance::Kind::Accepted, (a.reason + " " + std::to_string(c.pendingOrders().size()) + " pending, " +
                                                        std::to_string(c.heldOrders().size()) + " held")
                                                           .c_str());
        // Moves the accepted order on to ready, which is why the Ready tab is expected to hold one
        // tile and Accepted none.
        QVERIFY(test::awaitTask(demo_->data().updates().changeTicketStatus("OOT-S1", "ready")).ok());
    }
    // By now the test's local root window has been destroyed, so the window does not outlive the
    // app object it was built on.
    void cleanup() { demo_.reset(); }

    void fiveTabsOnEverySize() {
        // One window serves all sizes, so the page must also cope with a resize between rounds.
        // Replacing the whole route stack puts each round back on the order list, whatever the
        // last one left open.
        ui::RootWindow w(*demo_->app);
        for (const QSize& size : sizes_) {
            w.resize(size);
            w.show();
            demo_->app->nav.replaceAll(routes::kOnlineOrders);
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderPage>(w) != nullptr; }));
            ui::OnlineOrderPage* p = top<ui::OnlineOrderPage>(w);
            // The settings come with the page's own loading, so this wait has a longer limit than
            // the others.
            QVERIFY(test::waitUntil([&] { return p->state().settingsLoaded(); }, 8000));
            QVERIFY(test::waitUntil([&] { return !p->grid(OnlineOrderScreenState::Tab::Pending)->tiles().empty(); }));
            // With the break at 850, only 1366 is wide; 800 and 600 get the narrow layout.
            QCOMPARE(p->wide(), size.width() >= 850);
            QCOMPARE(p->tabButton(OnlineOrderScreenState::Tab::Rejected)->text(), QStringLiteral("1\nREJECTED"));
            // The order accepted here and marked ready is on the Ready tab, and no longer on Accepted.
            QVERIFY(test::waitUntil([&] { return p->grid(OnlineOrderScreenState::Tab::Ready)->tiles().size() == 1; }));
            QCOMPARE(p->tabButton(OnlineOrderScreenState::Tab::Ready)->text(), QStringLiteral("1\nREADY"));
            QVERIFY(p->grid(OnlineOrderScreenState::Tab::Accepted)->tiles().empty());
            fits(p, size);
            for (auto t : {OnlineOrderScreenState::Tab::Pending, OnlineOrderScreenState::Tab::Accepted, OnlineOrderScreenState::Tab::Ready,
                           OnlineOrderScreenState::Tab::Completed, OnlineOrderScreenState::Tab::Rejected}) {
                p->selectTab(t);
                shot(w, OnlineOrderScreenState::tabWord(t).toLower() + QStringLiteral("-") + tag(size));
            }
            p->openDrawer(true);
            shot(w, QStringLiteral("drawer-") + tag(size));
            p->openDrawer(false);
            // A card opens its order's panel.
            p->selectTab(OnlineOrderScreenState::Tab::Pending);
            ui::OrderGrid* g = p->grid(OnlineOrderScreenState::Tab::Pending);
            // front() needs at least one tile, which the earlier wait on the Pending grid has made
            // sure of.
            QTest::mouseClick(g->tiles().front(), Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderSelectedTile>(w) != nullptr; }));
            ui::OnlineOrderSelectedTile* panel = top<ui::OnlineOrderSelectedTile>(w);
            // An unpaid pending order offers a decision, accept or reject, but no payment yet.
            QVERIFY(panel->button(QStringLiteral("Accept")));
            QVERIFY(panel->button(QStringLiteral("Reject")));
            QVERIFY(!panel->button(QStringLiteral("PAY")));
            // The size check takes the inner panel, while the check against the window's keys
            // takes the whole page, as the back key is looked up among all its buttons.
            fits(panel->panel(), size);
            clearOfTheStrip(w, panel);
            shot(w, QStringLiteral("panel-pending-") + tag(size));
            // Closing goes through the panel's state, and the list must be back on top before the
            // next size begins.
            panel->state().close();
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderPage>(w) != nullptr; }));
        }
    }

    void alertAndDialogs() {
        ui::RootWindow w(*demo_->app);
        for (const QSize& size : sizes_) {
            w.resize(size);
            w.show();
            demo_->app->nav.replaceAll(routes::kOnlineOrders);
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderPage>(w) != nullptr; }));
            // The screen's own loading has ended, so the alert is drawn over the screen as it stands.
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderPage>(w)->state().settingsLoaded(); }, 8000));
            // Built here and handed to the alert inside the event, not published; only its id
            // matches a seeded order. The uber_order flag makes it a platform order.
            Json o = order("W-1", "pickup");
            o["uber_order"] = true;
            demo_->app->nav.open(routes::kOnlineOrderAlert, Json{{"event", Json{{"data", o}}}});
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderAlertDialog>(w) != nullptr; }));
            ui::OnlineOrderAlertDialog* alert = top<ui::OnlineOrderAlertDialog>(w);
            // The dialog is on top before its contents are filled in; a non-empty total is taken
            // as the sign that it can be measured and drawn.
            QVERIFY(test::waitUntil([&] { return !alert->totalLabel()->text().isEmpty(); }));
            fits(alert, size);
            shot(w, QStringLiteral("alert-") + tag(size));
            // Reject asks for a reason, which a platform order cannot leave empty.
            for (auto* b : alert->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Reject")) QTest::mouseClick(b, Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kOnlineRejectReason; }));
            shot(w, QStringLiteral("reject-reason-") + tag(size));
            // Every reason card shows its whole text.
            for (auto* l : top<ui::RejectReasonDialog>(w)->findChildren<QLabel*>())
                if (l->wordWrap() && l->isVisible())
                    QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->text() + QStringLiteral(" is cut")));
            // Two dialogs are stacked, so two pops are needed. The wait between them makes sure
            // that the second pop takes the alert and not the reason dialog.
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderAlertDialog>(w) != nullptr; }));
            demo_->app->nav.pop();
            // The message to the kitchen, and the customer details a shared ticket without a customer asks for.
            demo_->app->nav.open(routes::kOnlineKitchenMessage);
            QVERIFY(test::waitUntil([&] { return top<ui::SendKitchenPrint>(w) != nullptr; }));
            fits(top<ui::SendKitchenPrint>(w), size);
            shot(w, QStringLiteral("kitchen-message-") + tag(size));
            demo_->app->nav.pop();
            demo_->app->nav.open(routes::kCustomerDetails);
            QVERIFY(test::waitUntil([&] { return top<ui::CustomerDataFetch>(w) != nullptr; }));
            ui::CustomerDataFetch* details = top<ui::CustomerDataFetch>(w);
            details->nameField()->setText(QString::fromStdString(longName_));
            // An address with no dot after the @ must be refused: Share is pressed, the error
            // appears, and the route stays on the customer details instead of closing.
            details->emailField()->setText(QStringLiteral("max@example"));
            QVERIFY(details->press(QStringLiteral("Share")));
            QVERIFY(details->emailError()->isVisible());
            QCOMPARE(demo_->app->nav.currentName(), routes::kCustomerDetails);
            fits(details, size);
            shot(w, QStringLiteral("customer-details-") + tag(size));
            demo_->app->nav.pop();
            // Opened with a made-up count, so the reminder is drawn without waiting for real
            // orders to become due.
            demo_->app->nav.open(routes::kOnlineOrderReminder, Json{{"count", 3}});
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kOnlineOrderReminder; }));
            shot(w, QStringLiteral("reminder-") + tag(size));
            demo_->app->nav.pop();
        }
    }

    void settingsPages() {
        ui::RootWindow w(*demo_->app);
        for (const QSize& size : sizes_) {
            w.resize(size);
            w.show();
            demo_->app->nav.replaceAll(routes::kOnlineOrderSettings);
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderSettings>(w) != nullptr; }));
            ui::OnlineOrderSettings* s = top<ui::OnlineOrderSettings>(w);
            QVERIFY(test::waitUntil([&] { return s->state().loaded(); }, 8000));
            // Asked only after loading has ended, since the row's state before that says nothing
            // about the settings.
            QVERIFY(s->box(OnlineOrderSettingsState::Row::Delivery)->isEnabled());
            fits(s, size);
            shot(w, QStringLiteral("settings-") + tag(size));
            demo_->app->nav.replaceAll(routes::kOnlineOptions);
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderOptions>(w) != nullptr; }));
            fits(top<ui::OnlineOrderOptions>(w), size);
            shot(w, QStringLiteral("options-") + tag(size));
            // Runs once per size with the same id. The key order_id makes the later rounds replace
            // Z-1, so the listing still has exactly one row each time.
            demo_->sim->upsert(
                QStringLiteral("online_orders_processing"),
                Json::array(
                    {Json{{"order_id", "Z-1"}, {"gateway", "stripe"}, {"orderData", {{"customer_name", longName_}, {"total", "12.50"}}}}}),
                "order_id");
            demo_->app->nav.replaceAll(routes::kOnlineInProcessing);
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderInProcessingListing>(w) != nullptr; }));
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderInProcessingListing>(w)->state().rows().size() == 1; }));
            shot(w, QStringLiteral("processing-") + tag(size));
            // Takes the simulator's stored record, with the order nested under orderData, so the
            // panel gets the same shape as the back office keeps.
            const Json entry = demo_->sim->records(QStringLiteral("online_orders"))[0];
            demo_->app->nav.replaceAll(routes::kOnlineOrderAccept, Json{{"order", entry}, {"status", "PENDING"}});
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderAccept>(w) != nullptr; }));
            // The page is on top before its keys exist, so the picture has to wait for the Accept
            // button as well.
            QVERIFY(test::waitUntil([&] { return top<ui::OnlineOrderAccept>(w)->button(QStringLiteral("Accept")) != nullptr; }));
            shot(w, QStringLiteral("accept-panel-") + tag(size));
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(OnlineScreensUiTest)
#include "OnlineScreensUiTest.moc"
