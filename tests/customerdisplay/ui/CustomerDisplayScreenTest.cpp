/*
 * Drives the real display widget with the messages a terminal sends and checks its labels, its id
 * dialog and that nothing runs off the screen, saving a picture of each step. DisplayScreen joins
 * a state and a widget for one test row, and the messages go into the state, whose changes the
 * widget follows. The data functions supply the screen sizes, and the helpers look only at visible
 * widgets, so a test waits for the window to be exposed first.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "base/Pref.h"
#include "cluster/ClusterKey.h"
#include "core/Clock.h"
#include "core/TicketMoney.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/DisplayFixture.h"
#include "customerdisplay/ProductScreenCustomerState.h"
#include "customerdisplay/ui/IpDialog.h"
#include "customerdisplay/ui/ProductScreenCustomer.h"
#include "shared/CustomerDisplaySender.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::customerdisplay;
using View = ProductScreenCustomerState::View;

namespace {

const std::string kLong = "Slow-roasted free-range chicken and leek pie with buttery flaky pastry, seasonal greens and proper gravy";

// A cart made to strain the layout: a long name with a fractional count, modifiers and a note, a
// discounted line with a size, a voided line with its reason, two lines of one combo, and eight
// plain ones that lengthen the list. The totals are sent along, 86.45 - 4.32 + 8.65 = 90.78, and
// the test looks for that total and that surcharge.
Json cart() {
    Json lines = Json::array();
    // The count of 1.5 is what the test later finds as "1.500" in a line's price label. It has to
    // stay the only line with that count.
    Json pie = test::displayLine(
        kLong, 1.5, 18.5,
        Json::array({test::displayModifier("Extra gravy on the side, please", 1.5), test::displayModifier("No peas", 0)}));
    pie["kitchenNote"] = "Allergy: no nuts at all in anything on this plate";
    pie["notePrice"] = 1;
    lines.push_back(pie);
    Json discounted = test::displayLine("Flat white", 2, 4.5);
    discounted["rateOfDiscount"] = 10;
    discounted["size"] = "Large";
    lines.push_back(discounted);
    Json voided = test::displayLine("Blueberry and lemon friand with mascarpone cream", 1, 6);
    voided["voidItem"] = 1;
    voided["voidReason"] = "Customer changed mind";
    lines.push_back(voided);
    // Both lines carry the same batch id and the same combined price of 19.9, with a rate of 0 of
    // their own.
    for (const char* n : {"Lunch combo: toastie", "Lunch combo: soup of the day"}) {
        Json c = test::displayLine(n, 1, 0);
        c["combo_name"] = "Lunch combo";
        c["combo_batch_id"] = "B1";
        c["combo_combined_price"] = 19.9;
        lines.push_back(c);
    }
    for (int i = 0; i < 8; ++i) lines.push_back(test::displayLine("Sparkling water " + std::to_string(i + 1), 1, 3.5));
    Json totals{{"sub_total", "86.45"}, {"tax", "11.84"},   {"discount", "4.32"}, {"surcharge", "8.65"},
                {"gratuity", "0.00"},   {"total", "90.78"}, {"paid", "0.00"},     {"due", "90.78"}};
    return Json{{"orders", lines}, {"display", "x"}, {"totals", totals}};
}

// The display's one screen over its state, shown at a screen size.
struct DisplayScreen {
    // The id and the two actions are set before the screen is built from them. Nothing leaves the
    // process: connectHead just reports success, and enterKey checks the form of the key with the
    // real ClusterKey but stores nothing.
    explicit DisplayScreen(QSize size) {
        state.setId("3f9a0c55e1d24b7f8a61c2d9e04b7a13");
        actions.connectHead = [](const std::string&) { return Status{}; };
        actions.enterKey = [](const std::string& k) -> Status {
            if (!ClusterKey::normalise(k)) return fail("this is not a venue key", Error::Code::Invalid);
            return {};
        };
        screen = std::make_unique<ui::ProductScreenCustomer>(state, images, actions);
        screen->resize(size);
        screen->show();
    }

    // The order matters: the state is made from the box, the clock and the images, and the screen
    // from the state, the images and the actions. With the screen last, it is destroyed first,
    // while all of these still exist.
    std::unique_ptr<Pref> box = Pref::inMemory();
    FakeClock clock{1'700'000'000'000};
    Customer images;
    ProductScreenCustomerState state{*box, clock, images, ProductScreenCustomerState::Options{std::chrono::milliseconds(0), 500}};
    ui::IpDialog::Actions actions;
    std::unique_ptr<ui::ProductScreenCustomer> screen;
};

}  // namespace

// The display's screens on the three screen sizes it is set up on, with long names.
class CustomerDisplayScreenTest : public QObject {
    Q_OBJECT

    void shot(QWidget& w, const QString& name) {
        // Pictures go to the folder named in VORN_SCREENSHOT_DIR, or to the temporary folder if
        // that is not set. The short spin lets pending layout and painting happen before the grab.
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(100);
        QVERIFY(w.grab().save(QDir(folder).filePath(name + ".png")));
    }
    // Nothing shown reaches past the screen's edges.
    void fits(QWidget& screen) {
        // A failed check leaves only this helper and not the test that called it: the test is
        // marked as failed but runs on, so its later pictures are still taken.
        for (QWidget* c : screen.findChildren<QWidget*>()) {
            if (!c->isVisible()) continue;
            bool scrolled = false;  // what a list holds may lie past its edge and is scrolled to
            for (QWidget* p = c->parentWidget(); p && p != &screen; p = p->parentWidget())
                scrolled = scrolled || qobject_cast<QScrollArea*>(p) != nullptr;
            if (scrolled) continue;
            // The position is brought into the screen's coordinates, as a child's own is relative
            // to its parent. The screen's rectangle is widened by one pixel on each side, so a
            // widget may overlap the edge by one pixel.
            const QRect r(c->mapTo(&screen, QPoint(0, 0)), c->size());
            QVERIFY2(screen.rect().adjusted(-1, -1, 1, 1).contains(r),
                     qPrintable(c->objectName() + QStringLiteral(" of %1 lies outside").arg(QLatin1String(c->metaObject()->className()))));
        }
    }
    // The shown label of that name (a view being replaced lingers hidden until it is deleted).
    QString labelText(QWidget& w, const QString& name) {
        // An empty result means that no label of that name is visible, or that its text is empty.
        // The check for the missing discount row relies on this.
        for (auto* l : w.findChildren<QLabel*>(name))
            if (l->isVisible()) return l->text();
        return QString();
    }

private Q_SLOTS:
    // After a paid sale with a 10 % discount the terminal sends the paid ticket: the display shows the
    // discount, the tax the bill prints and nothing left due, then the change with its currency sign.
    void aPaidSaleWithADiscount_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void aPaidSaleWithADiscount() {
        QFETCH(QSize, size);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        DisplayScreen display(size);
        ProductScreenCustomerState& state = display.state;
        ui::ProductScreenCustomer& screen = *display.screen;
        // A widget counts as visible only once its window is shown, and without that labelText and
        // fits would find nothing to look at.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // 42.30 less 10 %, paid 38.10 in cash: the rounding settles the 0.03.
        const TicketMoney paid = TicketMoney::ofSubtotal(4230, {0, 10, 0}, 3810).afterCash();
        // The money type counts in cents, so the line of 42.30 matches the subtotal of 4230.
        Json lines = Json::array({test::displayLine("Sharing platter", 1, 42.30)});
        state.customerDisplayEvent(Json{{"orders", lines}, {"display", "x"}, {"totals", DisplayTotals::of(paid).toJson()}});
        test::spin(50);
        QCOMPARE(labelText(screen, "sumDiscount"), QStringLiteral("-$4.23"));
        // The tax is the part contained in the discounted total: 38.07 x 15 / 115 = 4.97, while
        // the full 42.30 would give 5.52.
        QCOMPARE(labelText(screen, "sumTax"), QStringLiteral("$4.97"));
        QCOMPARE(labelText(screen, "sumTotal"), QStringLiteral("$38.07"));
        // 38.10 was paid against 38.07, and afterCash() takes up the difference, so the amount due
        // is zero and not negative.
        QCOMPARE(labelText(screen, "sumAmountDue"), QStringLiteral("$0.00"));
        fits(screen);
        shot(screen, "display-paid-discount-" + tag);
        // This message has a type but no "orders", so the payment view takes the place of the
        // cart.
        state.customerDisplayEvent(Json{{"alert", "Balance Amount $11.90"}, {"type", "Cash"}, {"tittle", "Change Due"}});
        QCOMPARE(labelText(screen, "paymentAlert"), QStringLiteral("Balance Amount $11.90"));
        fits(screen);
        shot(screen, "display-paid-change-" + tag);
        // A cart with no discount shows no discount row, not "-$0.00".
        state.customerDisplayEvent(
            Json{{"orders", lines}, {"display", "x"}, {"totals", DisplayTotals::of(TicketMoney::ofSubtotal(4230, {}, 0)).toJson()}});
        test::spin(50);
        QCOMPARE(labelText(screen, "sumDiscount"), QString());
    }

    void everyViewFitsEachScreen_data() {
        QTest::addColumn<QSize>("size");
        // The third row is upright, where width is the scarce side.
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("768x1366") << QSize(768, 1366);
    }
    void everyViewFitsEachScreen() {
        QFETCH(QSize, size);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        DisplayScreen display(size);
        ProductScreenCustomerState& state = display.state;
        ui::ProductScreenCustomer& screen = *display.screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        // No account has been learnt yet, so the footer still has the text it starts with.
        QCOMPARE(labelText(screen, "footerText"), QStringLiteral("Welcome "));
        fits(screen);
        shot(screen, "display-idle-" + tag);

        // The id dialog on a long press of the logo, with its QR code, its text and a way out.
        QWidget* logo = screen.findChild<QWidget*>("displayLogo");
        QVERIFY(logo);
        QTest::mousePress(logo, Qt::LeftButton);
        // The button is held for 700 ms so that the press counts as a long one, and the dialog is
        // looked for only after the release.
        QTest::qWait(700);
        QTest::mouseRelease(logo, Qt::LeftButton);
        QVERIFY(screen.idDialogOpen());
        auto* dialog = screen.findChild<ui::IpDialog*>();
        QVERIFY(dialog);
        QCOMPARE(labelText(*dialog, "idText"), QStringLiteral("3f9a0c55e1d24b7f8a61c2d9e04b7a13"));
        for (auto* b : dialog->findChildren<QPushButton*>()) QVERIFY(b->height() >= 44);
        fits(screen);
        shot(screen, "display-id-" + tag);
        // The key field is found by its position as the second text field, so a field added before
        // it would shift the index. With fewer than two fields value(1) gives null, which the next
        // line catches.
        auto* key = dialog->findChildren<QLineEdit*>().value(1);
        QVERIFY(key);
        key->setText("not a key");
        QPushButton* save = nullptr;
        // Buttons are found by their caption, so renaming "Save" or "Close" means changing this
        // test too.
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Save") save = b;
        QVERIFY(save);
        save->click();
        // The text comes from the error that enterKey returns, which shows that the dialog passes
        // on the reason for the refusal.
        QVERIFY(labelText(*dialog, "idMessage").contains("not a venue key"));
        QVERIFY2(screen.idDialogOpen(), "a refused key keeps the dialog open with what to do");
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Close") b->click();
        // Polled, because the dialog need not be gone at the moment of the click.
        QTRY_VERIFY(!screen.idDialogOpen());

        state.customerDisplayEvent(cart());
        QCOMPARE(state.view(), View::Cart);
        test::spin(50);
        QCOMPARE(labelText(screen, "sumTotal"), QStringLiteral("$90.78"));
        QCOMPARE(labelText(screen, "sumSurcharge"), QStringLiteral("$8.65"));
        auto* list = screen.findChild<QScrollArea*>("cartLines");
        QVERIFY(list);
        QVERIFY(list->width() <= size.width());
        // The newest line comes into view a second after the redraw.
        QTRY_VERIFY_WITH_TIMEOUT(
            list->verticalScrollBar()->maximum() == 0 || list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum(), 3000);
        fits(screen);
        shot(screen, "display-cart-" + tag);
        // Only now, after the list has moved to its end by itself: a scroll still pending would
        // pull it away from the top before the second picture.
        list->verticalScrollBar()->setValue(0);
        shot(screen, "display-cart-top-" + tag);
        int prices = 0;
        // A label scrolled out of sight still counts as visible in Qt, so the pie is found
        // although the list stands elsewhere. The visibility check leaves out labels of a replaced
        // view.
        for (auto* l : screen.findChildren<QLabel*>("linePrice")) prices += l->isVisible() && l->text().contains("1.500") ? 1 : 0;
        QCOMPARE(prices, 1);

        // There is no status here, yet the title reports success, because only the failure text
        // turns it, as the next message does.
        state.customerDisplayEvent(Json{{"alert", "Change Due 9.22"}, {"type", "Cash"}, {"tittle", "Change Due"}});
        QCOMPARE(labelText(screen, "paymentResult"), QStringLiteral("Transaction Successful"));
        QCOMPARE(labelText(screen, "paymentAlert"), QStringLiteral("Change Due 9.22"));
        fits(screen);
        shot(screen, "display-result-" + tag);

        state.customerDisplayEvent(Json{{"status", "Payment failed"}, {"type", "EFTPOS"}});
        QCOMPARE(labelText(screen, "paymentResult"), QStringLiteral("Transaction Failed"));
        shot(screen, "display-failed-" + tag);

        state.customerDisplayEvent(Json{{"PAY_IT_NOW_QR", "payitnow:invoice=1042&amount=90.78&currency=NZD"}});
        bool qr = false;
        // One visible widget is enough, since a replaced view may linger hidden under the same
        // name.
        for (auto* w : screen.findChildren<QWidget*>("paymentQr")) qr = qr || w->isVisible();
        QVERIFY(qr);
        fits(screen);
        shot(screen, "display-qr-" + tag);
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(CustomerDisplayScreenTest)
#include "CustomerDisplayScreenTest.moc"
