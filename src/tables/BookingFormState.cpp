/*
 * Gathers a new booking from text fields and pickers and posts it to the back office. Route
 * arguments become a Preset, from which the constructor derives the first day, times and table.
 * The pickers form a chain: choosing a day leads on to the start time and that to the end time,
 * both placed on the chosen day. Submitting checks the fields one by one, posts the body and,
 * where the opener asked for it, closes the route with true. Times are epoch milliseconds, and the
 * start's text doubles as the sign that a start was chosen.
 */
#include "tables/BookingFormState.h"

#include <QPointer>

#include "base/BaseSettings.h"
#include "base/Constants.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "printing/PrintDate.h"
#include "sync/BackOffice.h"
#include "tables/BookingPickers.h"

namespace vorn {

namespace {
const char* const kAlert = "Alert!";
}

// Start, end, date and table are taken only when they have the expected JSON type and stay unset
// otherwise. A date that cannot be read counts as none.
BookingFormState::Preset BookingFormState::Preset::fromArgs(const Json& a) {
    Preset p;
    if (!a.is_object()) return p;
    p.dateText = a.value("dateText", std::string());
    // On a const Json, operator[] needs the key to exist, so contains() has to come first.
    if (a.contains("start") && a["start"].is_number_integer()) p.startMs = a["start"].get<int64_t>();
    if (a.contains("end") && a["end"].is_number_integer()) p.endMs = a["end"].get<int64_t>();
    if (a.contains("date") && a["date"].is_string()) {
        const QDate d = bookingdates::fromIso(a["date"].get<std::string>());
        if (d.isValid()) p.date = d;
    }
    if (a.contains("table") && a["table"].is_object()) p.table = TableModelObject::fromJson(a["table"]);
    p.closeOnSuccess = a.value("closeOnSuccess", false);
    return p;
}

BookingFormState::BookingFormState(BookingServices s, Preset preset, int routeId, QObject* parent)
    : QObject(parent), s_(std::move(s)), preset_(std::move(preset)), routeId_(routeId) {
    const int64_t now = s_.clock->nowMs();
    // The pickers open at the current time until something else is set. The two are equal, so an
    // untouched form cannot pass the check that the end is after the start.
    from_ = upto_ = now;
    // The day the times belong to: the opener's date text, else its slot's day, else today.
    const QDate fromText = bookingdates::fromShort(preset_.dateText);
    day_ = fromText.isValid() ? fromText : preset_.date.value_or(s_.clock->now().date());
    if (!preset_.dateText.empty()) dateText_ = preset_.dateText;
    // The preset's date marks a form opened for a slot; without it a given start, end or table is
    // not used. The number of people begins at the table's seats, so a table for four starts with
    // "4".
    if (preset_.date) {
        if (preset_.table) people = std::to_string(preset_.table->totalSeatCount);
        if (preset_.startMs) {
            setStart(*preset_.startMs);
            startText_ = PrintDate::format(from_, s_.clock->timeZone(), "hh:mm aa");
        }
        if (preset_.endMs) setEnd(*preset_.endMs);
        table_ = preset_.table;
    }
}

QString BookingFormState::dateText() const { return dateText_ ? QString::fromStdString(*dateText_) : QStringLiteral("Pick Date"); }

// Sets the moment and its label only. startText_ is left to the callers, because pickDay() also
// passes a start here, the midnight, that the user has not chosen.
void BookingFormState::setStart(int64_t ms) {
    from_ = ms;
    startLabel_ = QString::fromStdString(PrintDate::format(ms, s_.clock->timeZone(), "hh:mm a"));
}

void BookingFormState::setEnd(int64_t ms) {
    upto_ = ms;
    endLabel_ = QString::fromStdString(PrintDate::format(ms, s_.clock->timeZone(), "hh:mm a"));
}

// The date comes from day_ and never from keep. With day_ on a Friday and keep at Wednesday
// 10:20:30, picking 19:45 gives Friday 19:45:30.
int64_t BookingFormState::onDay(QTime t, int64_t keep) const {
    // Seconds and milliseconds of the old value stay, as the time pickers only set hour and minute.
    const QDateTime old = QDateTime::fromMSecsSinceEpoch(keep, s_.clock->timeZone());
    const QTime at(t.hour(), t.minute(), old.time().second(), old.time().msec());
    return QDateTime(day_, at, s_.clock->timeZone()).toMSecsSinceEpoch();
}

void BookingFormState::setPeople(std::string n) {
    people = std::move(n);
    Q_EMIT changed();
}

QCoro::Task<void> BookingFormState::pickDay() {
    QPointer<BookingFormState> self(this);
    Navigator* nav = s_.nav;
    const QDate today = s_.clock->now().date();
    const QDate initial = preset_.date.value_or(day_);
    // The preset's day may have passed; std::max lifts it to today, the earliest day the picker is
    // given.
    std::optional<QDate> d = co_await BookingPickers::date(*nav, today, today.addDays(365), std::max(initial, today));
    if (!self || !d) co_return;
    self->day_ = *d;
    self->dateText_ = bookingdates::shortDay(*d).toStdString();
    // Both times land on the same moment, so submit() refuses until an end after the start has
    // been set.
    const int64_t midnight = QDateTime(*d, QTime(0, 0), self->s_.clock->timeZone()).toMSecsSinceEpoch();
    self->setStart(midnight);
    self->setEnd(midnight);
    // A start picked for another day is no start of this one.
    self->startText_.reset();
    Q_EMIT self->changed();
    co_await self->pickTimes();
}

QCoro::Task<void> BookingFormState::pickTimes() {
    QPointer<BookingFormState> self(this);
    Navigator* nav = s_.nav;
    const QTimeZone zone = s_.clock->timeZone();
    const QTime startNow = QDateTime::fromMSecsSinceEpoch(from_, zone).time();
    std::string startTitle = "Select Starting Time";
    std::optional<QTime> start = co_await BookingPickers::time(*nav, startTitle, startNow);
    if (!self) co_return;
    // A cancelled start keeps the earlier one and still leads on to the end picker.
    if (start) {
        self->setStart(self->onDay(*start, self->from_));
        self->startText_ = PrintDate::format(self->from_, zone, "hh:mm aa");
        Q_EMIT self->changed();
    }
    co_await self->pickEnd();
}

QCoro::Task<void> BookingFormState::pickTable() {
    QPointer<BookingFormState> self(this);
    Dialogs* dialogs = s_.dialogs;
    std::optional<TableModelObject> t = co_await BookingPickers::table(*dialogs);
    if (!self || !t) co_return;
    self->table_ = std::move(t);
    Q_EMIT self->changed();
}

// Can be built at any time: fields not yet filled go out as empty strings and a missing table as
// id 0. submit() has ruled out a missing name, people, start and table before it calls this.
Json BookingFormState::body() const {
    std::string time = startText_.value_or(std::string());
    // The unsigned char parameter matters: tolower() is undefined for negative values, which a
    // plain char may hold.
    std::transform(time.begin(), time.end(), time.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Json b = Json::object();
    // strtoll gives 0 when the stored user id is empty or does not begin with a number.
    b["user_id"] = std::strtoll(s_.pref->get(key::USER_ID).c_str(), nullptr, 10);
    b["name"] = name;
    b["phone"] = phone;
    b["email"] = email;
    b["person"] = people.value_or(std::string());
    b["reservation_from"] = from_;
    b["reservation_upto"] = upto_;
    b["date"] = dateText_.value_or(std::string());
    b["time"] = time;
    b["table_id"] = table_ ? table_->id : int64_t{0};
    b["comments"] = comments;
    return b;
}

QCoro::Task<bool> BookingFormState::submit() {
    QPointer<BookingFormState> self(this);
    BookingServices s = s_;
    // A missing name is shown at the field through the signal, not by a message, and a later
    // submit clears the mark once a name is there.
    nameMissing_ = name.empty();
    Q_EMIT changed();
    if (nameMissing_) co_return false;
    // Shows one message and gives false, so the checks below stop at the first failure. It refers
    // to this coroutine's own copy of the services.
    auto refuse = [&s](const char* text) {
        s.dialogs->snackbar(kAlert, text);
        return false;
    };
    if (!people) co_return refuse("Please select number of people");
    if (!startText_) co_return refuse("Please select time slot");
    if (upto_ <= from_) co_return refuse("End time should be greater than start time");
    if (!table_) co_return refuse("Please select a table");
    // No co_await lies between this test and the next line, so two quick taps cannot both post.
    if (busy_) co_return false;
    busy_ = true;
    const int spinner = s.dialogs->showLoadingDialog();
    // Built before the wait, so edits made while the request runs do not alter what is posted.
    Json payload = body();
    BackOffice office(*s.pref);
    const QString url = Constants::TABLE_BOOKING();
    Result<Json> reply = co_await office.post(url, std::move(payload));
    s.nav->close(spinner);
    if (self) {
        self->busy_ = false;
    }
    // Covers two failures: no reply at all, which adds the error's message, and a reply that does
    // not accept the booking, which adds the back office's text if it has one.
    if (!reply || !BackOffice::accepted(*reply)) {
        // The back office's own reason, when it gave one, helps the user put the booking right.
        std::string text = "Couldnt finish booking";
        if (reply && reply->is_object() && reply->contains("message") && (*reply)["message"].is_string())
            text += "\n" + BackOffice::refusal(*reply);
        else if (!reply) text += "\n" + reply.error().message;
        s.dialogs->snackbar(kAlert, text);
        co_return false;
    }
    // The opener waits on this route for true and takes any other end as no booking made. A form
    // that is already gone has nothing to close, but the booking still counts as taken.
    if (self && self->preset_.closeOnSuccess) s.nav->close(self->routeId_, Json(true));
    co_return true;
}

QCoro::Task<void> BookingFormState::pickEnd() {
    QPointer<BookingFormState> self(this);
    Navigator* nav = s_.nav;
    Dialogs* dialogs = s_.dialogs;
    const QTime endNow = QDateTime::fromMSecsSinceEpoch(upto_, s_.clock->timeZone()).time();
    std::string endTitle = "Select Ending Time";
    std::optional<QTime> end = co_await BookingPickers::time(*nav, endTitle, endNow);
    if (!self || !end) co_return;
    // Kept in a local until it passes the check, so a refused end leaves the earlier end and its
    // label in place.
    const int64_t upto = self->onDay(*end, self->upto_);
    // Said at once, while the time is in mind; without a chosen start the submit's own check speaks later.
    if (self->startText_ && upto <= self->from_) {
        dialogs->snackbar("Alert!", "End time should be greater than start time");
        co_return;
    }
    self->setEnd(upto);
    Q_EMIT self->changed();
}

}  // namespace vorn
