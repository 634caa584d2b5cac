// A Friday night's main road through the program's own window and services, against the simulator and
// two printers on loopback: the staff PIN, a free table for two, a sized coffee and one with a modifier
// sent to the kitchen, one more line sent after it, the bill paid in two cash tenders (the second with
// change), the bill on the receipt printer, the table free again and the sale in the back office. Walked
// in a top-level window on a large screen and on an 800 x 600 one: the window never grows past the screen
// and every cart row keeps its product's name. The second round's Send and the Print Receipt are double
// taps of a hurried hand: the second tap must land on nothing.
#include <cmath>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "WalkSupport.h"
#include "session/AppServices.h"
#include "app/Program.h"
#include "base/ui/AppStyle.h"
#include "app/ui/RootWindow.h"
#include "base/Config.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "tables/TablesSettings.h"
#include "core/TicketMoney.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "order/OrderRoutes.h"
#include "orderlists/OrderListRoutes.h"
#include "orderlists/OrderListTabs.h"
#include "orderlists/ui/OrdersPage.h"
#include "orderlists/ui/PaidCard.h"
#include "orderlists/ui/PaidTabView.h"
#include "order/ui/ModifierPanel.h"
#include "order/ui/OrderTaps.h"
#include "shared/ui/TileButton.h"
#include "payments/PaymentRoutes.h"
#include "payments/ui/PaymentPage.h"
#include "store/Store.h"
#include "tables/TableRoutes.h"
#include "tables/ui/SeatCountPage.h"
#include "tables/ui/TableButtonView.h"
#include "tables/ui/TableGridView.h"
#include "tables/ui/TablePage.h"
#include "shared/SharedSettings.h"
#include "shifts/ShiftController.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/CashUpState.h"
#include "shifts/ui/CashCountPage.h"
#include "shifts/ui/CashUpDialogPages.h"
#include "shifts/ui/ShiftDialogPages.h"
#include "shifts/ui/ShiftPage.h"
#include "shifts/ui/TerminalCashUpPage.h"
#include "sync/SyncController.h"
#include "tables/BookingServices.h"
#include "tables/ui/BookingDayListPage.h"
#include "tables/ui/BookingEditView.h"
#include "tables/ui/BookingFormPage.h"
#include "tables/ui/BookingMonthPage.h"
#include "tables/ui/BookingPickerViews.h"
#include "tables/ui/TableDialogViews.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace vorn;

namespace {

constexpr int64_t kEspresso = 101;
constexpr int64_t kDoubleEspresso = 102;
constexpr int64_t kFlatWhite = 104;  // sized

QStringList printedLines(const QByteArray& job) { return printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job)); }

bool anyLineHas(const QStringList& lines, const QString& text) {
    for (const QString& l : lines)
        if (l.contains(text)) return true;
    return false;
}

}  // namespace

class MainRoadWalkTest : public QObject {
    Q_OBJECT

private:
    test::WalkGround ground_;
    int step_ = 0;
    QSize screen_;
    QString sizeName_;
    // What each step took, from the tap to what it shows, printed at the end.
    QStringList timings_;
    QString walk_ = QStringLiteral("road");

    // The step's picture, after the checks a person's eye makes: nothing of the page under the window's
    // strip, no button label of the question cut off.
    void shot(ui::RootWindow& w, const QString& name) {
        QVERIFY(test::saveShot(w, QStringLiteral("%1-%2-%3-%4").arg(walk_, sizeName_).arg(++step_, 2, 10, QLatin1Char('0')).arg(name)));
        // The window is the screen's size and no page asks for more.
        QVERIFY2(
            w.size() == screen_,
            qPrintable(QStringLiteral("%1: the window is %2x%3 on a %4 screen").arg(name).arg(w.width()).arg(w.height()).arg(sizeName_)));
        const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
        QVERIFY2(least.width() <= screen_.width() && least.height() <= screen_.height(),
                 qPrintable(QStringLiteral("%1: the page needs %2x%3").arg(name).arg(least.width()).arg(least.height())));
        if (ui::ProductScreen* s = orderScreen(w)) {
            const QStringList lost = namesLost(s);
            QVERIFY2(lost.isEmpty(), qPrintable(name + ": cart rows without a readable name: " + lost.join(", ")));
        }
        const QStringList under = test::underTheStrip(w);
        QVERIFY2(under.isEmpty(), qPrintable(name + ": under the strip: " + under.join(", ")));
        const QStringList cut = test::cutLabels(test::question(w));
        QVERIFY2(cut.isEmpty(), qPrintable(name + ": cut labels: " + cut.join(", ")));
    }
    void timed(const QString& step, const QElapsedTimer& since) { timings_ << QStringLiteral("%1: %2 ms").arg(step).arg(since.elapsed()); }
    static ui::TableButtonView* table(ui::RootWindow& w, const std::string& name) {
        auto* page = qobject_cast<ui::TablePage*>(w.currentPage());
        if (!page) return nullptr;
        for (auto* b : page->grid()->buttons())
            if (b->state().tableName == name) return b;
        return nullptr;
    }
    static ui::ProductScreen* orderScreen(ui::RootWindow& w) { return qobject_cast<ui::ProductScreen*>(w.currentPage()); }
    // The visible cart rows whose painted name cannot be read: none at all ("1 ⊕ 4.50"), or fewer than eight
    // of its letters before the ellipsis.
    static QStringList namesLost(ui::ProductScreen* s) {
        QStringList lost;
        for (ui::CartListView* list : {s->cart()->unsentList(), s->cart()->sentList()}) {
            if (!list->isVisible()) continue;
            for (int i = 0; i < static_cast<int>(list->items().size()); ++i) {
                const auto& it = list->items()[static_cast<size_t>(i)];
                if (it.kind != ui::CartListView::Item::Kind::Row || it.row.name.isEmpty()) continue;
                if (!list->partRect(i, ui::CartListView::Part::Row).intersects(list->viewport()->rect())) continue;
                const QString shown = list->paintedName(i);
                const bool whole = shown == it.row.name;
                const bool readable = shown.endsWith(QChar(0x2026)) && shown.size() - 1 >= std::min<qsizetype>(8, it.row.name.size());
                if (!whole && !readable) lost << QStringLiteral("\"%1\" drawn as \"%2\"").arg(it.row.name, list->paintedName(i));
            }
        }
        return lost;
    }

    static ui::PaymentPage* paymentPage(ui::RootWindow& w) { return qobject_cast<ui::PaymentPage*>(w.currentPage()); }

    // The demo venue's printers, moved to this test's loopback sinks before the terminal downloads them.
    void printersAt(quint16 kitchen, quint16 receipt) {
        Json printers = ground_.sim->records(QStringLiteral("printer"));
        for (Json& p : printers) {
            const std::string type = p.value("printerType", "");
            if (type == "PRINTER_KITCHEN") p["portNum"] = std::to_string(kitchen);
            if (type == "PRINTER_RECEIPT") p["portNum"] = std::to_string(receipt);
        }
        ground_.sim->setKind(QStringLiteral("printer"), printers);
    }

    // Taps a table and waits for the order screen it opens, loaded.
    ui::ProductScreen* openTable(AppServices& app, ui::RootWindow& w, const std::string& name) {
        if (!test::waitUntil([&] { return table(w, name) != nullptr; })) return nullptr;
        QTest::mouseClick(table(w, name), Qt::LeftButton);
        if (!test::onRoute(app, routes::kOrder)) return nullptr;
        ui::ProductScreen* s = orderScreen(w);
        if (!s || !test::waitUntil([&] { return s->session().loaded(); })) return nullptr;
        test::spin(80);
        return s;
    }

    // The window on the walk's screen, started up to the staff PIN.
    bool atThePin(ui::RootWindow& w, AppServices& app) const {
        w.resize(screen_);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return false;
        w.start();
        return test::onRoute(app, QString::fromLatin1(kLockRoute));
    }
    // How a walk runs the program: a short splash, home at once, the up-sync every 300 ms.
    Program::Options quick(AppServices& app) const {
        app.splashMs = 300;
        app.homeDelayMs = 50;
        Program::Options po;
        po.dataDir = ground_.path();
        po.sync.upSyncPeriod = std::chrono::milliseconds(300);
        return po;
    }
    template <class T>
    static T* page(ui::RootWindow& w) {
        T* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<T*>(w.currentPage())) != nullptr; });
        return p;
    }
    // The question of that kind, once it shows.
    static ui::DialogView* asked(ui::RootWindow& w, const char* kind) {
        ui::DialogView* q = nullptr;
        test::waitUntil([&] {
            q = test::question(w);
            return q && q->form().kind == kind;
        });
        return q && q->form().kind == kind ? q : nullptr;
    }
    static QString where(AppServices& app) { return app.nav.names().join(QStringLiteral(" > ")); }
    // A page opened from a dialog (the menu's Shifts) covers it: the dialog waits beneath until the page closes.
    static QStringList dialogsOverPage(AppServices& app, ui::RootWindow& w) {
        QStringList seen;
        if (app.nav.currentName().startsWith(QStringLiteral("dialog:"))) return seen;
        for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->property("dialogKind").toString().isEmpty() && c->objectName() != QStringLiteral("banner"))
                seen << c->property("dialogKind").toString();
        return seen;
    }
    static QPushButton* shown(ui::RootWindow& w, const QString& text) {
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text) return b;
        return nullptr;
    }
    static QPushButton* named(QWidget* in, const char* name) {
        for (auto* b : in->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (b->isVisible()) return b;
        return nullptr;
    }
    // The "More" menu's entry of that name, from the table screen.
    // A page opened from the menu goes back to it: then the menu is open already.
    void fromTheMenu(AppServices& app, ui::RootWindow& w, const QString& entry) {
        if (app.nav.currentName() != QStringLiteral("dialog:tableMenu")) {
            QVERIFY2(test::onRoute(app, routes::kTable), qPrintable(where(app)));
            QPushButton* more = nullptr;
            QVERIFY(test::waitUntil([&] { return (more = named(w.currentPage(), "tableMenu")) != nullptr; }));
            QTest::mouseClick(more, Qt::LeftButton);
        }
        QPushButton* item = nullptr;
        QVERIFY2(test::waitUntil([&] { return (item = shown(w, entry)) != nullptr; }), qPrintable(entry));
        QTest::mouseClick(item, Qt::LeftButton);
    }
    // The booking time picker, answered with that time.
    void pickTime(ui::RootWindow& w, AppServices& app, const char* title, int hour, int minute) {
        QVERIFY2(test::onRoute(app, QStringLiteral("dialog:BookingTime")), qPrintable(where(app)));
        const RouteEntry* e = app.nav.entry(app.nav.currentId());
        QCOMPARE(e->args.value("title", ""), std::string(title));
        ui::BookingTimeView* v = nullptr;
        // The picker before it may linger, hidden, until it is deleted.
        QVERIFY(test::waitUntil([&] {
            for (auto* each : w.findChildren<ui::BookingTimeView*>())
                if (each->isVisible()) v = each;
            return v != nullptr;
        }));
        v->hours()->setValue(hour);
        v->minutes()->setValue(minute);
        shot(w, QStringLiteral("booking-%1").arg(QString::fromLatin1(title).section(' ', 1, 1).toLower()));
        const int id = app.nav.currentId();
        settle();  // the second picker's OK stands where the first one's was
        QTest::mouseClick(named(v, "ok"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !app.nav.isOpen(id); }));
    }
    // A new page takes no tap at the point of one made just before it came; a person's next tap comes later.
    static void settle() { test::spin(QApplication::doubleClickInterval() + 50); }
    // Counts a drawer to the cent on a count page's note and coin rows (100 down to 10c).
    void countTo(ui::CashCountPage* count, int64_t cents) {
        const int64_t rows[] = {10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10};
        for (int r = 0; r < 10 && cents > 0; ++r) {
            const int64_t n = cents / rows[r];
            if (n == 0) continue;
            cents -= n * rows[r];
            QTest::mouseClick(count->countField(r), Qt::LeftButton);
            for (QChar c : QString::number(n)) QTest::mouseClick(count->keyButton(QString(c)), Qt::LeftButton);
        }
    }

private Q_SLOTS:
    void init() { QVERIFY(ground_.open(QStringLiteral("road.db"))); }
    void cleanup() { ground_.close(); }

    void fromTheTableToTheBackOffice_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }

    void fromTheTableToTheBackOffice() {
        QFETCH(QSize, screen);
        screen_ = screen;
        sizeName_ = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        step_ = 0;
        timings_.clear();
        printsink::PrinterSink kitchen(QStringLiteral("kitchen")), receipt(QStringLiteral("receipt"));
        QVERIFY(kitchen.listen());
        QVERIFY(receipt.listen());
        printersAt(kitchen.port(), receipt.port());

        // A terminal of the demo account that signed in before: it starts at the staff PIN.
        Pref& pref = Pref::instance();
        test::signedInDemoTerminal(pref, "Front Counter");
        pref.set(key::DISABLE_TABLE_COVER, false);  // the venue asks how many guests sit down
        AppServices app(pref, *ground_.db, Clock::instance());
        Program program(app, quick(app));
        QVERIFY(program.start().ok());
        app.program = &program;
        // The venue as the last sync left it.
        QVERIFY(QCoro::waitFor(program.sync().sync(false, false)));

        ui::RootWindow w(app);
        QVERIFY(atThePin(w, app));
        shot(w, "pin");
        QElapsedTimer since;
        since.start();
        QVERIFY(test::enterPin(w, "1234"));
        QVERIFY(test::onRoute(app, routes::kTable));
        QVERIFY(test::waitUntil([&] { return table(w, "T3") != nullptr; }));
        timed("PIN to the table screen", since);
        QCOMPARE(table(w, "T3")->state().fill(), TableButtonState::Fill::Free);
        shot(w, "tables");

        // The options menu slides in from "More" and closes again onto the floor.
        {
            QPushButton* more = nullptr;
            for (auto* b : w.currentPage()->findChildren<QPushButton*>())
                if (b->objectName() == QLatin1String("tableMenu") && b->isVisible()) more = b;
            QVERIFY(more);
            QTest::mouseClick(more, Qt::LeftButton);
            QPushButton* close = nullptr;
            QVERIFY(test::waitUntil([&] {
                for (auto* b : w.findChildren<QPushButton*>())
                    if (b->accessibleName() == QLatin1String("close") && b->isVisible() && b->window() == &w && b->parentWidget() &&
                        b->parentWidget()->objectName() == QLatin1String("orderCard"))
                        close = b;
                return close != nullptr;
            }));
            shot(w, "menu");
            QTest::mouseClick(close, Qt::LeftButton);
            QVERIFY(test::onRoute(app, routes::kTable));
        }

        // A free table for two.
        since.restart();
        QTest::mouseClick(table(w, "T3"), Qt::LeftButton);
        QVERIFY(test::onRoute(app, routes::kTableGuests));
        timed("free table to the guest keypad", since);
        auto* guests = qobject_cast<ui::SeatCountPage*>(w.currentPage());
        QVERIFY(guests);
        guests->press("2");
        shot(w, "guests");
        since.restart();
        guests->press("Ok");
        QVERIFY(test::onRoute(app, routes::kOrder));
        ui::ProductScreen* s = orderScreen(w);
        QVERIFY(s);
        QVERIFY(test::waitUntil([&] { return s->session().loaded(); }));
        timed("guests to the loaded order screen", since);
        QCOMPARE(s->session().params().guest, std::optional<int64_t>(2));

        // A Flat White in its regular size.
        since.restart();
        test::tapTile(s, kFlatWhite);
        ui::OrderDialogView* sizes = test::waitDialog(s, QStringLiteral("ProductSizeDialog"));
        QVERIFY(sizes);
        timed("sized product to its size question", since);
        shot(w, "size");
        ui::TileButton* regular = nullptr;
        for (auto* b : sizes->findChildren<ui::TileButton*>())
            if (b->text().startsWith(QStringLiteral("Regular"))) regular = b;
        QVERIFY(regular);
        regular->click();
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        // An espresso with the first modifier its panel offers.
        since.restart();
        test::tapTile(s, kEspresso);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 2; }));
        timed("product tap to its cart line", since);
        ui::CartListView* unsent = s->cart()->unsentList();
        QVERIFY(test::waitUntil([&] { return unsent->items().size() == 2; }));
        const int espressoRow =
            test::itemWhere(unsent, [](const ui::CartListView::Item& i) { return i.row.name.contains(QStringLiteral("Espresso")); });
        QVERIFY(espressoRow >= 0);
        test::tapRow(unsent, espressoRow);
        QVERIFY(test::waitUntil([&] { return s->products()->shows() == ui::ProductPane::Shows::Modifiers; }));
        ui::ModifierPanel* panel = s->products()->panel();
        QVERIFY(!panel->tiles().empty());
        const std::string modifier = panel->tiles().front()->name().toStdString();
        QTest::mouseClick(panel->tiles().front(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(test::waitUntil([&] {
            const OrderModel* l = s->session().selectedOrder();
            return l && !l->modifiers.empty();
        }));
        shot(w, "modifier");
        panel->actionButton(QStringLiteral("Confirm"))->click();
        QVERIFY(test::waitUntil([&] { return s->products()->shows() == ui::ProductPane::Shows::Products; }));
        shot(w, "cart");

        // "Send": the kitchen ticket names the table, both items and the modifier; the screen goes back.
        since.restart();
        s->cart()->button(QStringLiteral("Send"))->click();
        QVERIFY(test::onRoute(app, routes::kTable));
        timed("Send to the table screen", since);
        QVERIFY(test::waitUntil([&] { return kitchen.jobs().size() == 1; }, 8000));
        const QStringList first = printedLines(kitchen.jobs()[0]);
        const QString firstText = first.join('\n');
        QVERIFY2(anyLineHas(first, QStringLiteral("T3")), qPrintable(firstText));
        QVERIFY2(anyLineHas(first, QStringLiteral("Flat White")), qPrintable(firstText));
        QVERIFY2(anyLineHas(first, QStringLiteral("Espresso")), qPrintable(firstText));
        QVERIFY2(anyLineHas(first, QString::fromStdString(modifier)), qPrintable(firstText));
        QVERIFY(test::waitUntil([&] { return table(w, "T3") && table(w, "T3")->state().fill() != TableButtonState::Fill::Free; }));
        shot(w, "tables-after-send");

        // One more line on the same ticket: only it goes to the kitchen.
        s = openTable(app, w, "T3");
        QVERIFY(s);
        QCOMPARE(s->session().orderedList().size(), size_t(2));
        test::tapTile(s, kDoubleEspresso);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        shot(w, "second-round");
        since.restart();
        // A double tap: the second half comes 120 ms after the first, when the table screen may stand there.
        QPushButton* send = s->cart()->button(QStringLiteral("Send"));
        const QPoint sendAt = send->mapTo(&w, send->rect().center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, sendAt);
        QTest::qWait(120);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, sendAt);
        QVERIFY(test::onRoute(app, routes::kTable));
        timed("second Send to the table screen", since);
        test::spin(300);
        QCOMPARE(app.nav.names(), QStringList{routes::kTable});
        QVERIFY2(!test::question(w), "the second tap opened something on the table screen");
        QVERIFY(test::waitUntil([&] { return kitchen.jobs().size() == 2; }, 8000));
        const QStringList second = printedLines(kitchen.jobs()[1]);
        QVERIFY2(anyLineHas(second, QStringLiteral("Double Espresso")), qPrintable(second.join('\n')));
        QVERIFY2(!anyLineHas(second, QStringLiteral("Flat White")), qPrintable(second.join('\n')));

        // Pay: five dollars in cash, then a fifty for the rest, with change.
        s = openTable(app, w, "T3");
        QVERIFY(s);
        const std::string ticketId = s->session().params().ticketId.value_or("");
        QVERIFY(!ticketId.empty());
        since.restart();
        s->cart()->findChild<QPushButton*>(QStringLiteral("pay"))->click();
        QVERIFY(test::onRoute(app, routes::kPayment));
        ui::PaymentPage* pay = paymentPage(w);
        QVERIFY(pay);
        QVERIFY(test::waitUntil([&] { return !pay->state().isLoading(); }));
        timed("Pay to the loaded payment screen", since);
        const double due = pay->state().figures().total();
        QVERIFY(due > 5);
        shot(w, "payment");
        auto key = [&](const QString& text) {
            test::spin(30);  // keys made on a redraw show once the event loop has run
            QPushButton* b = pay->button(text);
            QVERIFY2(b, qPrintable(text));
            b->click();
        };
        const auto closing = [&]() {
            ui::DialogView* q = test::question(w);
            return q && q->form().kind == "paymentDone" ? q : nullptr;
        };
        key("CASH");
        key("5");
        since.restart();
        key("Ok");
        QVERIFY(test::waitUntil([&] { return closing() != nullptr; }));
        timed("first tender to its balance notice", since);
        shot(w, "part-paid");
        QVERIFY(closing()->press("Close"));
        QVERIFY(test::waitUntil([&] { return !pay->state().tendering() && pay->state().paidAmount() > 0; }));
        key("CASH");
        key("5");
        key("0");
        shot(w, "cash-keypad");
        since.restart();
        key("Ok");
        QVERIFY(test::waitUntil([&] { return closing() != nullptr; }));
        timed("last tender to the closing question", since);
        shot(w, "change-due");
        // A double tap on Print Receipt prints one bill.
        QPushButton* print = test::visibleButton(closing(), QStringLiteral("Print Receipt"));
        QVERIFY(print);
        const QPoint printAt = print->mapTo(&w, print->rect().center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, printAt);
        QTest::qWait(120);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, printAt);

        // The bill: both cash tenders, the total, nothing left to pay.
        const auto billJob = [&]() -> int {
            for (int i = 0; i < receipt.jobs().size(); ++i)
                if (anyLineHas(printedLines(receipt.jobs()[i]), QStringLiteral("Total"))) return i;
            return -1;
        };
        QVERIFY(test::waitUntil([&] { return billJob() >= 0; }, 8000));
        test::spin(1500);  // a second bill would be on its way by now
        int bills = 0;
        for (const QByteArray& job : receipt.jobs())
            if (anyLineHas(printedLines(job), QStringLiteral("Total"))) ++bills;
        QCOMPARE(bills, 1);
        const QStringList bill = printedLines(receipt.jobs()[billJob()]);
        const QString billText = bill.join('\n');
        QVERIFY2(bill.contains(QStringLiteral("Cash : $5.00")), qPrintable(billText));
        // Cash asks for the rest rounded to ten cents: the drawer keeps that, and the rounding is a row of its own.
        const QString rest = QStringLiteral("Cash : $") + QString::number(std::round((due - 5) * 10) / 10, 'f', 2);
        QVERIFY2(bill.contains(rest), qPrintable(billText));
        QVERIFY2(bill.contains(QStringLiteral("Total : $") + QString::number(due, 'f', 2)), qPrintable(billText));
        QVERIFY2(!anyLineHas(bill, QStringLiteral("Remaining")), qPrintable(billText));
        QVERIFY(test::waitUntil([&] { return closing() != nullptr; }));
        QVERIFY(closing()->press("Close"));

        // The table is free again.
        QVERIFY(test::onRoute(app, routes::kTable));
        QVERIFY(test::waitUntil([&] { return table(w, "T3") && table(w, "T3")->state().fill() == TableButtonState::Fill::Free; }));
        shot(w, "tables-after-payment");

        // The orders screen on its paid tab (as the order screen's "Receipt" opens it): the ticket just paid
        // is there, selected, with its refund amount.
        app.nav.open(routes::kUnpaid, Json{{"initialTab", receiptTabIndex(false)}});
        QVERIFY(test::waitUntil([&] { return qobject_cast<ui::OrdersPage*>(w.currentPage()) != nullptr; }));
        ui::PaidTabView* paidTab = qobject_cast<ui::OrdersPage*>(w.currentPage())->paidTab(receiptTabIndex(false));
        QVERIFY(paidTab);
        QVERIFY(test::waitUntil([&] { return paidTab->state().selectedId().value_or("") == ticketId; }));
        QVERIFY(paidTab->card() && paidTab->card()->button(QStringLiteral("Refund $")));
        shot(w, "paid-tab");

        // The whole ticket refunded in cash from its card: the staff PIN with the "Refund" permission, the
        // question, the method; the ticket turns "REFUND" with nothing left paid and one negative record.
        paidTab->card()->button(QStringLiteral("Refund $"))->click();
        QVERIFY(test::waitUntil([&] { return test::enterPin(w, QStringLiteral("1234")); }));
        QVERIFY(test::waitUntil([&] {
            ui::DialogView* q = test::question(w);
            return q && q->form().kind == "confirmAlert";
        }));
        shot(w, "refund-confirm");
        QVERIFY(test::question(w)->press("Confirm"));
        QVERIFY(test::waitUntil([&] {
            ui::DialogView* q = test::question(w);
            return q && q->form().kind == "refundMethod";
        }));
        // The whole refund gives back what was taken: the two cash tenders, the rounding with them.
        const double taken = 5 + std::round((due - 5) * 10) / 10;
        QVERIFY2(test::question(w)->form().text == "Total Refund Amount : $" + QString::number(taken, 'f', 2).toStdString(),
                 test::question(w)->form().text.c_str());
        QVERIFY(test::cutLabels(test::question(w)).isEmpty());
        shot(w, "refund-method");
        QVERIFY(test::question(w)->press("Cash"));
        QVERIFY(test::waitUntil([&] {
            auto t = program.data().tickets().getTicketById(ticketId);
            return t && t->ticketStatus == "REFUND";
        }));
        QCOMPARE(toCents(program.data().tickets().getTicketById(ticketId)->paid), int64_t{0});
        int refunds = 0;
        for (const auto& r : program.data().payments().getPaymentRecordByTicket(ticketId))
            if (r.refund == 1) {
                ++refunds;
                QCOMPARE(toCents(r.amount), -toCents(taken));
                QCOMPARE(QString::fromStdString(r.name), QStringLiteral("Cash"));
            }
        QCOMPARE(refunds, 1);
        shot(w, "refunded");
        qobject_cast<ui::OrdersPage*>(w.currentPage())->back();
        QVERIFY(test::onRoute(app, routes::kTable));

        // The up-sync: the back office holds the refunded ticket, its three lines, the modifier, both payments
        // and the refund.
        const auto kept = [&](const char* kind, const char* key) {
            Json out = Json::array();
            for (const Json& r : ground_.sim->records(QString::fromLatin1(kind)))
                if (r.value(key, Json()).is_string() && r[key].get<std::string>() == ticketId) out.push_back(r);
            return out;
        };
        QVERIFY(test::waitUntil(
            [&] {
                const Json t = kept("ticket", "ticket_id");
                return !t.empty() && t[0].value("ticket_status", "") == "REFUND" && kept("paymentrecord", "ticket_id").size() == 3;
            },
            10000));
        const Json lines = kept("orders", "ticket_id");
        QCOMPARE(lines.size(), size_t(3));
        bool modifierKept = false;
        for (const Json& m : ground_.sim->records(QStringLiteral("ordermodifier")))
            if (m.dump().find(modifier) != std::string::npos) modifierKept = true;
        QVERIFY2(modifierKept, modifier.c_str());

        for (const QString& t : timings_) qInfo("%s", qPrintable(t));
        while (app.nav.depth() > 0) app.nav.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.program = nullptr;
    }

    void aShiftASaleABookingAndTheCashUp_data() { fromTheTableToTheBackOffice_data(); }

    // The main terminal's evening with shifts and cash-ups on: the PIN lands on the shift page, the shift
    // starts with its float counted, a table's sale is sent and paid in cash, a booking is taken on the form,
    // found on the day's list at its time and accepted, and the cash-up counts the drawer and ends the
    // shift. The booking comes before the cash-up: a terminal whose shift has ended is held on the shift page.
    void aShiftASaleABookingAndTheCashUp() {
        QFETCH(QSize, screen);
        screen_ = screen;
        sizeName_ = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        step_ = 0;
        walk_ = QStringLiteral("shift");
        QElapsedTimer whole;
        whole.start();
        printsink::PrinterSink kitchen(QStringLiteral("kitchen")), receipt(QStringLiteral("receipt"));
        QVERIFY(kitchen.listen());
        QVERIFY(receipt.listen());
        printersAt(kitchen.port(), receipt.port());
        ground_.sim->on(QStringLiteral("POST"), QStringLiteral("/api/getallterminal"), [](const sim::BackofficeSim::Request&) {
            return sim::BackofficeSim::Reply::json(Json{{"status", true}, {"data", Json::array({{{"id", 1}, {"name", "Front Counter"}}})}});
        });

        Pref& pref = Pref::instance();
        test::signedInDemoTerminal(pref, "Front Counter");
        pref.set(key::SHIFT_OPTION, true);
        pref.set(key::MARK_AS_MAIN_TERMINAL, true);
        pref.set(key::TABLE_VISIBILITY, true);
        pref.set(key::DISABLE_TABLE_COVER, true);
        AppServices app(pref, *ground_.db, Clock::instance());
        Program program(app, quick(app));
        QVERIFY(program.start().ok());
        app.program = &program;
        QVERIFY(QCoro::waitFor(program.sync().sync(false, false)));
        ShiftController* shifts = program.shifts();
        QVERIFY(shifts);

        ui::RootWindow w(app);
        QVERIFY(atThePin(w, app));
        QVERIFY(test::enterPin(w, "1234"));

        // No shift is open: the main terminal is sent to the shift page, which offers the start.
        QVERIFY2(test::onRoute(app, routes::kShifts), qPrintable(where(app)));
        auto* shiftPage = page<ui::ShiftPage>(w);
        QVERIFY(shiftPage);
        QVERIFY(test::waitUntil([&] { return !shiftPage->state().loading() && shiftPage->state().showStart(); }));
        shot(w, "shift-page");
        QTest::mouseClick(shown(w, QStringLiteral("Start Shift")), Qt::LeftButton);
        QVERIFY2(test::waitUntil([&] { return test::enterPin(w, QStringLiteral("1234")); }), qPrintable(where(app)));

        // The float: two fifties.
        auto* seq = page<ui::TerminalCashUpPage>(w);
        QVERIFY2(seq, qPrintable(where(app)));
        QVERIFY(test::waitUntil([&] { return seq->currentCount() != nullptr; }));
        ui::CashCountPage* count = seq->currentCount();
        shot(w, "float-count");
        settle();
        countTo(count, 10000);
        shot(w, "float-counted");
        QTest::mouseClick(count->keyButton(QStringLiteral("Save")), Qt::LeftButton);
        ui::DialogView* q = asked(w, "saveFloat");
        QVERIFY2(q, qPrintable(where(app)));
        shot(w, "float-save");
        QVERIFY(q->press(QStringLiteral("Confirm")));
        QVERIFY2((q = asked(w, "cashUpDone")) != nullptr, qPrintable(where(app)));
        shot(w, "float-done");
        QVERIFY(q->press(QStringLiteral("Ok")));
        QVERIFY(test::waitUntil([&] { return shifts->shiftOpen(); }));
        if (!test::onRoute(app, routes::kTable, 3000)) {
            QVERIFY2(app.nav.currentName() == routes::kShifts, qPrintable(where(app)));
            shot(w, "shift-started");
            QTest::mouseClick(named(w.currentPage(), "shiftBack"), Qt::LeftButton);
        }
        QVERIFY2(test::onRoute(app, routes::kTable), qPrintable(where(app)));
        shot(w, "tables");

        // The sale: an espresso for T3, sent, then paid with a fifty.
        ui::ProductScreen* s = openTable(app, w, "T3");
        QVERIFY2(s, qPrintable(where(app)));
        test::tapTile(s, kEspresso);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        shot(w, "order");
        s->cart()->button(QStringLiteral("Send"))->click();
        QVERIFY(test::onRoute(app, routes::kTable));
        QVERIFY(test::waitUntil([&] { return kitchen.jobs().size() == 1; }, 8000));
        s = openTable(app, w, "T3");
        QVERIFY(s);
        s->cart()->findChild<QPushButton*>(QStringLiteral("pay"))->click();
        QVERIFY(test::onRoute(app, routes::kPayment));
        ui::PaymentPage* pay = paymentPage(w);
        QVERIFY(pay);
        QVERIFY(test::waitUntil([&] { return !pay->state().isLoading(); }));
        const int64_t due = toCents(pay->state().figures().total());
        QVERIFY(due > 0 && due < 5000);
        shot(w, "payment");
        for (const QString& k : {QStringLiteral("CASH"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("Ok")}) {
            test::spin(30);
            QPushButton* b = pay->button(k);
            QVERIFY2(b, qPrintable(k));
            b->click();
        }
        QVERIFY2((q = asked(w, "paymentDone")) != nullptr, qPrintable(where(app)));
        shot(w, "paid");
        QVERIFY(q->press(QStringLiteral("Close")));
        QVERIFY2(test::onRoute(app, routes::kTable), qPrintable(where(app)));

        // A booking on the form: Ann Lee, four people, 19:00 to 21:00 today at T4.
        fromTheMenu(app, w, QStringLiteral("Table Bookings"));
        QVERIFY2(test::onRoute(app, bookingroutes::kMonth), qPrintable(where(app)));
        QVERIFY(page<ui::BookingMonthPage>(w));
        shot(w, "booking-month");
        QTest::mouseClick(named(w.currentPage(), "add"), Qt::LeftButton);
        QVERIFY2(test::onRoute(app, bookingroutes::kForm), qPrintable(where(app)));
        auto* form = page<ui::BookingFormPage>(w);
        QVERIFY(form);
        QTest::mouseClick(form->nameField(), Qt::LeftButton);
        QTest::keyClicks(form->nameField(), QStringLiteral("Ann Lee"));
        auto* phone = form->findChild<QLineEdit*>(QStringLiteral("phone"));
        QTest::mouseClick(phone, Qt::LeftButton);
        QTest::keyClicks(phone, QStringLiteral("021 555 0199"));
        auto* people = form->findChild<QComboBox*>(QStringLiteral("people"));
        people->showPopup();
        QVERIFY(test::waitUntil([&] { return people->view()->isVisible(); }));
        const QRect four = people->view()->visualRect(people->model()->index(3, 0));
        QVERIFY2(four.height() >= 44, qPrintable(QString::number(four.height())));
        QTest::mouseClick(people->view()->viewport(), Qt::LeftButton, {}, four.center());
        QVERIFY(test::waitUntil([&] { return !people->view()->isVisible(); }));
        QCOMPARE(people->currentText(), QStringLiteral("4"));
        QTest::mouseClick(named(form, "start"), Qt::LeftButton);
        pickTime(w, app, "Select Starting Time", 19, 0);
        pickTime(w, app, "Select Ending Time", 21, 0);
        QVERIFY2(test::waitUntil([&] {
                     return named(form, "start")->text() == QStringLiteral("07:00 PM") &&
                            named(form, "end")->text() == QStringLiteral("09:00 PM");
                 }),
                 qPrintable(named(form, "start")->text() + QStringLiteral(" - ") + named(form, "end")->text()));
        QTest::mouseClick(named(form, "table"), Qt::LeftButton);
        ui::TableSelectorView* chooser = nullptr;
        QVERIFY2(test::waitUntil([&] {
                     for (auto* each : w.findChildren<ui::TableSelectorView*>())
                         if (each->isVisible()) chooser = each;
                     return chooser != nullptr;
                 }),
                 qPrintable(where(app) + QStringLiteral(": %1 choosers").arg(w.findChildren<ui::TableSelectorView*>().size())));
        ui::TableButtonView* t4 = nullptr;
        QVERIFY(test::waitUntil([&] {
            for (auto* b : chooser->grid()->buttons())
                if (b->state().tableName == "T4" && b->isVisible()) t4 = b;
            return t4 != nullptr;
        }));
        shot(w, "booking-table");
        QTest::mouseClick(t4, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return named(form, "table") && named(form, "table")->text() == QStringLiteral("T4"); }));
        shot(w, "booking-form");
        QTest::mouseClick(named(form, "place"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return ground_.sim->requestsTo(QStringLiteral("/api/table_reservation_from_pos")).size() == 1; }));
        QVERIFY(test::waitUntil([&] { return !ground_.sim->records(QStringLiteral("downsync_table_booking")).empty(); }));
        test::spin(200);
        shot(w, "booking-placed");
        // The month view's form stays open after a booking; its back arrow leaves it.
        settle();
        QTest::mouseClick(named(form, "back"), Qt::LeftButton);
        QVERIFY2(test::onRoute(app, bookingroutes::kMonth), qPrintable(where(app)));
        // The booking reaches this terminal with the booking download, as the back office keeps it.
        std::string kind = "tableBookingDownSync";
        QVERIFY(QCoro::waitFor(program.syncController().downSync(kind)).ok());
        settle();
        QTest::mouseClick(named(w.currentPage(), "back"), Qt::LeftButton);
        QVERIFY2(test::onRoute(app, QStringLiteral("dialog:tableMenu")), qPrintable(where(app)));
        settle();
        fromTheMenu(app, w, QStringLiteral("Table Bookings"));
        auto* month = page<ui::BookingMonthPage>(w);
        QVERIFY(month);
        QPushButton* entry = nullptr;
        const auto entries = [&] {
            QStringList out;
            for (auto* b : month->entryButtons()) out << b->text() + (b->isVisible() ? QString() : QStringLiteral(" (hidden)"));
            return out.join(QStringLiteral(", "));
        };
        QVERIFY2(test::waitUntil([&] {
                     for (auto* b : month->entryButtons())
                         if (b->isVisible() && b->text().startsWith(QStringLiteral("Pending"))) entry = b;
                     return entry != nullptr;
                 }),
                 qPrintable(where(app) + QStringLiteral(": ") + entries() +
                            QStringLiteral("; stored: %1").arg(program.data().venue().getallTableBookingsAfterTodays().size())));
        shot(w, "booking-month-pending");
        QTest::mouseClick(entry, Qt::LeftButton);
        // A pending day opens its list over the timeline.
        QVERIFY2(test::onRoute(app, bookingroutes::kDayList), qPrintable(where(app)));
        auto* list = page<ui::BookingDayListPage>(w);
        QVERIFY(list);
        QVERIFY(test::waitUntil([&] { return list->tileCount() == 1; }));
        auto* time = list->findChild<QLabel*>(QStringLiteral("timeBox"));
        QVERIFY(time);
        QCOMPARE(time->text(), QStringLiteral("07:00 PM-09:00 PM"));
        shot(w, "booking-list");
        QTest::mouseClick(list->findChild<QLabel*>(QStringLiteral("name")), Qt::LeftButton);
        ui::BookingEditView* edit = nullptr;
        QVERIFY(test::waitUntil([&] { return (edit = w.findChild<ui::BookingEditView*>()) != nullptr && edit->isVisible(); }));
        shot(w, "booking-edit");
        QTest::mouseClick(named(edit, "accept"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] {
            const auto kept =
                program.data().venue().getTableBookingsByDate(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
            return kept.size() == 1 && kept[0].reservationStatus == std::optional<std::string>("ACCEPT");
        }));
        QVERIFY(test::waitUntil([&] { return list->acceptedSwitch()->isChecked() && list->tileCount() == 1; }));
        shot(w, "booking-accepted");
        test::waitUntil([&] { return !app.nav.contains(QStringLiteral("dialog:snackbar")); });
        // Back through the list, the timeline and the month to the menu they were opened from, and the
        // menu closed onto the floor.
        const auto bookingsOpen = [&] {
            for (const QString& n : app.nav.names())
                if (n.startsWith(bookingroutes::kMonth) || n == QStringLiteral("dialog:tableMenu")) return true;
            return false;
        };
        while (bookingsOpen()) {
            QPushButton* back = nullptr;
            // The menu lies under the booking pages (and under any message over it).
            bool pageOpen = false;
            for (const QString& n : app.nav.names()) pageOpen = pageOpen || n.startsWith(bookingroutes::kMonth);
            if (!pageOpen) {
                for (auto* b : w.findChildren<QPushButton*>())
                    if (b->accessibleName() == QLatin1String("close") && b->isVisible() && b->parentWidget() &&
                        b->parentWidget()->objectName() == QLatin1String("orderCard"))
                        back = b;
            } else {
                back = named(w.currentPage(), "back");
            }
            QVERIFY2(back, qPrintable(where(app)));
            const int was = app.nav.depth();
            settle();
            QTest::mouseClick(back, Qt::LeftButton);
            QVERIFY2(test::waitUntil([&] { return app.nav.depth() < was; }), qPrintable(where(app)));
            // A message closing by itself also takes a step off: let it go before the next tap.
            test::waitUntil([&] { return !app.nav.currentName().startsWith(QStringLiteral("dialog:snackbar")); });
        }
        QVERIFY2(test::onRoute(app, routes::kTable), qPrintable(where(app)));

        // The cash-up: the drawer holds the float and the sale's cash, counted to the cent, and the shift ends.
        fromTheMenu(app, w, QStringLiteral("Shifts"));
        QVERIFY2(test::onRoute(app, routes::kShifts), qPrintable(where(app)));
        shiftPage = page<ui::ShiftPage>(w);
        QVERIFY(shiftPage);
        QVERIFY(test::waitUntil([&] { return !shiftPage->state().loading() && shiftPage->state().showEnd(); }));
        QVERIFY2(dialogsOverPage(app, w).isEmpty(), qPrintable(where(app) + ": " + dialogsOverPage(app, w).join(", ")));
        shot(w, "shift-open");
        QTest::mouseClick(shown(w, QStringLiteral("End Shift")), Qt::LeftButton);
        QVERIFY2(test::waitUntil([&] { return test::enterPin(w, QStringLiteral("1234")); }), qPrintable(where(app)));
        QVERIFY2(test::waitUntil([&] {
                     return qobject_cast<ui::TerminalCashUpPage*>(w.currentPage()) || app.nav.currentName() == shiftroutes::kVoidUnpaid;
                 }),
                 qPrintable(where(app)));
        if (app.nav.currentName() == shiftroutes::kVoidUnpaid) {
            // Tickets of the demo venue are still open: the shift ends with them.
            shot(w, "void-unpaid");
            auto* v = page<ui::VoidUnpaidPage>(w);
            QVERIFY(v);
            v->findChild<QCheckBox*>()->click();
            QTest::mouseClick(named(v, "red"), Qt::LeftButton);
        }
        seq = page<ui::TerminalCashUpPage>(w);
        QVERIFY2(seq, qPrintable(where(app)));
        QVERIFY(test::waitUntil(
            [&] { return seq->currentCount() && seq->currentCount()->endState() && seq->currentCount()->endState()->paymentTypesIn(); }));
        count = seq->currentCount();
        CashUpState* end = count->endState();
        shot(w, "cash-up");
        settle();
        // The drawer kept the due rounded to ten cents (on a weekend the demo's 10% surcharge gives the
        // espresso odd cents): that is what it should hold, and a count of it leaves nothing over or short.
        const int64_t kept = cashRoundedCents(due);
        QCOMPARE(end->expectedCents(), kept);
        countTo(count, 10000 + kept);
        QCOMPARE(end->varianceCents(), int64_t{0});
        shot(w, "cash-up-counted");
        QTest::mouseClick(count->keyButton(QStringLiteral("Save")), Qt::LeftButton);
        if (end->varianceCents() != 0) {
            // A count short of what is due asks why before the cash-up is kept.
            QVERIFY2(test::waitUntil([&] { return page<ui::VarianceReasonPage>(w) != nullptr; }), qPrintable(where(app)));
            auto* reason = page<ui::VarianceReasonPage>(w);
            shot(w, "variance-reason");
            reason->reason()->setText(QStringLiteral("the surcharge's odd cents"));
            reason->confirm();
        }
        QVERIFY2((q = asked(w, "cashUpDone")) != nullptr, qPrintable(where(app)));
        shot(w, "cash-up-done");
        QVERIFY(q->press(QStringLiteral("Ok")));
        QVERIFY(test::waitUntil([&] { return !shifts->shiftOpen(); }, 10000));
        QVERIFY(test::waitUntil([&] { return qobject_cast<ui::ShiftPage*>(w.currentPage()) != nullptr; }));
        shot(w, "shift-ended");
        qInfo("%s: %lld ms", qPrintable(sizeName_), static_cast<long long>(whole.elapsed()));

        while (app.nav.depth() > 0) app.nav.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.program = nullptr;
        walk_ = QStringLiteral("road");
    }
};

QTEST_MAIN(MainRoadWalkTest)
#include "MainRoadWalkTest.moc"
