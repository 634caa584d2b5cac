/*
 * Feeds one day's timeline with lanes from the chosen group's tables, blocks from the bookings it
 * was given and a range from the opening hours. start() reads groups and lanes at once and leaves
 * fetchHours() to finish later. The coroutines hold a guarded pointer and check it before touching
 * members after a wait. An edited booking is patched into bookings_, while bookSlot() ends by
 * replacing the list through reload().
 */
#include "tables/BookingTimelineState.h"

#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "sync/SyncController.h"
#include "tables/BookingViews.h"

namespace vorn {

BookingTimelineState::BookingTimelineState(BookingServices s, QDate day, std::vector<TableBookingObject> bookings, QObject* parent)
    : QObject(parent), s_(std::move(s)), day_(day), bookings_(std::move(bookings)) {}

QTimeZone BookingTimelineState::zone() const { return s_.clock->timeZone(); }

void BookingTimelineState::start() {
    groups_ = s_.data->venue().getAllTableGroups();
    if (groups_.empty()) return;
    group_ = groups_.front();
    lanes_ = s_.data->venue().getAllTablesForBookinh(*group_);
    // The task is not awaited: the coroutine goes on by itself after its handle is dropped, and
    // changed() tells when the hours are in.
    QCoro::Task<void> t = fetchHours();
    (void)t;
}

QCoro::Task<void> BookingTimelineState::fetchHours() {
    QPointer<BookingTimelineState> self(this);
    SyncController* sync = s_.sync;
    std::optional<OpeningHours> h = co_await sync->getOpeningHours();
    if (!self || !h) co_return;
    self->hours_ = std::move(h);
    Q_EMIT self->changed();
}

void BookingTimelineState::shown() {
    // Only the first booking's status decides; an absent status does not equal "PENDING".
    if (!bookings_.empty() && bookings_.front().reservationStatus == std::string("PENDING")) openList();
}

void BookingTimelineState::chooseGroup(const TableGroupObject& g) {
    group_ = g;
    lanes_ = s_.data->venue().getAllTablesForBookinh(g);
    Q_EMIT changed();
}

std::pair<int, int> BookingTimelineState::hours() const { return timetableHours(hours_, day_); }

std::vector<TableBookingObject> BookingTimelineState::laneBookings(const TableModelObject& lane) const {
    std::vector<TableBookingObject> out;
    // A booking for table 7 goes to the lane with id 7, one without a table to the lane with id 0.
    // A booking whose table belongs to another group matches none of the current lanes.
    for (const auto& b : bookings_)
        if (b.tableId ? *b.tableId == lane.id : lane.id == 0) out.push_back(b);
    return out;
}

void BookingTimelineState::zoomIn() {
    laneWidth_ += 10;
    hourHeight_ += 10;
    Q_EMIT changed();
}

void BookingTimelineState::zoomOut() {
    // From 300 wide and 150 high, ten steps down give 200 and 50. The next ten narrow only the
    // lane, to 100, where zooming out stops.
    if (laneWidth_ <= 100) return;
    laneWidth_ -= 10;
    // Twenty steps down from the start would take the hour below nothing.
    hourHeight_ = std::max(50, hourHeight_ - 10);
    Q_EMIT changed();
}

void BookingTimelineState::openList() {
    if (bookings_.empty()) return;
    const QDate d = QDateTime::fromMSecsSinceEpoch(bookings_.front().reservationFrom.value_or(0), s_.clock->timeZone()).date();
    s_.nav->open(bookingroutes::kDayList, Json{{"day", bookingdates::isoDay(d).toStdString()}});
}

QCoro::Task<void> BookingTimelineState::openBooking(std::string reservationId) {
    QPointer<BookingTimelineState> self(this);
    auto it =
        std::find_if(bookings_.begin(), bookings_.end(), [&](const TableBookingObject& b) { return b.reservationId == reservationId; });
    if (it == bookings_.end()) co_return;
    Navigator* nav = s_.nav;
    const QString route = QStringLiteral("dialog:") + QString::fromLatin1(bookingdialogs::kEdit);
    // The booking is copied into the arguments before the wait, because a reload meanwhile would
    // invalidate the iterator.
    Json args{{"kind", bookingdialogs::kEdit}, {"booking", it->toJson()}};
    RouteResult changed = co_await nav->push(route, std::move(args));
    if (!self || !changed || !changed->is_object()) co_return;
    const TableBookingObject after = TableBookingObject::fromJson(*changed);
    // The dialog was found by reservation id, but its answer is matched by the booking's own id.
    // If a reload dropped that booking meanwhile, nothing is replaced.
    for (auto& b : self->bookings_)
        if (b.id == after.id) b = after;
    Q_EMIT self->changed();
}

QCoro::Task<void> BookingTimelineState::bookSlot(TableModelObject lane, int64_t startMs, int64_t endMs) {
    QPointer<BookingTimelineState> self(this);
    // This copy lives in the coroutine, so the download still runs and the spinner still closes
    // when the state is gone by then.
    BookingServices s = s_;
    // The form takes the day of the first booking's start; day_ serves only when there are no
    // bookings.
    const QDate formDay = bookings_.empty()
                              ? day_
                              : QDateTime::fromMSecsSinceEpoch(bookings_.front().reservationFrom.value_or(0), s.clock->timeZone()).date();
    Json args{{"dateText", bookingdates::shortDay(formDay).toStdString()}, {"start", startMs},       {"end", endMs},
              {"date", bookingdates::isoDay(formDay).toStdString()},       {"table", lane.toJson()}, {"closeOnSuccess", true}};
    const QString route = bookingroutes::kForm;
    RouteResult booked = co_await s.nav->push(route, std::move(args));
    // Without a confirmed booking there is nothing to fetch. Otherwise the download comes before
    // reload(), which reads only the local database.
    if (!answeredTrue(booked)) co_return;
    const int spinner = s.dialogs->showLoadingDialog();
    // A failed download leaves the day as the database holds it.
    std::string kind = "tableBookingDownSync";
    Status downloaded = co_await s.sync->downSync(kind);
    (void)downloaded;
    s.nav->close(spinner);
    if (self) self->reload();
}

void BookingTimelineState::reload() {
    const QTimeZone zone = s_.clock->timeZone();
    // Both bounds are local midnights. Adding a calendar day instead of 24 hours keeps the range
    // right on days of 23 or 25 hours, when the clocks change.
    const int64_t from = QDateTime(day_, QTime(0, 0), zone).toMSecsSinceEpoch();
    const int64_t to = QDateTime(day_.addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch();
    bookings_ = s_.data->venue().getallTableBookingsFromAndTo(from, to);
    Q_EMIT changed();
}

}  // namespace vorn
