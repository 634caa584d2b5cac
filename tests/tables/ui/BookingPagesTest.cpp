#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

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

    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name, 200)); }
    template <class Page>
    Page* open(ui::RootWindow& w, const QString& route, Json args = Json::object()) {
        demo_->app->nav.replaceAll(route, std::move(args));
        Page* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<Page*>(w.currentPage())) != nullptr; });
        return p;
    }
    int64_t todayAt(int h, int m) const { return QDateTime(QDate::currentDate(), QTime(h, m)).toMSecsSinceEpoch(); }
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
        const QString failed = demo_->start(QStringLiteral("bookings"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        std::vector<TableBookingObject> list = {booking(901, 12, "ACCEPT", 1), booking(902, 13, "ACCEPT", std::nullopt),
                                                booking(903, 19, "PENDING", 2), booking(904, 20, "REJECT", 3)};
        QVERIFY(demo_->data().ingest().take<TableBookingObject>(list).ok());
        Json rows = Json::array();
        for (const auto& b : list) rows.push_back(b.toJson());
        demo_->sim->upsert(QStringLiteral("downsync_table_booking"), rows);
    }
    void cleanup() { demo_.reset(); }

    void everyScreenOnBothSizes() {
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            w.resize(size);
            w.show();
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());

            auto* month = open<ui::BookingMonthPage>(w, routes::kTableBookings);
            QVERIFY(month);
            QVERIFY(test::waitUntil([&] { return month->entryButtons().size() >= 3; }));
            QVERIFY(w.width() == size.width());
            shot(w, QStringLiteral("month-") + tag);

            Json accepted = Json::array({booking(901, 12, "ACCEPT", 1).toJson(), booking(902, 13, "ACCEPT", std::nullopt).toJson()});
            const std::string day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            auto* timeline = open<ui::BookingTimelinePage>(w, bookingroutes::kTimeline, Json{{"day", day}, {"bookings", accepted}});
            QVERIFY(timeline);
            QVERIFY(test::waitUntil([&] { return timeline->state().ready(); }));
            QCOMPARE(timeline->state().hours(), std::make_pair(7, 22));
            shot(w, QStringLiteral("timeline-") + tag);

            auto* list = open<ui::BookingDayListPage>(w, bookingroutes::kDayList, Json{{"day", day}});
            QVERIFY(list);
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
            demo_->app->nav.pop();
            demo_->app->nav.open(QStringLiteral("dialog:TableBookingEdit"),
                                 Json{{"kind", "TableBookingEdit"}, {"booking", booking(903, 19, "PENDING", 2).toJson()}});
            test::spin(100);
            shot(w, QStringLiteral("edit-pending-") + tag);
            demo_->app->nav.pop();

            auto* form = open<ui::BookingFormPage>(
                w, bookingroutes::kForm, Json{{"dateText", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString()}});
            QVERIFY(form);
            form->nameField()->setText(longName);
            shot(w, QStringLiteral("form-") + tag);
            // The start button asks the start, then the end; both pickers cancelled leave the form as it was.
            form->findChild<QPushButton*>(QStringLiteral("start"))->click();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:BookingTime"); }));
            shot(w, QStringLiteral("form-time-") + tag);
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == QStringLiteral("dialog:BookingTime"); }));
            demo_->app->nav.pop();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == bookingroutes::kForm; }));
            QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("start"))->text(), QStringLiteral("0"));

            auto* remote = open<ui::BookingListPage>(w, bookingroutes::kList);
            QVERIFY(remote);
            QVERIFY(test::waitUntil([&] { return !remote->state().loading() && !remote->state().rows().empty(); }));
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
            QCOMPARE(demo_->sim->requestsTo(QStringLiteral("/api/acceptOrRejectTableBooking")).size(), 0);
        }
    }
};

QTEST_MAIN(BookingPagesTest)
#include "BookingPagesTest.moc"
