/*
 * Keeps one day's stored bookings and the part of them on show. Loading reads the day from the
 * database, filtering picks the pending or accepted ones and signals the change, and the actions
 * load again after altering something. Actions that wait for a dialog hold a QPointer to this
 * object and fetch the services they need beforehand, because the screen may be gone when the
 * answer comes.
 */
#include "tables/BookingDayListState.h"

#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "printing/BookingPrintout.h"
#include "sync/SyncController.h"
#include "tables/BookingPickers.h"
#include "tables/BookingViews.h"

namespace vorn {

BookingDayListState::BookingDayListState(BookingServices s, QDate day, QObject* parent) : QObject(parent), s_(std::move(s)), day_(day) {}

void BookingDayListState::start() {
    chosen_ = day_;
    Q_EMIT changed();
    load();
}

void BookingDayListState::load() {
    all_ = s_.data->venue().getTableBookingsByDate(bookingdates::isoDay(dayShown()).toStdString());
    filter(false);
}

// force says that the user picked the side. On a day with no pending and three accepted bookings,
// load() passes false, so accepted_ turns true and the three are shown; setAccepted(false) passes
// true and leaves the list empty. The turn is kept in accepted_ for later loads.
void BookingDayListState::filter(bool force) {
    auto pick = [this](const char* status) {
        shown_.clear();
        // The status is optional: a booking without one matches neither side and stays in all_
        // only.
        for (const auto& b : all_)
            if (b.reservationStatus == std::string(status)) shown_.push_back(b);
    };
    pick(accepted_ ? "ACCEPT" : "PENDING");
    if (!accepted_ && shown_.empty() && !force) {
        accepted_ = true;
        pick("ACCEPT");
    }
    Q_EMIT changed();
}

void BookingDayListState::setAccepted(bool on) {
    accepted_ = on;
    filter(true);
}

QString BookingDayListState::dateButtonText() const { return chosen_ ? bookingdates::isoDay(*chosen_) : QStringLiteral("Select Date"); }

QTimeZone BookingDayListState::zone() const { return s_.clock->timeZone(); }

QString BookingDayListState::tableName(const TableBookingObject& b) const {
    // "Allocate" covers both a booking without a table and one whose table id is not found in the
    // database.
    if (b.tableId) {
        std::optional<TableModelObject> t = s_.data->venue().getTableById(*b.tableId);
        if (t) return QString::fromStdString(t->name);
    }
    return QStringLiteral("Allocate");
}

QCoro::Task<void> BookingDayListState::pickDate() {
    QPointer<BookingDayListState> self(this);
    const QDate today = s_.clock->now().date();
    const QDate initial = chosen_.value_or(today);
    Navigator* nav = s_.nav;
    std::optional<QDate> picked = co_await BookingPickers::date(*nav, today, today.addDays(30), initial);
    if (!self) co_return;
    // Cancelling empties chosen_, after which dayShown() falls back to the day given to the
    // constructor.
    self->chosen_ = picked;
    if (picked) {
        self->load();
    } else {
        Q_EMIT self->changed();
    }
}

QCoro::Task<void> BookingDayListState::addBooking() {
    QPointer<BookingDayListState> self(this);
    BookingServices s = s_;
    const QDate d = chosen_.value_or(s.clock->now().date());
    const QString route = bookingroutes::kForm;
    Json args{{"dateText", bookingdates::shortDay(d).toStdString()}, {"closeOnSuccess", true}};
    RouteResult booked = co_await s.nav->push(route, std::move(args));
    if (!answeredTrue(booked)) co_return;
    std::string kind = "tableBookingDownSync";
    // The form only posts the booking, so it has to be downloaded before load() can find it in the
    // database. A failed download is passed over and the day shows what is stored.
    Status downloaded = co_await s.sync->downSync(kind);
    (void)downloaded;
    if (self) self->load();
}

QCoro::Task<void> BookingDayListState::editBooking(TableBookingObject booking) {
    QPointer<BookingDayListState> self(this);
    Navigator* nav = s_.nav;
    const QString route = QStringLiteral("dialog:") + QString::fromLatin1(bookingdialogs::kEdit);
    Json args{{"kind", bookingdialogs::kEdit}, {"booking", booking.toJson()}};
    RouteResult changed = co_await nav->push(route, std::move(args));
    if (self && changed) self->load();
}

QCoro::Task<void> BookingDayListState::changeTable(TableBookingObject booking) {
    QPointer<BookingDayListState> self(this);
    BookingServices s = s_;
    std::optional<TableModelObject> table = co_await BookingPickers::table(*s.dialogs);
    if (!table) co_return;
    // Changes this coroutine's own copy; the row on show follows only through the reload after a
    // successful write.
    booking.tableId = table->id;
    if (Status st = s.data->venue().updateTableBooking(booking); !st) {
        s.dialogs->snackbar("Alert!", "The table was not changed: " + st.error().message);
        co_return;
    }
    if (self) self->load();
}

QCoro::Task<int> BookingDayListState::printDay() {
    BookingServices s = s_;
    if (!s.printer) co_return 0;
    // The tiles may be older than the bookings (a time moved in the edit dialog does not reload them): each
    // slip prints its booking as it is stored now.
    load();
    // Copied because each print is awaited, and another load could refill shown_ during the loop.
    // Nothing below the copy touches a member.
    std::vector<TableBookingObject> list = shown_;
    const QTimeZone zone = s.clock->timeZone();
    int sent = 0;
    for (const auto& b : list) {
        Json row = bookingSlip(b, zone);
        co_await BookingPrintout::print(*s.printer, std::move(row), *s.pref);
        // Counts a slip once its print call has returned, whatever came of it, as print() gives no
        // result.
        ++sent;
    }
    co_return sent;
}

}  // namespace vorn
