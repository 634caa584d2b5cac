/*
 * Runs the PIN pad: digits gather in pin_, the fourth starts checkPin, and the answer reaches the
 * opener through close_. Wrong PINs are counted in the PinAttempts that StaffDirectory hands out,
 * and while its pause lasts addPin takes no digit. checkPin suspends for a short delay and for its
 * messages, and the page may be destroyed meanwhile, so it tests a QPointer before touching
 * members again. The changed signal tells the page to redraw.
 */
#include "access/LockScreenState.h"

#include <QCoroTimer>
#include <QPointer>
#include <chrono>
#include <stdexcept>

#include "base/Dialogs.h"
#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "access/StaffDirectory.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"

namespace vorn {

namespace {
const char* kIncorrect = "You Have Entered An Incorrect Pin";
const char* kNoPermission = "Sorry you don't have enough permission for the option";
}  // namespace

LockScreenState::LockScreenState(StaffDirectory& staff, Pref& pref, Dialogs& dialogs, Args args, Close close, QObject* parent)
    : QObject(parent), staff_(staff), pref_(pref), dialogs_(dialogs), args_(std::move(args)), close_(std::move(close)) {}

int64_t LockScreenState::waitLeftMs() const { return staff_.pinAttempts().waitLeftMs(Clock::instance().nowMs()); }

QString LockScreenState::waitText() const {
    const int64_t left = waitLeftMs();
    if (left <= 0) return {};
    // Rounds up, so the text does not show 0 s while the pad still waits: 1 ms left reads 1 s,
    // 29,001 ms reads 30 s.
    const int64_t seconds = (left + 999) / 1000;
    return QStringLiteral("Too many wrong PINs: the pad takes the next one in %1 s").arg(seconds);
}

void LockScreenState::addPin(const QString& digit) {
    // While the pad waits after wrong PINs it takes no digit; the page shows how long is left.
    if (waitLeftMs() > 0) {
        Q_EMIT changed();
        return;
    }
    // A key pressed while four digits are being checked is dropped.
    if (pin_.size() >= 4) return;
    pin_ += digit;
    Q_EMIT changed();
    // Not awaited: the check runs to its first suspension and then finishes on its own, after the
    // page has been told of the fourth digit.
    if (pin_.size() == 4) checkPin();
}

void LockScreenState::removeLast() {
    if (pin_.isEmpty()) return;
    pin_.chop(1);
    Q_EMIT changed();
}

// Gives nothing until the entry reaches end: with "12" entered, (1, 2) gives "2" and (2, 3) is
// empty.
QString LockScreenState::getSubString(int start, int end) const { return pin_.size() >= end ? pin_.mid(start, end - start) : QString(); }

QCoro::Task<void> LockScreenState::sorry(std::string text) {
    std::vector<DialogButton> ok(1);
    ok[0].label = "Ok";
    ok[0].role = "ok";
    std::string title = "Sorry";
    co_await dialogs_.message(std::move(title), std::move(text), std::move(ok));
}

QCoro::Task<void> LockScreenState::checkPin() {
    QPointer<LockScreenState> self(this);
    // A short entry can come from submit. It is cleared and reported, but not counted as a wrong
    // PIN.
    if (pin_.size() != 4) {
        pin_.clear();
        Q_EMIT changed();
        {
            std::string t = kIncorrect;
            co_await sorry(std::move(t));
        }
        co_return;
    }
    checking_ = true;
    try {
        co_await QCoro::sleepFor(std::chrono::milliseconds(500));
        if (!self) co_return;
        // The digits are read only now: one removed during the wait changes the number looked up.
        const std::optional<int64_t> n = parseInteger(pin_.toStdString());
        if (!n) throw std::runtime_error("FormatException: Invalid number \"" + pin_.toStdString() + "\"");
        auto member = staff_.currentUser(*n);
        if (!member) {
            pin_.clear();
            checking_ = false;
            PinAttempts& attempts = staff_.pinAttempts();
            // Counted before the message is built, so failures() below includes this PIN: the
            // fifth in a row announces 30 seconds. The changed signal follows, so the page can
            // show the wait at once.
            attempts.failed(Clock::instance().nowMs());
            Q_EMIT changed();
            {
                std::string t = kIncorrect;
                const int64_t pause = PinAttempts::pauseAfter(attempts.failures());
                if (pause > 0)
                    t += ". After " + std::to_string(attempts.failures()) + " wrong PINs in a row the pad waits " +
                         std::to_string(pause / 1000) + " seconds before it takes the next one.";
                co_await sorry(std::move(t));
            }
            co_return;
        }
        // The count clears as soon as the PIN belongs to somebody, even if the role turns out to
        // lack the permission.
        staff_.pinAttempts().succeeded();
        // This mode only identifies the person: no role is checked and STAFF_ID stays as it was.
        if (args_.returnStaff) {
            checking_ = false;
            close_(member->toJson());
            co_return;
        }
        if (!parseInteger(member->role)) throw std::runtime_error("FormatException: role \"" + member->role + "\" is not a number");
        auto role = staff_.roleOf(*member);
        if (!role) {
            checking_ = false;
            {
                std::string t = kNoPermission;
                co_await sorry(std::move(t));
            }
            if (self) close_(Json(false));
            co_return;
        }
        auto perms = role->permissionList();
        if (!perms) throw std::runtime_error(perms.error().message);
        if (!args_.permission.empty() && !role->grantsContaining(args_.permission)) {
            pin_.clear();
            checking_ = false;
            Q_EMIT changed();
            {
                std::string t = kNoPermission;
                co_await sorry(std::move(t));
            }
            if (self) close_(Json(false));
            co_return;
        }
        // Stored before the page answers true, because PinGate::currentStaffMay reads STAFF_ID for
        // later actions. If storing fails, the catch below reports it and the page stays open.
        if (Status st = pref_.set(key::STAFF_ID, std::to_string(member->id)); !st) throw std::runtime_error(st.error().message);
        checking_ = false;
        // The last step, with checking_ already cleared, so no member is used after the opener has
        // its answer.
        close_(Json(true));
    } catch (const std::exception& e) {
        if (!self) co_return;
        checking_ = false;
        Q_EMIT changed();
        dialogs_.snackbar("Sorry", e.what());
    }
}

QCoro::Task<void> LockScreenState::submit() {
    // C++ allows no co_await inside a catch block, so the failure is noted here and the alert
    // shown afterwards.
    bool failed = false;
    try {
        co_await checkPin();
    } catch (...) {
        failed = true;
    }
    if (failed) {
        std::string content = "Invalid Pin", title = "Warning";
        co_await dialogs_.showAlert(std::move(content), std::move(title));
    }
}

QCoro::Task<bool> LockScreenState::signOut(PinGate& gate, std::function<QCoro::Task<void>()> logout) {
    // A terminal is signed out (its settings and data wiped) only by a staff member who proves a PIN.
    std::optional<bool> force = true;
    std::optional<std::string> anyPermission;
    std::string purpose = "Enter a staff PIN to sign this terminal out";
    // The true for signOut makes the gate ask for a PIN every time, whatever force says and
    // whoever entered one last.
    const bool pinOk = co_await gate.validateLockScreenPin(force, anyPermission, true, std::move(purpose));
    if (!pinOk) co_return false;
    std::string question = "Would you like to confirm logout ?";
    RouteResult confirmed = co_await dialogs_.confirmAlert(std::move(question));
    // Anything but a clear yes leaves the terminal signed in, and logout is not called.
    if (!answeredTrue(confirmed)) co_return false;
    co_await logout();
    co_return true;
}

QString LockScreenState::footer(Pref& pref, const QString& flavorName, const QString& version, const QString& build) {
    const std::string term = pref.get(key::TERMINAL_ID);
    const bool isMain = pref.get(key::MAIN_TERMINAL) == term;
    const QString sep = QStringLiteral(" ** ");
    return flavorName + sep + QStringLiteral(" ") + QString::fromStdString(pref.get(key::termoinal_name)) + sep +
           QString::fromStdString(pref.get(key::USER_NAME)) + sep + (isMain ? QStringLiteral("!") : QString()) +
           QStringLiteral(" Local Sync ") + (pref.get(key::LOCAL_SYNC) ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" ") + QString::fromStdString(pref.get(key::SYNC_DURATION)) + sep + build + sep + version;
}

}  // namespace vorn
