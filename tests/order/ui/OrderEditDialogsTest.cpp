// The price-tag, discount, gratuity and surcharge dialogs over the order screen, at 800x600 and 1366x768:
// they fit the window, their keys are touch-sized, and their taps reach the session.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "access/PinGate.h"
#include "deals/SurchargeObject.h"
#include "order/ui/OrderTaps.h"
#include "order/ui/OrderUiFixture.h"
#include "shared/AdjustmentDialogs.h"
#include "venue/DiscountObject.h"
#include "venue/RolesObject.h"

using namespace vorn;
using namespace vorn::test;
using namespace vorn::ui;

namespace {

// Starts an awaited action nobody waits for; the closure lives until the action ends.
template <class F>
void spawn(F f) {
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame. The
    // closure is therefore moved to the heap, because the caller's temporary is gone while the
    // action may still be suspended.
    auto holder = std::make_shared<F>(std::move(f));
    // The shared pointer is passed as a parameter and not captured, so it is stored in the
    // coroutine frame and holds the closure until the inner await ends. The outer lambda captures
    // nothing and may die at once. The returned task is dropped, so callers learn of the end only
    // through what the action changes.
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

const QList<QSize> kSizes = {QSize(800, 600), QSize(1366, 768)};

QString sizeName(const QSize& s) { return QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height()); }

// Checks one open dialog against one window size. A button has to measure at least 44 px both
// ways, with 44 itself passing. The tests call it right after waitDialog, before any key is
// pressed.
void fits(OrderDialogView* d, QWidget* window) {
    QVERIFY(d);
    // The card's geometry is relative to its parent, so it is compared with a rectangle of the
    // window's size placed at 0,0. Touching the window's edge still counts as fitting.
    const QRect card = d->card()->geometry();
    QVERIFY2(QRect(QPoint(0, 0), window->size()).contains(card), "the card fits the window");
    for (auto* b : d->findChildren<QPushButton*>()) {
        // Buttons hidden inside the dialog may have no real size yet, so only those that show
        // along with the dialog are measured.
        if (!b->isVisibleTo(d)) continue;
        QVERIFY2(b->height() >= 44 && b->width() >= 44, qPrintable(b->text() + QStringLiteral(" is touch-sized")));
    }
}

// Puts roles, discounts and surcharges into the terminal's data through the same ingest path. The
// tests call it before opening the screen, so the deals are already there when a dialog is built.
void loadDeals(OrderTerminal& t) {
    DatabaseController& d = *t.data;
    t.load<RolesObject>("role", [&](auto l) { return d.ingest().take<RolesObject>(std::move(l)); });
    t.load<DiscountObject>("discount", [&](auto l) { return d.ingest().take<DiscountObject>(std::move(l)); });
    t.load<SurchargeObject>("get_surcharge_mobile", [&](auto l) { return d.ingest().take<SurchargeObject>(std::move(l)); });
}

}  // namespace

class OrderEditDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Adds a line, selects it, then drives its discount dialog through a preset, a refused entry
    // and an accepted one. Each window size gets its own terminal, so no line or discount carries
    // over from the first pass.
    void discountOfTheSelectedLine() {
        for (const QSize& size : kSizes) {
            OrderTerminal t;
            loadDeals(t);
            ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            spawn([s]() -> QCoro::Task<void> {
                // The product is copied into the coroutine's own frame, so it stays valid across
                // the await whatever happens to the menu lookup's result.
                ProductObject p = *s->session().services().data.menu().getFoodById(101);
                co_await s->session().addNewOrder(p);
            });
            QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
            // The id is copied out because the line is looked up again by it at the end, after the
            // dialog has changed the cart.
            const std::string id = *s->session().unorderedList()[0].id;
            // discountSelected takes no line of its own and works on the selection, so the line
            // has to be selected before the dialog is asked for.
            s->session().onOrderSelect(id);
            spawn([s]() -> QCoro::Task<void> { co_await s->session().discountSelected(); });
            OrderDialogView* d = waitDialog(s, QString::fromLatin1(dialogkind::kDiscount));
            fits(d, t.window.get());
            QVERIFY(d->press(QStringLiteral("5 off")));
            QCOMPARE(d->field(QStringLiteral("amount"))->text(), QStringLiteral("5.00"));
            QVERIFY(d->press(QStringLiteral("Cancel Discount")));
            // The three digits build 120 in the still open dialog. As a percentage that is more
            // than the whole price, so the Save that follows must not be taken.
            QVERIFY(d->press(QStringLiteral("1")));
            QVERIFY(d->press(QStringLiteral("2")));
            QVERIFY(d->press(QStringLiteral("0")));
            QVERIFY(d->press(QStringLiteral("Save")));
            t.shot(*t.window, QStringLiteral("order-discount-refused-") + sizeName(size));
            QVERIFY2(!d->findChild<QLabel*>(QStringLiteral("message"))->text().isEmpty(), "120 % is refused with a message");
            // A refusal leaves the very same dialog on top, and that is why d can go on being used
            // below.
            QVERIFY(s->dialogHost()->top() == d);
            QVERIFY(d->press(QStringLiteral("Clear")));
            QVERIFY(d->press(QStringLiteral("Staff 10%")));
            t.shot(*t.window, QStringLiteral("order-discount-") + sizeName(size));
            QVERIFY(d->press(QStringLiteral("save")));
            // The answer reaches the line after the dialog's await resumes, so the rate is polled.
            // 10.0 has an exact binary form, so comparing with == holds.
            QVERIFY(test::waitUntil([&] { return s->session().findLine(id)->rateOfDiscount == 10.0; }));
        }
    }

    // Opens the price tag dialog three times on one cart: a tag is picked, then kept by Cancel,
    // then dropped by Reset. The steps build on each other, since Cancel proves something only
    // while a tag is set.
    void priceTagOfTheCart() {
        for (const QSize& size : kSizes) {
            OrderTerminal t;
            ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            spawn([s]() -> QCoro::Task<void> { co_await s->session().openPriceTag(); });
            OrderDialogView* d = waitDialog(s, QString::fromLatin1(dialogkind::kPriceTag));
            fits(d, t.window.get());
            t.shot(*t.window, QStringLiteral("order-price-tag-") + sizeName(size));
            QVERIFY(d->press(QStringLiteral("Happy Hour")));
            QVERIFY(test::waitUntil([&] { return s->session().priceTagName() == "Happy Hour"; }));
            spawn([s]() -> QCoro::Task<void> { co_await s->session().openPriceTag(); });
            // Every opening is awaited anew and d is reassigned, because the pointer from the
            // previous opening belongs to a dialog that has already been answered.
            d = waitDialog(s, QString::fromLatin1(dialogkind::kPriceTag));
            QVERIFY(d && d->press(QStringLiteral("Cancel")));
            // Cancel should change nothing, so there is no condition to wait for. Running events
            // for a moment gives a wrong change time to show before the name is compared.
            test::spin(30);
            QCOMPARE(s->session().priceTagName(), std::string("Happy Hour"));
            spawn([s]() -> QCoro::Task<void> { co_await s->session().openPriceTag(); });
            d = waitDialog(s, QString::fromLatin1(dialogkind::kPriceTag));
            QVERIFY(d && d->press(QStringLiteral("Reset")));
            // Without a tag the name falls back to the button's plain label, not to an empty
            // string.
            QVERIFY(test::waitUntil([&] { return s->session().priceTagName() == "Price Tag"; }));
        }
    }

    // Asks for a tip and then a surcharge straight through AdjustmentDialogs, with no line in the
    // cart. The screen is opened only to host the dialogs.
    void gratuityAndSurchargeForThePaymentScreen() {
        for (const QSize& size : kSizes) {
            OrderTerminal t;
            loadDeals(t);
            ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            std::optional<GratuityAnswer> tip;
            // A separate flag marks the end of the await, because an empty tip could also mean
            // that the dialog was closed without an answer. The coroutine writes both locals by
            // reference, so the test waits for the flag before it goes on.
            bool tipDone = false;
            PinGate* gate = t.gate.get();
            Dialogs* dialogs = &t.dialogs;
            spawn([&, gate, dialogs]() -> QCoro::Task<void> {
                AdjustmentDialogs ask(*dialogs);
                std::optional<bool> force = false;
                // 30 is the amount and 15 the percentage offered first: 30 × 15 / 100 fills the
                // field with 4.5. The 20% key then gives 30 × 20 / 100 = 6.00, written with two
                // decimals.
                tip = co_await ask.askGratuity(*gate, force, 30, 15);
                tipDone = true;
            });
            OrderDialogView* d = waitDialog(s, QString::fromLatin1(dialogkind::kGratuity));
            fits(d, t.window.get());
            QCOMPARE(d->field(QStringLiteral("amount"))->text(), QStringLiteral("4.5"));
            QVERIFY(d->press(QStringLiteral("20%")));
            QCOMPARE(d->field(QStringLiteral("amount"))->text(), QStringLiteral("6.00"));
            t.shot(*t.window, QStringLiteral("order-gratuity-") + sizeName(size));
            QVERIFY(d->press(QStringLiteral("Save")));
            QVERIFY(test::waitUntil([&] { return tipDone; }));
            QVERIFY(tip);
            // The answer carries the chosen rate as text, not the 6.00 that the field shows.
            QCOMPARE(tip->gratuity, std::string("20"));

            std::optional<double> surcharge;
            bool surchargeDone = false;
            spawn([&, dialogs]() -> QCoro::Task<void> {
                AdjustmentDialogs ask(*dialogs);
                surcharge = co_await ask.askSurcharge(1.5, 0);
                surchargeDone = true;
            });
            d = waitDialog(s, QString::fromLatin1(dialogkind::kSurcharge));
            fits(d, t.window.get());
            QVERIFY(d->press(QStringLiteral("Additional Fee(2)")));
            // The fee of 2 is turned into a share of the 1.5 passed to askSurcharge: 2 / 1.5 × 100
            // = 133.33 after rounding. Unlike the discount above, a percentage over 100 is
            // accepted here.
            QCOMPARE(d->field(QStringLiteral("percent"))->text(), QStringLiteral("133.33"));
            t.shot(*t.window, QStringLiteral("order-surcharge-") + sizeName(size));
            QVERIFY(d->press(QStringLiteral("save")));
            QVERIFY(test::waitUntil([&] { return surchargeDone; }));
            // The result is the rounded figure from the field, not 133.333…, so it equals the
            // literal exactly.
            QCOMPARE(surcharge, std::optional<double>(133.33));
        }
    }
};

// The dialogs are widgets, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(OrderEditDialogsTest)
#include "OrderEditDialogsTest.moc"
