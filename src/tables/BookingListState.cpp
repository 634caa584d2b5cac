/*
 * Two states live here: a month calendar of downloaded bookings, and the list of a single day
 * opened from it. The calendar fetches the rows for the current tab's status, counts them per day
 * and hands the tapped day's rows over as JSON in the route's arguments. The day list groups them
 * by hour and accepts, rejects or prints them. Rows stay raw JSON throughout, so their shape is
 * tested before a field is read. The day list notes accepted ids itself, because it does not fetch
 * its rows again.
 */
#include "tables/BookingListState.h"

#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "printing/BookingPrintout.h"
#include "sync/SyncController.h"
#include "tables/BookingViews.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("bookings");

// A missing id, or one that is not text, such as a number, gives an empty string.
std::string reservationIdOf(const Json& row) {
    const Json v = row.is_object() ? row.value("reservation_id", Json()) : Json();
    return v.is_string() ? v.get<std::string>() : std::string();
}
}  // namespace

BookingListState::BookingListState(BookingServices s, QObject* parent) : QObject(parent), s_(std::move(s)) {
    const QDate t = s_.clock->now().date();
    // Kept on the first of the month: shownDays() counts back from it, and addMonths() would
    // otherwise shorten a day such as the 31st in a shorter month.
    month_ = QDate(t.year(), t.month(), 1);
}

const char* BookingListState::statusOf(int tab) {
    switch (tab) {
        case 1:
            return "ACCEPT";
        case 2:
            return "REJECT";
        default:
            return "PENDING";
    }
}

QCoro::Task<void> BookingListState::chooseTab(int tab) {
    // Holds the tab within the three that statusOf() tells apart, so 5 becomes 2.
    tab_ = std::clamp(tab, 0, 2);
    co_await load();
}

QCoro::Task<void> BookingListState::load() {
    QPointer<BookingListState> self(this);
    SyncController* sync = s_.sync;
    // Only the newest download fills the list: a tap on another tab meanwhile wins.
    const int mine = ++generation_;
    loading_ = true;
    // Emptied before the signal, so the old tab's rows are not shown under the new one while the
    // download runs.
    rows_.clear();
    Q_EMIT changed();
    std::string status = statusOf(tab_);
    std::optional<Json> reply = co_await sync->getTableBookings(status);
    // self has to be tested first, as generation_ is a member. An outdated load also leaves
    // loading_ alone, because the newer one is still running.
    if (!self || self->generation_ != mine) co_return;
    self->loading_ = false;
    // Only a missing reply counts as failed; a reply without a "data" array shows as an empty
    // list.
    self->failed_ = !reply;
    if (reply && reply->is_object() && reply->contains("data") && (*reply)["data"].is_array())
        for (const auto& r : (*reply)["data"]) self->rows_.push_back(r);
    Q_EMIT self->changed();
}

std::vector<Json> BookingListState::rowsOn(const QDate& day) const {
    // The date is compared as text, so a row with no date, or one written in another form, belongs
    // to no day.
    const std::string iso = bookingdates::isoDay(day).toStdString();
    std::vector<Json> out;
    for (const auto& r : rows_)
        if (r.is_object() && r.value("reservation_date", Json()) == iso) out.push_back(r);
    return out;
}

// At most four markers: a day with seven bookings gets four.
int BookingListState::markersOn(const QDate& day) const { return std::min<int>(4, static_cast<int>(rowsOn(day).size())); }

void BookingListState::nextMonth() {
    month_ = month_.addMonths(1);
    Q_EMIT changed();
}

void BookingListState::previousMonth() {
    month_ = month_.addMonths(-1);
    Q_EMIT changed();
}

std::vector<QDate> BookingListState::shownDays() const {
    std::vector<QDate> out;
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and % 7 turns Sunday into 0, so the grid
    // begins on a Sunday. A month starting on a Wednesday (3) goes back three days.
    const QDate first = month_.addDays(-(month_.dayOfWeek() % 7));
    // Six full weeks fit every month: at most 6 days before the first plus 31 make 37.
    for (int i = 0; i < 42; ++i) out.push_back(first.addDays(i));
    return out;
}

void BookingListState::openDay(const QDate& day) {
    selected_ = day;
    Json rows = Json::array();
    // rowsOn() returns copies, so moving them out leaves rows_ as it was.
    for (auto& r : rowsOn(day)) rows.push_back(std::move(r));
    s_.nav->open(bookingroutes::kListDay,
                 Json{{"rows", std::move(rows)}, {"status", statusOf(tab_)}, {"dayText", bookingdates::shortDay(day).toStdString()}});
    Q_EMIT changed();
}

BookingListDayState::BookingListDayState(BookingServices s, std::vector<Json> rows, std::string status, std::string dayText,
                                         QObject* parent)
    : QObject(parent), s_(std::move(s)), status_(std::move(status)), dayText_(std::move(dayText)) {
    int skipped = 0;
    groups_ = groupBookingsByHour(rows, &skipped);
    // Goes through the rows again to name in the log those without a readable hour, which the
    // count in skipped could not tell. It uses dayText_ because the parameter has been moved from.
    for (const auto& r : rows)
        if (!bookingHour(r.is_object() ? r.value("reservation_time", Json()) : Json()))
            Log::warning(kArea, QStringLiteral("booking %1 of %2 has no readable time (%3); it is left off the day")
                                    .arg(QString::fromStdString(reservationIdOf(r)), QString::fromStdString(dayText_),
                                         QString::fromStdString(bookingRowText(r, "reservation_time"))));
}

// Goes by the ids accepted on this screen; the row's own JSON is not changed by an accept.
bool BookingListDayState::acceptedHere(const Json& row) const { return accepted_.count(reservationIdOf(row)) > 0; }

QCoro::Task<bool> BookingListDayState::accept(Json row) {
    QPointer<BookingListDayState> self(this);
    BookingServices s = s_;
    if (busy_) co_return false;
    busy_ = true;
    const int spinner = s.dialogs->showLoadingDialog();
    std::string id = reservationIdOf(row);
    std::string status = "ACCEPT";
    Status sent = co_await s.sync->acceptOrRejectTableBooking(id, status);
    s.nav->close(spinner);
    // Freed on success and failure alike, so a failed accept can be tried again.
    if (self) self->busy_ = false;
    if (!sent) {
        s.dialogs->snackbar("Alert!", sent.error().message);
        co_return false;
    }
    // Comes before the test of self and uses the copied services, so an accepted booking is
    // printed even if the screen was closed meanwhile.
    if (s.printer) {
        QCoro::Task<void> printing = BookingPrintout::print(*s.printer, row, *s.pref);
        (void)printing;
    }
    if (self) {
        self->accepted_.insert(id);
        Q_EMIT self->changed();
    }
    s.dialogs->snackbar("Hurray", "We have accepted table booking successfully");
    co_return true;
}

QCoro::Task<bool> BookingListDayState::reject(Json row) {
    QPointer<BookingListDayState> self(this);
    BookingServices s = s_;
    if (busy_) co_return false;
    busy_ = true;
    const int spinner = s.dialogs->showLoadingDialog();
    std::string id = reservationIdOf(row);
    std::string status = "REJECT";
    Status sent = co_await s.sync->acceptOrRejectTableBooking(id, status);
    s.nav->close(spinner);
    // Unlike accept(), no id is noted here. The signal goes out after a failure too, so views can
    // drop their busy look.
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
    if (!sent) s.dialogs->snackbar("Alert!", sent.error().message);
    co_return sent.ok();
}

void BookingListDayState::print(const Json& row) {
    if (!s_.printer) return;
    QCoro::Task<void> printing = BookingPrintout::print(*s_.printer, row, *s_.pref);
    (void)printing;
}

// Only the copied services are used after the wait, so no QPointer is needed. The day's text is
// passed on, so the form opens on this day.
QCoro::Task<void> BookingListDayState::addBooking() {
    BookingServices s = s_;
    const QString route = bookingroutes::kForm;
    Json args{{"dateText", dayText_}, {"closeOnSuccess", true}};
    RouteResult booked = co_await s.nav->push(route, std::move(args));
    if (answeredTrue(booked)) s.dialogs->snackbar("Hurray", "We have added and accepted table booking successfully");
}

}  // namespace vorn
