/*
 * Drives the alert shown after a failed print inside a root window with three printers: finds its
 * visible buttons, saves a picture, then presses a backup printer. The alert is awaited in a
 * coroutine, so the test body keeps running while the dialog is open, and the two meet in one
 * optional that the coroutine fills once the answer arrives. Store, preferences and services are
 * declared before the window and are therefore destroyed after it.
 */
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Clock.h"
#include "session/AppServices.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "app/ui/RootWindow.h"
#include "base/Pref.h"
#include "printing/PrinterDialog.h"
#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;

// The dialog a failed print opens, drawn as the terminal shows it, with a backup printer chosen by tapping.
class PrintFailureDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheBackupPrintersAndAnswersTheTappedOne() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto pref = Pref::inMemory();
        auto db = store::Store::open(dir.path());
        QVERIFY(db.ok());
        qApp->setStyleSheet(ui::appStyleSheet());
        SystemClock clock;
        AppServices app(*pref, **db, clock);
        ui::RootWindow w(app);
        w.resize(1280, 800);
        w.show();

        auto printer = [](int64_t id, std::string name) {
            PrinterObject p;
            p.printerId = id;
            p.printerName = std::move(name);
            return p;
        };
        const std::vector<PrinterObject> all = {printer(1, "Kitchen"), printer(2, "Bar"), printer(3, "Receipt")};
        std::optional<PrintAlertChoice> got;
        // Captures by reference, so the locals it names must outlive the pending alert; the
        // message sits in the coroutine's own frame and stays alive across the await.
        auto run = [&]() -> QCoro::Task<void> {
            std::string message = "Print Failed";
            PrintAlertChoice r = co_await PrinterDialog::showPrintAlert(app.dialogs, message, all[0], all, true, true);
            got = r;
        };
        auto task = run();
        QVERIFY(test::waitUntil([&] { return w.topDialog() != nullptr; }));
        auto* view = qobject_cast<ui::DialogView*>(w.topDialog());
        QVERIFY(view);
        QStringList labels;
        for (auto* b : view->findChildren<QPushButton*>())
            if (b->isVisible()) labels << b->text();
        QVERIFY(labels.contains("Try Reprint"));
        QVERIFY(labels.contains("Bar"));
        QVERIFY(labels.contains("Receipt"));
        // Kitchen is all[0], the printer passed as the failed one, so it must not be offered as
        // its own backup.
        QVERIFY(!labels.contains("Kitchen"));

        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(150);
        QVERIFY(w.grab().save(QDir(folder).filePath("print-failure-dialog.png")));

        QVERIFY(view->press("Receipt"));
        QVERIFY(test::waitUntil([&] { return got.has_value(); }));
        // A failed comparison returns from the test here, so the backup printer below is read only
        // once the kind is known to be Backup.
        QCOMPARE(int(got->kind), int(PrintAlertChoice::Kind::Backup));
        QCOMPARE(got->backup->printerName, std::string("Receipt"));
    }
};

QTEST_MAIN(PrintFailureDialogTest)
#include "PrintFailureDialogTest.moc"
