/*
 * Drives the device pages against a real database in a temporary directory and saves a picture of
 * each state it checks. The database is filled once before the first test, and the tests share it
 * along with one navigator, weight value and port list. A test builds its page from services()
 * plus a route entry, resizes and shows it, acts on it through its widgets or methods, then
 * compares the page or the stored record. What one pass writes is still there in the next, so
 * expected values either come from the seeding rules or are put back at the end of the pass.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "devices/DevicePorts.h"
#include "devices/SerialPorts.h"
#include "devices/ui/LabelDialogPage.h"
#include "devices/ui/ProductListPage.h"
#include "devices/ui/VisibilityListPage.h"
#include "devices/ui/WeightDialogView.h"
#include "fakes/FakeScale.h"
#include "fakes/RecordingRelay.h"
#include "fakes/RecordingTableViews.h"
#include "store/Store.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// Stands in for the machine's serial ports: the names are whatever the test last put in list, and
// the descriptions are blank.
class ListedPorts : public SerialPorts {
public:
    QStringList names() override { return list; }
    QString description(const QString&) override { return {}; }
    QStringList list;
};

// Reports no printer for either argument, which drives the label dialog down its "No label
// printer" path without hardware.
class CountingPrinter : public LabelPrinter {
public:
    bool hasPrinter(bool) override { return false; }
    void send(QByteArray, bool) override { ++sent; }
    int sent = 0;
};

// The text before the number is 57 characters and the number is padded to three digits, so the
// result is exactly 60 and left(60) cuts nothing up to 999. The padding also makes alphabetical
// order the same as numeric order.
QString longName(int i) {
    return QStringLiteral("Slow-roasted heritage pumpkin and feta tart, large plate %1").arg(i, 3, 10, QLatin1Char('0')).left(60);
}

}  // namespace

// The product list, the label dialog, the category and modifier lists and the weight dialog, drawn at
// both screen sizes with 60-character names.
class DeviceScreensTest : public QObject {
    Q_OBJECT

private:
    // Declared first so that it is destroyed last: the directory must outlive the database file
    // opened inside it.
    QTemporaryDir dir_;
    std::unique_ptr<Pref> pref_ = Pref::inMemory();
    FakeClock clock_{int64_t{1762000000000}};
    IdSource ids_{clock_};
    Navigator nav_;
    Dialogs dialogs_{nav_};
    test::RecordingRelay relay_;
    test::RecordingTableViews tables_;
    // Built in initTestCase, because it needs the directory and the preferences set there. It
    // takes the members above by reference, so they have to stay declared before it.
    std::unique_ptr<DatabaseController> data_;
    CountingPrinter printer_;
    test::FakeScale scale_;
    ListedPorts ports_;
    UnavailableScaleChannel channel_;
    WeightValue weight_;

    // The braces fill DevicePageServices by position, so a member added or moved there shifts
    // these values. The database and the printer are passed as functions that look them up at the
    // time of the call.
    ui::DevicePageServices services() {
        return {nav_,     *pref_, [this]() { return data_.get(); }, [this]() -> LabelPrinter* { return &printer_; }, {}, &channel_,
                &weight_, &ports_};
    }
    // Spins the event loop for 100 ms so that pending layout and paint events are done before the
    // grab. A failing QVERIFY in here marks the test as failed but returns from this helper alone;
    // the calling test carries on.
    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(100);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("devices-") + name + QStringLiteral(".png"))));
    }
    static QList<QSize> sizes() { return {QSize(800, 600), QSize(1366, 768)}; }
    static QString tag(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
    // Opens the route and hands back a copy of its entry. The route is left open, and a test that
    // needs it closed has to do so by id, as weightDialog does.
    RouteEntry entry(const QString& name, Json args = Json::object()) {
        const int id = nav_.open(name, std::move(args));
        return *nav_.entry(id);
    }

private Q_SLOTS:
    // QtTest runs this once before the other slots. The terminal and user ids are stored before
    // the controller is built on the same preferences.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        pref_->set(key::TERMINAL_ID, std::string("7"));
        pref_->set(key::USER_ID, std::string("42"));
        DatabaseOptions d;
        d.directory = dir_.path();
        d.fileName = QStringLiteral("pos.db");
        d.fullSync = false;
        data_ = std::make_unique<DatabaseController>(*pref_, clock_, ids_, dialogs_, relay_, d);
        QVERIFY(data_->initialiseDbs().ok());
        data_->setTableViews(&tables_);
        // Multiples of 5 are hidden (8 products) and multiples of 7 are inactive (5); 35 is both,
        // so 12 products are one or the other. The price is 4.5 + i, which gives product 2 the 6.5
        // that labelDialog expects.
        for (int i = 1; i <= 40; ++i) {
            ProductObject p = test::backOfficeProduct(i, longName(i).toStdString(), 4.5 + i);
            if (i % 5 == 0) p.isHidden = 1;
            if (i % 7 == 0) p.is_inactive = 1;
            p.code = "A" + std::to_string(1000 + i) + "B";
            QVERIFY(data_->store().putLocal(p).ok());
        }
        // Hidden entries are 3, 6, 9 and 12 in both lists, which is where the 4 in visibilityLists
        // comes from. Changing the divisor means changing that count.
        for (int i = 1; i <= 12; ++i) {
            CategoryObject c;
            c.id = c.catId = i;
            c.catName = longName(i).toStdString();
            c.hideFromMenu = i % 3 == 0 ? 1 : 0;
            c.inactive = i % 4 == 0 ? 1 : 0;
            QVERIFY(data_->store().putLocal(c).ok());
            ModifiersObject m;
            m.id = i;
            m.modifiersName = longName(i).toStdString();
            m.hideOnline = i % 3 == 0 ? 1 : 0;
            m.isDelete = 0;
            QVERIFY(data_->store().putLocal(m).ok());
        }
    }
    // Closes the database while the directory and the objects it refers to are still alive.
    void cleanupTestCase() { data_.reset(); }

    void productListTabsAndSwitches() {
        for (QSize size : sizes()) {
            ui::ProductListPage page(services(), entry(QStringLiteral("/settings/products")), nullptr);
            page.resize(size);
            page.show();
            // The first tab counts all 40 products, the hidden and inactive ones included.
            QCOMPARE(page.model().rowCount(), 40);
            shot(page, QStringLiteral("products-active-") + tag(size));
            page.setTab(1);
            const int hidden = page.model().rowCount();
            // A range and not the seeded 12, because the tap in an earlier pass can take a product
            // out of this tab.
            QVERIFY(hidden > 0 && hidden < 40);
            shot(page, QStringLiteral("products-inactive-") + tag(size));
            // A tap on the first row's "Visible" cell in the "Inactive" tab shows it again; it leaves the
            // tab when it was hidden only.
            const int64_t id = page.model().rows()[0].id;
            // The id was read before the click on purpose, as the reload can put another product
            // in row 0.
            QTableView* t = page.table();
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(page.model().index(0, 1)).center());
            // A multiple of 5 was hidden, so the tap clears it to 0; another product is here for
            // being inactive, so the same tap hides it and gives 1. With product 5 in the first
            // row it drops out after one pass, and the next pass taps a different row.
            QCOMPARE(data_->menu().getFoodById(id)->isHidden.value_or(0), id % 5 == 0 ? 0 : 1);
            // The default of 1 makes a missing flag fail, so the tap must really have written 0.
            QCOMPARE(data_->menu().getFoodById(id)->is_sync.value_or(1), int64_t{0});
            QCOMPARE(page.tab(), 1);  // the tab stays after the reload
            page.setTab(0);
            QCOMPARE(page.model().rowCount(), 40);
        }
    }

    void labelDialog() {
        for (QSize size : sizes()) {
            QWidget window;
            window.resize(size);
            // Created before the window is shown, so it appears with its parent. A child added to
            // a window already on screen needs its own show(), as in weightDialog.
            auto* page = new ui::LabelDialogPage(services(), entry(QStringLiteral("/devices/label"), Json{{"productId", 2}}), &window);
            page->resize(size);
            window.show();
            // Not a number, so the save must be refused. The field is found by object name; if
            // that name changes, findChild returns null and this line crashes.
            page->findChild<QLineEdit*>(QStringLiteral("price"))->setText(QStringLiteral("12.5x"));
            page->print();
            auto* note = page->findChild<QLabel*>(QStringLiteral("note"));
            // Both messages must be in the one note: a refused price does not keep print() from
            // going on to look for a printer.
            QVERIFY(note->text().contains(QStringLiteral("was not saved")));
            QVERIFY(note->text().contains(QStringLiteral("No label printer")));
            QCOMPARE(data_->menu().getFoodById(2)->salePrice, 6.5);
            shot(window, QStringLiteral("label-dialog-") + tag(size));
        }
    }

    void visibilityLists() {
        for (QSize size : sizes()) {
            ui::VisibilityListPage cats(ui::VisibilityListPage::Kind::Categories, services(), entry(QStringLiteral("/devices/categories")),
                                        nullptr);
            cats.resize(size);
            cats.show();
            QCOMPARE(cats.model().rowCount(), 12);
            shot(cats, QStringLiteral("categories-") + tag(size));
            ui::VisibilityListPage mods(ui::VisibilityListPage::Kind::Modifiers, services(), entry(QStringLiteral("/devices/modifiers")),
                                        nullptr);
            mods.resize(size);
            mods.show();
            mods.setTab(1);
            // Nothing is tapped here, so the count is the same at both sizes.
            QCOMPARE(mods.model().rowCount(), 4);
            shot(mods, QStringLiteral("modifiers-hidden-") + tag(size));
        }
    }

    void weightDialog() {
        // Has to be filled before the view is made, since the wait below expects two ports. The
        // second name belongs to no device and forces the failure to open.
        ports_.list = {scale_.portName(), QStringLiteral("/dev/ttyNO_SUCH_SCALE")};
        for (QSize size : sizes()) {
            QWidget window;
            window.resize(size);
            window.setStyleSheet(QStringLiteral("background: #303030;"));
            window.show();
            const int id = nav_.open(QStringLiteral("dialog:WeightDialog"), Json{{"kind", "WeightDialog"}, {"dismissible", true}});
            auto* view = new ui::WeightDialogView(nav_, *nav_.entry(id), &window, ports_, channel_, weight_);
            view->show();
            QVERIFY(test::waitUntil([&]() { return view->state().ports().size() == 2; }));
            view->state().tapPort(QStringLiteral("/dev/ttyNO_SUCH_SCALE"));
            // The attempt ends in the background, so the message is read after reading() has gone
            // back to false.
            QVERIFY(test::waitUntil([&]() { return !view->state().reading(); }));
            QVERIFY(view->findChild<QLabel*>(QStringLiteral("message"))->text().contains(QStringLiteral("could not be opened")));
            shot(window, QStringLiteral("weight-failed-") + tag(size));
            // Queued before the tap so that the answer is ready when the port is read. The digits
            // 01234 must come out as 1.234: three decimals and no leading zero.
            scale_.answerWith({{"01234"}});
            view->state().tapPort(scale_.portName());
            QVERIFY(test::waitUntil([&]() { return !view->state().reading(); }));
            QCOMPARE(view->findChild<QLabel*>(QStringLiteral("figure"))->text(), QStringLiteral("1.234"));
            shot(window, QStringLiteral("weight-read-") + tag(size));
            // The weight and the navigator outlive the view, so both are put back; otherwise the
            // second size would begin with this reading and an open dialog.
            weight_.set(0.0);
            nav_.close(id);
        }
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(DeviceScreensTest)
#include "DeviceScreensTest.moc"
