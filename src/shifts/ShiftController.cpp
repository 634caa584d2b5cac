/*
 * Keeps track of whether a shift is open, and starts and ends shifts at the back office.
 * checkShiftStatus fetches the state and applyStatus stores it; startShift and endShift send
 * theirs through post and finish with a fresh status check. A start needs the back office's id
 * before the drawer is counted, while an end counts first and sends afterwards. starting_ and
 * ending_ keep the two sequences from overlapping.
 */
#include "shifts/ShiftController.h"

#include <qcoro/qcorotimer.h>
#include <chrono>

#include "base/Constants.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/NetworkUtil.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "record/JsonParse.h"
#include "shifts/ShiftKeys.h"
#include "shifts/ShiftRoutes.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("shifts");

// Only a JSON integer gives a value; a missing member, null, text or a fraction gives nullopt.
std::optional<int64_t> integerMember(const Json& o, const char* name) {
    auto it = o.find(name);
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}
}  // namespace

std::string shiftTypeText(ShiftType type) { return type == ShiftType::START ? "ShiftType.START" : "ShiftType.END"; }

ShiftController::ShiftController(Services services, Timing timing, QObject* parent)
    : QObject(parent), s_(std::move(services)), timing_(timing) {}

void ShiftController::onInit() {
    // A second call must stop here, or the timeout would be connected twice and each tick would
    // call notify twice.
    if (repaint_.isActive()) return;
    repaint_.setInterval(std::chrono::minutes(10));
    connect(&repaint_, &QTimer::timeout, this, [this]() { notify(); });
    repaint_.start();
}

void ShiftController::applyStatus(const Json& data) {
    const std::optional<int64_t> start = integerMember(data, "start_shift");
    auto end = data.find("end_shift");
    // A missing or null end_shift means the shift is still running. The id is taken over only in
    // that case; a closed shift leaves shiftId_ as it was.
    if (end == data.end() || end->is_null()) {
        shiftStart_ = start;
        shiftId_ = integerMember(data, "id");
        shiftOpen_ = true;
    } else {
        shiftStart_ = start;
        shiftEnd_ = integerMember(data, "end_shift");
        shiftOpen_ = false;
    }
}

QCoro::Task<void> ShiftController::checkShiftStatus(bool eventEmission, bool ignore) {
    if (!shiftkeys::shiftOption(s_.pref)) co_return;
    // This is a count and not a flag because checks can overlap: with two running, the first to
    // finish leaves 1. The decrement below has to match it.
    ++checking_;
    notify();
    NetworkUtil net(s_.pref);
    QString url = Constants::GET_SHIFT_STATUS();
    std::optional<Json> reply = co_await net.get(url, CancelToken{});
    // Without an answer the shift fields keep their last known values and only the error text
    // changes.
    if (!reply) {
        officeError_ = "The back office could not be reached, so the shift state is not known.";
        Log::warning(kArea, QStringLiteral("shift status: no answer from the back office"));
    } else {
        officeError_.clear();
        auto data = reply->is_object() ? reply->find("data") : reply->end();
        // An answer without a data object also leaves the shift fields alone, though the error
        // text is already cleared.
        if (reply->is_object() && data != reply->end() && data->is_object()) applyStatus(*data);
    }
    if (shiftOpen_ && eventEmission && s_.nav.currentName() == routes::kShifts) s_.dialogs.closeOnce();
    --checking_;
    notify();
    // Looking through the whole navigator, not just at the current page, keeps repeated checks
    // from opening a second shift page.
    if (!shiftOpen_ && !ignore && !s_.nav.contains(routes::kShifts)) s_.nav.open(routes::kShifts);
}

QCoro::Task<Result<Json>> ShiftController::post(Json body) {
    NetworkUtil net(s_.pref);
    QString url = Constants::POST_SHIFT_STATUS();
    Result<NetworkUtil::RawReply> raw = co_await net.postRaw(url, std::move(body));
    if (!raw) co_return fail("the back office could not be reached (" + raw.error().message + ")", Error::Code::Network);
    // The status is tested before the body is read, so an error page is reported as a refusal and
    // not as bad JSON.
    if (raw->status < 200 || raw->status >= 300)
        co_return fail("the back office answered HTTP status " + std::to_string(raw->status), Error::Code::Refused);
    Json reply = rec::parseJsonText(std::string_view(raw->body.constData(), static_cast<size_t>(raw->body.size())));
    if (reply.is_discarded()) co_return fail("the back office's answer is not JSON", Error::Code::Decode);
    co_return reply;
}

QCoro::Task<Status> ShiftController::startShift() {
    if (starting_ || ending_) co_return fail("a shift start or end is already under way", Error::Code::Refused);
    // Set before the first co_await: nothing can run between the test above and this line, so a
    // second press during the wait is refused.
    starting_ = true;
    notify();
    // Held in a variable so that shiftStart_ later gets exactly the value that was sent.
    const int64_t start = micros(s_.clock.nowMs());
    Json body{{"date", micros(s_.clock.nowMs())}, {"start_shift", start}};
    Result<Json> reply = co_await post(std::move(body));
    std::optional<int64_t> id;
    if (reply && reply->is_object()) {
        auto data = reply->find("data");
        if (data != reply->end() && data->is_object()) id = integerMember(*data, "id");
    }
    if (!id) {
        // Without the back office's id the shift cannot be ended there: nothing is counted, nothing opens.
        starting_ = false;
        notify();
        const std::string why = reply ? "the back office did not return the new shift's id" : reply.error().message;
        Log::warning(kArea, QString::fromStdString("shift start failed: " + why));
        std::string text = "The shift was not started: " + why + ". Check the connection and press Start Shift again.";
        std::string title = "Shift not started";
        co_await s_.dialogs.showAlert(std::move(text), std::move(title));
        co_return fail("the shift was not started: " + why, Error::Code::Network);
    }
    shiftStart_ = start;
    shiftId_ = id;
    shiftOpen_ = true;
    notify();
    if (s_.emitShiftChange) s_.emitShiftChange();
    if (s_.openDrawer) s_.openDrawer();
    // A start step has no end time yet; the id is the one just received.
    CashUpStep step{ShiftType::START, shiftStart_, std::nullopt, shiftId_};
    co_await s_.cashUp.cashUp(std::move(step));
    // The sequence stays busy through the count, whatever status check ends meanwhile.
    starting_ = false;
    notify();
    // The shift page the start was made from goes.
    if (s_.nav.currentName() == routes::kShifts) s_.nav.pop();
    // The closing check replaces the local values with what the back office holds.
    co_await checkShiftStatus();
    co_return Status{};
}

QCoro::Task<Status> ShiftController::endShift() {
    if (starting_ || ending_) co_return fail("a shift start or end is already under way", Error::Code::Refused);
    ending_ = true;
    if (validateUnpaidTickets() && s_.askVoidUnpaid) {
        // True means stop. ending_ must be cleared on this way out, or later starts and ends would
        // be refused.
        const bool stop = co_await s_.askVoidUnpaid();
        if (stop) {
            ending_ = false;
            notify();
            co_return fail("the shift stays open: unpaid tickets", Error::Code::Refused);
        }
    }
    // Taken once, before the count and outside the retry loop, so the time spent counting is not
    // added to the shift.
    shiftEnd_ = micros(s_.clock.nowMs());
    notify();
    if (s_.openDrawer) s_.openDrawer();
    CashUpStep step{ShiftType::END, shiftStart_, shiftEnd_, shiftId_};
    co_await s_.cashUp.cashUp(std::move(step));
    // Starts as a failure and turns to success only when post returns an answer.
    Status sent = fail("not sent");
    for (;;) {
        // At least one attempt is made even if the setting is 0 or less. With 3 attempts there are
        // two pauses, as the first attempt goes out at once; Retry in the dialog begins a new
        // round.
        for (int attempt = 0; attempt < std::max(1, timing_.endAttempts); ++attempt) {
            if (attempt > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(timing_.endRetryPauseMs));
            // An unknown start or id is sent as JSON null, so the members are there in each
            // request.
            Json body{{"date", micros(s_.clock.nowMs())},
                      {"start_shift", shiftStart_ ? Json(*shiftStart_) : Json()},
                      {"id", shiftId_ ? Json(*shiftId_) : Json()},
                      {"end_shift", *shiftEnd_}};
            Result<Json> reply = co_await post(std::move(body));
            // A 2xx status with a JSON body is enough here; unlike at the start, the content is
            // not looked at.
            if (reply) {
                sent = Status{};
                break;
            }
            sent = reply.error();
            Log::warning(kArea, QString::fromStdString("shift end not recorded (attempt " + std::to_string(attempt + 1) +
                                                       "): " + reply.error().message));
        }
        if (sent) break;
        DialogForm form;
        form.kind = "shiftEndFailed";
        form.title = "Shift end not recorded";
        form.text = "The cash-up is done, but the shift end could not be recorded: " + sent.error().message +
                    ". The shift stays open at the back office until it is. Check the connection and press Retry.";
        form.buttons = {DialogButton("Retry", Json(true), "confirm"), DialogButton("Later", Json(false), "cancel")};
        // The person has to choose one of the buttons, since this decides whether the end is sent
        // again.
        form.dismissible = false;
        RouteResult again = co_await s_.dialogs.ask(std::move(form));
        // Any answer but true leaves the loop with sent still holding the last error, which the
        // caller gets back.
        if (!answeredTrue(again)) break;
    }
    ending_ = false;
    notify();
    // The change is announced only once the end is recorded, while the status check below runs
    // either way.
    if (sent && s_.emitShiftChange) s_.emitShiftChange();
    co_await checkShiftStatus();
    co_return sent;
}

}  // namespace vorn
