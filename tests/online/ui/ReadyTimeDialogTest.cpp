/*
 * Tests the ready-time dialog by itself, with a real navigator, a fake clock and a small route
 * host in place of the root window. open() starts a coroutine that asks for the time, which makes
 * the navigator show the route and the host build the dialog. press() clicks its keys by their
 * text, and closed() waits until the coroutine has stored the answer. The window has to be sized
 * and shown before open(), because the dialog takes its geometry from it once.
 */
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "base/Navigator.h"
#include "base/ui/RouteTable.h"
#include "core/Clock.h"
#include "online/OnlineOrderIntake.h"
#include "online/OnlineRoutes.h"
#include "online/ui/AcceptedTimeFrameDialog.h"
#include "support/TestSupport.h"

using namespace vorn;

// The ready-time dialog on both screen sizes: it fits, its keys are big enough to tap, and each way of
// closing it answers what acceptance expects.
class ReadyTimeDialogTest : public QObject {
    Q_OBJECT

    // Draws the route in a window of the given size, as the root window does.
    class Host : public RouteHost {
    public:
        Host(Navigator& nav, const Clock& clock, QWidget& window) : nav_(nav), clock_(clock), window_(window) {}
        void routeShown(const RouteEntry& e) override {
            ui::RouteTable table;
            ui::registerOnlinePages(table, nav_, clock_);
            // The dialog becomes a child of the window. This host expects the ready-time route
            // only, because for a page of another type the cast gives null.
            page = qobject_cast<ui::AcceptedTimeFrameDialog*>((*table.find(e.name))(e, &window_));
            page->setGeometry(window_.rect());
            page->show();
        }
        void routeRemoved(const RouteEntry&) override {
            // Deleted later, not at once, as the removal may be running inside a click handler of
            // this very dialog.
            if (page) page->deleteLater();
            page = nullptr;
        }
        ui::AcceptedTimeFrameDialog* page = nullptr;

    private:
        Navigator& nav_;
        const Clock& clock_;
        QWidget& window_;
    };

    // The clock stands still here, so expected times are exact: 20 minutes gives kBase + 1200000
    // ms.
    static constexpr int64_t kBase = 1762000000000;
    FakeClock clock_{kBase};
    Navigator nav_;
    QWidget window_;
    std::unique_ptr<Host> host_;
    // The outer level is empty until the dialog has answered. The inner one is empty when it
    // closed without an acceptance, and an inner result may still lack a readyAt.
    std::optional<std::optional<AcceptResult>> answer_;

    // Clears the last answer first, or closed() would return at once with the old one. The
    // coroutine runs straight away up to its first wait, so the page must exist when the call
    // returns. It outlives the lambda object, hence the test is passed as a parameter and not
    // captured.
    void open() {
        answer_.reset();
        [](ReadyTimeDialogTest* self) -> QCoro::Task<void> {
            std::optional<AcceptResult> r = co_await askReadyTime(&self->nav_, self->clock_.timeZone());
            self->answer_ = r;
        }(this);
        QVERIFY(host_->page);
    }
    QPushButton* button(const QString& text) {
        // The whole text must match, so "2" finds the digit key and not "20 minutes".
        for (auto* b : host_->page->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    void press(const QString& text) {
        QPushButton* b = button(text);
        QVERIFY2(b, qPrintable(text));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void closed() {
        QVERIFY(test::waitUntil([this]() { return answer_.has_value(); }, 2000));
    }

private Q_SLOTS:
    void init() {
        host_ = std::make_unique<Host>(nav_, clock_, window_);
        nav_.setHost(host_.get());
    }
    // Takes the host out of the navigator before the next init() replaces and destroys it.
    void cleanup() { nav_.setHost(nullptr); }

    void fitsBothScreens_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void fitsBothScreens() {
        QFETCH(QSize, size);
        window_.resize(size);
        window_.show();
        open();
        press(QStringLiteral("20 minutes"));
        test::spin(100);
        // The card is found by its object name, and its position is compared with the window's
        // rectangle, since the page fills the window from 0,0.
        const QRect card = host_->page->findChild<QFrame*>(QStringLiteral("readyTimeCard"))->geometry();
        QVERIFY2(QRect(QPoint(0, 0), size).contains(card), qPrintable(QStringLiteral("card %1x%2").arg(card.width()).arg(card.height())));
        for (auto* b : host_->page->findChildren<QPushButton*>()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        QVERIFY(
            window_.grab().save(QDir(folder).filePath(QStringLiteral("online-ready-time-%1x%2.png").arg(size.width()).arg(size.height()))));
        press(QStringLiteral("Accept"));
        closed();
        // closed() has already proved the outer level, so this tests the inner one: an acceptance,
        // not a dismissal.
        QVERIFY(*answer_);
        QCOMPARE((*answer_)->readyAt->toMSecsSinceEpoch(), kBase + 20 * 60000);
    }

    void eachWayOfClosingAnswers() {
        window_.resize(800, 600);
        window_.show();

        open();  // keyed minutes replace a chosen text
        // The digits must start afresh: 30 minutes followed by 2 and 5 gives 25, not 3025, and so
        // kBase + 1500000 ms.
        press(QStringLiteral("30 minutes"));
        press(QStringLiteral("2"));
        press(QStringLiteral("5"));
        QCOMPARE(host_->page->entryField()->text(), QStringLiteral("25"));
        press(QStringLiteral("Accept"));
        closed();
        QCOMPARE((*answer_)->readyAt->toMSecsSinceEpoch(), kBase + 25 * 60000);

        open();  // typed text that is no number: an answer without a time
        QTest::keyClicks(host_->page->entryField(), QStringLiteral("abc"));
        press(QStringLiteral("Accept"));
        closed();
        QVERIFY(*answer_);
        QVERIFY(!(*answer_)->readyAt);

        open();  // nothing entered
        press(QStringLiteral("Accept"));
        closed();
        QVERIFY(!*answer_);

        open();  // a tap beside the card
        // The point near the page's corner lies outside the card, and the click goes to the page
        // itself.
        QTest::mouseClick(host_->page, Qt::LeftButton, {}, QPoint(5, 5));
        closed();
        QVERIFY(!*answer_);

        open();  // the close key
        press(QStringLiteral("✕"));
        closed();
        QVERIFY(!*answer_);
    }
};

QTEST_MAIN(ReadyTimeDialogTest)
#include "ReadyTimeDialogTest.moc"
