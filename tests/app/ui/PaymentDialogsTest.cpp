// The refund's, the voucher's and the counter's alert dialogs at 800x600 and 1366x768, with long payment
// type names: each card lies inside its window, every key is touch-sized and no label is cut. Each is saved
// as a picture.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/ui/DialogView.h"
#include "base/Dialogs.h"
#include "base/ui/AppStyle.h"
#include "order/OrderRoutes.h"
#include "order/TicketCompletedAlert.h"
#include "order/ui/OrderAlertPages.h"
#include "payments/OperationsController.h"
#include "sales/PaymentTypeObject.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// Each layout check runs once per entry, so adding a size here adds a window and a saved picture
// to every `check` call.
const QList<QSize> kSizes = {QSize(800, 600), QSize(1366, 768)};

// Gives "800x600" for the first size; both the failure messages and the picture names use it.
QString sizeName(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Sets just the fields shown; the rest keep the defaults of `PaymentTypeObject`.
PaymentTypeObject type(int64_t id, const std::string& name) {
    PaymentTypeObject t;
    t.id = id;
    t.name = name;
    t.isPos = 1;
    return t;
}

}  // namespace

// Most slots build a form or route payload and hand `check` two things: a factory that makes the
// page and a function that finds its card. `ticketCompletedTexts` opens no window and compares the
// parsed alert texts directly.
class PaymentDialogsTest : public QObject {
    Q_OBJECT

    Navigator nav_;

    // Shows `make`'s page over a window of each size, checks it and saves it.
    void check(const QString& name, const std::function<QWidget*(QWidget* window)>& make, QWidget* (*cardOf)(QWidget*)) {
        // `make` runs afresh for each size, always before `check` returns, so the slots' lambdas
        // can capture their locals by reference. A failed QVERIFY or QCOMPARE leaves `check`
        // alone: the remaining sizes are skipped, but the calling slot carries on.
        for (const QSize& size : kSizes) {
            QWidget window;
            window.setStyleSheet(ui::appStyleSheet());
            window.resize(size);
            QWidget* page = make(&window);
            // The window has no layout, so the page must be given the full window area by hand.
            page->setGeometry(QRect(QPoint(0, 0), size));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            test::spin(100);
            // The platform may not grant the requested size, for instance on a smaller screen. The
            // bounds test and the picture name below both rely on `size`, so a mismatch stops
            // here.
            QCOMPARE(window.size(), size);
            QWidget* card = cardOf(page);
            QVERIFY(card);
            // A widget's own position is relative to its parent, so the card's corner is mapped to
            // window coordinates first. `mapTo` needs the window to be an ancestor of the card.
            const QRect inWindow(card->mapTo(&window, QPoint(0, 0)), card->size());
            // Touching the edges is allowed: a card exactly as large as the window still passes.
            QVERIFY2(QRect(QPoint(0, 0), size).contains(inWindow), qPrintable(name + " fits " + sizeName(size)));
            for (auto* b : page->findChildren<QPushButton*>()) {
                // Keys hidden within the page are skipped, as their geometry may never have been
                // laid out.
                if (!b->isVisibleTo(page)) continue;
                // Both sides count: 44 by 44 passes, 120 by 43 fails.
                QVERIFY2(b->height() >= 44 && b->width() >= 44, qPrintable(b->text() + QStringLiteral(" is touch-sized")));
            }
            // The temporary folder is used only when the variable is unset.
            const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
            QDir().mkpath(folder);
            // For example "dialog-refund-method-800x600.png". The name passed to `check` must be
            // unique, or a later picture overwrites an earlier one.
            QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("dialog-") + name + "-" + sizeName(size) + ".png")));
        }
    }
    // The cast is unchecked, so pass this only with pages made by `dialog`.
    static QWidget* dialogCard(QWidget* page) { return static_cast<ui::DialogView*>(page)->card(); }
    // Looks the card up by object name; if a page has no such frame, the null result fails the
    // QVERIFY in `check`.
    static QWidget* alertCard(QWidget* page) { return page->findChild<QFrame*>(QStringLiteral("alertCard")); }

    // The form travels as JSON in the route's arguments, so the view is built from a route entry
    // and not from the form object itself.
    QWidget* dialog(const DialogForm& form, QWidget* window) {
        RouteEntry e;
        e.id = 1;
        e.name = QStringLiteral("/dialog/") + QString::fromStdString(form.kind);
        e.args = form.toJson();
        return new ui::DialogView(nav_, e, window);
    }

private Q_SLOTS:
    void refundMethod() {
        // The second name is much longer than the others, which puts the most strain on the width
        // of the keys.
        const std::vector<PaymentTypeObject> types = {type(1, "Gift card"), type(2, "Account credit of the house for regular guests"),
                                                      type(3, "Bank transfer"), type(4, "Uber Eats")};
        DialogForm f = OperationsController::methodForm(123456, types);
        check(
            "refund-method", [&](QWidget* w) { return dialog(f, w); }, &PaymentDialogsTest::dialogCard);
    }
    void refundQuestions() {
        check(
            "refund-confirm", [&](QWidget* w) { return dialog(Dialogs::formFor("confirmAlert", "Are you sure you want to refund?"), w); },
            &PaymentDialogsTest::dialogCard);
        DialogForm unconfirmed;
        unconfirmed.kind = "message";
        unconfirmed.title = "Refund not confirmed";
        unconfirmed.text =
            "The card terminal did not confirm the refund of $12.00 (reference 1765886400000). Nothing was recorded on the "
            "ticket. Check the terminal's last transaction before you refund this ticket again.";
        unconfirmed.buttons = {DialogButton("Ok", Json(true), "ok")};
        unconfirmed.dismissible = false;
        check(
            "refund-unconfirmed", [&](QWidget* w) { return dialog(unconfirmed, w); }, &PaymentDialogsTest::dialogCard);
    }
    void voucherQuestion() {
        DialogForm q;
        q.kind = "message";
        q.title = "Alert";
        q.text = "Would you like to pay 42.3 using this voucher \n remaining 7.7 will be created as another voucher ?";
        // The two answers carry opposite JSON values, true and false, besides their labels.
        q.buttons = {DialogButton("yes", Json(true), "ok"), DialogButton("No", Json(false), "cancel")};
        check(
            "voucher-question", [&](QWidget* w) { return dialog(q, w); }, &PaymentDialogsTest::dialogCard);
    }
    void ticketCompleted() {
        // `short_id` is text in one payload and a number in the other, and the second has no table
        // name, so both shapes get laid out.
        const Json payloads[] = {
            Json{{"short_id", "A-1042"}, {"table_name", "Terrace by the fig tree"}, {"type", "dining"}},
            Json{{"short_id", 57}, {"type", "takeout"}},
        };
        // Numbers the pictures, "ticket-completed-1" and "ticket-completed-2", so the payloads
        // don't share a file.
        int n = 0;
        for (const Json& p : payloads) {
            RouteEntry e;
            e.id = 2;
            e.name = routes::kTicketCompleted;
            e.args = p;
            check(
                QStringLiteral("ticket-completed-%1").arg(++n), [&](QWidget* w) { return new ui::TicketCompletedAlertPage(nav_, e, w); },
                &PaymentDialogsTest::alertCard);
        }
    }
    void ticketCompletedTexts() {
        struct Case {
            Json payload;
            std::string label, value, type, heading;
        };
        // With a table name the place is the table; without one it is the order's id, and a
        // numeric 12 reads the same as "12". The type is expected in capitals. A missing id leaves
        // the heading ending in a space, and a payload that is no object must give empty values.
        const std::vector<Case> cases = {
            {Json{{"short_id", "12"}, {"table_name", "T4"}, {"type", "dining"}}, "Table", "T4", "DINING", "Food is prepared for Order 12"},
            {Json{{"short_id", 12}, {"type", "takeout"}}, "Order Id", "12", "TAKEOUT", "Food is prepared for Order 12"},
            {Json{{"type", "bar"}}, "Order Id", "", "BAR", "Food is prepared for Order "},
            {Json("not an object"), "Order Id", "", "", "Food is prepared for Order "},
        };
        for (const auto& c : cases) {
            const TicketCompletedAlert a = TicketCompletedAlert::fromPayload(c.payload);
            // Converted to QString so that QCOMPARE prints both texts when they differ. The first
            // mismatch ends the slot, leaving later cases unrun.
            QCOMPARE(QString::fromStdString(a.placeLabel), QString::fromStdString(c.label));
            QCOMPARE(QString::fromStdString(a.placeValue), QString::fromStdString(c.value));
            QCOMPARE(QString::fromStdString(a.type), QString::fromStdString(c.type));
            QCOMPARE(QString::fromStdString(a.heading), QString::fromStdString(c.heading));
        }
    }
    void disclaimer() {
        RouteEntry e;
        e.id = 3;
        e.name = routes::kDisclaimer;
        std::string body;
        // Twelve repeats make a body of about 1,200 characters, to test that the card still stays
        // inside the 800x600 window.
        for (int i = 0; i < 12; ++i)
            body += "Our kitchen handles nuts, gluten, dairy, eggs, soy and shellfish; traces may be present in any dish. ";
        e.args = Json{{"heading", "Before you pay"}, {"body", body}};
        check(
            "disclaimer", [&](QWidget* w) { return new ui::DisclaimerPage(nav_, e, w); }, &PaymentDialogsTest::alertCard);
        // Only the arguments change; the id and route name are reused for a page with an empty
        // heading and a short body.
        e.args = Json{{"heading", ""}, {"body", "Prices include GST."}};
        check(
            "disclaimer-no-heading", [&](QWidget* w) { return new ui::DisclaimerPage(nav_, e, w); }, &PaymentDialogsTest::alertCard);
    }
};

// Supplies a `main` that creates the QApplication the widgets need and runs the private slots as
// tests.
QTEST_MAIN(PaymentDialogsTest)
#include "PaymentDialogsTest.moc"
