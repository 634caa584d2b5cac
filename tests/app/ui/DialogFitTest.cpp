// The dialogs a person meets at the till, each opened over a window of 800x600 and 1366x768 with long
// names and texts: the card lies inside the window, its close or cancel shows and is touch-sized, no key
// is cut off the card or lies on another, no text hides under a key and no label is clipped. Each is saved
// as a picture.
#include <QDir>
#include <QFrame>
#include <QtTest>
#include <functional>

#include "app/ui/DialogView.h"
#include "base/MultiSelect.h"
#include "base/ui/AppStyle.h"
#include "base/ui/MultiSelectDialog.h"
#include "catalogue/ProductTagObject.h"
#include "deals/SurchargeObject.h"
#include "order/OrderDialogs.h"
#include "order/ui/OrderDialogViews.h"
#include "order/ui/OrderUiFixture.h"
#include "payments/ui/NumberSelectionDialog.h"
#include "shared/AdjustmentDialogs.h"
#include "shared/DialogKinds.h"
#include "shared/LineOptions.h"
#include "shared/ui/DialogCard.h"
#include "shared/ui/AdjustmentDialogViews.h"
#include "shared/ui/KeypadDialogs.h"
#include "support/DialogFit.h"
#include "venue/DiscountObject.h"

using namespace vorn;

namespace {

const QList<QSize> kSizes = {QSize(800, 600), QSize(1366, 768)};

// Gives for example "800x600", used both in the fault texts and in the picture's file name.
QString sizeName(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// A dialog over the window and the card a person sees on it.
struct Opened {
    QWidget* dialog = nullptr;
    QWidget* card = nullptr;
};

// One dialog to try. The name becomes part of the picture's file name, so two cases with the same
// name would overwrite each other's pictures. The open function runs once per window size and must
// build a new dialog each time.
struct Case {
    QString name;
    QString close;  // the object or accessible name of its close or cancel
    std::function<Opened(QWidget* window)> open;
};

// Builds by hand the route entry a dialog is made from, without opening anything on the navigator.
// The kind goes both into the arguments and into the route name after "/dialog/". The arguments
// come by value, so the caller's own are left alone.
RouteEntry dialogEntry(const char* kind, Json args) {
    args["kind"] = kind;
    RouteEntry e;
    e.id = 1;
    e.name = QStringLiteral("/dialog/") + QString::fromLatin1(kind);
    e.args = std::move(args);
    return e;
}

// The keypad dialogs are constructed directly rather than through the table, and their card is
// found by its object name; the card is null if no such frame exists.
Opened keypad(ui::KeypadOverlay* d) { return {d, d->findChild<QFrame*>(QStringLiteral("keypadCard"))}; }

}  // namespace

// Qt Test runs initTestCase first, which fills a terminal's database and builds the dialog table
// on it. The single test then opens each case over each window size.
class DialogFitTest : public QObject {
    Q_OBJECT

    Navigator nav_;
    // The factories in table_ are set up with the address of this terminal's database, so the
    // terminal has to stay alive for as long as dialogs are opened from the table.
    std::unique_ptr<test::OrderTerminal> terminal_;
    ui::DialogTable table_;

    // Looks up the factory for a kind and runs it the way the table's users do, with an entry and
    // a parent window. A kind that is not in the table, or a widget that is not a DialogCard,
    // comes back as a null dialog, which the test reports under the case's name.
    Opened fromTable(const char* kind, Json args, QWidget* window) {
        const ui::DialogFactory* make = table_.find(QString::fromLatin1(kind));
        if (!make) return {};
        auto* card = qobject_cast<ui::DialogCard*>((*make)(nav_, dialogEntry(kind, std::move(args)), window));
        return {card, card ? card->card() : nullptr};
    }

    std::vector<Case> cases() {
        std::vector<Case> all;
        all.push_back({QStringLiteral("surcharge"), QStringLiteral("close"), [this](QWidget* w) {
                           return fromTable(dialogkind::kSurcharge, Json{{"base", 1234.5}, {"percent", 0}}, w);
                       }});
        all.push_back({QStringLiteral("discount"), QStringLiteral("close"), [this](QWidget* w) {
                           return fromTable(dialogkind::kDiscount, Json{{"base", 1234.5}, {"percent", 0}}, w);
                       }});
        all.push_back({QStringLiteral("gratuity"), QStringLiteral("close"), [this](QWidget* w) {
                           return fromTable(dialogkind::kGratuity, Json{{"base", 1234.5}, {"percent", 0}}, w);
                       }});
        all.push_back({QStringLiteral("note"), QStringLiteral("close"), [this](QWidget* w) {
                           return fromTable(dialogkind::kNote, Json{{"note", "No onions, extra sauce on the side"}}, w);
                       }});
        all.push_back({QStringLiteral("change-price"), QStringLiteral("close"),
                       [this](QWidget* w) { return fromTable(dialogkind::kChangePrice, Json::object(), w); }});
        all.push_back({QStringLiteral("ask-price"), QStringLiteral("close"), [this](QWidget* w) {
                           // The long name tests wrapping, and the product has both its price and
                           // its quantity flag set.
                           const Json product{
                               {"id", 7}, {"name", "Slow Roasted Lamb Shoulder With Rosemary And Garlic"}, {"askprice", 1}, {"askqty", 1}};
                           return fromTable(dialogkind::kAskPrice, Json{{"product", product}}, w);
                       }});
        all.push_back(
            {QStringLiteral("split-count"), QStringLiteral("closeIcon"), [](QWidget* w) { return keypad(new ui::SplitCountDialog(w)); }});
        all.push_back({QStringLiteral("split-select"), QStringLiteral("closeIcon"),
                       [](QWidget* w) { return keypad(new ui::NumberSelectionDialog(w)); }});
        all.push_back({QStringLiteral("cash-keypad"), QStringLiteral("closeIcon"),
                       [](QWidget* w) { return keypad(new ui::CashKeypadDialog(w, "Cash", "1234.50")); }});
        all.push_back({QStringLiteral("line-options"), QStringLiteral("close"), [this](QWidget* w) {
                           // The form travels as JSON in the entry's arguments, and the generic
                           // view is built from that entry instead of through table_.
                           const DialogForm f = lineoption::form(false);
                           RouteEntry e = dialogEntry(dialogkind::kMoreOptions, f.toJson());
                           auto* d = new ui::DialogView(nav_, e, w);
                           d->setGeometry(w->rect());  // the window places its generic dialog over itself
                           return Opened{d, d->card()};
                       }});
        all.push_back({QStringLiteral("exclude-terminals"), QStringLiteral("close"), [this](QWidget* w) {
                           MultiSelectForm f;
                           f.title = "Choose an terminals to exclude";
                           f.chips = true;
                           // Fourteen long names and one very short one make the chips differ
                           // widely in width. Items 2 and 15 are chosen, so both a long and a
                           // short chip are seen in the chosen state.
                           for (int i = 1; i <= 14; ++i)
                               f.items.push_back({i, "Front Counter Terminal Beside The Long Window Near Door " + std::to_string(i)});
                           f.items.push_back({15, "Bar"});
                           f.chosen = {2, 15};
                           RouteEntry e = dialogEntry(kMultiSelectKind, f.toArgs());
                           auto* d = new ui::MultiSelectDialog(nav_, e, w);
                           return Opened{d, d->card()};
                       }});
        return all;
    }

private Q_SLOTS:
    // The records go in before the dialogs are opened, so that their lists have long texts to lay
    // out. A failed check here makes Qt Test skip the test itself.
    void initTestCase() {
        terminal_ = std::make_unique<test::OrderTerminal>(false);
        DatabaseController& data = *terminal_->data;
        std::vector<DiscountObject> discounts;
        for (int i = 1; i <= 6; ++i) {
            DiscountObject d;
            d.id = i;
            // Odd ids get the long name and even ones a short one, so 3 gives "Staff Meal Discount
            // For The Evening Shift 3" and 4 gives "Local4".
            d.discountName = i % 2 ? "Staff Meal Discount For The Evening Shift " + std::to_string(i) : "Local" + std::to_string(i);
            d.percentage = 5.0 * i;
            discounts.push_back(d);
        }
        QVERIFY(data.ingest().take<DiscountObject>(std::move(discounts)).ok());
        std::vector<SurchargeObject> surcharges;
        for (int i = 1; i <= 4; ++i) {
            SurchargeObject s;
            s.id = i;
            s.label = "Public Holiday Surcharge For Weekend Trading " + std::to_string(i);
            s.value = 10 + i;
            s.isDelete = 0;
            s.isAutomatic = 0;
            surcharges.push_back(s);
        }
        QVERIFY(data.ingest().take<SurchargeObject>(std::move(surcharges)).ok());
        std::vector<QuickNoteRoot> notes;
        const char* texts[] = {"Takeaway cup", "No onions please and extra sauce on the side", "Gluten free", "Allergy: tree nuts",
                               "Well done"};
        int id = 0;
        for (const char* t : texts) {
            QuickNoteRoot n;
            // Counted up before use, so the five notes get the ids 1 to 5.
            n.id = ++id;
            n.note = std::string(t);
            n.isDelete = 0;
            notes.push_back(n);
        }
        QVERIFY(data.ingest().take<QuickNoteRoot>(std::move(notes)).ok());
        // The order dialogs make the table and the adjustment dialogs are then added to the same
        // one; fromTable finds only kinds registered by these two calls.
        table_ = ui::orderDialogTable(&data);
        ui::addAdjustmentDialogs(table_, &data);
    }
    void cleanupTestCase() { terminal_.reset(); }

    // Eleven cases at two sizes make 22 pictures. Layout faults are collected instead of failing
    // at once, so one run shows them all; a failed setup step, such as a dialog that was not made,
    // still ends the run on the spot.
    void everyDialogFitsBothScreens() {
        QStringList faults;
        for (const Case& c : cases())
            for (const QSize& size : kSizes) {
                // A new window for each pair keeps one dialog's state from reaching the next.
                QWidget window;
                window.setStyleSheet(ui::appStyleSheet());
                window.resize(size);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                // The window already has its final size here, because a dialog may take its own
                // geometry from the window's while it is being opened.
                const Opened o = c.open(&window);
                QVERIFY2(o.dialog, qPrintable(c.name));
                o.dialog->show();
                o.dialog->raise();
                // Gives pending layout and paint events time to run; positions measured earlier
                // could be stale.
                test::spin(150);
                // If the window had ended up at another size, the checks below would say nothing
                // about the screen they are named for.
                QCOMPARE(window.size(), size);
                for (const QString& f : test::dialogFaults(&window, o.dialog, o.card, c.close))
                    faults << QStringLiteral("%1 at %2: %3").arg(c.name, sizeName(size), f);
                // The folder is created when needed, since saving into a missing one fails. The
                // picture is taken even when faults were found, for example as
                // dialog-fit-note-800x600.png.
                const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
                QDir().mkpath(folder);
                QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("dialog-fit-%1-%2.png").arg(c.name, sizeName(size)))));
            }
        for (const QString& f : faults) qWarning().noquote() << f;  // every one, not a message cut at its length limit
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }
};

QTEST_MAIN(DialogFitTest)
#include "DialogFitTest.moc"
