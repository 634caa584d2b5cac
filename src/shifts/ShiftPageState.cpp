/*
 * Works out the shift page's texts and button visibility and runs its actions. The display methods
 * compute from the controller, the settings and the clock at each call and keep nothing, so
 * passing on the controller's change signal is enough to have the page read them again. The
 * PIN-gated actions copy the services before their first wait, so they use no member of the page
 * afterwards. Ending a shift goes from the PIN through the check for staff still clocked in to the
 * controller.
 */
#include "shifts/ShiftPageState.h"

#include <QDateTime>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "shifts/ShiftController.h"
#include "shifts/ShiftKeys.h"
#include "shifts/ShiftRoutes.h"

namespace vorn {

// Each unit is rounded to the nearest from the one below it: 89 s gives (89 + 30) / 60 = 1, "a
// minute ago", while 90 s gives "2 minutes ago". At 2670 s the minutes round to 45, which passes
// on to the hours as "about an hour ago"; 36 hours give (36 + 12) / 24 = 2 days.
std::string relativePhrase(int64_t thenMs, int64_t nowMs) {
    const int64_t s = (nowMs - thenMs) / 1000;
    // The division cuts toward zero, so a moment less than one second ahead gives 0 and reads "a
    // moment ago".
    if (s < 0) return "in the future";
    if (s < 45) return "a moment ago";
    const int64_t m = (s + 30) / 60;
    if (m < 2) return "a minute ago";
    if (m < 45) return std::to_string(m) + " minutes ago";
    const int64_t h = (m + 30) / 60;
    if (h < 2) return "about an hour ago";
    if (h < 24) return std::to_string(h) + " hours ago";
    const int64_t d = (h + 12) / 24;
    if (d < 2) return "a day ago";
    return std::to_string(d) + " days ago";
}

ShiftPageState::ShiftPageState(ShiftServices services, QObject* parent) : QObject(parent), s_(std::move(services)) {
    connect(&s_.shifts, &ShiftController::changed, this, &ShiftPageState::changed);
}

bool ShiftPageState::loading() const { return s_.shifts.loading(); }
bool ShiftPageState::mainTerminal() const { return shiftkeys::mainTerminal(s_.pref); }
bool ShiftPageState::showBack() const { return s_.shifts.shiftOpen() || !shiftkeys::shiftOption(s_.pref); }
bool ShiftPageState::showStart() const { return mainTerminal() && !s_.shifts.shiftOpen(); }
bool ShiftPageState::showEnd() const { return mainTerminal() && s_.shifts.shiftOpen(); }

bool ShiftPageState::showClockButton() const {
    // With no module switch supplied the module counts as on; the setting decides only when the
    // switch answers false.
    const bool module = !s_.timesheetModule || s_.timesheetModule();
    return module || shiftkeys::timeSheetVisible(s_.pref);
}

std::string ShiftPageState::shiftLine() const {
    const int64_t now = s_.clock.nowMs();
    // The controller keeps microseconds and the phrase takes milliseconds, hence the division by
    // 1000. An open shift whose start is unknown falls through to the empty line.
    if (s_.shifts.shiftOpen() && s_.shifts.shiftStart()) return "Shift started @ " + relativePhrase(*s_.shifts.shiftStart() / 1000, now);
    if (!s_.shifts.shiftOpen() && s_.shifts.shiftEnd()) return "Shift Ended @ " + relativePhrase(*s_.shifts.shiftEnd() / 1000, now);
    return {};
}

std::string ShiftPageState::infoLine() const {
    if (mainTerminal()) return {};
    return std::string("Please ") + (s_.shifts.shiftOpen() ? "End" : "Start") + " the Shift from main Terminal to Continue";
}

std::string ShiftPageState::mainTerminalHint() const {
    if (mainTerminal() || s_.shifts.shiftOpen() || !shiftkeys::shiftOption(s_.pref)) return {};
    return "This terminal may not start a shift. Start it on the main terminal, or make this the main terminal: "
           "Settings \u2192 General Settings \u2192 Shift Options \u2192 \"Make This main Terminal for Shift Start & Close\".";
}

std::string ShiftPageState::officeLine() const {
    if (s_.shifts.officeError().empty()) return {};
    return s_.shifts.officeError() + " Check the network connection, then press Retry.";
}

QCoro::Task<void> ShiftPageState::startShift() {
    ShiftServices s = s_;
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Open Drawer");
    std::string purpose = "Start the shift: a PIN whose role allows \"Open Drawer\"";
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, true, std::move(purpose));
    if (!ok) co_return;
    Status started = co_await s.shifts.startShift();
    (void)started;  // a failure has been said by the controller
}

QCoro::Task<void> ShiftPageState::endShift() {
    ShiftServices s = s_;
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Open Drawer");
    std::string purpose = "End the shift: a PIN whose role allows \"Open Drawer\"";
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, true, std::move(purpose));
    if (!ok) co_return;
    co_await checkCheckIn(s);
}

// Static and given its own copy of the services, because it runs after the PIN wait and waits
// again itself. The loop leads to the shift's end in two ways, no open record left or an explicit
// skip; any other answer but true leaves the shift open.
QCoro::Task<void> ShiftPageState::checkCheckIn(ShiftServices s) {
    for (;;) {
        const int64_t startMs = s.shifts.shiftStart().value_or(0) / 1000;
        // The shift day is the calendar day of the start in the clock's time zone; the dialog gets
        // the same milliseconds and derives the same day from them.
        const QDateTime day = QDateTime::fromMSecsSinceEpoch(startMs, s.clock.timeZone());
        Json ids = Json::array();
        for (const auto& a : s.data.attendance().getAllStaffAttendanceSync(day.date()))
            if (!a.checkOutTime) ids.push_back(a.attendanceId);
        if (ids.empty()) break;
        QString route = shiftroutes::kForceClockout;
        Json args{{"attendanceIds", ids}, {"shiftDay", startMs}};
        RouteResult answer = co_await s.nav.push(std::move(route), std::move(args));
        if (answer && answer->is_string() && answer->get<std::string>() == "SKIP_CLOCKOUT") break;
        // True is not taken as proof that everyone is out: the records are read again, and the
        // dialog returns while one is still open.
        if (answeredTrue(answer)) continue;
        co_return;  // Cancel, or closed without an answer: the shift stays open
    }
    Status ended = co_await s.shifts.endShift();
    (void)ended;
}

QCoro::Task<void> ShiftPageState::openDrawer() {
    ShiftServices s = s_;
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Open Drawer");
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, true);
    if (ok) s.printing.openDrawer();
}

QCoro::Task<void> ShiftPageState::openReport() {
    ShiftServices s = s_;
    // Unlike the other gated actions here, the first argument follows the automatic logout setting
    // instead of being fixed to true.
    std::optional<bool> force = shiftkeys::autoLogout(s.pref);
    std::optional<std::string> permission = std::string("Terminal Report");
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, false);
    if (!ok) co_return;
    // Read after the PIN wait, so the report starts from the shift as known then. An unknown start
    // is passed as null, and the end is the present moment in microseconds.
    const std::optional<int64_t> start = s.shifts.shiftStart();
    s.nav.open(routes::kTerminalReport, Json{{"start", start ? Json(*start) : Json()}, {"end", ShiftController::micros(s.clock.nowMs())}});
}

QCoro::Task<void> ShiftPageState::signOut() {
    ShiftServices s = s_;
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Settings");
    std::string purpose = "Sign this terminal out: a PIN whose role allows \"Settings\"";
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, true, std::move(purpose));
    if (!ok) co_return;
    DialogForm form;
    form.kind = "signOutConfirm";
    form.title = "Sign Out";
    form.text = "Are you sure you want to Sign Out?";
    form.buttons = {DialogButton("Confirm", Json(true), "confirm"), DialogButton("Cancel", Json(false), "cancel")};
    RouteResult sure = co_await s.dialogs.ask(std::move(form));
    // The sign-out function may be unset, and calling an empty std::function would throw.
    if (!answeredTrue(sure) || !s.signOut) co_return;
    co_await s.signOut();
}

void ShiftPageState::openTimeClock() { s_.nav.open(routes::kAttendance, Json{{"useShiftStart", true}}); }

void ShiftPageState::openCashUpList() {
    // An empty route means that no such page was supplied; the press then only leaves a log entry.
    if (!s_.cashUpListRoute.isEmpty()) {
        s_.nav.open(s_.cashUpListRoute);
        return;
    }
    Log::error(QStringLiteral("shifts"), QStringLiteral("no cash-up list page is registered"));
}

void ShiftPageState::openSettings() {
    if (!s_.settingsRoute.isEmpty()) s_.nav.open(s_.settingsRoute);
}

QCoro::Task<void> ShiftPageState::openSettingsBehindPin() {
    ShiftServices s = s_;
    // Tested before the gate, so that nobody enters a PIN for a page that cannot open.
    if (s.settingsRoute.isEmpty()) co_return;
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string("Settings");
    std::string purpose = "Open the settings: a PIN whose role allows \"Settings\"";
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, true, std::move(purpose));
    if (ok) s.nav.open(s.settingsRoute);
}

QCoro::Task<void> ShiftPageState::refresh() {
    // The controller pointer is taken before the wait, so the rest of the coroutine needs nothing
    // from the page.
    ShiftController* c = &s_.shifts;
    co_await c->checkShiftStatus();
}

}  // namespace vorn
