/*
 * Drives the demo program's real windows: go to a route, wait for its page, check labels, counts
 * and widths, and save a picture. Page changes and fetches finish in the event loop, hence the
 * many waitUntil() calls. init() builds a new DemoProgram before each test function and cleanup()
 * destroys it, so a window, which refers to that program's app, must not outlive its test. Tabs
 * are addressed by index, in the order the till shows them: 0 is all unpaid, 1 dine in, 5 online
 * orders and 6 paid.
 */
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "app/ui/RootWindow.h"
#include "base/PrefKeys.h"
#include "base/ShownMoney.h"
#include "core/Money.h"
#include "base/ui/AppStyle.h"
#include "core/Clock.h"
#include "orderlists/OrderListRoutes.h"
#include "orderlists/ui/OnlineOrdersPage.h"
#include "orderlists/ui/OrdersPage.h"
#include "orderlists/ui/PaidCard.h"
#include "orderlists/ui/PaidTabView.h"
#include "payments/OperationsController.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentsSettings.h"
#include "payments/ui/UnconfirmedRefundsPage.h"
#include "orderlists/ui/TicketLinesView.h"
#include "orderlists/ui/UnpaidCard.h"
#include "orderlists/ui/UnpaidTabView.h"
#include "session/AppServices.h"
#include "shared/ui/LookupViews.h"
#include "store/Store.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "tables/DemoVenue.h"

using namespace vorn;

// The orders screens over the demo venue's evening, with long customer and table names, on both screen
// sizes: every tab and card drawn and saved, and the cards driven by taps.
class OrdersPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;
    // Also used for a refund's ticket id and an online order's customer, so that those pages are
    // stretched as well.
    const std::string longName_ = "Maximilian Bartholomew Fitzgerald-Worthington the Third";

    // A failed QVERIFY returns from this helper only; the test is marked as failed but goes on
    // after the call.
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 150)); }
    Pref& pref() { return Pref::instance(); }
    DatabaseController& data() { return demo_->program->data(); }
    // Null while another kind of page is current, which is what open() waits on.
    ui::OrdersPage* ordersPage(ui::RootWindow& w) { return qobject_cast<ui::OrdersPage*>(w.currentPage()); }
    // Returns a bool instead of checking itself, because QVERIFY can only return from a void
    // function. Callers wrap the call, so a page that does not appear ends the test before a null
    // page is used.
    bool open(ui::RootWindow& w, int tab) {
        demo_->app->nav.replaceAll(routes::kUnpaid, Json{{"initialTab", tab}});
        return test::waitUntil([&] { return ordersPage(w) != nullptr; });
    }
    // Every widget inside the page fits its width (long names elide instead of widening the page).
    void fits(QWidget* page, const QSize& size) {
        // A minimum width above the window's would force the layout to widen or cut the page.
        QVERIFY2(page->minimumSizeHint().width() <= size.width(),
                 qPrintable(QStringLiteral("min width %1").arg(page->minimumSizeHint().width())));
        // Visible buttons with a text must be at least 44 pixels high to be tapped. The first one
        // that is too low ends the check and is named in the message.
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
    }

private Q_SLOTS:
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        const QString failed = demo_->start(QStringLiteral("orders"));
        // start() returns the reason for a failure, and an empty string when the program runs.
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Long names where a screen can least afford them.
        auto t1 = *data().venue().getTableById(1);
        t1.name = "Terrace by the Harbour Window " + longName_;
        QVERIFY(data().venue().UpdateTable(t1).ok());
        // All customers get the long name, so it does not matter which one a screen happens to
        // show.
        for (auto c : data().store().query<CustomerObject>().findAll()) {
            c.name = longName_;
            QVERIFY(data().store().putLocal(c).ok());
        }
        // Two of the evening's tickets were settled today: one paid, one voided.
        auto open = data().tickets().getAllUnpaidTickets();
        // Two of these are settled below, so at least one must remain for the unpaid tabs.
        QVERIFY(open.size() >= 3);
        open[0].ticketStatus = "PAID";
        open[0].paid = 40;
        open[0].payAt = demo_->clock.nowMs();
        open[0].payBy = 1;
        // Gives the paid card a customer, and with it the long name to draw.
        open[0].customerId = data().store().query<CustomerObject>().findFirst()->customerId;
        open[1].ticketStatus = "VOID";
        // One second before the paid ticket. The paid list shows the latest first, so the paid
        // ticket is at index 0 and selected, and the voided one is at index 1.
        open[1].payAt = demo_->clock.nowMs() - 1000;
        QVERIFY(data().store().putLocal(open[0]).ok());
        QVERIFY(data().store().putLocal(open[1]).ok());
    }
    // Runs after failed tests too, so the next init() starts with nothing left over.
    void cleanup() { demo_.reset(); }

    void everyTabAndCardOnBothScreens() {
        // One window serves both sizes, so the second pass also checks that the page can shrink.
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            QVERIFY(open(w, 0));
            ui::OrdersPage* p = ordersPage(w);
            // The till's full set of tabs; the retail set has two.
            QCOMPARE(p->tabCount(), 7);
            QCOMPARE(p->tabLabel(0), QStringLiteral("ALL-UNPAID"));
            ui::UnpaidTabView* all = p->unpaidTab(0);
            QVERIFY(all);
            QVERIFY(!all->state().tickets().empty());
            QVERIFY(all->card());
            // The labels are compared as a list, so a button that is added, missing or moved fails
            // here.
            QCOMPARE(all->card()->buttonLabels(), (QStringList{"Print bill", "Open", "Pay", "Kitchen Reprint"}));
            // Every tile's amount came from the list's one read.
            for (auto* tile : all->tiles()->tiles())
                QCOMPARE(tile->amountText(), shownMoney(fromCents(all->state().amountCents(tile->ticket().ticketId))));
            // Content that needs more room would have pushed the window wider than it was set.
            // This is read after the tiles and the card are filled.
            QCOMPARE(w.width(), size.width());
            fits(p, size);
            shot(w, QStringLiteral("unpaid-all-") + tag);
            p->showTab(1);
            QVERIFY(p->unpaidTab(1));
            shot(w, QStringLiteral("unpaid-dinein-") + tag);
            p->showTab(5);
            shot(w, QStringLiteral("unpaid-online-empty-") + tag);

            p->showTab(6);
            ui::PaidTabView* paid = p->paidTab(6);
            QVERIFY(paid);
            // Exactly the two tickets that init() settled; the ones still open must not be listed
            // here.
            QCOMPARE(paid->state().tickets().size(), size_t(2));
            QVERIFY(paid->card());
            // The list starts on its first ticket, the paid one. The full label goes on with the
            // amount, so the button is asked for by the fixed part.
            QVERIFY(paid->card()->button(QStringLiteral("Refund $")));
            fits(p, size);
            shot(w, QStringLiteral("paid-") + tag);
            // The voided one: only the reprint and the undo.
            paid->state().ticketClicked(paid->state().tickets().at(1));
            // The card is fetched again after the click, since it now has to show another ticket.
            QCOMPARE(paid->card()->buttonLabels(), (QStringList{"Reprint Receipt", "Undo Void"}));
            shot(w, QStringLiteral("paid-void-") + tag);
            // Nothing found for an invoice: the offer to look at the back office.
            paid->invoiceField()->setText(QStringLiteral("NO-SUCH-INVOICE"));
            // Setting the text alone does not search: the list changes when runSearch() reads the
            // field.
            paid->runSearch();
            QVERIFY(paid->downloadButton()->isVisible());
            shot(w, QStringLiteral("paid-not-found-") + tag);
            // Emptying the field and searching again brings both tickets back before the next
            // size.
            paid->invoiceField()->clear();
            paid->runSearch();
        }
    }

    // The card refunds the terminal did not confirm, reached from the paid tab: each with its ticket,
    // amount and reference, and a key to check it with the terminal.
    void unconfirmedRefundsFromThePaidTab() {
        // Stored in the settings before a page is opened, so that the paid tab and the refunds
        // page both find it. The 1250 cents must show up as $12.50 at the end of the title.
        UnconfirmedRefund kept;
        kept.ticketId = "T-" + longName_;
        kept.amountCents = 1250;
        kept.transactionRef = "1765999999999";
        kept.atMs = 1765999999999;
        QVERIFY(pref().set(key::UNCONFIRMED_CARD_REFUNDS, Json::array({kept.toJson()}).dump()));
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            QVERIFY(open(w, 6));
            ui::PaidTabView* paid = ordersPage(w)->paidTab(6);
            // Both pointers are checked at once, as the button is clicked right after this.
            QVERIFY(paid && paid->unconfirmedButton());
            paid->unconfirmedButton()->click();
            QVERIFY(test::waitUntil([&] { return qobject_cast<ui::UnconfirmedRefundsPage*>(w.currentPage()) != nullptr; }));
            auto* page = qobject_cast<ui::UnconfirmedRefundsPage*>(w.currentPage());
            QCOMPARE(page->state().refunds().size(), size_t(1));
            QVERIFY(page->state().title(0).endsWith(QStringLiteral("$12.50")));
            // The key to check a refund is waited for before the page is measured; otherwise
            // fits() could run while that button is not there yet.
            QVERIFY(test::waitUntil([&] { return w.currentPage()->findChild<QPushButton*>(QStringLiteral("checkRefund")) != nullptr; }));
            fits(page, size);
            // The paid tab's own search notice closes by itself first.
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kUnconfirmedRefunds; }, 5000));
            // The page must be the current route at this point, or the picture would show the
            // notice lying over it.
            shot(w, QStringLiteral("unconfirmed-refunds-") + tag);
            // Leaves the refunds page, so the second size has to reach it through the paid tab
            // again.
            demo_->app->nav.pop();
        }
        // An empty array is the state with no refunds kept, where the page shows a label in place
        // of the list.
        QVERIFY(pref().set(key::UNCONFIRMED_CARD_REFUNDS, std::string("[]")));
        ui::RootWindow empty(*demo_->app);
        empty.resize(800, 600);
        empty.show();
        demo_->app->nav.replaceAll(routes::kUnconfirmedRefunds);
        QVERIFY(test::waitUntil([&] { return qobject_cast<ui::UnconfirmedRefundsPage*>(empty.currentPage()) != nullptr; }));
        // isVisibleTo() asks whether the label would show within its page, so the answer does not
        // depend on whether the page itself is already on the screen.
        QVERIFY(empty.currentPage()->findChild<QLabel*>(QStringLiteral("noRefunds"))->isVisibleTo(empty.currentPage()));
        shot(empty, QStringLiteral("unconfirmed-refunds-none-800x600"));
    }

    void refundChoiceOnThePaidCard() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        QVERIFY(open(w, 6));
        ui::PaidTabView* paid = ordersPage(w)->paidTab(6);
        QVERIFY(paid && paid->card());
        ui::PaidCard* card = paid->card();
        // With nothing chosen the label stands for the whole ticket; it is kept to compare with
        // after the choice is gone.
        const QString whole = card->refundLabel();
        // Checked first because a tap on a line that cannot be chosen would do nothing, and the
        // next check would then fail for an unclear reason.
        QVERIFY(card->selection().tappable(0));
        card->tapLine(0);
        QCOMPARE(card->selection().units(0), int64_t(1));
        // The expected text is built from the selection's own amount, so this checks that the
        // label follows the choice, not what a unit costs.
        QCOMPARE(card->refundLabel(), QStringLiteral("Refund ") + shownMoney(fromCents(card->selection().amountCents())));
        shot(w, QStringLiteral("paid-refund-choice-1366x768"));
        // A rebuild of the list empties the choice.
        paid->runSearch();
        // The card is asked for again, since the pointer taken before the search may belong to a
        // card that was replaced.
        QVERIFY(paid->card()->selection().empty());
        QCOMPARE(paid->card()->refundLabel(), whole);
    }

    void onlineOrdersPage() {
        // The id of a product that is stored, so that one of the order's two lines can be matched.
        const int64_t stored = data().store().query<ProductObject>().findFirst()->id;
        Json item = {{"product_id", stored}, {"count", 2},         {"price", "4.50"},
                     {"discount", 0},        {"kitchen_note", ""}, {"modifiers", Json::array()}};
        // A copy that differs only in its product id: whatever sets the two lines apart on the
        // page comes from the product not being found.
        Json missing = item;
        missing["product_id"] = 99999;
        Json d = {{"data", Json::array({item, missing})},
                  {"order_type", "ONLINE_DELIVERY"},
                  {"total", "16.00"},
                  {"surcharge", "0"},
                  {"discount", 0},
                  {"notes", ""},
                  {"customer_name", longName_},
                  {"delivery_type", "ASAP"}};
        // Given to the simulator before the page opens, so the first fetch already finds this one
        // order.
        demo_->sim->setKind(QStringLiteral("online_orders"), Json::array({Json{{"order_id", "OOT-77"},
                                                                               {"orderData", d},
                                                                               {"payment_status", "PAID"},
                                                                               {"order_status", "PENDING"},
                                                                               {"payment_type", "card"}}}));
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            demo_->app->nav.replaceAll(routes::kOnlineOrderList);
            QVERIFY(test::waitUntil([&] { return qobject_cast<ui::OnlineOrdersPage*>(w.currentPage()) != nullptr; }));
            auto* p = qobject_cast<ui::OnlineOrdersPage*>(w.currentPage());
            // The page is current before its fetch has been answered, so the order gets a longer
            // wait of its own.
            QVERIFY(test::waitUntil([&] { return p->state().orders().size() == 1; }, 5000));
            // Both lines are listed, the one without a stored product too; that one is also
            // counted in missingLines.
            QCOMPARE(p->lines()->rowCount(), 2);
            QCOMPARE(p->state().orders()[0].missingLines.size(), size_t(1));
            QVERIFY(!p->startField()->isVisible());  // hidden for pending orders
            // The long customer name must not widen this page either. fits() is not used here, so
            // button heights are not checked.
            QVERIFY(p->minimumSizeHint().width() <= size.width());
            shot(w, QStringLiteral("online-%1x%2").arg(size.width()).arg(size.height()));
        }
        // The list cannot be fetched: the spinner goes and the page says what failed.
        demo_->sim->on(QStringLiteral("GET"), QStringLiteral("/api/get_online_list"), [](const sim::BackofficeSim::Request&) {
            return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 503);
        });
        // The window still has the last size of the loop, 800 x 600, which the picture's name
        // below repeats.
        auto* p = qobject_cast<ui::OnlineOrdersPage*>(w.currentPage());
        // Choosing another status makes the page fetch again, and this time the answer is the 503
        // set just above.
        p->statusChoice("REJECTED")->click();
        QVERIFY(test::waitUntil([&] { return p->errorLabel()->isVisible(); }, 5000));
        QVERIFY(p->errorLabel()->text().contains(QStringLiteral("could not be fetched")));
        // The error can already be visible while a dialog still covers the page, so the picture
        // waits until no dialog route is current.
        QVERIFY(test::waitUntil([&] { return !isDialogRoute(demo_->app->nav.currentName()); }, 2000));
        shot(w, QStringLiteral("online-failed-800x600"));
    }
};

// Supplies main() with the application object the widgets need. The .moc file has to be included
// after it because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there;
// without it the test would not link.
QTEST_MAIN(OrdersPageTest)
#include "OrdersPageTest.moc"
