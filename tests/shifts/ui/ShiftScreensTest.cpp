/*
 * Drives the shift page, its dialogs and the time clock inside a root window, against a demo
 * program whose back office is a simulator. Init builds a fresh program before each test and
 * cleanup drops it, so preferences, staff rows and replaced replies set in one test do not come
 * from another. A test sets up its data first, then navigates by route, waits until the page of
 * the expected type is in front, and only then checks its state and layout and takes shots.
 * Replacing a simulator reply takes a status check or a page refresh before the page is expected
 * to show it.
 */
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "app/ui/RootWindow.h"
#include "base/PrefKeys.h"
#include "base/ui/AppStyle.h"
#include "core/Clock.h"
#include "session/AppServices.h"
#include "session/ui/LockScreenPage.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ui/ShiftDialogPages.h"
#include "shifts/ui/ShiftPage.h"
#include "shifts/ui/TimeClockPage.h"
#include "store/Store.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "tables/DemoVenue.h"
#include "tables/TableRoutes.h"
#include "venue/StaffObject.h"

using namespace vorn;

// The shift page, its two dialogs and the time clock, drawn on both screen sizes with 60-character staff
// names, and reached through the table screen's menu as a person does.
class ShiftScreensTest : public QObject {
    Q_OBJECT

private:
    // Owns the program that the root windows refer to. Those windows are locals of the test
    // functions, so they are gone before cleanup resets this; a window kept as a member would
    // outlive its program.
    std::unique_ptr<test::DemoProgram> demo_;

    // QVERIFY returns from the function it stands in, so a failure here, in fits or in addStaff
    // marks the test as failed while the calling test carries on with its next line.
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 200)); }
    Pref& pref() { return Pref::instance(); }
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        // The condition assigns p as it polls, so p holds the page from the last poll. The result
        // of the wait is dropped: after 3 seconds without a page of type T this returns null, and
        // callers have to check the pointer.
        T* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<T*>(w.currentPage())) != nullptr; }, 3000);
        return p;
    }
    // Compares the window size first, because a layout that needs more room can make the window
    // larger than was asked. The width hint is then held against the asked size: at 800 wide, a
    // page that needs 812 fails and prints 812. Hidden buttons are skipped, as a layout gives them
    // no height to judge.
    void fits(ui::RootWindow& w, QSize size) {
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        QVERIFY2(p->minimumSizeHint().width() <= size.width(), qPrintable(QString::number(p->minimumSizeHint().width())));
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
    }
    // Writes the row straight to the local database, before the tests open a page that lists
    // staff. The PIN follows from the id, so ids 100 and 101 get 5100 and 5101 and no two rows
    // made here share one.
    void addStaff(int64_t id, const std::string& name) {
        StaffObject s;
        s.id = id;
        s.name = name;
        s.pin = 5000 + id;
        s.role = "1";
        QVERIFY(demo_->db->putLocal(s).ok());
    }

private Q_SLOTS:
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        // What the test dates minutes before now stays on the program's day.
        demo_->clock.startAt(QTime(12, 0));
        // Both preferences go in through the callback that start takes. The second one decides
        // whether this terminal may start a shift; the test for a terminal that may not turns it
        // off again.
        const QString failed = demo_->start(QStringLiteral("shifts"), [](Pref& p) {
            p.set(key::SHIFT_OPTION, true);
            p.set(key::MARK_AS_MAIN_TERMINAL, true);
        });
        // The text returned by start is empty on success. If this check fails, Qt Test does not
        // run the test function, so the tests can rely on a started program.
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() { demo_.reset(); }

    void theTableMenuOpensTheShiftPage() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        demo_->app->nav.replaceAll(routes::kTable);
        // No shift is open: the table screen's check puts the shift page in front by itself.
        auto* page = waitPage<ui::ShiftPage>(w);
        QVERIFY(page);
        QVERIFY(test::waitUntil([&] { return !page->state().loading(); }));
        QVERIFY(page->state().showStart());
        // Started elsewhere: the menu is how a person comes back to the page.
        demo_->sim->on("GET", "/api/get_shop_checkout", [this](const sim::BackofficeSim::Request&) {
            // The shift's start is in microseconds: the clock's milliseconds less 600000, times
            // 1000, which is 11:50 when the clock reads 12:00. A null end marks the shift as still
            // open.
            return sim::BackofficeSim::Reply::json(
                Json{{"data", {{"id", 1}, {"start_shift", (demo_->clock.nowMs() - 600000) * 1000}, {"end_shift", nullptr}}}});
        });
        // Asks the back office now, so that the open shift is known; the forced shift page is then
        // expected to give way to the table screen without a click.
        QCoro::waitFor(demo_->program->shifts()->checkShiftStatus(true));
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kTable; }));
        QPushButton* menu = nullptr;
        for (auto* b : w.currentPage()->findChildren<QPushButton*>())
            if (b->objectName() == QLatin1String("tableMenu")) menu = b;
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() != routes::kTable; }));
        shot(w, QStringLiteral("table-menu-1366x768"));
        QPushButton* shifts = nullptr;
        // Searches the whole window and not just the current page, and skips hidden buttons, since
        // a page lower down may hold one with the same text.
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Shifts") && b->isVisible()) shifts = b;
        QVERIFY(shifts);
        QTest::mouseClick(shifts, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kShifts; }));
        page = waitPage<ui::ShiftPage>(w);
        QVERIFY(page);
        // Waits for the end button as well as for loading to finish, so a page that is idle but
        // does not know of the open shift yet does not pass.
        QVERIFY(test::waitUntil([&] { return !page->state().loading() && page->state().showEnd(); }));
        shot(w, QStringLiteral("page-open-1366x768"));
    }

    // A terminal that may not start a shift: the forced page says why and where to change it, and its
    // Settings button asks for a PIN (which can be declined) before it opens anything.
    void aTerminalThatMayNotStartAShiftShowsTheWayOut() {
        // Reverses what init set, and does so before the window exists, so the first shift page is
        // already built for a terminal that may not start. The name is 9 + 60 = 69 characters, to
        // strain the layout.
        pref().set(key::MARK_AS_MAIN_TERMINAL, false);
        pref().set(key::termoinal_name, "Terminal " + std::string(60, 'T'));
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            // The table screen's own check puts the page in front.
            demo_->app->nav.replaceAll(routes::kTable);
            auto* page = waitPage<ui::ShiftPage>(w);
            QVERIFY(page);
            QVERIFY(test::waitUntil([&] { return !page->state().loading(); }));
            QVERIFY(!page->state().showStart());
            QVERIFY(!page->state().mainTerminalHint().empty());
            fits(w, size);
            QLabel* hint = page->findChild<QLabel*>(QStringLiteral("shiftHint"));
            QVERIFY(hint && hint->isVisible());
            QVERIFY2(hint->geometry().bottom() < page->height(), "the hint is on the page");
            shot(w, QStringLiteral("page-not-main-") + tag);
            QPushButton* settings = nullptr;
            for (auto* b : page->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Settings") && b->isVisible()) settings = b;
            QVERIFY(settings);
            QVERIFY(settings->geometry().right() <= page->width());
            QTest::mouseClick(settings, Qt::LeftButton);
            // The route has to change before Cancel is looked for, or the search could run over
            // the shift page itself.
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() != routes::kShifts; }));
            QPushButton* cancel = nullptr;
            // The search is repeated inside the wait because the current page can change between
            // polls; cancel keeps the button from the poll that succeeded.
            QVERIFY(test::waitUntil([&] {
                for (auto* b : w.currentPage()->findChildren<QPushButton*>())
                    if (b->text() == QLatin1String("Cancel") && b->isVisible()) cancel = b;
                return cancel != nullptr;
            }));
            shot(w, QStringLiteral("settings-pin-") + tag);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kShifts; }));
        }
    }

    // The PIN a staff member types on their own clock tile can be declined: back on the time clock with
    // nothing clocked.
    void theClockInPinCanBeCancelled() {
        addStaff(100, "Aroha");
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        demo_->app->nav.replaceAll(routes::kAttendance, Json{{"useShiftStart", false}});
        auto* clock = waitPage<ui::TimeClockPage>(w);
        QVERIFY(clock);
        QVERIFY(test::waitUntil([&] { return !clock->state().staff().empty(); }));
        // The task is held and not awaited here: it waits for the PIN page's answer, which this
        // same function gives further down. Waiting for it at this point would block before Cancel
        // could be clicked.
        auto tapped = clock->state().tap(100);
        ui::LockScreenPage* pin = nullptr;
        QVERIFY(test::waitUntil([&] { return (pin = qobject_cast<ui::LockScreenPage*>(w.currentPage())) != nullptr; }));
        QVERIFY2(pin->cancelButton(), "the clock-in PIN has a Cancel");
        QVERIFY(pin->cancelButton()->isVisible() && pin->cancelButton()->height() >= 44);
        shot(w, QStringLiteral("clock-in-pin-800x600"));
        QTest::mouseClick(pin->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return qobject_cast<ui::TimeClockPage*>(w.currentPage()) != nullptr; }));
        // Lets the tap run to its end, so the attendance check below reads the data after the tap
        // has done all it will do.
        QCoro::waitFor(std::move(tapped));
        QVERIFY(!demo_->program->data().attendance().getCurrentDayLastCheck(100, demo_->clock.now().date()));
    }

    void theScreensOnBothSizesWithLongNames() {
        // "Wiremu " is 7 characters, and 7 + 53 gives 60.
        const std::string sixty = std::string("Wiremu ") + std::string(53, 'W');
        QCOMPARE(sixty.size(), size_t(60));
        // Makes ids 100 to 106. The first keeps the plain name; the others swap the last character
        // for B to G, so all seven are 60 long and differ only at the very end, where a cut-off
        // name would hide the difference.
        for (int i = 0; i < 7; ++i) addStaff(100 + i, i == 0 ? sixty : sixty.substr(0, 59) + char('A' + i));
        // Staff 100 is clocked in and staff 101 is clocked in and on an unpaid break, which gives
        // the time clock both tile states, and the force clock-out dialog two attendance ids to
        // list.
        auto a = demo_->program->data().attendance().checkinStaff(100, demo_->clock.now().date());
        QVERIFY(a.ok());
        auto b = demo_->program->data().attendance().checkinStaff(101, demo_->clock.now().date());
        QVERIFY(b.ok());
        QVERIFY(demo_->program->data().attendance().logBreakIn(b->attendanceId, "unpaid").ok());
        pref().set(key::termoinal_name, "Terminal " + sixty);
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            demo_->app->nav.replaceAll(routes::kShifts);
            auto* page = waitPage<ui::ShiftPage>(w);
            QVERIFY(page);
            QVERIFY(test::waitUntil([&] { return !page->state().loading(); }));
            fits(w, size);
            shot(w, QStringLiteral("page-no-shift-") + tag);

            // The back office out of reach: the page says so and offers Retry.
            const auto own = demo_->sim->handler("GET", "/api/get_shop_checkout");
            demo_->sim->on("GET", "/api/get_shop_checkout", [](const sim::BackofficeSim::Request&) {
                return sim::BackofficeSim::Reply::json(Json{{"m", "down"}}, 503);
            });
            QCoro::waitFor(page->state().refresh());
            QVERIFY(!page->state().officeLine().empty());
            fits(w, size);
            shot(w, QStringLiteral("page-unreachable-") + tag);
            // A shift open: the back arrow joins the bar, which still fits.
            demo_->sim->on("GET", "/api/get_shop_checkout", [this](const sim::BackofficeSim::Request&) {
                return sim::BackofficeSim::Reply::json(
                    Json{{"data", {{"id", 1}, {"start_shift", (demo_->clock.nowMs() - 600000) * 1000}, {"end_shift", nullptr}}}});
            });
            QCoro::waitFor(page->state().refresh());
            QVERIFY(page->state().showBack());
            fits(w, size);
            // A button narrower than its size hint cuts its text. Two pixels are allowed: with a
            // hint of 120, a width of 118 passes and 117 fails.
            for (auto* b : page->findChildren<QPushButton*>())
                if (b->isVisible())
                    QVERIFY2(b->geometry().right() <= page->width() && b->width() >= b->sizeHint().width() - 2, qPrintable(b->text()));
            shot(w, QStringLiteral("page-open-") + tag);
            demo_->sim->on("GET", "/api/get_shop_checkout", own);

            // One hour before now in microseconds, the unit the shift reply uses. The dialog's day
            // argument is in milliseconds, hence the division by 1000 below: at noon both stand
            // for 11:00.
            const int64_t start = (demo_->clock.nowMs() - 3600'000) * 1000;
            demo_->app->nav.open(shiftroutes::kForceClockout,
                                 Json{{"attendanceIds", {a->attendanceId, b->attendanceId}}, {"shiftDay", start / 1000}});
            QVERIFY(waitPage<ui::ForceClockoutPage>(w));
            fits(w, size);
            shot(w, QStringLiteral("force-clockout-") + tag);
            // Each dialog is popped before the next opens, so all of them open over the shift page
            // and not over one another.
            demo_->app->nav.pop();

            demo_->app->nav.open(shiftroutes::kVoidUnpaid);
            QVERIFY(waitPage<ui::VoidUnpaidPage>(w));
            fits(w, size);
            shot(w, QStringLiteral("void-unpaid-") + tag);
            demo_->app->nav.pop();

            demo_->app->nav.open(routes::kAttendance, Json{{"useShiftStart", true}});
            auto* clock = waitPage<ui::TimeClockPage>(w);
            QVERIFY(clock);
            // The page can be in front before its staff are loaded. The count is a lower bound, so
            // staff beyond the seven added here do no harm.
            QVERIFY(test::waitUntil([&] { return clock->state().staff().size() >= 7; }));
            test::spin(1200);
            QCOMPARE(clock->state().tile(100).status, std::string("In"));
            QVERIFY(clock->state().tile(101).onBreak);
            fits(w, size);
            shot(w, QStringLiteral("time-clock-") + tag);
            // The same page is shot again after locking, with no navigation between the two.
            clock->state().lock();
            shot(w, QStringLiteral("time-clock-locked-") + tag);
            demo_->app->nav.pop();
        }
    }
};

// Supplies main with a QApplication. The class is declared in this .cpp with Q_OBJECT, so the moc
// file has to be included after it for its slots to be found and run.
QTEST_MAIN(ShiftScreensTest)
#include "ShiftScreensTest.moc"
