#include "support/PlantedTicket.h"
#include <QDir>
#include <QWindow>
#include <set>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "session/AppServices.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "tables/TablesSettings.h"
#include "core/Clock.h"
#include "store/Store.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "tables/DemoVenue.h"
#include "tables/TableGridLayout.h"
#include "tables/TableCashOut.h"
#include "tables/TableMenu.h"
#include "tables/TableRoutes.h"
#include "tables/ui/FreeBox.h"
#include "tables/ui/SeatCountPage.h"
#include "tables/ui/SelectTicketPage.h"
#include "tables/ui/TableButtonView.h"
#include "tables/ui/TableDialogViews.h"
#include "tables/ui/TableGridView.h"
#include "tables/ui/TablePage.h"

using namespace vorn;

// The table screen with the demo venue's evening, drawn as the terminal shows it on both screen sizes, in
// the regular grid and the free layout, and driven by taps: a free table, a table with two tickets merged,
// the guest keypad, a box moved in the free layout.
class TablePageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;

    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 150)); }
    ui::TablePage* page(ui::RootWindow& w) { return qobject_cast<ui::TablePage*>(w.currentPage()); }
    ui::TableButtonView* button(ui::TablePage* p, const std::string& table) {
        for (auto* b : p->grid()->buttons())
            if (b->state().tableName == table) return b;
        return nullptr;
    }
    bool openTable(ui::RootWindow& w) {
        demo_->app->nav.replaceAll(routes::kTable);
        return test::waitUntil([&] {
            auto* p = page(w);
            return p && p->grid()->buttons().size() == 5;
        });
    }
    Pref& pref() { return Pref::instance(); }
    // Where a table's tile sits in the window, looked up afresh: a redraw replaces every tile.
    QPoint centreOf(ui::RootWindow& w, const std::string& table) {
        ui::TableButtonView* b = button(page(w), table);
        return b ? b->mapTo(&w, b->rect().center()) : QPoint(-1, -1);
    }
    // The floor redrawn as the running program's loop has it (a relayed ticket, the up-sync): the old
    // tiles are gone at once.
    void redrawFloor() {
        QCoro::waitFor(demo_->program->tables().loadTableData(*demo_->program->tables().selectedGroupId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A finger on `from`'s tile through the window, as the platform delivers a mouse: pressed, the floor
    // redrawn before the long press is up, held, carried over `to` (redrawn again under it), `during` run
    // there, let go. Answers whether a tile was picked up.
    bool dragTile(ui::RootWindow& w, const std::string& from, const std::string& to, const std::function<void()>& during) {
        QWindow* win = w.windowHandle();
        const QPoint start = centreOf(w, from);
        if (!win || start.x() < 0) return false;
        QTest::mousePress(win, Qt::LeftButton, {}, start);
        test::spin(100);
        redrawFloor();
        test::spin(ui::TableButtonView::kLongPressMs + 150);
        if (!page(w)->grid()->dragImage()) {
            QTest::mouseRelease(win, Qt::LeftButton, {}, start);
            return false;
        }
        const QPoint end = centreOf(w, to);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(win, start + (end - start) * step / 4);
        redrawFloor();
        during();
        QTest::mouseRelease(win, Qt::LeftButton, {}, end);
        return true;
    }
    // Each chip holds its text whole, in the bold face of the chosen one.
    static bool chipsWhole(const QList<QPushButton*>& chips) {
        for (auto* chip : chips) {
            QFont bold = chip->font();
            bold.setBold(true);
            if (chip->width() < QFontMetrics(bold).horizontalAdvance(chip->text()) + 20) return false;
        }
        return !chips.isEmpty();
    }
    std::optional<int64_t> tableOf(const std::string& ticketId) {
        auto t = demo_->program->data().tickets().getTicketById(ticketId);
        return t ? t->tableId : std::nullopt;
    }

private Q_SLOTS:
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        const QString failed = demo_->start(QStringLiteral("tables"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() { demo_.reset(); }

    // A card cash-out the card terminal cannot be reached for: the message says nothing was paid out and
    // what to check, with Retry and Back, on both screens.
    void aCashOutTheCardTerminalCannotReachSaysWhatToDo() {
        quint16 closed = 0;
        {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
            closed = gone.serverPort();
        }
        pref().set(key::CASH_OUT_ENABLED, true);
        pref().set(key::IP, std::string("127.0.0.1"));
        pref().set(key::PORT, std::to_string(closed));
        Navigator& nav = demo_->app->nav;
        const auto answer = [&nav](const QString& kind, RouteResult r) {
            const QString name = QStringLiteral("dialog:") + kind;
            if (!test::waitUntil([&] { return nav.currentName() == name; }, 8000)) return false;
            return nav.close(nav.idOf(name), std::move(r));
        };
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            QVERIFY(openTable(w));
            page(w)->state().openMenu();
            QVERIFY(answer(QStringLiteral("tableMenu"), Json(static_cast<int>(TableMenuEntry::CashOut))));
            QVERIFY(answer(QString::fromLatin1(TableCashOut::kKeypadKind), Json("12.50")));
            const QString failed = QStringLiteral("dialog:") + QString::fromLatin1(TableCashOut::kFailedKind);
            QVERIFY(test::waitUntil([&] { return nav.currentName() == failed; }, 8000));
            QVERIFY(test::waitUntil([&] { return qobject_cast<ui::DialogView*>(w.topDialog()) != nullptr; }));
            auto* view = qobject_cast<ui::DialogView*>(w.topDialog());
            QVERIFY(view);
            QVERIFY(view->form().text.find("nothing was paid out") != std::string::npos);
            QVERIFY(view->card()->width() <= size.width() && view->card()->height() <= size.height());
            shot(w, QStringLiteral("cash-out-unreachable-%1x%2").arg(size.width()).arg(size.height()));
            QVERIFY(view->press(QStringLiteral("Back")));
            QVERIFY(answer(QStringLiteral("tableMenu"), std::nullopt));
        }
    }

    void theDemoEveningOnBothScreens() {
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            QVERIFY(openTable(w));
            ui::TablePage* p = page(w);
            QCOMPARE(p->grid()->columns(), size.width() >= 1200 ? 8 : 5);
            QVERIFY(p->minimumSizeHint().width() <= 800);
            QVERIFY(w.width() == size.width());
            // The two tickets of T2, the late one first: 5 guests, red running time.
            auto* t2 = button(p, "T2");
            QVERIFY(t2);
            QCOMPARE(t2->state().guests, 5);
            QVERIFY(t2->state().overAlertTime);
            QCOMPARE(t2->nameShown(), QStringLiteral("Ann Example"));
            QCOMPARE(button(p, "T4")->state().fill(), TableButtonState::Fill::Unprinted);
            QCOMPARE(button(p, "T1")->state().fill(), TableButtonState::Fill::Occupied);
            QCOMPARE(button(p, "T1")->nameShown(), QStringLiteral("Aroha Manager"));
            QCOMPARE(button(p, "T3")->state().fill(), TableButtonState::Fill::Free);
            QVERIFY(button(p, "Temp")->state().inactive);
            for (auto* b : p->grid()->buttons()) QVERIFY(b->width() >= 44 && b->height() >= 44);
            shot(w, QStringLiteral("grid-%1x%2").arg(size.width()).arg(size.height()));

            // The terrace: a ticket open on the bar's terminal, one on hold, a booking due.
            p->state().showGroup(p->state().tableGroups().at(1));
            QVERIFY(test::waitUntil([&] { return button(p, "Terrace 1") != nullptr; }));
            auto* terrace1 = button(p, "Terrace 1");
            QVERIFY(terrace1->state().lockedElsewhere);
            QVERIFY(test::waitUntil([&] { return button(p, "Terrace 1")->lockText() != "Opened"; }, 3000));
            QCOMPARE(button(p, "Terrace 1")->lockText(), QStringLiteral("Opened in \n Bar"));
            QVERIFY(button(p, "Terrace 2")->state().bookingDue);
            shot(w, QStringLiteral("terrace-%1x%2").arg(size.width()).arg(size.height()));
            p->state().showGroup(p->state().tableGroups().at(0));
        }
    }

    void longNamesAndTheDarkThemeFitTheSmallScreen() {
        const std::string sixty(60, 'W');
        auto groups = demo_->program->data().venue().getAllTableGroups();
        groups[0].floorname = "Floor " + sixty;
        QVERIFY(demo_->program->data().ingest().take<TableGroupObject>({groups[0]}).ok());
        auto t3 = *demo_->program->data().venue().getTableById(3);
        t3.name = sixty;
        QVERIFY(demo_->program->data().venue().UpdateTable(t3).ok());
        pref().set(key::termoinal_name, "Terminal " + sixty);
        pref().set(key::DARK_THEME, true);
        demo_->global->getTheme();
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        QVERIFY(openTable(w));
        test::spin(100);
        QCOMPARE(w.width(), 800);
        QVERIFY(page(w)->minimumSizeHint().width() <= 800);
        shot(w, QStringLiteral("long-names-dark-800x600"));

        // A switched-off table opens nothing: it only says so, over the table screen.
        QTest::mouseClick(button(page(w), "Temp"), Qt::LeftButton);
        test::spin(200);
        const QString now = demo_->app->nav.currentName();
        QCOMPARE(now == routes::kTable ? now : demo_->app->nav.previousName(), routes::kTable);
    }

    void theFreeLayoutPlacesAndMovesBoxes() {
        pref().set(key::DynamicTableView, true);
        // Spread the floor as a manager would have.
        const std::vector<std::pair<int64_t, TableDataModel::Box>> placed = {{1, {20, 20, 220, 180}},
                                                                             {2, {260, 20, 520, 180}},
                                                                             {3, {560, 20, 760, 180}},
                                                                             {4, {20, 220, 300, 400}},
                                                                             {5, {360, 240, 540, 380}}};
        for (const auto& [id, box] : placed) tablegrid::writeBox(pref(), id, box);
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            QVERIFY(openTable(w));
            ui::TablePage* p = page(w);
            QVERIFY(p->grid()->freeLayout());
            QCOMPARE(p->grid()->boxes().size(), 5);
            shot(w, QStringLiteral("free-%1x%2").arg(size.width()).arg(size.height()));
        }
        ui::TablePage* p = page(w);
        // Fixed in "None": a drag moves nothing.
        ui::FreeBox* box = p->grid()->boxes().at(2);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(100, 80));
        QTest::mouseMove(box, QPoint(140, 120));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(140, 120));
        QCOMPARE(pref().getPref("3LEFT", ""), std::string("560.0"));

        for (auto* r : p->findChildren<QRadioButton*>())
            if (r->text() == "Adjust") r->click();
        QCOMPARE(p->state().layoutMode(), TableScreenState::LayoutMode::Move);
        QVERIFY(test::waitUntil([&] { return p->grid()->boxes().size() == 5 && p->grid()->boxes().at(2)->movable(); }));
        shot(w, QStringLiteral("free-adjust-800x600"));
        box = p->grid()->boxes().at(2);
        const QPoint from(100, 80);
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        // Mouse moves of QTest carry no buttons; send real move events with the button held.
        auto drag = [&](QPoint to) {
            QMouseEvent move(QEvent::MouseMove, QPointF(to), box->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &move);
        };
        drag(QPoint(120, 95));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(120, 95));
        QVERIFY(test::waitUntil([&] { return pref().getPref("3LEFT", "") == "580.0"; }, 2000));
        QCOMPARE(pref().getPref("3TOP", ""), std::string("35.0"));
        QCOMPARE(pref().getPref("3RIGHT", ""), std::string("780.0"));
        QCOMPARE(pref().getPref("3BOTTOM", ""), std::string("195.0"));
        // The right side's handle widens the box alone.
        box = p->grid()->boxes().at(2);
        QVERIFY(box->handleAt(QPoint(box->width() - 3, box->height() / 2)) != 0);
    }

    void aFreeTableOpensTheOrderScreen() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        QVERIFY(openTable(w));
        QTest::mouseClick(button(page(w), "T3"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == "/order"; }));
        const RouteEntry* e = demo_->app->nav.entry(demo_->app->nav.currentId());
        QCOMPARE(e->args["tableId"], Json(3));
        QCOMPARE(e->args["guest"], Json(1));
        QCOMPARE(e->args["ticketType"], Json("dining"));
        shot(w, QStringLiteral("order-placeholder"));

        // Guests asked: the keypad.
        pref().set(key::DISABLE_TABLE_COVER, false);
        QVERIFY(openTable(w));
        // A tap on the spot just tapped, right after the page changed, is taken for a double tap.
        test::spin(500);
        QTest::mouseClick(button(page(w), "T3"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kTableGuests; }));
        auto* keypad = qobject_cast<ui::SeatCountPage*>(w.currentPage());
        QVERIFY(keypad);
        keypad->press("3");
        shot(w, QStringLiteral("guests-1366x768"));
        w.resize(800, 600);
        shot(w, QStringLiteral("guests-800x600"));
        keypad->press("Ok");
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == "/order"; }));
        QCOMPARE(demo_->app->nav.entry(demo_->app->nav.currentId())->args["guest"], Json(3));
    }

    // A busy floor redraws whenever another terminal or the up-sync touches a ticket; a tap made just before
    // such a redraw still opens its table, and a double tap split by one is still a double tap.
    void aTapSurvivesTheFloorRedrawingUnderIt() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        QVERIFY(openTable(w));
        const int64_t floor = *demo_->program->tables().selectedGroupId();
        // The redraw as the running program's loop has it: the old tiles are gone at once.
        const auto redraw = [&] {
            QCoro::waitFor(demo_->program->tables().loadTableData(floor));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QTest::mouseClick(button(page(w), "T3"), Qt::LeftButton);
        redraw();
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == "/order"; }, 2000));

        QVERIFY(openTable(w));
        test::spin(500);
        int doubleTaps = 0;
        page(w)->grid()->onDoubleTap = [&](const TableDataModel&) { ++doubleTaps; };
        QTest::mouseClick(button(page(w), "T3"), Qt::LeftButton);
        redraw();
        QTest::mouseClick(button(page(w), "T3"), Qt::LeftButton);
        test::spin(ui::TableButtonView::kDoubleTapMs + 200);
        QCOMPARE(doubleTaps, 1);
        QCOMPARE(demo_->app->nav.currentName(), QString(routes::kTable));
    }

    // A long press picks a tile up; it follows the finger over the floor, which redraws under it, and its
    // drop on a free table moves the ticket there (the stored, synced ticket goes up again with its new
    // table) and on a taken one merges every line into that table's first ticket.
    void aTicketIsDraggedToAFreeTableAndOntoATakenOne() {
        struct Case {
            QSize size;
            std::string moveFrom, moveTo, ticket;  // the ticket that moves
            std::string mergeFrom, mergeOnto;
        };
        const std::vector<Case> cases = {
            {QSize(1366, 768), "T1", "T3", "117620010000001", "T3", "T4"},
            {QSize(800, 600), "T4", "T1", "117620010000004", "T1", "T2"},
        };
        ui::RootWindow w(*demo_->app);
        for (const auto& c : cases) {
            const QString size = QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height());
            w.resize(c.size);
            w.show();
            QVERIFY(openTable(w));
            test::spin(ui::TableButtonView::kDoubleTapMs + 100);
            const int64_t to = button(page(w), c.moveTo)->property("tableId").toLongLong();
            demo_->sim->clearRequests();

            bool dimmed = false;
            QVERIFY(dragTile(w, c.moveFrom, c.moveTo, [&] {
                QWidget* ghost = page(w)->grid()->dragImage();
                QVERIFY(ghost && ghost->isVisible());
                QCOMPARE(ghost->size(), QSize(150, 150));
                dimmed = button(page(w), c.moveFrom)->dimmed();
                shot(w, QStringLiteral("drag-move-%1").arg(size));
            }));
            QVERIFY(dimmed);
            QVERIFY(test::waitUntil([&] { return w.topDialog() != nullptr; }));
            shot(w, QStringLiteral("drag-move-question-%1").arg(size));
            QVERIFY(static_cast<ui::DialogView*>(w.topDialog())->press("Confirm"));
            QVERIFY(test::waitUntil([&] { return tableOf(c.ticket) == std::optional<int64_t>(to); }));
            QVERIFY(test::waitUntil(
                [&] { return button(page(w), c.moveTo) && button(page(w), c.moveTo)->state().fill() != TableButtonState::Fill::Free; }));
            QVERIFY(button(page(w), c.moveFrom)->state().fill() == TableButtonState::Fill::Free);
            QVERIFY(!page(w)->grid()->dragImage());
            // Synced before the move, so it waits for the up-sync again and reaches the back office seated.
            QCOMPARE(demo_->program->data().tickets().getTicketById(c.ticket)->isSync, 0);
            pref().set(key::USER_LOGGED, true);
            pref().set(key::TERMINAL_LOGGED, true);
            QCOMPARE(test::awaitTask(demo_->program->sync().upSync()), Sync::UpSync::Sent);
            QVERIFY(test::waitUntil(
                [&] {
                    for (const auto& r : demo_->sim->records(QStringLiteral("ticket")))
                        if (r.value("ticket_id", Json()) == Json(c.ticket)) return r.value("table_id", Json()) == Json(to);
                    return false;
                },
                12000));

            // The receiving ticket: the first of the taken table's.
            std::string into;
            for (const auto& m : demo_->program->tables().tables())
                if (m.table.name == c.mergeOnto && !m.tickets.empty()) into = m.tickets.front().ticketId;
            QVERIFY(!into.empty());
            std::set<std::string> lines;
            for (const auto& t : {c.ticket, into})
                for (const auto& o : demo_->program->data().tickets().getOrdersByTicketId(t)) lines.insert(o.orderId);
            const double subtotal = demo_->program->data().tickets().getTicketById(c.ticket)->subtotal +
                                    demo_->program->data().tickets().getTicketById(into)->subtotal;
            test::spin(ui::TableButtonView::kDoubleTapMs + 100);
            QVERIFY(dragTile(w, c.mergeFrom, c.mergeOnto, [&] { shot(w, QStringLiteral("drag-merge-%1").arg(size)); }));
            QVERIFY(test::waitUntil([&] { return w.topDialog() != nullptr; }));
            QVERIFY(static_cast<ui::DialogView*>(w.topDialog())->press("Confirm"));
            QVERIFY(test::waitUntil([&] {
                return demo_->program->data().tickets().getTicketById(c.ticket)->ticketStatus == std::optional<std::string>("MERGED");
            }));
            std::set<std::string> merged;
            for (const auto& o : demo_->program->data().tickets().getOrdersByTicketId(into)) merged.insert(o.orderId);
            QCOMPARE(merged, lines);
            QCOMPARE(demo_->program->data().tickets().getTicketById(into)->subtotal, subtotal);
            QVERIFY(test::waitUntil([&] {
                return button(page(w), c.mergeFrom) && button(page(w), c.mergeFrom)->state().fill() == TableButtonState::Fill::Free;
            }));
            shot(w, QStringLiteral("drag-after-%1").arg(size));
        }

        // The free layout: the same gesture on the boxes, fixed in "None".
        pref().set(key::DynamicTableView, true);
        for (int64_t id = 1; id <= 5; ++id)
            tablegrid::writeBox(pref(), id, {20.0 + (id - 1) * 150, 40.0 + (id % 2) * 160, 150.0 + (id - 1) * 150, 170.0 + (id % 2) * 160});
        QVERIFY(openTable(w));
        QVERIFY(page(w)->grid()->freeLayout());
        test::spin(ui::TableButtonView::kDoubleTapMs + 100);
        std::string moving;
        for (const auto& m : demo_->program->tables().tables())
            if (m.table.name == "T2" && !m.tickets.empty()) moving = m.tickets.front().ticketId;
        QVERIFY(!moving.empty());
        QVERIFY(dragTile(w, "T2", "T3", [&] { shot(w, QStringLiteral("drag-free-800x600")); }));
        QVERIFY(test::waitUntil([&] { return w.topDialog() != nullptr; }));
        QVERIFY(static_cast<ui::DialogView*>(w.topDialog())->press("Confirm"));
        QVERIFY(test::waitUntil([&] { return tableOf(moving) == std::optional<int64_t>(3); }));
    }

    // A page that comes up over the floor while a tile is carried (the lock screen, a pushed question):
    // the carried tile gets no release, so nothing is dropped and the floor redraws again.
    void aTileCarriedWhenThePageHidesDropsNothing() {
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        QVERIFY(openTable(w));
        QWindow* win = w.windowHandle();
        QTest::mousePress(win, Qt::LeftButton, {}, centreOf(w, "T1"));
        QVERIFY(test::waitUntil([&] { return page(w)->grid()->dragImage() != nullptr; }, 2000));
        ui::TablePage* p = page(w);
        p->hide();
        QVERIFY(!p->grid()->dragImage());
        p->show();
        QTest::mouseRelease(win, Qt::LeftButton, {}, centreOf(w, "T3"));
        test::spin(200);
        QVERIFY(!w.topDialog());
        QCOMPARE(tableOf("117620010000001"), std::optional<int64_t>(1));
        // Nothing holds the floor back: a ticket stored now shows on it.
        auto t = *demo_->program->data().tickets().getTicketById("117620010000001");
        t.guest = 7;
        QVERIFY(test::plantTicket(demo_->program->data(), t).ok());
        redrawFloor();
        QVERIFY(test::waitUntil([&] { return button(page(w), "T1") && button(page(w), "T1")->state().guests == 7; }));
    }

    void twoTicketsAreMergedFromTheChooser() {
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        QVERIFY(openTable(w));
        QTest::mouseClick(button(page(w), "T2"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kTableTickets; }));
        auto* chooser = qobject_cast<ui::SelectTicketPage*>(w.currentPage());
        QVERIFY(chooser);
        QCOMPARE(chooser->rows(), size_t{2});
        chooser->tick("117620010000003");
        chooser->tick("117620010000002");
        shot(w, QStringLiteral("chooser-800x600"));
        w.resize(1366, 768);
        shot(w, QStringLiteral("chooser-1366x768"));
        QVERIFY(chooser->merge());
        QVERIFY(test::waitUntil([&] { return w.topDialog() != nullptr; }));
        shot(w, QStringLiteral("merge-question"));
        QVERIFY(static_cast<ui::DialogView*>(w.topDialog())->press("Confirm"));
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == "/order"; }));
        QCOMPARE(demo_->app->nav.entry(demo_->app->nav.currentId())->args["ticketId"], Json("117620010000003"));
        auto merged = demo_->program->data().tickets().getTicketById("117620010000003");
        QCOMPARE(merged->subtotal, 3.2 + 9.0 + 9.6);
        QCOMPARE(demo_->program->data().tickets().getTicketById("117620010000002")->ticketStatus, std::optional<std::string>("MERGED"));
        QCOMPARE(demo_->program->data().tickets().getOrdersByTicketId("117620010000003").size(), size_t{3});
        QVERIFY(openTable(w));
        QVERIFY(test::waitUntil([&] { return button(page(w), "T2") && button(page(w), "T2")->state().guests == 1; }));
        shot(w, QStringLiteral("after-merge"));
    }

    void theBarTheMenuAndTheSelectorOnBothScreens() {
        pref().set(key::ENABLE_ONLINE_ORDER, true);
        pref().set(key::CASH_OUT_ENABLED, true);
        pref().set(key::ShowFloorButtons, true);
        // The chosen floor's name as long as a manager may make it: its bar key and its chip give way.
        auto groups = demo_->program->data().venue().getAllTableGroups();
        groups[0].floorname = "Ground Floor by the Long Window Overlooking the Harbour Garden";
        QVERIFY(demo_->program->data().ingest().take<TableGroupObject>({groups[0]}).ok());
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(800, 600), QSize(1366, 768)}) {
            w.resize(size);
            w.show();
            QVERIFY(openTable(w));
            ui::TablePage* p = page(w);
            p->state().refreshData();
            test::spin(100);
            const auto items = p->state().barItems();
            QCOMPARE(QString::fromStdString(items.back().label), QStringLiteral("More"));
            QVERIFY(std::any_of(items.begin(), items.end(), [](const TableBarItem& i) { return i.label == "Online Orders"; }));
            for (const auto& item : items) QVERIFY2(p->barButton(QString::fromStdString(item.label)), item.label.c_str());
            for (auto* b : p->findChildren<QPushButton*>(QStringLiteral("tableCommand")))
                if (b->isVisible()) QVERIFY(b->height() >= 44);
            QVERIFY(p->floorChips()->isVisible());
            // Over the bar's edge, whole, the chosen floor's chip in its bold face too.
            const QRect chips = p->floorChips()->geometry();
            QVERIFY(!chips.isEmpty() && p->rect().contains(chips));
            QVERIFY(chips.bottom() < p->barButton(QStringLiteral("More"))->mapTo(p, QPoint(0, 0)).y() + 10);
            QVERIFY(chipsWhole(p->floorChips()->findChildren<QPushButton*>()));
            shot(w, QStringLiteral("bar-%1x%2").arg(size.width()).arg(size.height()));

            // "More" slides the menu in; its close key brings the floor back.
            QTest::mouseClick(p->barButton(QStringLiteral("More")), Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return p->dialogHost()->top() != nullptr; }));
            auto* menu = qobject_cast<ui::TableMenuPanel*>(p->dialogHost()->top());
            QVERIFY(menu);
            QStringList entries;
            for (auto* e : menu->entries()) entries << e->text();
            QVERIFY(entries.contains(QStringLiteral("Cash out")));
            QVERIFY(entries.contains(QStringLiteral("Support")));
            test::spin(300);  // the slide
            for (auto* e : menu->entries()) QVERIFY(e->height() >= 44 && e->isVisible() == e->isVisibleTo(menu));
            shot(w, QStringLiteral("menu-%1x%2").arg(size.width()).arg(size.height()));
            QVERIFY(menu->press(QStringLiteral("close")));
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kTable; }));

            // The table chooser the order screen and bookings ask for.
            QString route = QStringLiteral("dialog:TableSelector");
            DialogForm form;
            form.kind = "TableSelector";
            std::shared_ptr<RouteResult> answer = std::make_shared<RouteResult>();
            auto asked = [](Navigator& nav, QString r, Json a, std::shared_ptr<RouteResult> out) -> QCoro::Task<void> {
                *out = co_await nav.push(std::move(r), std::move(a));
            };
            asked(demo_->app->nav, route, form.toJson(), answer);
            QVERIFY(test::waitUntil([&] { return qobject_cast<ui::TableSelectorView*>(p->dialogHost()->top()) != nullptr; }));
            auto* selector = qobject_cast<ui::TableSelectorView*>(p->dialogHost()->top());
            QVERIFY(test::waitUntil([&] { return selector->grid()->buttons().size() == 5; }));
            QVERIFY(test::waitUntil([&] { return selector->chips().size() == 2; }));
            test::spin(50);
            QVERIFY(chipsWhole(selector->chips()));
            shot(w, QStringLiteral("selector-%1x%2").arg(size.width()).arg(size.height()));
            selector->chips().at(1)->click();
            QVERIFY(test::waitUntil([&] {
                for (auto* b : selector->grid()->buttons())
                    if (b->state().tableName == "Terrace 1") return true;
                return false;
            }));
            ui::TableButtonView* terrace = nullptr;
            for (auto* b : selector->grid()->buttons())
                if (b->state().tableName == "Terrace 2") terrace = b;
            QVERIFY(terrace);
            const qlonglong chosen = terrace->property("tableId").toLongLong();
            QTest::mouseClick(terrace, Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return answer->has_value(); }));
            QVERIFY(answer->value().is_object());
            QCOMPARE(answer->value()["id"], Json(static_cast<int64_t>(chosen)));
            // The chooser leaves its floor in the controller; the screen shows its own again.
            p->state().showGroup(p->state().tableGroups().at(0));
        }
    }
};

QTEST_MAIN(TablePageTest)
#include "TablePageTest.moc"
