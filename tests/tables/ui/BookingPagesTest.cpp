/*
 * Drives a running demo program through its booking screens by way of its navigator, checks what
 * they show and saves pictures along the way. Before each test function init() starts a fresh
 * program and gives the same four bookings of today to its data and to the simulated back office.
 * A test then builds a window on that program, moves about with open() and waits on conditions,
 * because pages fill while the event loop runs. The window is local to the test function, so it is
 * gone before cleanup() drops the program it refers to. One test makes the full round without
 * changing a booking; the other changes one, prints to a listening sink and measures sizes and
 * contrast.
 */
#include <QAbstractItemView>
#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/ui/DialogView.h"
#include "support/ReceiptPrinter.h"

#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "tables/TablesSettings.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "tables/BookingListState.h"
#include "tables/BookingMonthState.h"
#include "tables/BookingServices.h"
#include "tables/BookingTimelineState.h"
#include "tables/TableRoutes.h"
#include "tables/ui/BookingDayListPage.h"
#include "tables/ui/BookingEditView.h"
#include "tables/ui/BookingFormPage.h"
#include "tables/ui/BookingListDayPage.h"
#include "tables/ui/BookingListPage.h"
#include "tables/ui/BookingMonthPage.h"
#include "tables/ui/BookingTimelinePage.h"

using namespace vorn;

// The booking screens in the program's window on both screen sizes, with guests whose names do not fit:
// the month view, a day's timeline, the day-wise list, the form, the back office's list and its day, and
// the edit dialog.
class BookingPagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;
    const QString longName = QStringLiteral("Maximiliane Fürstenberg-Oppenheimer and the whole extended family");

    // QVERIFY returns from this helper only: a failed picture marks the test as failed, but the
    // caller carries on.
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 200)); }
    // How far apart two colours read (the contrast ratio of their relative luminance, 1 to 21).
    static double contrast(const QColor& a, const QColor& b) {
        // Each channel is made linear before it is weighted, as WCAG defines it. White against
        // black gives (1 + 0.05) / (0 + 0.05) = 21 and two equal colours give 1; the order of the
        // arguments makes no difference.
        auto lum = [](const QColor& c) {
            auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
        };
        const double x = lum(a), y = lum(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }
    // Null means that no dialog of this kind is visible, so tests can wait for a question to
    // appear and also for it to go. Hidden dialogs are passed over, so one that is closed but not
    // yet deleted does not count.
    ui::DialogView* question(ui::RootWindow& w, const char* kind) {
        ui::DialogView* found = nullptr;
        for (auto* d : w.findChildren<ui::DialogView*>())
            if (d->isVisible() && d->form().kind == kind) found = d;
        return found;
    }
    template <class Page>
    Page* open(ui::RootWindow& w, const QString& route, Json args = Json::object()) {
        // Replaces the whole navigation stack, so nothing left open by an earlier step lies under
        // the new page. If the current page does not become a Page in time, the result is null,
        // which is why callers check it before use.
        demo_->app->nav.replaceAll(route, std::move(args));
        Page* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<Page*>(w.currentPage())) != nullptr; });
        return p;
    }
    // The text must match exactly, and the first visible match wins; null if there is none.
    static QPushButton* visibleButton(QWidget& w, const QString& text) {
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text) return b;
        return nullptr;
    }
    // Local time, as the screens show it, in milliseconds since the epoch.
    int64_t todayAt(int h, int m) const { return QDateTime(QDate::currentDate(), QTime(h, m)).toMSecsSinceEpoch(); }
    // Runs for an hour and a half from the full hour: h = 19 gives 19:00 to 20:30 and the time
    // text "19:00:00". h must not exceed 22, or the end is no valid QTime. Without a table the
    // booking is not yet placed.
    TableBookingObject booking(int64_t id, int h, const std::string& status, std::optional<int64_t> table) const {
        TableBookingObject b;
        b.id = id;
        b.reservationId = "B" + std::to_string(id);
        b.customerName = longName.toStdString() + " " + std::to_string(id);
        b.customerEmail = "maximiliane.fuerstenberg@example.org";
        b.personCount = 6;
        b.reservationFrom = todayAt(h, 0);
        b.reservationUpto = todayAt(h + 1, 30);
        b.reservationDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        b.reservationTime = QTime(h, 0).toString(QStringLiteral("HH:mm:ss")).toStdString();
        b.notes = "Birthday: a cake at nine, the window table if it is free, and a high chair for the youngest guest";
        b.reservationStatus = status;
        b.tableId = table;
        return b;
    }

private Q_SLOTS:
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        // start() reports a failure as text, so an empty string is success. A QVERIFY that fails
        // in init() keeps the test function from running.
        const QString failed = demo_->start(QStringLiteral("bookings"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The mix matters to the counts in the tests: two accepted, one of them without a table,
        // one pending and one rejected, all today.
        std::vector<TableBookingObject> list = {booking(901, 12, "ACCEPT", 1), booking(902, 13, "ACCEPT", std::nullopt),
                                                booking(903, 19, "PENDING", 2), booking(904, 20, "REJECT", 3)};
        QVERIFY(demo_->data().ingest().take<TableBookingObject>(list).ok());
        // The back office gets the very same rows, so a screen that asks it and one that reads the
        // program's own data agree.
        Json rows = Json::array();
        for (const auto& b : list) rows.push_back(b.toJson());
        demo_->sim->upsert(QStringLiteral("downsync_table_booking"), rows);
    }
    void cleanup() { demo_.reset(); }

    void whatTheOwnerMet();
    void everyScreenOnBothSizes() {
        // Both sizes share one window and one program, so a pass must leave the bookings as they
        // were: answering the pending one in the first pass would upset the tile counts of the
        // second.
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());

            auto* month = open<ui::BookingMonthPage>(w, routes::kTableBookings);
            QVERIFY(month);
            QVERIFY(test::waitUntil([&] { return month->entryButtons().size() >= 3; }));
            // A page whose smallest width is more than the window's would push the window wider;
            // the long guest names put that to the test.
            QVERIFY(w.width() == size.width());
            shot(w, QStringLiteral("month-") + tag);

            // The timeline is handed its bookings as an argument. These two overlap, 12:00 to
            // 13:30 and 13:00 to 14:30, so the picture shows how it draws bookings that share half
            // an hour.
            Json accepted = Json::array({booking(901, 12, "ACCEPT", 1).toJson(), booking(902, 13, "ACCEPT", std::nullopt).toJson()});
            const std::string day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            auto* timeline = open<ui::BookingTimelinePage>(w, bookingroutes::kTimeline, Json{{"day", day}, {"bookings", accepted}});
            QVERIFY(timeline);
            QVERIFY(test::waitUntil([&] { return timeline->state().ready(); }));
            QCOMPARE(timeline->state().hours(), std::make_pair(7, 22));
            shot(w, QStringLiteral("timeline-") + tag);

            auto* list = open<ui::BookingDayListPage>(w, bookingroutes::kDayList, Json{{"day", day}});
            QVERIFY(list);
            // With the switch off, one of today's four bookings has a tile, the pending 903.
            // Switching it on brings in the accepted ones.
            QVERIFY(test::waitUntil([&] { return list->tileCount() == 1; }));
            QVERIFY(!list->acceptedSwitch()->isChecked());
            shot(w, QStringLiteral("daylist-") + tag);
            list->acceptedSwitch()->click();
            QVERIFY(test::waitUntil([&] { return list->tileCount() >= 2; }));
            shot(w, QStringLiteral("daylist-accepted-") + tag);

            // The edit dialog over the list, for the accepted booking at table 1.
            demo_->app->nav.open(QStringLiteral("dialog:TableBookingEdit"),
                                 Json{{"kind", "TableBookingEdit"}, {"booking", booking(901, 12, "ACCEPT", 1).toJson()}});
            QVERIFY(test::waitUntil([&] { return qobject_cast<ui::BookingEditView*>(w.findChild<ui::BookingEditView*>()) != nullptr; }));
            shot(w, QStringLiteral("edit-accepted-") + tag);
            // Closed before the next one opens, so that the two edit dialogs do not stack.
            demo_->app->nav.pop();
            demo_->app->nav.open(QStringLiteral("dialog:TableBookingEdit"),
                                 Json{{"kind", "TableBookingEdit"}, {"booking", booking(903, 19, "PENDING", 2).toJson()}});
            // A wait by type could be met by the dialog just closed if it is still a child of the
            // window, so this is a plain pause.
            test::spin(100);
            shot(w, QStringLiteral("edit-pending-") + tag);
            demo_->app->nav.pop();

            // The form takes its date as day/month/year text, unlike the year-first day the
            // timeline and the day list get.
            auto* form = open<ui::BookingFormPage>(
                w, bookingroutes::kForm, Json{{"dateText", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString()}});
            QVERIFY(form);
            form->nameField()->setText(longName);
            shot(w, QStringLiteral("form-") + tag);
            // The start button asks the start, then the end; both pickers cancelled leave the form as it was.
            form->findChild<QPushButton*>(QStringLiteral("start"))->click();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:BookingTime"); }));
            shot(w, QStringLiteral("form-time-") + tag);
            // Cancelling the start does not end the questions: the end picker follows under the
            // same route name, so it takes two pops to get back to the form.
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:BookingTime"); }));
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == bookingroutes::kForm; }));
            // With no time chosen the button reads "0", so this shows that the cancelled pickers
            // wrote nothing into the form.
            QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("start"))->text(), QStringLiteral("0"));

            auto* remote = open<ui::BookingListPage>(w, bookingroutes::kList);
            QVERIFY(remote);
            // Both halves are needed: before loading begins the state may also be not loading, but
            // it has no rows then.
            QVERIFY(test::waitUntil([&] { return !remote->state().loading() && !remote->state().rows().empty(); }));
            // One marker is expected for today, although all four bookings fall on it.
            QCOMPARE(remote->state().markersOn(QDate::currentDate()), 1);
            shot(w, QStringLiteral("list-") + tag);

            remote->state().openDay(QDate::currentDate());
            ui::BookingListDayPage* dayPage = nullptr;
            QVERIFY(test::waitUntil([&] { return (dayPage = qobject_cast<ui::BookingListDayPage*>(w.currentPage())) != nullptr; }));
            shot(w, QStringLiteral("listday-") + tag);

            // A booking pushed by the back office asks over whatever screen shows; a tap beside it answers nothing.
            demo_->program->tableBookingAlert(Json{{"reserve_id", "B903"},
                                                   {"data",
                                                    {{"person", "6"},
                                                     {"date", day},
                                                     {"time", "19:00"},
                                                     {"notes", "Birthday: a cake at nine"},
                                                     {"email", "maximiliane.fuerstenberg@example.org"},
                                                     {"phone", "021 555 0199"}}}});
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:TableBookingAlert"); }));
            shot(w, QStringLiteral("alert-") + tag);
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return qobject_cast<ui::BookingListDayPage*>(w.currentPage()) != nullptr; }));
            // Closing the alert must send neither an accept nor a reject. The edit dialogs closed
            // earlier in the pass are covered by the same count.
            QCOMPARE(demo_->sim->requestsTo(QStringLiteral("/api/acceptOrRejectTableBooking")).size(), 0);
        }
    }
};

// What a venue owner met on these screens: times without their half of the day, a slip printed from an
// old copy with "null" for missing notes, an accepted booking that could not be called off, an end-time
// button that did nothing and a people list that could not be read.
void BookingPagesTest::whatTheOwnerMet() {
    // The sink has to listen before its port is read, and the printer stored below points at that
    // port, so the slip arrives here as raw bytes.
    printsink::PrinterSink receipt(QStringLiteral("receipt"));
    QVERIFY(receipt.listen());
    PrinterObject p = test::receiptPrinterAt(receipt.port());
    QVERIFY(demo_->db->putLocal(p).ok());

    ui::RootWindow w(*demo_->app);
    w.resize(800, 600);
    w.show();
    const std::string day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();

    // The day's pending booking from 19:00 to 20:30 reads so, whole, on the smaller screen.
    auto* list = open<ui::BookingDayListPage>(w, bookingroutes::kDayList, Json{{"day", day}});
    QVERIFY(list);
    QVERIFY(test::waitUntil([&] { return list->tileCount() == 1; }));
    // Lets the layout settle, since the label's width is measured below.
    test::spin(100);
    auto* time = list->findChild<QLabel*>(QStringLiteral("timeBox"));
    QVERIFY(time);
    QCOMPARE(time->text(), QStringLiteral("07:00 PM-08:30 PM"));
    // The text alone proves little, as a QLabel narrower than its size hint still returns all of
    // text() while drawing it cut off.
    QVERIFY2(time->width() >= time->sizeHint().width(),
             qPrintable(QStringLiteral("the time box is %1 px for %2 px of text").arg(time->width()).arg(time->sizeHint().width())));
    shot(w, QStringLiteral("owner-daylist-times"));

    // Moved to 19:30 and its notes and e-mail cleared behind the open list: the slip prints it as stored now.
    TableBookingObject moved = booking(903, 19, "PENDING", 2);
    // Only the start moves. The end stays 20:30 and the separate time text still says 19:00:00, so
    // a slip that printed that text would be caught below.
    moved.reservationFrom = todayAt(19, 30);
    // Two kinds of nothing: the notes become absent, while the e-mail becomes an empty string.
    // Neither may leave a trace on the slip.
    moved.notes.reset();
    moved.customerEmail = "";
    moved.customerPhone = "021 555 0199";
    QVERIFY(demo_->data().venue().updateTableBooking(moved).ok());
    visibleButton(w, QStringLiteral("Print Todays Bookings"))->click();
    // Allows longer than the default wait, as the slip has to be built and sent to the sink first.
    QVERIFY(test::waitUntil([&] { return receipt.jobs().size() == 1; }, 8000));
    const QStringList slip = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[0]));
    const QString slipText = slip.join(QLatin1Char('|'));
    // On the list, contains() wants a whole line equal to this text; on the joined slipText below
    // it finds any part, so "null" is caught inside a line too.
    QVERIFY2(slip.contains(QStringLiteral("@ : 07:30 PM-08:30 PM")), qPrintable(slipText));
    QVERIFY2(!slipText.contains(QStringLiteral("null")) && !slipText.contains(QStringLiteral("19:00")), qPrintable(slipText));
    // The seven printed lines are 0 to 6, so the first empty one is 7. A blank line between them,
    // left by the missing notes or e-mail, would bring the index down.
    QCOMPARE(slip.indexOf(QString()), 7);  // title, rule, day, time, people, name, phone: then only the cut's feed
    QVERIFY(test::waitUntil([&] {
        // The tile drawn anew after the print's reload (the old one goes later).
        for (auto* l : list->findChildren<QLabel*>(QStringLiteral("timeBox")))
            if (l->isVisible() && l->text() == QStringLiteral("07:30 PM-08:30 PM")) return true;
        return false;
    }));

    // An accepted booking offers its cancel, which asks first; keeping it changes nothing.
    demo_->app->nav.open(QStringLiteral("dialog:TableBookingEdit"),
                         Json{{"kind", "TableBookingEdit"}, {"booking", booking(901, 12, "ACCEPT", 1).toJson()}});
    QPushButton* cancelBooking = nullptr;
    // The condition also keeps the button it finds, so the click below goes to the one that was
    // seen visible.
    QVERIFY(test::waitUntil([&] { return (cancelBooking = visibleButton(w, QStringLiteral("Cancel Booking"))) != nullptr; }));
    QVERIFY(cancelBooking->height() >= 44);
    shot(w, QStringLiteral("owner-edit-accepted"));
    cancelBooking->click();
    QVERIFY(test::waitUntil([&] { return question(w, bookingdialogs::kCancel) != nullptr; }));
    shot(w, QStringLiteral("owner-cancel-question"));
    // press() has to succeed, which shows that the question really offers this choice.
    QVERIFY(question(w, bookingdialogs::kCancel)->press(QStringLiteral("Keep Booking")));
    QVERIFY(test::waitUntil([&] { return question(w, bookingdialogs::kCancel) == nullptr; }));
    // Keeping the booking is checked on both sides: the stored status is still ACCEPT, and the
    // back office has received no answer.
    for (const auto& b : demo_->data().venue().getTableBookingsByDate(day))
        if (b.reservationId == std::optional<std::string>("B901")) QCOMPARE(b.reservationStatus, std::optional<std::string>("ACCEPT"));
    QCOMPARE(demo_->sim->requestsTo(QStringLiteral("/api/acceptOrRejectTableBooking")).size(), 0);
    demo_->app->nav.pop();

    // The form's end-time button asks the end.
    for (const bool dark : {true, false}) {
        // Set before the form is opened, so that the form and its list are built under the theme
        // being measured.
        demo_->pref().set(key::DARK_THEME, dark);
        auto* form = open<ui::BookingFormPage>(
            w, bookingroutes::kForm, Json{{"dateText", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString()}});
        QVERIFY(form);
        if (dark) {
            // The end is pressed without a start having been chosen, and it has to open its picker
            // all the same.
            form->findChild<QPushButton*>(QStringLiteral("end"))->click();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:BookingTime"); }));
            // Start and end pickers share one route name, so only the title tells that this one
            // asks for the end.
            QCOMPARE(demo_->app->nav.entry(demo_->app->nav.currentId())->args.value("title", ""), std::string("Select Ending Time"));
            shot(w, QStringLiteral("owner-form-end-time"));
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == bookingroutes::kForm; }));
        }
        // The people list opens readable, each choice a finger's height.
        auto* people = form->findChild<QComboBox*>(QStringLiteral("people"));
        QVERIFY(people);
        people->showPopup();
        // The open list lives in a popup window of its own. It is therefore grabbed through
        // view->window(), since a picture of the main window need not contain it.
        QAbstractItemView* view = people->view();
        QVERIFY(test::waitUntil([&] { return view->isVisible(); }));
        test::spin(100);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The folder must already exist: save() does not create it and would return false, failing
        // the test.
        QVERIFY(view->window()->grab().save(QDir(qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath()))
                                                .filePath(QStringLiteral("bookings-owner-people-list-%1.png").arg(theme))));
        shot(w, QStringLiteral("owner-people-") + theme);
        for (int row = 0; row < 3; ++row) {
            const QRect r = view->visualRect(people->model()->index(row, 0));
            QVERIFY2(r.height() >= 44, qPrintable(QStringLiteral("%1: row %2 is %3 px high").arg(theme).arg(row).arg(r.height())));
        }
        // The first row's letters against its ground, as drawn.
        const QImage image = view->viewport()->grab().toImage();
        const QRect first = view->visualRect(people->model()->index(0, 0));
        // Two pixels in from the row's corner, where no letter is expected, stands for the
        // background.
        const QColor ground = image.pixelColor(first.left() + 2, first.top() + 2);
        // Starts at 1, meaning no difference at all, so a row without visible letters fails. The
        // highest value counts because the smoothed edges of letters blend into the ground and
        // only their cores show the real text colour.
        double best = 1;
        // Also bounded by the image, as a row may reach past the part that was grabbed.
        for (int y = first.top(); y <= first.bottom() && y < image.height(); ++y)
            for (int x = first.left(); x <= first.right() && x < image.width(); ++x)
                best = std::max(best, contrast(image.pixelColor(x, y), ground));
        // 4.5 is the WCAG minimum for normal text. On white, the grey #767676 just passes at about
        // 4.54, while #777777 fails at about 4.48.
        QVERIFY2(
            best >= 4.5,
            qPrintable(QStringLiteral("%1: the list's letters stand %2:1 against its %3 ground").arg(theme).arg(best).arg(ground.name())));
        // The popup belongs to this form's combo box, so it is closed before the next pass
        // replaces the form.
        people->hidePopup();
    }
}

// Runs the private slots in the order they are declared, with init() and cleanup() around each
// test. As the Q_OBJECT class sits in a .cpp file, the .moc include has to follow it.
QTEST_MAIN(BookingPagesTest)
#include "BookingPagesTest.moc"
