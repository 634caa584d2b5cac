// The combo flow on the order screen over the café's combos (the list, the quick add, the customisation
// with its tabs, steppers and rules, the reopened combo), the keyboard search fed key events, and the
// product and customer pickers. Screenshots at 800x600 and 1366x768, landscape and portrait.
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

#include "core/Money.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "order/OrderSettings.h"
#include "order/ui/ComboCustomisationView.h"
#include "order/ui/ComboListView.h"
#include "order/ui/CustomerSelectPage.h"
#include "order/ui/OrderTaps.h"
#include "order/ui/OrderUiFixture.h"
#include "shared/ui/Keypads.h"
#include "shared/ui/TileButton.h"

using namespace vorn;
using namespace vorn::ui;
using namespace vorn::test;

namespace {

// Runs the three combo loads, each handing its list by move to the database's ingest. The combo
// tests call it before opening the screen, so the groups, their products and their categories are
// in place by then.
void loadCombos(OrderTerminal& t) {
    DatabaseController& d = *t.data;
    t.load<ComboGroupObject>("combogroups_get_app", [&](auto l) { return d.ingest().take<ComboGroupObject>(std::move(l)); });
    t.load<ComboGroupProductObject>("combogroup_product_mapping_get_app",
                                    [&](auto l) { return d.ingest().take<ComboGroupProductObject>(std::move(l)); });
    t.load<ComboCategoryGroupingObject>("get_combo_cat_app",
                                        [&](auto l) { return d.ingest().take<ComboCategoryGroupingObject>(std::move(l)); });
}

// The pane's combo view is either the list or the customisation, and qobject_cast gives null for
// the wrong one. This helper and the next therefore also tell which view is up, and the tests poll
// them for non-null to await a switch.
ComboListView* comboList(ProductScreen* s) { return qobject_cast<ComboListView*>(s->products()->comboView()); }
ComboCustomisationView* customisation(ProductScreen* s) { return qobject_cast<ComboCustomisationView*>(s->products()->comboView()); }

// Adds the line amounts first and converts to cents once, so rounding happens on the total and not
// line by line. A cart of 22.00 gives 2200.0; the result stays a double because QCOMPARE wants
// both sides of the same type.
double cartCents(ProductScreen* s) {
    double t = 0;
    for (const auto& l : s->session().unorderedList()) t += l.get();
    return static_cast<double>(toCents(t));
}

}  // namespace

// Drives the real order screen with clicks and key events, then checks the session's cart as well
// as what the views show. Each test builds its own OrderTerminal, and those that run at several
// sizes build one per size, so no cart, selection or stored row carries over. Data is loaded or
// stored before the screen opens. Because sales, dialogs and view switches can finish later in the
// event loop, the tests wait for the resulting state with waitUntil before they read it, and fetch
// a view again after the pane has switched.
class ComboViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase once before the other slots, so the variable is set before the
    // first terminal exists.
    void initTestCase() { qputenv("VORN_LOOPBACK_ONLY", "1"); }

    void comboListAndQuickAdd() {
        for (QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            OrderTerminal t;
            loadCombos(t);
            t.pref->set(key::COMBO_VISIBILITY, true);
            ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            s->toolbar()->button(ToolbarAction::ComboToggle)->click();
            QCOMPARE(s->products()->shows(), ProductPane::Shows::Combos);
            ComboListView* list = comboList(s);
            QVERIFY(list);
            QCOMPARE(list->state().combos().size(), size_t(2));
            QVERIFY(list->categoryButton(1));
            t.shot(*t.window, QStringLiteral("combo-list-%1x%2").arg(size.width()).arg(size.height()));
            // A search before any category runs over every category.
            list->search()->setText(QStringLiteral("cake"));
            QCOMPARE(list->state().combos().size(), size_t(1));
            // Emptying the field brings the full list back, so the tap below does not depend on
            // the breakfast combo matching "cake".
            list->search()->clear();
            // The tile's tap sells the breakfast combo with its defaults.
            const int64_t breakfast = 1;
            QVERIFY(list->tile(breakfast));
            QTest::mouseClick(list->tile(breakfast), Qt::LeftButton);
            // The sale need not be finished when the click returns, so wait for the first line
            // instead of reading the cart at once.
            QVERIFY(test::waitUntil([&] { return !s->session().unorderedList().empty(); }));
            QVERIFY(!s->session().comboMode());
            const auto& cart = s->session().unorderedList();
            // Lines sold as one combo carry the same batch value, so comparing with the first line
            // proves that they belong together.
            for (const auto& l : cart) QCOMPARE(l.comboBatch, cart.front().comboBatch);
            // 22.00 for the whole combo, summed over its lines; the defaults add no extra.
            QCOMPARE(cartCents(s), 2200.0);
            test::spin(50);
            t.shot(*t.window, QStringLiteral("combo-quick-added-%1x%2").arg(size.width()).arg(size.height()));
        }
    }

    void customisationRulesAndReopen() {
        for (QSize size : {QSize(1366, 768), QSize(800, 600), QSize(600, 800)}) {
            OrderTerminal t;
            loadCombos(t);
            t.pref->set(key::COMBO_VISIBILITY, true);
            ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            // Opens the combos through the session instead of the toolbar button, which the test
            // above already covers.
            s->session().openCombo();
            ComboListView* list = comboList(s);
            QVERIFY(list);
            QVERIFY(list->editIcon(1));
            // The edit icon opens the customisation, whereas a tap on the tile itself would sell
            // the combo with its defaults.
            QTest::mouseClick(list->editIcon(1), Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return customisation(s) != nullptr; }));
            ComboCustomisationView* v = customisation(s);
            QVERIFY2(!s->comboSwitch()->isVisible(), "no switch while a combo is customised");
            QCOMPARE(v->tabs()->count(), 3);
            // The second row of the tab text shows the group's limits. With a minimum and a
            // maximum of 1, a tap on another main must replace the present one.
            QCOMPARE(v->tabs()->tabText(0), QStringLiteral("Main\nMin 1  Max 1"));
            t.shot(*t.window, QStringLiteral("combo-customise-%1x%2").arg(size.width()).arg(size.height()));

            // Main holds one: a tap on another main pushes the default out.
            const int64_t defaultMain = 122, otherMain = 121;
            QVERIFY(v->tile(otherMain));
            QTest::mouseClick(v->tile(otherMain), Qt::LeftButton);
            QCOMPARE(v->state().selection().quantity(11, defaultMain), int64_t(0));
            QCOMPARE(v->state().selection().quantity(11, otherMain), int64_t(1));
            test::spin(20);
            // isVisible is true only when the ancestors are shown as well, so the stepper is
            // required to be visible only while the screen itself is.
            QVERIFY(v->stepper(otherMain)->isVisible() || !s->isVisible());
            // The pastry group is optional; two taps on one pastry fill it.
            v->tabs()->setCurrentIndex(2);
            test::spin(20);
            // The product is read from the first tile of group 13, the group behind the third tab,
            // so the test does not fix a pastry id.
            const int64_t pastry = v->state().tiles(13).front().productId;
            QTest::mouseClick(v->tile(pastry), Qt::LeftButton);
            QTest::mouseClick(v->tile(pastry), Qt::LeftButton);
            // The third tap goes past the group's limit: the quantity runs 1, 2 and then stays at
            // 2.
            QTest::mouseClick(v->tile(pastry), Qt::LeftButton);
            QCOMPARE(v->state().selection().quantity(13, pastry), int64_t(2));
            t.shot(*t.window, QStringLiteral("combo-customise-pastry-%1x%2").arg(size.width()).arg(size.height()));
            // The stepper's minus takes one off.
            QTest::mouseClick(v->stepper(pastry)->minusButton(), Qt::LeftButton);
            test::spin(20);
            QCOMPARE(v->state().selection().quantity(13, pastry), int64_t(1));

            v->addButton()->click();
            QVERIFY(test::waitUntil([&] { return !s->session().unorderedList().empty(); }));
            QVERIFY(!s->session().comboMode());
            // Kept to compare with after the reopened combo is closed again.
            const size_t lines = s->session().unorderedList().size();
            QVERIFY(lines >= 3);
            // 2200 + 250 + 300 = 2750 cents. The pastry's extra counts once, because the stepper
            // brought the quantity down from 2 to 1 before the combo was added.
            QCOMPARE(cartCents(s), 2200.0 + 250.0 + 300.0);  // the other main's extra and the croissant's

            // The combo reopens from a long press on one of its lines, with its choices.
            const std::string lineId = *s->session().unorderedList().front().id;
            // waitFor runs an event loop until the coroutine ends, which lets this plain test slot
            // call it without being a coroutine itself.
            QCoro::waitFor(s->session().comboCustomisation(lineId));
            QVERIFY(test::waitUntil([&] { return customisation(s) != nullptr; }));
            // Fetched again because the pane now shows a newly opened customisation; the earlier
            // pointer belongs to the view used before the combo was added.
            v = customisation(s);
            QCOMPARE(v->state().selection().quantity(11, otherMain), int64_t(1));
            v->closeIcon()->click();
            QVERIFY(test::waitUntil([&] { return comboList(s) != nullptr; }));
            // Reopening and closing without adding must leave the cart with as many lines as
            // before, neither taking the combo's lines out nor adding them a second time.
            QCOMPARE(s->session().unorderedList().size(), lines);
        }
    }

    void brokenRuleShowsItsMessage() {
        OrderTerminal t;
        loadCombos(t);
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false));
        QVERIFY(s);
        s->session().openCombo();
        // Reads combo 1 straight from the database and passes it to the session, which skips the
        // list and its edit icon.
        ComboObject combo = t.data->deals().comboCoreSingle(std::string("1"))->value();
        s->session().customiseCombo(combo);
        QVERIFY(test::waitUntil([&] { return customisation(s) != nullptr; }));
        ComboCustomisationView* v = customisation(s);
        // Take the default main out: the Main group then holds none.
        v->state().setQuantity(11, 122, 0);
        // The spy must exist before the click, since it records only signals sent after its
        // creation. The count is read right after the click with no wait, so the signal has to
        // come during the click itself.
        QSignalSpy broken(v, &ComboCustomisationView::ruleBroken);
        v->doneIcon()->click();
        QCOMPARE(broken.count(), 1);
        QCOMPARE(broken.front().front().toString(), QStringLiteral("Select at least 1 Products from Main category"));
        // A broken rule must stop the whole add; not even the groups that are in order may reach
        // the cart.
        QVERIFY(s->session().unorderedList().empty());
        QVERIFY2(customisation(s) == v, "the view and its choices stay");
    }

    // The keyboard search fed key events: "a", "-", "b", then Enter.
    void keyboardSearchByKeyEvents() {
        OrderTerminal t;
        DatabaseController& d = *t.data;
        // Both products are copies of product 101 with a new id and name, so their other fields
        // are those of a product the terminal already has. Their names share "a-", which keeps the
        // search open until the third key.
        ProductObject wrap = t.product(101);
        wrap.id = 9001;
        wrap.name = "a-b wrap";
        ProductObject roll = wrap;
        roll.id = 9002;
        roll.name = "a-c roll";
        std::vector<ProductObject> added{wrap, roll};
        QVERIFY(d.store().putAll(added).ok());
        ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), {800, 600});
        QVERIFY(s);
        s->setFocus();
        // This key goes to the screen, while the later ones go to the dialog it opened.
        QTest::keyClick(s, Qt::Key_Return);  // Enter alone opens the search with nothing typed
        OrderDialogView* search = waitDialog(s, QStringLiteral("ProductSearch"));
        QVERIFY(search);
        QVERIFY2(search->findChildren<TileButton*>(QStringLiteral("productRow")).isEmpty(), "an empty text lists nothing");
        QTest::keyClick(search, 'a');
        QTest::keyClick(search, Qt::Key_Minus, Qt::NoModifier);
        test::spin(20);
        QCOMPARE(search->findChild<QLabel*>(QStringLiteral("searchText"))->text(), QStringLiteral("a-"));
        t.shot(*t.window, QStringLiteral("order-keyboard-search-800x600"));
        // "a-b" leaves only the wrap, so the search closes and sells it without Enter.
        QTest::keyClick(search, 'b');
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
        QCOMPARE(s->session().unorderedList().front().menu.id, int64_t(9001));
        // The dialog has to be gone before the second round, or waitDialog could find the old
        // search instead of a new one.
        QVERIFY(test::waitUntil([&] { return s->dialogHost()->top() == nullptr; }));

        // Enter takes the first of several.
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Return);
        search = waitDialog(s, QStringLiteral("ProductSearch"));
        QVERIFY(search);
        QTest::keyClick(search, 'a');
        QTest::keyClick(search, Qt::Key_Minus, Qt::NoModifier);
        // Key_Enter is the keypad's key and Key_Return the main one; the search was opened with
        // the latter, so both are exercised. "a-" still matches two products, so only this key can
        // end the search.
        QTest::keyClick(search, Qt::Key_Enter);
        // The second pick must become a line of its own, which takes the cart from one line to
        // two.
        QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 2; }));
    }

    void productPicker() {
        for (QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            OrderTerminal t;
            ProductScreen* s = t.open(OrderParams::newTicket("takeout", false), size);
            QVERIFY(s);
            s->toolbar()->button(ToolbarAction::Search)->click();
            OrderDialogView* picker = waitDialog(s, QStringLiteral("SearchProduct"));
            QVERIFY(picker);
            QLineEdit* field = picker->field(QStringLiteral("search"));
            QVERIFY(field);
            QCOMPARE(field->placeholderText(), QStringLiteral("Select Products"));
            const auto rows = picker->findChildren<TileButton*>(QStringLiteral("productRow"));
            QVERIFY(!rows.isEmpty());
            // The opening list holds at most one page of twenty rows.
            QVERIFY(rows.size() <= 20);
            t.shot(*t.window, QStringLiteral("order-product-picker-%1x%2").arg(size.width()).arg(size.height()));
            field->setText(QStringLiteral("eggs bene"));
            test::spin(30);
            auto found = picker->findChildren<TileButton*>(QStringLiteral("productRow"));
            // findChildren returns hidden rows too, so those are filtered out before counting.
            // isVisibleTo asks whether a row would show if its window did, which keeps the count
            // independent of the window's own visibility.
            found.erase(std::remove_if(found.begin(), found.end(), [](TileButton* b) { return !b->isVisibleTo(b->window()); }),
                        found.end());
            QCOMPARE(found.size(), qsizetype(1));
            // Unlike the keyboard search, which closes on its own at a single match, the picker
            // waits for a tap.
            QVERIFY2(s->dialogHost()->top() == picker, "a single match stays until it is tapped");
            QTest::mouseClick(found.front(), Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return s->session().unorderedList().size() == 1; }));
            QCOMPARE(s->session().unorderedList().front().menu.name, std::string("Eggs Benedict"));
        }
    }

    void customerPicker() {
        for (QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            OrderTerminal t;
            CustomerObject longName;
            longName.customerId = "C-LONG";
            longName.name = "Bartholomew Maximilian Featherstonehaugh-Worthington the Third of Little Snoring";
            longName.tel = "021 555 0101";
            longName.addressLine1 = "1024 Extraordinarily Long Avenue Name, Upper Hutt Valley";
            longName.loyalitys = 0.0;  // the wire form carries the loyalty figure
            // Stored without setting an id; the test later reads the id from the row the picker
            // lists.
            QVERIFY(t.data->store().putLocal(longName).ok());
            t.window->resize(size);
            t.window->show();
            std::optional<RouteResult> answer;
            // The navigator and the result go in as parameters, not captures: the lambda object
            // dies at the end of this statement, while the coroutine is still waiting for the
            // page's answer. Parameters live in the coroutine's frame, and the objects they refer
            // to live in the loop body.
            [](Navigator& nav, std::optional<RouteResult>& out) -> QCoro::Task<void> {
                QString route = routes::kCustomerSelect;
                RouteResult r = co_await nav.push(route);
                out = r;
            }(t.nav, answer);
            // No wait is needed first: a QCoro task starts running at the call, so the push has
            // been made by the time the call returns.
            auto* page = qobject_cast<CustomerSelectPage*>(t.window->current());
            QVERIFY(page);
            test::spin(50);
            QVERIFY(!page->state().customers().empty());
            QVERIFY(page->addButton()->isVisible());
            t.shot(*t.window, QStringLiteral("customer-picker-%1x%2").arg(size.width()).arg(size.height()));
            // Matches inside "Featherstonehaugh-Worthington", in the middle of the name and in
            // another case.
            page->search()->setText(QStringLiteral("featherstone"));
            test::spin(20);
            QCOMPARE(page->state().customers().size(), size_t(1));
            const int64_t id = page->state().customers().front().id.value_or(0);
            QTest::mouseClick(page->row(id), Qt::LeftButton);
            test::spin(20);
            // Tapping the row puts the full name in the search field in place of the typed part,
            // and the selection hides the add button.
            QCOMPARE(page->search()->text(), QString::fromStdString(longName.name));
            QVERIFY(!page->addButton()->isVisible());
            t.shot(*t.window, QStringLiteral("customer-picker-selected-%1x%2").arg(size.width()).arg(size.height()));
            page->checkIcon()->click();
            QVERIFY(test::waitUntil([&] { return answer.has_value(); }));
            QVERIFY(answer->has_value());
            // The first star opens the test's own optional, set once the page has answered; the
            // second opens the RouteResult to reach the JSON the customer is rebuilt from.
            QCOMPARE(CustomerObject::fromJson(**answer).customerId, std::string("C-LONG"));
        }
    }
};

QTEST_MAIN(ComboViewsTest)
#include "ComboViewsTest.moc"
