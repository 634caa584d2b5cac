// The order screen as a person uses it, over the café menu: tiles tapped, sizes chosen, modifiers picked,
// the ticket sent; a reopened dine-in ticket with two sends, a combo and a voided line; portrait and small
// windows, both category styles, photos, the dark theme, the keyboard and a scanner. Screenshots of each.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>

#include "fakes/RawHttpServer.h"
#include "order/OrderSettings.h"
#include "base/PhotoCache.h"
#include "order/ui/CategoryStrips.h"
#include "order/ui/ModifierPanel.h"
#include "order/ui/OrderDialogViews.h"
#include "order/ui/OrderPanes.h"
#include "shared/ui/TileButton.h"
#include "shared/ui/OrderTheme.h"
#include "order/ui/OrderTaps.h"
#include "order/ui/OrderUiFixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "shared/ui/OrderFormat.h"

using namespace vorn;
using namespace vorn::ui;
using namespace vorn::test;

namespace {

// Parameters for a table with two guests. Without a ticket id the screen starts a new ticket; with
// one it reopens that ticket.
OrderParams dineIn(int64_t table, std::optional<std::string> ticketId = std::nullopt) {
    OrderParams p = OrderParams::newTicket("dining", false);
    p.tableId = table;
    p.guest = 2;
    p.ticketId = std::move(ticketId);
    return p;
}

// Draws a picture in memory and returns it as PNG bytes for the test's photo server. The darker
// disc makes a scaled or cropped photo easy to recognise in a screenshot.
QByteArray pngOf(QColor c) {
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(c);
    QPainter p(&img);
    p.setBrush(c.darker(160));
    p.drawEllipse(QRect(160, 80, 320, 320));
    // The painter has to let go of the image before it is saved, so that all drawing has been
    // flushed into it.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from.
    img.save(&buf, "PNG");
    return bytes;
}

}  // namespace

class OrderScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Set once for the application before any window is built, so sizes are measured with the
        // styling that the screen uses.
        qApp->setStyleSheet(ui::appStyleSheet());
        Config::setAppFlavor(Flavor::VORN);
    }
    // The flavour is global to the process. Qt runs this after every test function, even a failed
    // one, so the retail test cannot leave its flavour behind for the next.
    void cleanup() { Config::setAppFlavor(Flavor::VORN); }

    // A person takes a table's order: a plain coffee, a sized one, a modifier on it, then "Send".
    void tapSizeModifierAndSend() {
        test::OrderTerminal t;
        // Each test builds its own terminal, with its own data and preferences, so tests can run
        // alone or in a different order.
        ProductScreen* s = t.open(dineIn(1));
        QVERIFY(s);
        QCOMPARE(s->session().categories().size(), size_t(4));
        tapTile(s, 101);  // Espresso
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        // The tile counts what the cart holds.
        QCOMPARE(s->products()->grid()->tiles()[static_cast<size_t>(tileOf(s, 101))].badge, QStringLiteral("x 1.0"));

        tapTile(s, 104);  // Flat White: sized
        OrderDialogView* sizes = waitDialog(s, QStringLiteral("ProductSizeDialog"));
        QVERIFY(sizes);
        t.shot(*t.window, QStringLiteral("order-size-dialog"));
        // Takes the tile named Regular, or else the first one. value(0) gives null on an empty
        // list, so a dialog without tiles fails at the check below and not by crashing here.
        auto* regular = [&]() -> TileButton* {
            for (auto* b : sizes->findChildren<TileButton*>())
                if (b->text().startsWith(QStringLiteral("Regular"))) return b;
            return sizes->findChildren<TileButton*>().value(0);
        }();
        QVERIFY(regular);
        // The size's name is the first line of the button's text. It is read before the click,
        // since the button goes away together with its dialog.
        const QString sizeName = regular->text().section(QLatin1Char('\n'), 0, 0);
        regular->click();
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 2; }));
        // The dialog goes with its answer.
        QVERIFY(test::waitUntil(
            [&] {
                // A closed dialog may remain as a hidden child until it is deleted, so only
                // visible ones count as still open.
                for (auto* v : t.window->findChildren<OrderDialogView*>())
                    if (v->isVisible()) return false;
                return true;
            },
            2000));
        QCOMPARE(QString::fromStdString(s->session().unorderedList()[1].size.value_or("")), sizeName);

        // Selecting the line shows its modifier groups; a tap on a tile adds the modifier.
        CartListView* unsent = s->cart()->unsentList();
        // The list is filled after the session changes, so the row has to exist in the view before
        // it can be tapped.
        QVERIFY(test::waitUntil([&] { return unsent->items().size() == 2; }));
        tapRow(unsent, 1);
        QVERIFY(test::waitUntil([&] { return s->products()->shows() == ProductPane::Shows::Modifiers; }));
        ModifierPanel* panel = s->products()->panel();
        QVERIFY(!panel->tiles().empty());
        const QString first = panel->tiles().front()->name();
        t.shot(*t.window, QStringLiteral("order-modifier-panel-landscape"));
        // The point lies in the tile's body, apart from the minus area that is clicked further
        // down. The same spot adds the modifier both times.
        QTest::mouseClick(panel->tiles().front(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(test::waitUntil([&] {
            // The selected line is fetched anew on each poll, and a missing selection counts as
            // not ready yet.
            const OrderModel* l = s->session().selectedOrder();
            return l && !l->modifiers.empty();
        }));
        QCOMPARE(QString::fromStdString(s->session().selectedOrder()->modifiers.front().name), first);
        // The minus on the tile takes it off again; tapping it back keeps one.
        QVERIFY(panel->tiles().front()->carried());
        // Once the modifier is carried, the tile holds two targets: its minus rectangle takes a
        // unit off and the rest adds one. The rectangle is asked from the tile, so the click
        // follows its layout.
        QTest::mouseClick(panel->tiles().front(), Qt::LeftButton, {}, panel->tiles().front()->minusRect().center());
        QVERIFY(test::waitUntil([&] { return s->session().selectedOrder()->modifiers.empty(); }));
        QTest::mouseClick(panel->tiles().front(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(test::waitUntil([&] { return s->session().selectedOrder()->modifiers.size() == 1; }));
        // "Change Size" asks again and takes the new size's name and price; the modifier stays.
        panel->actionButton(QStringLiteral("Change Size"))->click();
        OrderDialogView* again = waitDialog(s, QStringLiteral("ProductSizeDialog"));
        QVERIFY(again);
        TileButton* large = nullptr;
        // This match is exact, so a tile whose text merely contains the word is not taken. If
        // there is none, the null pointer is caught by the check after the loop.
        for (auto* b : again->findChildren<TileButton*>())
            if (b->text() == QStringLiteral("Large")) large = b;
        QVERIFY(large);
        large->click();
        // The new size is polled because it is applied only after the dialog has closed and the
        // session has resumed.
        QVERIFY(test::waitUntil([&] { return s->session().selectedOrder()->size == std::optional<std::string>("Large"); }));
        QCOMPARE(s->session().selectedOrder()->modifiers.size(), size_t(1));
        const double largePrice = s->session().selectedOrder()->tempRate;
        QVERIFY(largePrice > 4.5);
        // Confirm hands the pane back to the product tiles, which later taps need.
        panel->actionButton(QStringLiteral("Confirm"))->click();
        QVERIFY(test::waitUntil([&] { return s->products()->shows() == ProductPane::Shows::Products; }));
        // "Receipt" opens the orders screen on its paid tab.
        s->toolbar()->button(ToolbarAction::Receipt)->click();
        QCOMPARE(t.nav.currentName(), QStringLiteral("/unpaid"));
        // The default of -1 makes a missing argument fail. 6 is the value that receiptTab(false)
        // gives in the toolbar rules.
        QCOMPARE(t.nav.entry(t.nav.currentId())->args.value("initialTab", -1), 6);
        // The orders screen lies on top of the order screen and has to be popped before Send can
        // be used.
        t.nav.pop();

        QPushButton* send = s->cart()->button(QStringLiteral("Send"));
        QVERIFY(send);
        send->click();
        // The kitchen print is the signal that sending has come through. The checks after it read
        // the store without waiting, so they rely on the ticket being stored by then.
        QVERIFY(test::waitUntil([&] { return !t.print.kitchen.empty(); }, 5000));
        const auto stored = t.data->store().query<TicketsObject>().findAll();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].ticketType, std::string("dining"));
        QCOMPARE(stored[0].tableId, std::optional<int64_t>(1));
        const auto lines = t.data->tickets().getTickets(stored[0].ticketId);
        QCOMPARE(lines.size(), size_t(2));
        // Index 1 is the sized coffee. Its modifier must survive the way from the cart into the
        // stored ticket.
        QCOMPARE(lines[1].modifiers.size(), size_t(1));
        // The fake printer records ticket ids, so the search looks for the stored ticket's own id
        // among them.
        QVERIFY2(std::find(t.print.kitchen.begin(), t.print.kitchen.end(), stored[0].ticketId) != t.print.kitchen.end(),
                 qPrintable(QStringLiteral("%1 prints, first '%2', ticket '%3'")
                                .arg(t.print.kitchen.size())
                                .arg(QString::fromStdString(t.print.kitchen.front()), QString::fromStdString(stored[0].ticketId))));
    }

    // A reopened dine-in ticket: two sends under their headers, a combo under its header, a voided line,
    // the customer's bar, fast cash, and new lines beside them.
    void reopenedTicketLandscape() {
        test::OrderTerminal t;
        t.pref->set(key::FAST_CASH, true);
        std::vector<OrderModel> first = {t.line(104, 2), t.line(131, 1), t.line(121, 1), t.line(101, 1)};
        first[0].modifiers.push_back(ModifierModel{303, 1, 201, "Oat", 0.8, std::nullopt});
        // The third and fourth lines share one combo id and one batch, and that makes them a
        // single combo. Their rates add up to 14.00 + 8.00 = 22.00, the price its header must show
        // below.
        first[2].comboId = "1";
        first[2].comboBatch = "1793520000123456";
        first[2].tempRate = 14.0;
        first[3].comboId = "1";
        first[3].comboBatch = "1793520000123456";
        first[3].tempRate = 8.0;
        first[1].kitchenNote = "Warm it up";
        const std::string id = t.storedTicket(first, "dining", 1, std::string("11793520000000"));
        QVERIFY(!id.empty());
        const auto storedLines = t.data->tickets().getOrdersByTicketId(id);
        // One line is voided before the second send, so the reopened ticket has to show a voided
        // line inside an earlier batch.
        QVERIFY(t.data->voids().voidOrder(storedLines[1].orderId, "Dropped on the floor").ok());
        test::spin(30);
        // Two more lines go onto the same ticket as a separate send. This update is what makes the
        // second batch, and with it the second header in the list.
        QVERIFY(t.data->updates()
                    .updateTicket(std::nullopt, 1, std::string("11793520000000"), 2, {t.line(137, 1), t.line(117, 2)}, 1, 7, id, 1)
                    .ok());

        ProductScreen* s = t.open(dineIn(1, id));
        QVERIFY(s);
        // The stored lines are loaded after the screen opens, so the test waits for both batches
        // before it reads the list.
        QVERIFY(test::waitUntil([&] { return s->session().orderedByBatch().size() == 2; }));
        CartListView* sent = s->cart()->sentList();
        // With nothing unsent, the reopened ticket moves to the sent tab by itself; the test does
        // not switch it.
        QVERIFY(test::waitUntil([&] { return s->cart()->currentTab() == 1; }, 2000));
        // There is one header for each send, so the combo's own header must not be counted here.
        // That one is an ordinary row with comboHeader set.
        const int headers = static_cast<int>(std::count_if(sent->items().begin(), sent->items().end(),
                                                           [](const auto& i) { return i.kind == CartListView::Item::Kind::Header; }));
        QCOMPARE(headers, 2);
        const int combo = itemWhere(sent, [](const auto& i) { return i.row.comboHeader; });
        QVERIFY(combo >= 0);
        QCOMPARE(sent->items()[static_cast<size_t>(combo)].row.comboName, QStringLiteral("Breakfast Combo"));
        QCOMPARE(sent->items()[static_cast<size_t>(combo)].row.comboPrice, QStringLiteral("$22.00"));
        // A voided line stays in the list with its mark and is not removed.
        QVERIFY(itemWhere(sent, [](const auto& i) { return i.row.voided; }) >= 0);
        QVERIFY(s->customerBar()->isVisible());
        QVERIFY(s->customerBar()->text().contains(QStringLiteral("Ann Example")));
        QVERIFY(s->cart()->button(QStringLiteral("Fast Cash")));
        QVERIFY(s->cart()->typeBox()->text().contains(QStringLiteral("T1")));
        t.shot(*t.window, QStringLiteral("order-landscape-1366-sent"));

        // A tap on a sent line picks one unit of it: "Reorder" and "Move Orders" show, "Receipt" goes.
        const int live = itemWhere(sent, [](const auto& i) {
            return i.kind == CartListView::Item::Kind::Row && !i.row.voided && !i.row.comboHeader && i.row.name == "Flat White";
        });
        QVERIFY(live >= 0);
        tapRow(sent, live);
        QVERIFY(test::waitUntil([&] { return !s->session().selectedOrdered().empty(); }));
        QVERIFY(s->toolbar()->labels().contains(QStringLiteral("Move Orders")));
        QVERIFY(!s->toolbar()->labels().contains(QStringLiteral("Receipt")));

        // New products go to the unsent list, so the first tab is brought back before the tiles
        // are tapped.
        s->cart()->showTab(0);
        tapTile(s, 101);
        tapTile(s, 102);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() >= 1; }));
        // The wait above ends with the first line. This pause lets the second tap and the totals
        // finish, so that the amount read next is the final one.
        test::spin(100);
        const double due = s->session().amountDue();
        // The fast cash button is found by the text made from the amount due. If cart and button
        // disagree on the total, no button with that text exists.
        QCOMPARE(s->cart()->button(payLabel(due)) != nullptr, true);
        t.shot(*t.window, QStringLiteral("order-landscape-1366-new"));
    }

    // Starts in a tall window with a very long product name, then resizes the same screen to
    // 800x600. The cart and its lines live through the change of layout, so the small window is
    // measured with content in it.
    void portraitAndSmallWindows() {
        test::OrderTerminal t;
        // A name of 60 characters must not widen anything.
        ProductObject longOne = t.product(101);
        longOne.name = "Extra Large Triple Shot Vanilla Caramel Oat Milk Latte Deluxe";
        // The renamed product is taken in before the screen opens, so the grid is laid out with
        // the long name from the start.
        QVERIFY(t.data->ingest().take<ProductObject>({longOne}).ok());
        t.pref->set(key::FAST_CASH, true);
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), QSize(768, 1366));
        QVERIFY(s);
        QVERIFY(s->portrait());
        QCOMPARE(s->products()->grid()->columns(), 2);
        QVERIFY(s->portraitActions()->isVisible());
        QVERIFY(!s->toolbar()->isVisible());
        tapTile(s, 101);
        tapTile(s, 102);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 2; }));
        QVERIFY(s->products()->footerButton(QStringLiteral("Send")));
        t.shot(*t.window, QStringLiteral("order-portrait-768x1366"));

        // Portrait: back with a line selected only clears the selection.
        tapRow(s->cart()->unsentList(), 0);
        QVERIFY(test::waitUntil([&] { return s->session().selectedOrderId().has_value(); }));
        // Back works in two stages: the selection goes first, and the route must still be the
        // order screen afterwards.
        s->back();
        QVERIFY(!s->session().selectedOrderId());
        QCOMPARE(t.nav.currentName(), routes::kOrder);

        t.window->resize(800, 600);
        QVERIFY(test::waitUntil([&] { return !s->portrait(); }));
        // The layout flag flips before all children have their new sizes. The pause lets the
        // layouts settle before hints and buttons are measured.
        test::spin(150);
        // The minimum size hint is checked as well as the size, because one wide child would raise
        // it and a real window could then not shrink to 800x600.
        QVERIFY2(t.window->minimumSizeHint().width() <= 800, "nothing widens the window past 800");
        QVERIFY2(t.window->minimumSizeHint().height() <= 600, "nothing makes the window taller than 600");
        t.shot(*t.window, QStringLiteral("order-landscape-800x600"));
        // Every button a finger can reach is at least 44 px each way.
        for (QAbstractButton* b : s->findChildren<QAbstractButton*>()) {
            // Buttons on hidden pages and those not laid out yet have no meaningful size, so they
            // are skipped.
            if (!b->isVisibleTo(s) || b->width() == 0) continue;
            // Buttons that belong to a scroll bar are exempt from the finger size.
            if (qobject_cast<QScrollBar*>(b->parentWidget())) continue;
            QVERIFY2(b->height() >= 44 && b->width() >= 44,
                     qPrintable(QStringLiteral("%1 is %2x%3").arg(b->text(), QString::number(b->width()), QString::number(b->height()))));
        }
        // The product tiles are entries of the grid and not button widgets, so the loop above does
        // not reach them. They are measured by their rectangles.
        for (int i = 0; i < static_cast<int>(s->products()->grid()->tiles().size()); ++i)
            QVERIFY(s->products()->grid()->tileRect(i).height() >= 44);
    }

    // Opens the screen once in each category style. The style is a preference set before opening,
    // so the list style uses a second terminal.
    void categoryGridAndListStyles() {
        test::OrderTerminal t;
        // Three more categories: more than five lay out in two rows.
        std::vector<CategoryObject> more;
        for (int i = 0; i < 3; ++i) {
            // A stored category is copied so that every other field is filled as usual. New ids
            // and high positions then put the three copies behind the existing ones without
            // replacing any.
            CategoryObject c = t.data->menu().getAllCategory().front();
            c.id = c.catId = 50 + i;
            c.catName = i == 0 ? "Seasonal Specials From The Chef's Garden Menu Of The Week" : "Extra " + std::to_string(i);
            c.position = 10 + i;
            more.push_back(c);
        }
        QVERIFY(t.data->ingest().take<CategoryObject>(more).ok());
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false));
        QVERIFY(s);
        ButtonStrip* strip = s->products()->categories()->strip();
        // The four categories of the menu and the three added make seven, which is over five and
        // so needs a second row.
        QCOMPARE(strip->rows(), 2);
        QCOMPARE(strip->buttons().size(), size_t(7));
        // Cells are 0.4 times as high as wide. The tolerance absorbs rounding to whole pixels.
        QVERIFY(std::abs(strip->cell().height() / double(strip->cell().width()) - 0.4) < 0.02);
        QVERIFY(strip->buttons().front()->isSelected());
        // Subcategories of Coffee: "All" and "Espresso Bar".
        QVERIFY(s->products()->subcategories()->isVisible());
        t.shot(*t.window, QStringLiteral("order-categories-grid"));

        strip->buttons()[1]->click();
        QVERIFY(test::waitUntil([&] { return s->session().selectedCategoryId() == 2; }));
        QVERIFY(strip->buttons()[1]->isSelected());

        test::OrderTerminal list;
        list.pref->set(key::GRIDSTYLECATEGORY, false);
        ProductScreen* l = list.open(OrderParams::newTicket("takeout", false));
        QVERIFY(l);
        ButtonStrip* ls = l->products()->categories()->strip();
        // In the list style the seven-category rule plays no part: this terminal has only its own
        // menu, in one row of fixed 150 by 100 cells with names in capitals.
        QCOMPARE(ls->rows(), 1);
        QCOMPARE(ls->cell(), QSize(150, 100));
        QCOMPARE(ls->buttons().front()->text(), QStringLiteral("COFFEE"));
        list.shot(*list.window, QStringLiteral("order-categories-list"));
    }

    // Serves photos from a local server and checks which tiles show a picture, a colour or
    // neither. A second terminal without the setting shows the plain colours.
    void tilesWithAndWithoutPhotos() {
        test::OrderTerminal t;
        const std::map<QString, QColor> colours = {
            {"/a.png", QColor(0xD8, 0x84, 0x3C)}, {"/b.png", QColor(0x5C, 0x8A, 0x4A)}, {"/c.png", QColor(0x7B, 0x5E, 0xA7)}};
        test::RawHttpServer server([&](const QByteArray& head) {
            // The request line looks like "GET /a.png HTTP/1.1", so the second word is the path. A
            // request without one gives an empty path and ends in the 404 answer.
            const QString path = QString::fromLatin1(head.split(' ').value(1));
            auto it = colours.find(path);
            if (it == colours.end()) return std::vector<test::RawHttpServer::Chunk>{{0, test::RawHttpServer::reply(404, "no")}};
            return std::vector<test::RawHttpServer::Chunk>{
                {0, test::RawHttpServer::reply(200, pngOf(it->second), {"Content-Type: image/png"})}};
        });
        // The server listens before its addresses are put into the products, since url() is used
        // right after this.
        QVERIFY(server.listen());
        std::vector<ProductObject> edited;
        const std::vector<std::pair<int64_t, std::optional<std::string>>> photos = {
            {101, server.url("/a.png").toStdString()},
            {102, server.url("/b.png").toStdString()},
            {103, server.url("/c.png").toStdString()},
            {104, std::string("   ")},                                // blank: colour, no picture
            {105, std::string("http://vorn_server3.example/x.png")},  // a retired server: neither
            {106, server.url("/missing.png").toStdString()},          // fails: no picture
        };
        for (const auto& [id, photo] : photos) {
            ProductObject p = t.product(id);
            p.photo = photo;
            edited.push_back(p);
        }
        QVERIFY(t.data->ingest().take<ProductObject>(edited).ok());
        // Set before the screen opens, so the tiles are built with photos from the start.
        t.pref->set(key::SHOW_IMAGES, true);
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false));
        QVERIFY(s);
        const auto& tiles = s->products()->grid()->tiles();
        auto tile = [&](int64_t id) { return tiles[static_cast<size_t>(tileOf(s, id))]; };
        QVERIFY(!tile(101).photo.isEmpty());
        // A tile with a photo gets no colour behind it. A blank address gives the colour, and the
        // retired server gives neither.
        QVERIFY(!tile(101).background);
        QVERIFY(tile(104).photo.isEmpty() && tile(104).background);
        QVERIFY(tile(105).photo.isEmpty() && !tile(105).background);
        // The grid asks for the pictures it shows; they arrive decoded off the UI thread.
        QVERIFY(test::waitUntil(
            [&] {
                PhotoCache* cache = nullptr;
                for (auto* c : qApp->findChildren<PhotoCache*>()) cache = c;
                Q_UNUSED(cache);
                // Four requests are expected: three pictures and the missing one. The blank
                // address and the retired server do not come here, and the comparison allows for
                // repeated requests.
                return server.heads.size() >= 4;
            },
            5000));
        // A request that has arrived is not yet a painted picture. The pause gives decoding and
        // repainting time before the screenshot.
        test::spin(600);
        t.shot(*t.window, QStringLiteral("order-tiles-photos"));

        test::OrderTerminal plain;
        ProductScreen* p = plain.open(OrderParams::newTicket("takeout", false));
        QVERIFY(p);
        QVERIFY(p->products()->grid()->tiles().front().background.has_value());
        plain.shot(*plain.window, QStringLiteral("order-tiles-colours"));
    }

    void comboSwitchAndSubcategoryRules() {
        test::OrderTerminal t;
        // Both preferences are set before opening, because they decide which subcategory the
        // session starts with and whether the switch exists.
        t.pref->set(key::COMBO_VISIBILITY, true);
        t.pref->set(key::HIDE_SUBCATEGORY_ALL, true);
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false));
        QVERIFY(s);
        // With "All" hidden the first subcategory is chosen and no "All" shows.
        QCOMPARE(s->session().selectedSubCategoryId(), int64_t(11));
        QVERIFY(!s->products()->subcategories()->allButton()->isVisible());
        QVERIFY(s->comboSwitch()->isVisible());
        // The switch names the view a tap leads to and not the one that is showing: Combo while
        // products show, Product while combos show. The toolbar's label changes with it.
        QCOMPARE(s->comboSwitch()->text(), QStringLiteral("Combo"));
        QVERIFY(s->toolbar()->labels().contains(QStringLiteral("Combo")));
        s->comboSwitch()->click();
        QCOMPARE(s->products()->shows(), ProductPane::Shows::Combos);
        QCOMPARE(s->comboSwitch()->text(), QStringLiteral("Product"));
        QVERIFY(s->toolbar()->labels().contains(QStringLiteral("Product")));
        t.shot(*t.window, QStringLiteral("order-combo-switch"));
        s->comboSwitch()->click();
        QCOMPARE(s->products()->shows(), ProductPane::Shows::Products);
    }

    // Builds the category and subcategory strips on their own, without a screen, and checks how
    // the number of items decides rows and cell shape.
    void stripShapes() {
        auto items = [](int n) {
            std::vector<StripItem> out;
            for (int i = 0; i < n; ++i) out.push_back({i + 1, QStringLiteral("Item %1").arg(i + 1)});
            return out;
        };
        struct Case {
            int n;
            int rows;
            double ratio;  // height over width
        };
        // These are the two sides of the limit: five items stay in one row with cells 0.8 as high
        // as wide, and the sixth brings two rows of flatter cells.
        for (const Case& c : {Case{5, 1, 0.8}, Case{6, 2, 0.4}}) {
            CategoryStrip strip;
            strip.setCategories(items(c.n), 1, CategoryStyle{});
            QCOMPARE(strip.strip()->rows(), c.rows);
            QVERIFY(std::abs(strip.strip()->cell().height() / double(strip.strip()->cell().width()) - c.ratio) < 0.02);
        }
        struct SubCase {
            int n;
            int rows, height;
            double ratio;
            size_t cells;
        };
        // The extra "All" button makes one cell more than there are items: 6 items give 7 cells in
        // one row, and 7 items give 8 cells in two.
        for (const SubCase& c : {SubCase{6, 1, 70, 1.0, 7}, SubCase{7, 2, 100, 0.4, 8}}) {
            SubcategoryStrip strip;
            SubcategoryStyle st;
            st.enlarged = true;
            strip.setSubcategories(items(c.n), 0, st);
            QCOMPARE(strip.strip()->rows(), c.rows);
            // Cell heights plus a gap of 4 px between rows must fill the strip: two rows of 48 and
            // one gap make 100, while a single row takes the whole 70.
            QCOMPARE(strip.strip()->cell().height() * c.rows + (c.rows - 1) * 4, c.height);
            QVERIFY(std::abs(strip.strip()->cell().height() / double(strip.strip()->cell().width()) - c.ratio) < 0.03);
            QCOMPARE(strip.strip()->buttons().size(), c.cells);  // "All" first
            QVERIFY(strip.strip()->buttons().front()->isSelected());
        }
        SubcategoryStrip twoLine;
        SubcategoryStyle st;
        // Three items would fit one row, so the second row comes from this setting alone. "All"
        // stands the full 100 px high beside both rows.
        st.twoLine = true;
        twoLine.setSubcategories(items(3), 2, st);
        QCOMPARE(twoLine.strip()->rows(), 2);
        QCOMPARE(twoLine.allButton()->height(), 100);
        // The strip was given 2 as the selected id. Id 0 selects "All", as in the cases above.
        QVERIFY(!twoLine.allButton()->isSelected());
        SubcategoryStrip none;
        none.setSubcategories({}, 0, SubcategoryStyle{});
        QVERIFY(none.isHidden());
    }

    void darkTheme() {
        test::OrderTerminal t;
        // The theme is chosen before opening. The test then goes through the size dialog and the
        // modifier panel to get a picture of the screen in its dark colours.
        t.dark = true;
        t.pref->set(key::FAST_CASH, true);
        ProductScreen* s = t.open(dineIn(1));
        QVERIFY(s);
        tapTile(s, 106);  // Latte: sized
        OrderDialogView* d = waitDialog(s, QStringLiteral("ProductSizeDialog"));
        QVERIFY(d);
        // Any size will do here, so the first one is taken.
        d->findChildren<TileButton*>().front()->click();
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        tapRow(s->cart()->unsentList(), 0);
        QVERIFY(test::waitUntil([&] { return s->products()->shows() == ProductPane::Shows::Modifiers; }));
        t.shot(*t.window, QStringLiteral("order-dark-theme"));
    }

    // Shows the modifier panel alone at a width on each side of 600 px, then once more without
    // groups.
    void modifierPanelAtTwoWidths() {
        test::OrderTerminal t;
        const ProductObject latte = t.product(106);
        ModifierPanelModel m;
        m.groups = t.data->menu().getModifierGroups(latte.categoryId, latte.id, std::nullopt);
        QVERIFY(m.groups.size() >= 2);
        m.shownGroup = m.groups.front().category.modicatId;
        OrderModel line = t.line(106, 1);
        // The modifier belongs to the line from the start, so the panel has to mark its tile as
        // carried without any tap.
        line.modifiers.push_back(ModifierModel{301, 1, 201, "Full Cream", 0, std::nullopt});
        m.line = line;
        for (const int width : {1280, 560}) {
            ModifierPanel panel;
            // The panel has no order screen above it to pass a style on, so it gets the light
            // theme's sheet directly.
            panel.setStyleSheet(OrderTheme::of(false).styleSheet());
            panel.resize(width, 560);
            m.window = QSize(width, 800);
            panel.setModel(m);
            panel.show();
            test::spin(60);
            // From 600 px the bar takes its wide form with a height of 120; below that it is 100
            // high.
            QCOMPARE(panel.wideBar(), width >= 600);
            QCOMPARE(panel.barHeight(), width >= 600 ? 120 : 100);
            QVERIFY(panel.actionButton(QStringLiteral("Change Size")));
            QVERIFY(panel.tiles().front()->carried());
            t.shot(panel, QStringLiteral("order-modifier-panel-%1").arg(width));
        }
        m.groups.clear();
        m.shownGroup.reset();
        // The line is still set, but there are no groups and the flavour is retail. The panel must
        // then drop Change Size and say that there is nothing to choose.
        m.retail = true;
        ModifierPanel none;
        none.resize(560, 400);
        none.setModel(m);
        none.show();
        test::spin(30);
        QVERIFY(!none.actionButton(QStringLiteral("Change Size")));
        bool saysNone = false;
        for (auto* l : none.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("No modifiers for this product") && l->isVisibleTo(&none)) saysNone = true;
        QVERIFY(saysNone);
    }

    // A scanner types a product's code and Enter: the search finds the one product and adds it.
    void scannerAndKeyboard() {
        test::OrderTerminal t;
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false));
        QVERIFY(s);
        // The keys are sent to the screen itself, so it takes the focus first, as it would hold it
        // while a scanner types.
        s->setFocus();
        for (const char* k : {"P", "1", "2", "1"}) QTest::keyClick(s, k[0], Qt::ShiftModifier);
        QCOMPARE(s->session().barcodeBuffer(), std::string("P121"));
        // The code matches one product, so the line is added without a dialog and the buffer is
        // emptied for the next scan.
        QTest::keyClick(s, Qt::Key_Return);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        QCOMPARE(s->session().unorderedList().front().menu.name, std::string("Eggs Benedict"));
        QVERIFY(s->session().barcodeBuffer().empty());

        // Letters reach the buffer as capitals; a minus does not.
        QTest::keyClick(s, 'a');
        QTest::keyClick(s, Qt::Key_Minus);
        QTest::keyClick(s, 'b');
        QCOMPARE(s->session().barcodeBuffer(), std::string("AB"));
        // Enter on the number pad ends a code just as Return does. AB does not settle on one
        // product, so the search opens with the typed text in it.
        QTest::keyClick(s, Qt::Key_Enter);
        OrderDialogView* search = waitDialog(s, QStringLiteral("ProductSearch"));
        QVERIFY(search);
        QCOMPARE(search->findChild<QLabel*>(QStringLiteral("searchText"))->text(), QStringLiteral("AB"));
        t.shot(*t.window, QStringLiteral("order-product-search"));
        // Keys typed while the search is open are the search's, not the scanner buffer's.
        QTest::keyClick(search, 'x');
        QVERIFY(s->session().barcodeBuffer().empty());
        // The search keeps letters as typed, so the small x follows the capitals that came from
        // the buffer.
        QCOMPARE(search->findChild<QLabel*>(QStringLiteral("searchText"))->text(), QStringLiteral("ABx"));
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return s->dialogHost()->top() == nullptr; }));
        QCOMPARE(s->session().unorderedList().size(), size_t(1));
    }

    void retailSideMenuAndFastCashOther() {
        // The flavour has to be set before the terminal and screen are built, since the buttons
        // depend on it.
        Config::setAppFlavor(Flavor::VORN_RETAIL);
        test::OrderTerminal t;
        t.pref->set(key::FAST_CASH, true);
        ProductScreen* s = t.open(OrderParams::newTicket("retail", false), {1366, 768}, routes::kRetailOrder);
        QVERIFY(s);
        QCOMPARE(s->session().params().ticketType, std::string("retail"));
        QVERIFY(!s->cart()->button(QStringLiteral("Send")));
        QVERIFY(s->toolbar()->labels().contains(QStringLiteral("New Order")));
        s->sideMenu()->open();
        QVERIFY(s->sideMenu()->isOpen());
        QCOMPARE(s->sideMenu()->labels().front(), QStringLiteral("Sync"));
        t.shot(*t.window, QStringLiteral("order-retail-side-menu"));
        s->sideMenu()->entry(QStringLiteral("Orders"))->click();
        QVERIFY(!s->sideMenu()->isOpen());
        QCOMPARE(t.nav.currentName(), QStringLiteral("/unpaid"));
        // Returns from the orders screen, so that the product tile can be tapped again.
        t.nav.pop();

        tapTile(s, 101);
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        s->cart()->button(QStringLiteral("Other"))->click();
        OrderDialogView* cash = waitDialog(s, QStringLiteral("PaymentButtons"));
        QVERIFY(cash);
        // The keys enter 50 as the cash handed over, and Save pays with it.
        for (const char* k : {"5", "0", "Save"}) QVERIFY(cash->press(QString::fromLatin1(k)));
        QVERIFY(test::waitUntil([&] { return !t.print.alerts.empty(); }, 5000));
        QCOMPARE(t.print.alerts.front().title, std::string("Balance"));
        // The alert gives the change: 50.00 less the 3.20 due for the one espresso is 46.80.
        QCOMPARE(t.print.alerts.front().content, std::string("46.80"));
    }
};

// The screen is made of widgets and the tests draw, click and type on it, so a full QApplication
// is created here.
QTEST_MAIN(OrderScreenTest)
#include "OrderScreenTest.moc"
