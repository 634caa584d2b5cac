/*
 * Opens the terminal report over the demo evening and checks it three ways: the page at two window
 * sizes, a refused start time, and the printed copy. Init prepares what they share: a simulated
 * reply with three long-named terminals, a local socket acting as the receipt printer, and a card
 * cash-out on terminal 1. The open helper navigates and waits for figures, so a test can read
 * totals and blocks as soon as it has checked the pointer. The print test follows the job from the
 * button to the printer sink and decodes its bytes back into text lines.
 */
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "BackofficeSim.h"
#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/ui/RootWindow.h"
#include "data/DatabaseController.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ui/TerminalReportPage.h"
#include "tables/TablesSettings.h"
#include "support/CardCashOut.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;

namespace {
const std::string kLong = std::string("Front Counter ") + std::string(46, 'W');  // 60 characters
}

// The terminal report on both screen sizes over the demo evening, with three terminals of 60-character
// names: the venue figures, the per-terminal blocks further down, and its print read back from the printer.
class TerminalReportScreenTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;
    // Stands in for the receipt printer on a local port. It must be listening before its port is
    // read into the printer record.
    std::unique_ptr<printsink::PrinterSink> receipt_;

    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 250)); }
    // Waits for the page, then for figures. It asks for results as well as an idle page, so one
    // that has loaded nothing yet is not taken as ready. Null means the page never came; if only
    // the figures are late, the page is still returned after 5 seconds and the caller's own checks
    // fail.
    ui::TerminalReportPage* open(ui::RootWindow& w) {
        demo_->app->nav.replaceAll(routes::kTerminalReport);
        ui::TerminalReportPage* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<ui::TerminalReportPage*>(w.currentPage())) != nullptr; }, 3000);
        if (p) test::waitUntil([&] { return !p->state().loading() && p->state().results() > 0; }, 5000);
        return p;
    }
    // Date fields are measured whether or not they are visible, unlike the buttons.
    void fits(ui::RootWindow& w, QSize size) {
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        QVERIFY2(p->minimumSizeHint().width() <= size.width(), qPrintable(QString::number(p->minimumSizeHint().width())));
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
        for (auto* e : p->findChildren<QDateTimeEdit*>()) QVERIFY(e->height() >= 44);
    }
    // Returns the first label whose whole text matches, hidden ones included, or null. A null
    // result therefore means no such label exists anywhere on the page, which the tests use to
    // show that a line is absent.
    QLabel* labelled(QWidget* page, const QString& text) {
        for (auto* l : page->findChildren<QLabel*>())
            if (l->text() == text) return l;
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        // What the test dates minutes before now stays on the program's day.
        demo_->clock.startAt(QTime(12, 0));
        const QString failed = demo_->start(QStringLiteral("report"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        Json terminals = Json::array();
        auto terminal = [](int id, const std::string& name) {
            return Json{{"id", id},
                        {"user_id", 42},
                        {"name", name},
                        {"fcm_id", nullptr},
                        {"device_id", nullptr},
                        {"created_at", "2024-01-10 09:00:00"},
                        {"updated_at", "2024-01-10 09:00:00"}};
        };
        // The names are cut to stay at 60 characters: 5 + 55 for Zulu and 4 + 56 for Bar. They are
        // sent in the order 3, 1, 2, which is neither id order nor name order, so the order the
        // page shows has to be its own.
        terminals.push_back(terminal(3, "Zulu " + kLong.substr(0, 55)));
        terminals.push_back(terminal(1, kLong));
        terminals.push_back(terminal(2, "Bar " + kLong.substr(0, 56)));
        // The list is captured by value, because the handler is called long after this function's
        // locals are gone.
        demo_->sim->on(QStringLiteral("POST"), QStringLiteral("/api/getallterminal"), [terminals](const sim::BackofficeSim::Request&) {
            return sim::BackofficeSim::Reply::json(Json{{"status", true}, {"data", terminals}});
        });
        receipt_ = std::make_unique<printsink::PrinterSink>(QStringLiteral("receipt"));
        QVERIFY(receipt_->listen());
        PrinterObject p;
        p.printerName = "Receipt";
        p.printerType = "PRINTER_RECEIPT";
        p.ipAddress = "127.0.0.1";
        // The port comes from the running sink, so the print job goes to this test's own socket.
        p.portNum = std::to_string(receipt_->port());
        p.copies = "1";
        p.font = "1";
        p.terminalId = 1;
        p.userId = 42;
        QVERIFY(demo_->db->putLocal(p).ok());
        // A card cash-out on this terminal (1) this evening: its own line in the terminal's block.
        DatabaseController& data = demo_->program->data();
        QVERIFY(data.payments().insertPaymentRecord(test::cardCashOut(data.payments().newRecordId(1), 1, 20, demo_->clock.nowMs())).ok());
    }
    // Lets pending events run first, then drops the program before the sink, so the program never
    // runs without its printer. Left to the destructor, the sink would go first, as members are
    // destroyed in reverse order of declaration.
    void cleanup() {
        test::spin(100);
        demo_.reset();
        receipt_.reset();
    }

    void theReportAndItsTerminalBlocksOnBothSizes() {
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            ui::TerminalReportPage* page = open(w);
            QVERIFY(page);
            QCOMPARE(page->state().blocks().size(), size_t(3));
            // Bar comes first only when sorted by name; by id it would be Front Counter, and in
            // the order sent it would be Zulu.
            QCOMPARE(page->state().terminals().front().name, "Bar " + kLong.substr(0, 56));
            // The demo evening's open tickets are the venue's unpaid balance.
            QVERIFY(page->state().totals().unpaidTotal > 0);
            fits(w, size);
            QVERIFY(labelled(page, QStringLiteral("Total Sales ( All Terminal )")));
            shot(w, QStringLiteral("venue-") + tag);
            QLabel* block = labelled(page, QString::fromStdString(kLong));
            QVERIFY(block);
            // Counted and not just looked up, since the same text is expected twice. The one
            // cash-out belongs to terminal 1, so the blocks of terminals 2 and 3 must not add a
            // line.
            int cashOutLines = 0;
            for (auto* l : page->findChildren<QLabel*>()) cashOutLines += l->text() == QStringLiteral("EFTPOS Cash Out") ? 1 : 0;
            QCOMPARE(cashOutLines, 2);  // the venue's, and the terminal's own
            QVERIFY(!labelled(page, QStringLiteral("Customer Account Credited Transaction")));
            auto* scroll = page->findChild<QScrollArea*>();
            QVERIFY(scroll);
            // The label's position is mapped into the scrolled content, so it does not depend on
            // how far the page is scrolled now. A block at 900 scrolls to 890, leaving 10 pixels
            // above it; the scroll bar clamps values outside its range.
            scroll->verticalScrollBar()->setValue(block->mapTo(scroll->widget(), QPoint(0, 0)).y() - 10);
            shot(w, QStringLiteral("terminal-") + tag);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            shot(w, QStringLiteral("general-") + tag);
        }
    }

    // Sets the start two days past the end and expects the page to keep its old range, both in its
    // state and in the picker.
    void aStartAfterTheEndIsRefusedOnScreen() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        ui::TerminalReportPage* page = open(w);
        QVERIFY(page);
        const int64_t start = page->state().startMs();
        page->startEdit()->setDateTime(page->endEdit()->dateTime().addDays(2));
        // Setting the value from code does not emit this signal, which normally comes from Enter
        // or loss of focus, so it is sent by hand to have the page take up the edit.
        Q_EMIT page->startEdit()->editingFinished();
        test::spin(100);
        QCOMPARE(page->state().startMs(), start);
        // The picker shows the bound the figures are for again.
        QCOMPARE(page->startEdit()->dateTime().toMSecsSinceEpoch(), start);
        shot(w, QStringLiteral("refused-start-1366x768"));
    }

    void printGoesToTheReceiptPrinter() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        ui::TerminalReportPage* page = open(w);
        QVERIFY(page);
        QPushButton* print = page->findChild<QPushButton*>(QStringLiteral("reportPrint"));
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !receipt_->jobs().empty(); }, 5000));
        QStringList lines;
        // Collapses runs of spaces, so the checks do not depend on the column padding of the
        // printed lines.
        for (const QString& l : printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt_->jobs().back())))
            lines << l.simplified();
        // Reads the first line with value, which gives an empty string for an empty list, so a
        // blank job fails the comparison and does not crash the test.
        QCOMPARE(lines.value(0), QStringLiteral("Terminal Report"));
        QVERIFY(lines.contains(QStringLiteral("Total Sales Current ( All Terminal )")));
        QVERIFY(lines.contains(QStringLiteral("General")));
        // Only the start of the line is matched, so the count does not depend on how a
        // 60-character name is printed after it.
        int blocks = 0;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("Terminal Name "))) ++blocks;
        QCOMPARE(blocks, 3);
    }
};

QTEST_MAIN(TerminalReportScreenTest)
#include "TerminalReportScreenTest.moc"
