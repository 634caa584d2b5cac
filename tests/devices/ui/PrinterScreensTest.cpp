/*
 * Runs the printer, picker, print option and drawer pages on a temporary database and checks what
 * they show, store and refuse. Categories, products and printers are seeded once, with numbers
 * that the tests count on later. Pages are built from services() and a route entry, while small
 * fakes supply the discovered devices and the outcome of a test print. Dialogs appear either as an
 * overlay inside the page or as a route in the navigator, and are closed before the next step so
 * that they do not leak into it. QtTest runs the slots in the order they are declared, and a
 * preference set in one remains set for those after it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/ui/AppStyle.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "catalogue/CategoryObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "data/VenueLists.h"
#include "app/ui/DialogView.h"
#include "devices/DevicePorts.h"
#include "devices/DevicesRoutes.h"
#include "devices/ui/DrawerSettingsPage.h"
#include "devices/ui/PrintOptionsPage.h"
#include "devices/ui/PrinterListingPage.h"
#include "devices/ui/PrinterSettingPage.h"
#include "devices/ui/PrinterWidgets.h"
#include "devices/ProductPickerState.h"
#include "devices/ui/ProductPickerPage.h"
#include "fakes/RecordingRelay.h"
#include "fakes/RecordingTableViews.h"
#include "printing/PrintingSettings.h"
#include "support/DialogFit.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

// Pads short names with dots and cuts long ones, so the result is 60 characters whatever the stem.
// "Printer" with 1 makes 51 characters and gets nine dots.
QString longName(const QString& stem, int i) {
    return QStringLiteral("%1 with a name that runs on and on, number %2")
        .arg(stem)
        .arg(i, 3, 10, QLatin1Char('0'))
        .leftJustified(60, QLatin1Char('.'))
        .left(60);
}

// Finds one fixed printer for the kind "IP" and nothing for any other, without touching the
// network.
class NoDiscovery : public PrinterDiscovery {
public:
    // The signal is emitted inside start() itself, so a receiver must be connected before calling
    // it or it misses the printer.
    void start(const QString& kind) override {
        if (kind == QStringLiteral("IP")) Q_EMIT found(DiscoveredPrinter{QStringLiteral("127.0.0.5:9100"), QStringLiteral("127.0.0.5")});
    }
    void stop() override {}
    bool searching() const override { return false; }
};

// A printer that never takes a job: the page's test says so.
class RefusingPrinter : public PrinterTestPort {
public:
    // Both jobs finish without suspending and return a reason. A returned string is what the page
    // reports as a failed print.
    QCoro::Task<std::optional<std::string>> printKitchen(std::string, PrinterObject, bool) override { co_return kWhy; }
    QCoro::Task<std::optional<std::string>> printBill(TicketsObject, PrinterObject) override { co_return kWhy; }
    // Shared with the test, which looks for this same text in the dialog.
    static inline const std::string kWhy = "The printer did not take the job (the connection was refused).";
};

}  // namespace

// The printer setting page, its font and category dialogs, the listing with its copy dialog, the product
// picker, the print options and the drawer page, drawn at both screen sizes with 60-character names.
class PrinterScreensTest : public QObject {
    Q_OBJECT

private:
    // First member, hence destroyed last, after the database that lives in it. It also serves the
    // pages as their data directory.
    QTemporaryDir dir_;
    std::unique_ptr<Pref> pref_ = Pref::inMemory();
    FakeClock clock_{int64_t{1762000000000}};
    IdSource ids_{clock_};
    Navigator nav_;
    Dialogs dialogs_{nav_};
    test::RecordingRelay relay_;
    test::RecordingTableViews tables_;
    // Holds references to the members above it, so it must come after them.
    std::unique_ptr<DatabaseController> data_;
    int64_t kitchenId_ = 0;

    // The first members are filled by position and the rest by name. There is no label printer,
    // scale channel, weight or port list here, and no test printer either:
    // aRefusedTestPrintSaysWhatToCheck adds that to its own copy.
    ui::DevicePageServices services() {
        ui::DevicePageServices s{nav_, *pref_, [this]() { return data_.get(); }, {}, {}, nullptr, nullptr, nullptr};
        s.dialogs = &dialogs_;
        s.clock = &clock_;
        s.dataDir = dir_.path();
        return s;
    }
    // The wait lets layout and painting finish before the picture is taken. The "printers-" prefix
    // keeps these files apart from the other device pictures saved in the same folder.
    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(100);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("printers-") + name + QStringLiteral(".png"))));
    }
    static QList<QSize> sizes() { return {QSize(800, 600), QSize(1366, 768)}; }
    static QString tag(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
    // Returns a copy of the entry, so the page's arguments do not depend on what the navigator
    // does later. The route is not closed here.
    RouteEntry entry(const QString& name, Json args = Json::object()) {
        const int id = nav_.open(name, std::move(args));
        return *nav_.entry(id);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set for the whole application before any widget exists, because the dialog checks
        // measure sizes that depend on the styled fonts and margins.
        qApp->setStyleSheet(ui::appStyleSheet());
        pref_->set(key::TERMINAL_ID, std::string("7"));
        pref_->set(key::USER_ID, std::string("42"));
        DatabaseOptions d;
        d.directory = dir_.path();
        d.fileName = QStringLiteral("pos.db");
        d.fullSync = false;
        data_ = std::make_unique<DatabaseController>(*pref_, clock_, ids_, dialogs_, relay_, d);
        QVERIFY(data_->initialiseDbs().ok());
        data_->setTableViews(&tables_);
        for (int i = 1; i <= 6; ++i) {
            CategoryObject c;
            c.id = c.catId = i;
            c.catName = longName(QStringLiteral("Category"), i).toStdString();
            QVERIFY(data_->store().putLocal(c).ok());
        }
        // The category is 1 + i % 3, so product 1 goes to category 2, product 2 to category 3 and
        // product 3 to category 1. Categories 4 to 6 stay without products.
        for (int i = 1; i <= 20; ++i) {
            ProductObject p = test::backOfficeProduct(i, longName(QStringLiteral("Product"), i).toStdString(), 4.5 + i);
            p.categoryId = 1 + i % 3;
            QVERIFY(data_->store().putLocal(p).ok());
        }
        // Ids run from 101 to 108, odd ones for the kitchen and even ones for receipts.
        // listingAndCopyDialog counts these eight.
        for (int i = 1; i <= 8; ++i) {
            PrinterObject p;
            p.printerId = 100 + i;
            p.printerName = longName(QStringLiteral("Printer"), i).toStdString();
            p.printerType = i % 2 ? "PRINTER_KITCHEN" : "PRINTER_RECEIPT";
            p.printerMech = "IP";
            p.ipAddress = "127.0.0.1";
            p.portNum = "9100";
            // Lists are stored as JSON text; printerPage expects this one back as the numbers 1
            // and 2.
            p.associatedCategory = "[1, 2]";
            // Product 999 is not among the seeded products, so the printer refers to one that does
            // not exist.
            p.meta_data = R"({"selected_products":[1,2,999]})";
            p.copies = "1";
            // Stored as text but counted as a number in the form: one step up from here must give
            // 6.
            p.font = "5";
            QVERIFY(data_->venue().insertPrinter(p).ok());
        }
        // The first seeded printer, a kitchen one because its i is odd. The tests that open an
        // existing printer pass this id together with the kitchen type.
        kitchenId_ = 101;
    }
    // Runs after the last test and closes the database before its directory is removed.
    void cleanupTestCase() { data_.reset(); }

    void printerPage() {
        QList<QSize> all = sizes();
        // A portrait size as well, where the width is the tight side for the dialogs.
        all << QSize(600, 800);
        for (QSize size : all) {
            // The last argument is a factory, so the page gets a discovery object of its own and
            // no state passes from one size to the next.
            ui::PrinterSettingPage page(services(),
                                        entry(routes::kPrinterSetting, Json{{"printerId", kitchenId_}, {"type", "PRINTER_KITCHEN"}}),
                                        nullptr, []() { return std::make_unique<NoDiscovery>(); });
            page.resize(size);
            page.show();
            // Checked first because the state is dereferenced further down.
            QVERIFY(page.state());
            // The id names a stored printer, hence "Update"; newPrinterNeedsNameAndAddress gets
            // "Save" with a null id.
            QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("save"))->text(), QStringLiteral("Update"));
            QVERIFY(page.findChild<QPushButton*>(QStringLiteral("selectProducts"))->isVisible());
            // The single entry is the printer that NoDiscovery reports.
            QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("devices"))->count(), 1);
            shot(page, QStringLiteral("setting-") + tag(size));
            page.openFontDialog();
            QVERIFY(page.overlay());
            // Gives the overlay time to be laid out; measured at once, its geometry would not be
            // settled.
            test::spin(60);
            // The font sizes have no buttons of their own: the corner's close is the visible way out.
            const QStringList fontFaults = test::dialogFaults(&page, page.overlay(), page.overlay()->card(), QStringLiteral("close"));
            QVERIFY2(fontFaults.isEmpty(), qPrintable(tag(size) + QStringLiteral(": ") + fontFaults.join(QStringLiteral("; "))));
            auto* plus = page.overlay()->findChild<QPushButton*>(QStringLiteral("plus"));
            QTest::mouseClick(plus, Qt::LeftButton);
            // Holds at each size only if the click changes the form and leaves the stored printer
            // at 5, since a new page reads that printer again.
            QCOMPARE(page.state()->form.font, 6);
            shot(page, QStringLiteral("font-dialog-") + tag(size));
            page.overlay()->close();
            // Lets the closing finish, so that overlay() below refers to the category dialog and
            // not to this one.
            test::spin(20);
            page.openCategoryDialog();
            QVERIFY(page.overlay());
            test::spin(60);
            // An empty list means the dialog fits the page and its "cancel" button can be used.
            // The faults are joined into the failure message together with the size.
            const QStringList categoryFaults = test::dialogFaults(&page, page.overlay(), page.overlay()->card(), QStringLiteral("cancel"));
            QVERIFY2(categoryFaults.isEmpty(), qPrintable(tag(size) + QStringLiteral(": ") + categoryFaults.join(QStringLiteral("; "))));
            shot(page, QStringLiteral("category-dialog-") + tag(size));
            // Changes one tick and then cancels. The form must still hold 1 and 2, so the dialog
            // may not write to it before it is confirmed.
            page.overlay()->findChildren<QCheckBox*>().first()->click();
            page.overlay()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
            QCOMPARE(page.state()->form.categoryIds, (std::vector<int64_t>{1, 2}));
            test::spin(20);
        }
    }

    // The Test button waits for the printer and shows what came of it: here, a printer that refuses, and
    // what to check. The message is drawn over the page at both sizes.
    void aRefusedTestPrintSaysWhatToCheck() {
        TicketsObject t;
        t.ticketId = "T-TEST";
        QVERIFY(data_->store().putLocal(t).ok());
        // Captured by reference below, so it must outlive the pages; it is declared ahead of the
        // loop for that.
        RefusingPrinter refusing;
        ui::DevicePageServices s = services();
        s.printerTest = [&refusing]() -> PrinterTestPort* { return &refusing; };
        for (QSize size : sizes()) {
            ui::PrinterSettingPage page(s, entry(routes::kPrinterSetting, Json{{"printerId", kitchenId_}, {"type", "PRINTER_KITCHEN"}}),
                                        nullptr, []() { return std::make_unique<NoDiscovery>(); });
            page.resize(size);
            page.show();
            QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("test")), Qt::LeftButton);
            // The click only starts the job. The result comes later as a dialog route, so the test
            // waits up to three seconds for a name with that prefix.
            QVERIFY(test::waitUntil([&] { return nav_.currentName().startsWith(QStringLiteral("dialog:")); }, 3000));
            const int id = nav_.idOf(nav_.currentName());
            const RouteEntry said = *nav_.entry(id);
            const DialogForm form = DialogForm::fromJson(said.args);
            QCOMPARE(QString::fromStdString(form.title), QStringLiteral("Test print failed"));
            // The dialog has to carry the printer's own reason as well as the advice about address
            // and port.
            QVERIFY2(form.text.find(RefusingPrinter::kWhy) != std::string::npos, form.text.c_str());
            QVERIFY2(form.text.find("address and port") != std::string::npos, form.text.c_str());
            // Nothing in this test draws dialog routes, so the view is made by hand over the page.
            // Being declared after the page it is destroyed first, as a child on the stack must
            // be.
            ui::DialogView view(nav_, said, &page);
            view.setGeometry(page.rect());
            view.show();
            shot(page, QStringLiteral("test-refused-") + tag(size));
            QVERIFY(view.card()->width() <= size.width());
            // Without this the dialog would stay the current route and the wait in the next pass
            // could end before its own click had any result.
            nav_.close(id);
            test::spin(20);
        }
    }

    // Null id and type open the page for a printer that does not exist yet. Saving the untouched
    // form must be refused with the notice; a stray insert would also upset the count of eight in
    // listingAndCopyDialog.
    void newPrinterNeedsNameAndAddress() {
        ui::PrinterSettingPage page(services(), entry(routes::kPrinterSetting, Json{{"printerId", nullptr}, {"type", nullptr}}), nullptr,
                                    []() { return std::make_unique<NoDiscovery>(); });
        page.resize(800, 600);
        page.show();
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("save"))->text(), QStringLiteral("Save"));
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("selectProducts"))->isVisible());
        page.save();
        auto* notice = page.findChild<QLabel*>(QStringLiteral("notice"));
        QCOMPARE(notice->text(), QStringLiteral("**Please enter required Fields"));
        shot(page, QStringLiteral("setting-new-refused-800x600"));
    }

    void listingAndCopyDialog() {
        for (QSize size : sizes()) {
            ui::PrinterListingPage page(services(), entry(routes::kPrinterListing), nullptr, false);
            page.resize(size);
            page.show();
            QCOMPARE(page.state()->printers().size(), size_t{8});
            shot(page, QStringLiteral("listing-") + tag(size));
            Json terminals = Json::array();
            for (int i = 1; i <= 5; ++i)
                terminals.push_back(Json{{"id", i}, {"name", longName(QStringLiteral("Terminal"), i).toStdString()}});
            // Feeds in a terminal list in the shape of a server reply, so no request is needed.
            // The five terminals must give five check boxes in the copy dialog.
            page.state()->takeTerminals(Json{{"status", true}, {"data", terminals}});
            page.openCopyDialog(page.state()->printers().front());
            QVERIFY(page.overlay());
            QCOMPARE(page.overlay()->findChildren<QCheckBox*>().size(), 5);
            shot(page, QStringLiteral("copy-dialog-") + tag(size));
            page.overlay()->close();
            test::spin(20);
        }
    }

    // The chosen ids include 999, which has no product; the picker must name it "Product Removed"
    // instead of failing on the lookup.
    void productPicker() {
        for (QSize size : sizes()) {
            ui::ProductPickerPage page(services(), entry(routes::kPrinterProducts, Json{{"chosen", {1, 2, 999}}, {"categories", {1, 2}}}),
                                       nullptr);
            page.resize(size);
            page.show();
            QVERIFY(page.state());
            QCOMPARE(page.state()->productName(999), QStringLiteral("Product Removed"));
            shot(page, QStringLiteral("product-picker-") + tag(size));
        }
        // The empty case: nothing chosen and no categories. It must open and draw without a
        // product to list.
        ui::ProductPickerPage none(
            services(), entry(routes::kPrinterProducts, Json{{"chosen", Json::array()}, {"categories", Json::array()}}), nullptr);
        none.resize(800, 600);
        none.show();
        shot(none, QStringLiteral("product-picker-no-categories-800x600"));
    }

    void printOptions() {
        // Set before the page is built, because the relay target is expected to be visible from
        // the start.
        pref_->set(key::PRINTER_RELAY, std::string("SLAVE"));
        for (QSize size : sizes()) {
            ui::PrintOptionsPage page(services(), entry(QStringLiteral("/settings/print-options")), nullptr);
            page.resize(size);
            page.show();
            // Counts the rows whether visible or not, so adding or removing an option means
            // changing this number.
            QCOMPARE(page.list()->rows().size(), size_t{42});
            QVERIFY(page.relayTarget()->isVisible());
            shot(page, QStringLiteral("print-options-") + tag(size));
            // No row may match this text. Filtering hides rows and keeps them in the list, which
            // is why the loop adds up isVisible() and does not look at the size.
            page.list()->searchBox()->setText(QStringLiteral("Receipt Printer"));
            test::spin(20);
            int shown = 0;
            for (auto* r : page.list()->rows()) shown += r->isVisible();
            QCOMPARE(shown, 0);
        }
    }

    // The USB list is empty and no address has been stored, so the field shows the page's own
    // default. Clicking one connection after the other checks that they exclude each other: the
    // second click must clear the first.
    void drawerPage() {
        for (QSize size : sizes()) {
            ui::DrawerSettingsPage page(services(), entry(routes::kDrawerSettings), nullptr, []() { return std::vector<UsbPrinter>{}; });
            page.resize(size);
            page.show();
            QCOMPARE(page.address()->text(), QStringLiteral("192.168.1.87"));
            page.inBuilt()->click();
            page.usb()->click();
            QVERIFY(!page.inBuilt()->isChecked());
            QVERIFY(page.usb()->isChecked());
            shot(page, QStringLiteral("drawer-") + tag(size));
        }
    }
};

// Creates the QApplication that initTestCase reaches through qApp.
QTEST_MAIN(PrinterScreensTest)
#include "PrinterScreensTest.moc"
