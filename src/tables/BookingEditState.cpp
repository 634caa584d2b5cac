/*
 * Holds a copy of one booking while its dialog is open and applies the user's changes to it.
 * Accepting, rejecting, and moving the table or the times all finish in store(), which writes the
 * copy to the database and closes the route with it, so a successful change also ends the dialog.
 * Accept and reject go to the back office before that step, while table and times go straight to
 * the database.
 */
#include "tables/BookingEditState.h"

#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "sync/SyncController.h"
#include "tables/BookingPickers.h"
#include "tables/BookingViews.h"

namespace vorn {

BookingEditState::BookingEditState(BookingServices s, TableBookingObject booking, int routeId, QObject* parent)
    : QObject(parent), s_(std::move(s)), booking_(std::move(booking)), routeId_(routeId) {}

bool BookingEditState::answerable() const {
    const std::string st = booking_.reservationStatus.value_or(std::string());
    // Tested by exclusion, so a missing or unknown status counts as still open to an answer.
    return st != "ACCEPT" && st != "REJECT";
}

QString BookingEditState::startText() const {
    return QString::fromStdString(bookingClock(booking_.reservationFrom.value_or(0), s_.clock->timeZone()));
}

QString BookingEditState::endText() const {
    return QString::fromStdString(bookingClock(booking_.reservationUpto.value_or(0), s_.clock->timeZone()));
}

QString BookingEditState::tableName() const {
    std::optional<TableModelObject> t = booking_.tableId ? s_.data->venue().getTableById(*booking_.tableId) : std::nullopt;
    return t ? QString::fromStdString(t->name) : QStringLiteral("Allocate");
}

// Works with the caller's copy of the services, which lives in the waiting coroutine. No member is
// used after the close, as that ends the dialog this state belongs to.
bool BookingEditState::store(BookingServices& s) {
    if (Status st = s.data->venue().updateTableBooking(booking_); !st) {
        s.dialogs->snackbar("Alert!", "The booking was not saved: " + st.error().message);
        return false;
    }
    // Set only once the write went through, so the JSON handed to the dialog's opener carries
    // isSync 0.
    booking_.isSync = 0;
    s.nav->close(routeId_, booking_.toJson());
    return true;
}

QCoro::Task<bool> BookingEditState::answer(std::string status) {
    QPointer<BookingEditState> self(this);
    BookingServices s = s_;
    // Tested and set before the first co_await, so a second tap during the request returns false
    // and sends nothing.
    if (busy_) co_return false;
    busy_ = true;
    const int spinner = s.dialogs->showLoadingDialog();
    std::string id = booking_.reservationId.value_or(std::string());
    Status sent = co_await s.sync->acceptOrRejectTableBooking(id, status);
    s.nav->close(spinner);
    // With the state gone there is no copy left to update; the result then tells only whether the
    // back office took the answer.
    if (!self) co_return sent.ok();
    // Cleared before the outcome is looked at, so a refused answer can be tried again.
    self->busy_ = false;
    if (!sent) {
        s.dialogs->snackbar("Alert!", sent.error().message);
        co_return false;
    }
    self->booking_.reservationStatus = status;
    if (!self->store(s)) co_return false;
    if (status == "ACCEPT") s.dialogs->snackbar("Hurray", "We have accepted table booking successfully");
    co_return true;
}

QCoro::Task<bool> BookingEditState::changeTable() {
    QPointer<BookingEditState> self(this);
    BookingServices s = s_;
    std::optional<TableModelObject> t = co_await BookingPickers::table(*s.dialogs);
    if (!self || !t) co_return false;
    self->booking_.tableId = t->id;
    co_return self->store(s);
}

QCoro::Task<bool> BookingEditState::changeTimes() {
    QPointer<BookingEditState> self(this);
    BookingServices s = s_;
    const QTimeZone zone = s.clock->timeZone();
    // Puts the picked hour and minute on the old value's date in the given zone and keeps its
    // seconds and milliseconds: 18:30:45 with 20:15 picked becomes 20:15:45 of the same day.
    auto on = [zone](int64_t old, QTime t) {
        const QDateTime o = QDateTime::fromMSecsSinceEpoch(old, zone);
        return QDateTime(o.date(), QTime(t.hour(), t.minute(), o.time().second(), o.time().msec()), zone).toMSecsSinceEpoch();
    };
    // Both times are worked on as locals and reach booking_ only after the check, so leaving
    // halfway changes nothing.
    int64_t from = booking_.reservationFrom.value_or(0), upto = booking_.reservationUpto.value_or(0);
    std::string startTitle = "Select Starting Time";
    const QTime startNow = QDateTime::fromMSecsSinceEpoch(from, zone).time();
    std::optional<QTime> start = co_await BookingPickers::time(*s.nav, startTitle, startNow);
    if (!self) co_return false;
    // A cancelled picker keeps that time as it was, which lets the user move only the start or
    // only the end.
    if (start) from = on(from, *start);
    std::string endTitle = "Select Ending Time";
    const QTime endNow = QDateTime::fromMSecsSinceEpoch(upto, zone).time();
    std::optional<QTime> end = co_await BookingPickers::time(*s.nav, endTitle, endNow);
    if (!self) co_return false;
    if (end) upto = on(upto, *end);
    // Equal times are refused too. Each time keeps its own date, so for a booking within one day a
    // start of 23:00 with an end of 01:00 fails here.
    if (upto <= from) {
        s.dialogs->snackbar("Alert!", "End time should be greater than start time");
        co_return false;
    }
    self->booking_.reservationFrom = from;
    self->booking_.reservationUpto = upto;
    co_return self->store(s);
}

QCoro::Task<bool> BookingEditState::cancelBooking() {
    QPointer<BookingEditState> self(this);
    BookingServices s = s_;
    // Tested before the question so that it is not asked in vain; answer() tests busy_ again,
    // since a request may have begun while the question was open.
    if (!cancellable() || busy_) co_return false;
    DialogForm form;
    form.kind = bookingdialogs::kCancel;
    form.title = "Cancel Booking";
    form.text = "Cancel the booking of " + booking_.customerName.value_or(std::string("this guest")) + " at " + startText().toStdString() +
                "? The back office is told, and the table is free for others.";
    form.buttons = {DialogButton("Keep Booking", Json("keep"), "cancel"), DialogButton("Cancel Booking", Json("cancel"), "danger")};
    RouteResult answered = co_await s.dialogs->ask(std::move(form));
    // "Keep Booking" and a question closed without an answer both leave the booking as it is.
    if (!self || !answered || *answered != "cancel") co_return false;
    std::string status = "REJECT";
    const bool done = co_await self->answer(status);
    co_return done;
}

}  // namespace vorn
