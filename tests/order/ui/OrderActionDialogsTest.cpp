// The void reason, table move / merge, order move, order type and note dialogs over the order screen, at
// 800x600 and 1366x768 with long table and reason names: they fit, their keys are touch-sized, and what is
// tapped is what the caller receives.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "catalogue/ProductTagObject.h"
#include "order/OrderDialogs.h"
#include "order/ui/OrderTaps.h"
#include "order/ui/OrderUiFixture.h"
#include "venue/TableModelObject.h"
#include "venue/VoidReasonObject.h"

using namespace vorn;
using namespace vorn::test;
using namespace vorn::ui;

namespace {

// Starts a coroutine lambda and returns without waiting for its end. A lambda's captures live in
// the lambda object and not in the coroutine's frame, so a temporary would leave them dangling at
// the first suspension. The callable is therefore moved to the heap, and the outer coroutine holds
// it until the inner one has finished.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    // The pointer is taken by value so that it is stored in the frame; this small lambda captures
    // nothing and may itself be gone once the call returns.
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

const QList<QSize> kSizes = {QSize(800, 600), QSize(1366, 768)};
const std::string kLongTable = "Terrace table by the harbour window, beside the tall fig tree";  // 60 characters
const std::string kLongReason = "Guest changed their mind after the kitchen started the order";

QString sizeName(const QSize& s) { return QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height()); }

// Requires the dialog's card to lie wholly inside the window and its buttons to measure at least
// 44 by 44. Tests whose dialog changes its content call it again afterwards.
void fits(OrderDialogView* d, QWidget* window) {
    QVERIFY(d);
    QVERIFY2(QRect(QPoint(0, 0), window->size()).contains(d->card()->geometry()), "the card fits the window");
    for (auto* b : d->findChildren<QPushButton*>()) {
        // Buttons hidden within the dialog are skipped, as their size says nothing about what can
        // be touched.
        if (!b->isVisibleTo(d)) continue;
        QVERIFY2(b->height() >= 44 && b->width() >= 44, qPrintable(b->text() + QStringLiteral(" is touch-sized")));
    }
}

// A terminal with two tables (the long-named one free, T2 holding a ticket) and a stored void reason.
struct Floor {
    OrderTerminal t;
    std::string openTicket;
    Floor() {
        auto& db = t.data->store();
        TableModelObject a;
        a.id = 901;
        a.name = kLongTable;
        a.totalSeatCount = 6;
        // Starts as a copy of the first table, so the two differ only in id, name and number of
        // seats.
        TableModelObject b = a;
        b.id = 902;
        b.name = "T2";
        b.totalSeatCount = 2;
        QVERIFY(db.putLocal(a).ok());
        QVERIFY(db.putLocal(b).ok());
        VoidReasonObject r;
        r.id = 1;
        r.name = kLongReason;
        QVERIFY(db.putLocal(r).ok());
        // Puts one ticket on table 902, which is why the dialogs label that table "T2  (1 open)".
        // The returned id is kept so that tests can check which ticket was chosen.
        openTicket = t.storedTicket({t.line(101, 1)}, "dining", 902);
    }
};

}  // namespace

// Checks the order dialogs from both ends: the widgets a person taps and the value the awaiting
// caller gets back. The tests share one path: build a Floor, open the order screen, spawn a
// coroutine that awaits a dialog, then find that dialog, check its fit, press its keys and wait
// for the answer. The dialog call is suspended while the test works, so the answer travels through
// shared state written by the coroutine. The screen must be open before the coroutine starts,
// since the dialog is looked up over it.
class OrderActionDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void voidReasonPickedThenEdited() {
        for (const QSize& size : kSizes) {
            Floor f;
            ProductScreen* s = f.t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            // Two optionals with separate meanings: the outer one is set once the dialog has
            // answered, the inner one is empty when it answered with nothing. It is shared because
            // the coroutine may still write to it after a failed check has ended the test
            // function.
            auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
            OrderDialogs* d = new OrderDialogs(f.t.dialogs);
            spawn([d, answer]() -> QCoro::Task<void> {
                *answer = co_await d->voidReason();
                // The coroutine owns the object and deletes it only after the await, as the
                // suspended call still runs on it. A local variable of the test would be gone too
                // early if a check returned first.
                delete d;
            });
            OrderDialogView* v = waitDialog(s, QString::fromLatin1(dialogkind::kVoidReason));
            fits(v, f.t.window.get());
            QVERIFY(v->press(QString::fromStdString(kLongReason)));
            QCOMPARE(v->field(QStringLiteral("reason"))->text(), QString::fromStdString(kLongReason));
            f.t.shot(*f.t.window, QStringLiteral("order-void-reason-") + sizeName(size));
            // Typing after the pick shows that the answer is taken from the field, "!" included,
            // and not from the reason that was tapped.
            QTest::keyClicks(v->field(QStringLiteral("reason")), QStringLiteral("!"));
            QVERIFY(v->press(QStringLiteral("Confirm")));
            QVERIFY(test::waitUntil([&] { return answer->has_value(); }));
            QCOMPARE(**answer, std::optional<std::string>(kLongReason + "!"));
        }
    }

    void tableMoveAndMergeFollowThePickedTable() {
        for (const QSize& size : kSizes) {
            Floor f;
            ProductScreen* s = f.t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            auto answer = std::make_shared<std::optional<std::optional<TableChoice>>>();
            OrderDialogs* d = new OrderDialogs(f.t.dialogs);
            spawn([d, answer]() -> QCoro::Task<void> {
                *answer = co_await d->chooseTable(902, 2, true);
                delete d;
            });
            OrderDialogView* v = waitDialog(s, QString::fromLatin1(dialogkind::kTableDialog));
            fits(v, f.t.window.get());
            // press reports whether it could press the key. The negated calls check that neither
            // key is on offer, so neither may have an effect here.
            QVERIFY2(!v->press(QStringLiteral("Move")) && !v->press(QStringLiteral("Merge")),
                     "nothing but Cancel before a table is picked");
            // Two entries, as many as table 902, passed in the call, has seats.
            QCOMPARE(v->findChild<QComboBox*>(QStringLiteral("seats"))->count(), 2);
            QVERIFY(v->press(QStringLiteral("T2  (1 open)")));
            QVERIFY2(!v->press(QStringLiteral("Move")), "a table with an open ticket offers Merge, not Move");
            // Changing from the occupied table to the free one must swap Merge for Move and
            // rebuild the seat list from 2 entries to 6.
            QVERIFY(v->press(QString::fromStdString(kLongTable)));
            QCOMPARE(v->findChild<QComboBox*>(QStringLiteral("seats"))->count(), 6);
            f.t.shot(*f.t.window, QStringLiteral("order-table-dialog-") + sizeName(size));
            QVERIFY(v->press(QStringLiteral("Move")));
            QVERIFY(test::waitUntil([&] { return answer->has_value(); }));
            QVERIFY(answer->value());
            QCOMPARE(answer->value()->tableId, int64_t{901});
            // The guest count is still 2 although the chosen table seats six: a longer seat list
            // must not alter the number.
            QCOMPARE(answer->value()->guest, std::optional<int64_t>(2));
            QVERIFY(!answer->value()->merge);
        }
    }

    void orderMoveAnswersTheTargetOnce() {
        for (const QSize& size : kSizes) {
            Floor f;
            // A second ticket, on the long-named table. With the one from Floor there is a source
            // to leave out and a target to offer.
            const std::string source = f.t.storedTicket({f.t.line(101, 2)}, "dining", 901);
            ProductScreen* s = f.t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            // A list instead of an optional, because a second answer would overwrite the first
            // unnoticed; here it would show up as another entry.
            auto answers = std::make_shared<std::vector<std::optional<std::string>>>();
            OrderDialogs* d = new OrderDialogs(f.t.dialogs);
            std::vector<OrderModel> lines = f.t.data->tickets().getTickets(source);
            spawn([d, answers, lines, source]() -> QCoro::Task<void> {
                std::optional<std::string> target = co_await d->chooseMoveTarget(lines, source);
                answers->push_back(target);
                delete d;
            });
            OrderDialogView* v = waitDialog(s, QString::fromLatin1(dialogkind::kOrderMove));
            fits(v, f.t.window.get());
            QVERIFY2(!v->findChild<QPushButton*>(QString::fromStdString(source)), "the source ticket is not offered");
            // The tiles carry the ticket id as their object name, so a ticket is found without
            // relying on its visible text.
            auto* tile = v->findChild<QPushButton*>(QString::fromStdString(f.openTicket));
            QVERIFY(tile);
            tile->click();
            f.t.shot(*f.t.window, QStringLiteral("order-move-dialog-") + sizeName(size));
            auto* move = [&]() -> QPushButton* {
                for (auto* b : v->findChildren<QPushButton*>())
                    if (b->text() == QLatin1String("Move to selected ticket")) return b;
                return nullptr;
            }();
            QVERIFY(move);
            move->click();
            move->click();  // a second press while the first is answered
            QVERIFY(test::waitUntil([&] { return !answers->empty(); }));
            // Gives a late second answer time to arrive; counting straight after the first would
            // miss it.
            test::spin(50);
            QCOMPARE(answers->size(), size_t{1});
            QCOMPARE(answers->front(), std::optional<std::string>(f.openTicket));
        }
    }

    void orderTypeDiningListsTheTables() {
        for (const QSize& size : kSizes) {
            Floor f;
            ProductScreen* s = f.t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            auto answer = std::make_shared<std::optional<std::optional<OrderTypeChoice>>>();
            OrderDialogs* d = new OrderDialogs(f.t.dialogs);
            // The types come from the terminal's preferences, so the dialog offers what the order
            // screen would pass it.
            std::vector<std::string> types = offeredOrderTypes(*f.t.pref);
            spawn([d, answer, types]() -> QCoro::Task<void> {
                *answer = co_await d->chooseOrderType(types, false);
                delete d;
            });
            OrderDialogView* v = waitDialog(s, QString::fromLatin1(dialogkind::kOrderType));
            fits(v, f.t.window.get());
            f.t.shot(*f.t.window, QStringLiteral("order-type-dialog-") + sizeName(size));
            QVERIFY(v->press(QStringLiteral("Dining")));
            test::spin(20);
            // Pressing Dining does not answer yet: the same dialog now lists the tables, long name
            // included, so its fit has to be checked again.
            fits(v, f.t.window.get());
            f.t.shot(*f.t.window, QStringLiteral("order-type-tables-") + sizeName(size));
            QVERIFY(v->press(QStringLiteral("T2  (1 open)")));
            QVERIFY(test::waitUntil([&] { return answer->has_value(); }));
            QVERIFY(answer->value());
            QCOMPARE(answer->value()->type, std::string("dining"));
            QCOMPARE(answer->value()->table, std::optional<int64_t>(902));
            // Picking a table that holds a ticket also hands back that ticket's id, so the caller
            // can go on with it.
            QCOMPARE(answer->value()->ticketId, std::optional<std::string>(f.openTicket));
            QCOMPARE(answer->value()->guest, int64_t{1});
        }
    }

    void noteOffersEveryQuickNoteAndTheEmptyPickUpEntry() {
        for (const QSize& size : kSizes) {
            Floor f;
            QuickNoteRoot blank;
            blank.id = 1;
            blank.isDelete = 0;
            // Copied from the blank note, so it keeps isDelete at 0 and differs only in id and
            // text.
            QuickNoteRoot hot = blank;
            hot.id = 2;
            hot.note = "Hot";
            QVERIFY(f.t.data->store().putLocal(blank).ok());
            QVERIFY(f.t.data->store().putLocal(hot).ok());
            ProductScreen* s = f.t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            auto answer = std::make_shared<std::optional<std::optional<NoteAnswer>>>();
            OrderDialogs* d = new OrderDialogs(f.t.dialogs);
            spawn([d, answer]() -> QCoro::Task<void> {
                *answer = co_await d->note("a|b", "", false);
                delete d;
            });
            OrderDialogView* v = waitDialog(s, QString::fromLatin1(dialogkind::kNote));
            fits(v, f.t.window.get());
            QPushButton* blankNote = nullptr;
            // The quick notes share one object name, so the blank one is told apart by its empty
            // text.
            for (auto* b : v->findChildren<QPushButton*>(QStringLiteral("quickNote")))
                if (b->text().isEmpty()) blankNote = b;
            QVERIFY2(blankNote, "the quick note without text is offered");
            blankNote->click();
            QVERIFY(v->press(QStringLiteral("Hot")));
            auto* pickup = v->findChild<QComboBox*>(QStringLiteral("pickup"));
            QVERIFY(pickup);
            pickup->setCurrentIndex(0);
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user, so the test sends it itself.
            Q_EMIT pickup->activated(0);
            const QString note = v->field(QStringLiteral("note"))->text();
            // Traced from "a|b": the field shows "ab" without the bar, the blank note adds ", ",
            // "Hot" adds ", Hot", and the pick-up entry adds "| Pick-Up in  min - " with two
            // spaces where its empty value stands. Only the start is compared, so text after it is
            // left open.
            QVERIFY2(note.startsWith(QStringLiteral("ab, , Hot| Pick-Up in  min - ")), qPrintable(note));
            f.t.shot(*f.t.window, QStringLiteral("order-note-") + sizeName(size));
            v->close();
            // Closing the route without a result is what resumes the awaiting coroutine.
            f.t.nav.close(v->routeId());
            QVERIFY(test::waitUntil([&] { return answer->has_value(); }));
            // The outer optional is set and the inner one empty: a closed dialog returns nothing,
            // even though the field held text.
            QVERIFY(!answer->value());
        }
    }
};

QTEST_MAIN(OrderActionDialogsTest)
#include "OrderActionDialogsTest.moc"
