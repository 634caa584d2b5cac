/*
 * Asks for a day, a time or a table by awaiting a dialog and checking the shape of its answer.
 * Days and times travel as JSON through the navigator, the table through Dialogs. A cancelled
 * dialog and a malformed answer look the same to the caller: both give nullopt.
 */
#include "tables/BookingPickers.h"

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "shared/DialogKinds.h"
#include "tables/BookingServices.h"

namespace vorn {

QCoro::Task<std::optional<QDate>> BookingPickers::date(Navigator& nav, QDate first, QDate last, QDate initial) {
    Json args{{"kind", bookingdialogs::kDate},
              {"first", bookingdates::isoDay(first).toStdString()},
              {"last", bookingdates::isoDay(last).toStdString()},
              {"initial", bookingdates::isoDay(initial).toStdString()}};
    const QString route = QStringLiteral("dialog:") + QString::fromLatin1(bookingdialogs::kDate);
    RouteResult r = co_await nav.push(route, std::move(args));
    if (!r || !r->is_string()) co_return std::nullopt;
    const QDate d = bookingdates::fromIso(r->get<std::string>());
    // Both ends are allowed: a range from the 10th to the 20th accepts either, while the 21st
    // gives nothing.
    if (!d.isValid() || d < first || d > last) co_return std::nullopt;
    co_return d;
}

QCoro::Task<std::optional<QTime>> BookingPickers::time(Navigator& nav, std::string title, QTime initial) {
    Json args{{"kind", bookingdialogs::kTime}, {"title", title}, {"hour", initial.hour()}, {"minute", initial.minute()}};
    const QString route = QStringLiteral("dialog:") + QString::fromLatin1(bookingdialogs::kTime);
    RouteResult r = co_await nav.push(route, std::move(args));
    if (!r || !r->is_object()) co_return std::nullopt;
    const Json h = r->value("hour", Json()), m = r->value("minute", Json());
    // A missing field was read as null and stops here, before get<int>() could fail on it; a
    // fraction such as 19.5 is refused too.
    if (!h.is_number_integer() || !m.is_number_integer()) co_return std::nullopt;
    const QTime t(h.get<int>(), m.get<int>());
    // Integers can still be out of range: hour 24 or minute 60 makes an invalid QTime.
    if (!t.isValid()) co_return std::nullopt;
    co_return t;
}

QCoro::Task<std::optional<TableModelObject>> BookingPickers::table(Dialogs& dialogs) {
    DialogForm form;
    form.kind = dialogkind::kTableSelector;
    RouteResult r = co_await dialogs.ask(std::move(form));
    // The order matters: the answer must be an object holding "table" before that key is looked
    // up.
    if (!r || !r->is_object() || !r->contains("table") || !(*r)["table"].is_object()) co_return std::nullopt;
    co_return TableModelObject::fromJson((*r)["table"]);
}

}  // namespace vorn
