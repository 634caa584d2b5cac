/*
 * Asks whether to take a pushed booking and passes the answer on to the back office. The details
 * on show come from the payload's "data" object, but the answer is sent under the "reserve_id"
 * beside it. One coroutine runs the steps in order: question, id check, request behind a loading
 * dialog, print of an accepted booking. Leaving at one step skips those after it.
 */
#include "tables/BookingAlert.h"

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "printing/BookingPrintout.h"
#include "sync/SyncController.h"
#include "tables/BookingViews.h"

namespace vorn {

std::string BookingAlert::text(const Json& payload) {
    // A payload that is no object, or has no "data", becomes an empty object, so the six labels
    // still appear.
    const Json data = payload.is_object() ? payload.value("data", Json::object()) : Json::object();
    const std::pair<const char*, const char*> rows[] = {
        {"Number of people", "person"}, {"Date", "date"},           {"Time", "time"}, {"Notes", "notes"},
        {"Customer Email", "email"},    {"Customer Phone", "phone"}};
    std::string out;
    for (const auto& [label, key] : rows) {
        if (!out.empty()) out += "\n";
        out += std::string(label) + ": " + bookingRowText(data, key);
    }
    return out;
}

QCoro::Task<void> BookingAlert::show(BookingServices s, Json payload) {
    if (s.notify) s.notify();
    DialogForm form;
    form.kind = bookingdialogs::kAlert;
    form.title = "Table Booking";
    form.text = text(payload);
    form.buttons = {DialogButton("Accept", Json("accept"), "confirm"), DialogButton("Decline", Json("decline"), "danger")};
    RouteResult answer = co_await s.dialogs->ask(std::move(form));
    // A question closed without a button brings no string answer; it ends here, before anything is
    // sent.
    if (!answer || !answer->is_string()) co_return;
    const bool accept = *answer == "accept";
    const Json id = payload.is_object() ? payload.value("reserve_id", Json()) : Json();
    if (!id.is_string() || id.get<std::string>().empty()) {
        s.dialogs->snackbar("Alert!",
                            "This booking came without its reservation id, so it cannot be answered here. Answer it on the "
                            "Table Bookings screen.");
        co_return;
    }
    const int spinner = s.dialogs->showLoadingDialog();
    std::string reservationId = id.get<std::string>();
    std::string status = accept ? "ACCEPT" : "REJECT";
    Status sent = co_await s.sync->acceptOrRejectTableBooking(reservationId, status);
    s.nav->close(spinner);
    if (!sent) {
        s.dialogs->snackbar("Alert!", sent.error().message);
        co_return;
    }
    // Printed once the back office took the accept: a slip for a booking it never confirmed would mislead.
    if (accept && s.printer) {
        // No object check is needed: a non-empty id can only have come from an object payload.
        Json data = payload.value("data", Json::object());
        // Started but not awaited: the coroutine runs on after its Task is dropped, and show()
        // ends without waiting for the printer.
        QCoro::Task<void> printing = BookingPrintout::print(*s.printer, std::move(data), *s.pref);
        (void)printing;
    }
}

}  // namespace vorn
