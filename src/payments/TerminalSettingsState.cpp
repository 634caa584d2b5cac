/*
 * Backs the card terminal settings: it loads and saves the fields, runs the terminal's logon,
 * settlement and open payment check, and pairs a SmartPay terminal. `loadValues` fills the fields,
 * `pendingWrites` works out what differs from the store, and `saveNow` checks, asks for the PIN,
 * writes and persists. Logon and settlement save first, so they run with the stored values.
 * `busy_` marks a running action, and `finish` ends it with a result for the page. The page can be
 * destroyed during a wait, so the coroutines copy what they need into locals and test a `QPointer`
 * before touching members again.
 */
#include "payments/TerminalSettingsState.h"

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/SettingsCatalogue.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "terminals/PaymentFormat.h"
#include "terminals/SmartConnectController.h"
#include "terminals/TerminalsSettings.h"
#include "terminals/VerifoneFrame.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("terminal settings");
const char* kDeniedText = "Not saved: changing the card terminal settings needs a staff PIN whose role allows \"Settings\".";

std::string trimmedText(const QString& s) { return s.trimmed().toStdString(); }
std::string trimmedText(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// Blanks around the number are allowed. An empty text, letters or a minus sign fail the
// conversion, and the range test then refuses 0 and 65536.
bool validPort(const QString& text) {
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok);
    return ok && v >= 1 && v <= 65535;
}

// One pending write of the page: the setting and the text it takes.
struct Write {
    Setting<std::string> setting;
    std::string value;
};

}  // namespace

const std::vector<TerminalSwitch>& terminalSwitches() {
    // Each row pairs a setting's key with the label shown for it. The odd spellings in the keys
    // are part of the setting's name, so a corrected one would name another setting.
    static const std::vector<TerminalSwitch> rows = {
        {"smart_pay_receipt", "Eftpos Receipt Via POS (windcave & SmartPay)"},
        {"checkDrawerOnEftPosPayment", "Open Cash Drawer On Eftpos"},
        {"ALERT_ON_DECLINED_PAYMENTS", "Alert Notification on Declined Payment"},
        {"AlertOnSuccessfullPayments", "Alert Notification on Successfull Payment"},
        {"CASH_OUT_WINDCAVE", "Enable Cash out Feature"},
        {"ALERT_ON_FASTCASH", "Ask Confirmation On Cash Tenders"},
        {"CASH_OUT_ENABLED", "Enable Cash Out Button"},
        {"PIN_ENABLE", "Enable Pay It Now integration"},
        {"SURCHARGE_ENABLE", "Surcharge Enable (Windcave only)"},
        {"CASH_IN_VISIBILITY", "Enable Cash-in/Cash-out"},
    };
    return rows;
}

TerminalSettingsState::TerminalSettingsState(TerminalSettingsServices services, Page page, QObject* parent)
    : QObject(parent), s_(std::move(services)), page_(page) {
    // These are only starting texts for the fields. `loadValues` replaces them where a non-empty
    // value is stored, and nothing is written until a save.
    if (page_ == Page::Eftpos) ip_ = QStringLiteral("192.168.1.200");
    // The port the card tender dials when none is stored; the address stays empty on "Payment Terminal",
    // which a tender opens exactly because none is set.
    port_ = QString::fromLatin1(key::PORT.def);
}

// The first of each pair is the stored value, the second its label, and they can differ: "EFTPOS"
// is shown as "Verifone".
std::vector<std::pair<std::string, QString>> TerminalSettingsState::typeChoices() const {
    std::vector<std::pair<std::string, QString>> out = {
        {"OFFLINE", QStringLiteral("OFFLINE")},
        {"EFTPOS", QStringLiteral("Verifone")},
        {"WINCAVE", QStringLiteral("WINCAVE")},
        {"smartConnect", QStringLiteral("smartConnect")},
    };
    bool known = false;
    for (const auto& [value, shown] : out) known = known || value == shownType_;
    // A type outside the four is offered as a fifth choice under its own name, so the drop-down
    // can show what is set instead of appearing to hold another type.
    if (!known) out.emplace_back(shownType_, QString::fromStdString(shownType_));
    return out;
}

void TerminalSettingsState::loadValues() {
    const std::optional<std::string> stored = s_.pref.stored(key::PAYMENT_TYPE);
    // "Never stored" and "stored empty" are shown differently: the first as "EFTPOS", the second
    // as "OFFLINE". `storedType_` is empty for both, which keeps `pendingWrites` from writing a
    // type nobody chose.
    shownType_ = !stored ? std::string("EFTPOS") : stored->empty() ? std::string("OFFLINE") : *stored;
    storedType_ = stored.value_or(std::string());
    // Leaves the field as it is when the setting is missing or empty, so the constructor's default
    // stays visible.
    auto fill = [this](const Setting<std::string>& s, QString& field) {
        const std::optional<std::string> v = s_.pref.stored(s);
        if (v && !v->empty()) field = QString::fromStdString(*v);
    };
    // An empty type falls to the other branch and loads the address and port.
    if (!storedType_.empty() && storedType_ != "EFTPOS") {
        fill(key::STATION, station_);
        fill(key::DEVICE_ID, deviceId_);
        // The key and the user stay off the page: keySet() and userSet() say whether they are stored.
    } else {
        fill(key::IP, ip_);
        fill(key::PORT, port_);
    }
    Q_EMIT changed();
}

// Only a yes or no reaches the page, not the key itself. A key of blanks counts as not set.
bool TerminalSettingsState::keySet() const {
    const auto v = s_.pref.stored(key::KEY);
    return v && !trimmedText(*v).empty();
}

bool TerminalSettingsState::userSet() const {
    const auto v = s_.pref.stored(key::USER);
    return v && !trimmedText(*v).empty();
}

bool TerminalSettingsState::flag(const char* k) const { return s_.pref.get(s_.catalogue.flag(k)); }

namespace {
// What saving would write: only the values that differ from what is stored. The type is written back as
// it was read, so a type never chosen stays unchosen.
std::vector<Write> pendingWrites(const Pref& pref, const std::string& storedType, const QString& ip, const QString& port,
                                 const QString& station, const QString& deviceId, const QString& key, const QString& user) {
    std::vector<Write> out;
    // A missing setting differs only from a non-empty text, so leaving a field empty does not
    // create an empty setting.
    auto differs = [&pref](const Setting<std::string>& s, const std::string& v) {
        const auto now = pref.stored(s);
        return now ? *now != v : !v.empty();
    };
    // While no type is chosen nothing at all is pending, whatever stands in the other fields.
    if (storedType.empty()) return out;
    if (differs(key::PAYMENT_TYPE, storedType)) out.push_back({key::PAYMENT_TYPE, storedType});
    if (storedType == "EFTPOS") {
        // An unset address reads as its declared default, which the field shows: the same value.
        if (trimmedText(ip) != pref.get(key::IP) || !pref.stored(key::IP)) out.push_back({key::IP, trimmedText(ip)});
        // Written also when it equals the default but was never stored. With the default port on
        // the page and none in the store, this gives a pending write that `hasChanges` does not
        // count as a change.
        if (trimmedText(port) != pref.get(key::PORT) || !pref.stored(key::PORT)) out.push_back({key::PORT, trimmedText(port)});
        return out;
    }
    if (differs(key::STATION, trimmedText(station))) out.push_back({key::STATION, trimmedText(station)});
    if (differs(key::DEVICE_ID, trimmedText(deviceId))) out.push_back({key::DEVICE_ID, trimmedText(deviceId)});
    // An empty field means "not touched", because a stored key is not shown on the page. It
    // therefore does not erase the stored key; the user below is handled the same way.
    if (!trimmedText(key).empty() && differs(key::KEY, trimmedText(key))) out.push_back({key::KEY, trimmedText(key)});
    if (!trimmedText(user).empty() && differs(key::USER, trimmedText(user))) out.push_back({key::USER, trimmedText(user)});
    return out;
}
}  // namespace

bool TerminalSettingsState::hasChanges() const {
    const auto w = pendingWrites(s_.pref, storedType_, ip_, port_, station_, deviceId_, key_, user_);
    // For the other types each pending write is a real difference, so having one is enough.
    // Verifone needs the closer look below, since its list can also hold a default that was merely
    // never stored.
    if (storedType_ != "EFTPOS") return !w.empty();
    // The Verifone fields count as changed only when the typed text is not what is stored (an unset address
    // shown with its default is no change).
    for (const Write& x : w) {
        // A type write appears when the stored type has changed since `loadValues` read it.
        if (std::string_view(x.setting.key) == key::PAYMENT_TYPE.key) return true;
        if (x.value != s_.pref.get(x.setting)) return true;
    }
    return false;
}

// Only the Verifone fields have rules. The text returned is meant for staff, and `nullopt` means
// the fields can be saved.
std::optional<std::string> TerminalSettingsState::problem() const {
    if (storedType_ != "EFTPOS") return std::nullopt;
    if (ip_.trimmed().isEmpty())
        return std::string("Not saved: the EFTPOS Machine Ip address is empty. Enter the card terminal's address on the network.");
    if (!validPort(port_)) return std::string("Not saved: the EFTPOS Machine Port No must be a whole number from 1 to 65535.");
    return std::nullopt;
}

Status TerminalSettingsState::write() {
    for (const Write& x : pendingWrites(s_.pref, storedType_, ip_, port_, station_, deviceId_, key_, user_)) {
        Status st = s_.pref.set(x.setting, x.value);
        // Stops at the first failure: the settings written before it keep their new values, and a
        // typed key and user stay in their fields for another try. Persisting is left to the
        // caller.
        if (!st) return st;
    }
    // A typed secret has been stored: the field forgets it.
    key_.clear();
    user_.clear();
    return Status{};
}

QCoro::Task<bool> TerminalSettingsState::allowed() {
    // One granted PIN lasts for the life of this object. A refusal is not remembered, so the next
    // action asks again.
    if (granted_) co_return true;
    QPointer<TerminalSettingsState> self(this);
    PinGate& gate = s_.gate;
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Settings");
    const bool yes = co_await gate.validateLockScreenPin(force, permission);
    // `granted_` belongs to the page, so it must not be written once the page has been destroyed
    // behind the PIN dialog.
    if (!self) co_return false;
    granted_ = yes;
    co_return yes;
}

// Stores the type alone, not the text typed in the other fields. `loadValues` then refills the
// fields of the new type from the store, and typed text gives way wherever a value is stored.
QCoro::Task<void> TerminalSettingsState::chooseType(std::string type) {
    QPointer<TerminalSettingsState> self(this);
    Pref& pref = s_.pref;
    const bool yes = co_await allowed();
    if (!self) co_return;
    if (!yes || type.empty()) {
        Q_EMIT changed();  // the drop-down shows the stored type again
        co_return;
    }
    pref.set(key::PAYMENT_TYPE, type);
    Status durable = co_await pref.persist();
    // Logged before `self` is tested, so a failed write leaves a trace even when the page has
    // closed.
    if (!durable) Log::error(kArea, QStringLiteral("integration type not saved: %1").arg(QString::fromStdString(durable.error().message)));
    if (!self) co_return;
    loadValues();
}

QCoro::Task<void> TerminalSettingsState::toggle(std::string k, std::string name) {
    QPointer<TerminalSettingsState> self(this);
    Pref& pref = s_.pref;
    Dialogs& dialogs = s_.dialogs;
    const Setting<bool> setting = s_.catalogue.flag(k);
    const bool sure = co_await dialogs.validateClick(name);
    if (!self) co_return;
    if (!sure) {
        // Nothing was changed, but the signal makes the page draw the stored value again, so the
        // switch goes back to where it was.
        Q_EMIT changed();
        co_return;
    }
    const bool yes = co_await allowed();
    if (!self) co_return;
    if (yes) {
        // The new value is the opposite of what is stored now, after the question and the PIN, not
        // of what was stored when the switch was pressed.
        pref.set(setting, !pref.get(setting));
        Status durable = co_await pref.persist();
        if (!durable) Log::error(kArea, QStringLiteral("switch not saved: %1").arg(QString::fromStdString(durable.error().message)));
        if (!self) co_return;
    }
    Q_EMIT changed();
}

QCoro::Task<Status> TerminalSettingsState::save() {
    Status st = co_await saveNow(false);
    co_return st;
}

// `force` carries on when nothing was changed. `logon` needs this on a fresh terminal, where the
// address is only shown as a default and has never been stored.
QCoro::Task<Status> TerminalSettingsState::saveNow(bool force) {
    QPointer<TerminalSettingsState> self(this);
    Pref& pref = s_.pref;
    if (auto why = problem()) co_return fail(*why, Error::Code::Invalid);
    // With nothing to save this succeeds without asking for a PIN, so success here does not mean
    // that one was given.
    if (!hasChanges() && !force) co_return Status{};
    const bool yes = co_await allowed();
    if (!self) co_return fail("the page was closed", Error::Code::Failed);
    if (!yes) co_return fail(kDeniedText, Error::Code::Refused);
    // Checked a second time because the fields can be edited while the PIN dialog waits. Nothing
    // suspends between this check and `write`, so what was checked is what gets written.
    if (auto why = problem()) co_return fail(*why, Error::Code::Invalid);
    Status written = write();
    if (!written) co_return written;
    Status durable = co_await pref.persist();
    if (!durable)
        co_return fail("Not saved: this computer could not keep the settings (" + durable.error().message + ").", Error::Code::Failed);
    // If the page closed while the settings were being persisted only the redraw is left out; the
    // save still counts as done.
    if (self) Q_EMIT changed();
    co_return Status{};
}

// True lets the page close. That is the answer when nothing changed, when the save worked and when
// the page is already gone.
QCoro::Task<bool> TerminalSettingsState::leave() {
    QPointer<TerminalSettingsState> self(this);
    Dialogs& dialogs = s_.dialogs;
    // A logon still dialling does not hold the page: it ends on its own and its outcome is logged.
    if (!hasChanges()) co_return true;
    Status saved = co_await save();
    if (!self || saved) co_return true;
    std::string title = "Not saved";
    std::string text = saved.error().message + " Stay to mend it, or leave without saving the terminal settings.";
    // The buttons carry the answer itself: "Stay" gives false and "Leave without saving" gives
    // true, which is returned as it comes.
    std::vector<DialogButton> buttons{DialogButton("Stay", Json(false), "cancel"),
                                      DialogButton("Leave without saving", Json(true), "danger")};
    RouteResult answer = co_await dialogs.message(title, text, buttons, true);
    co_return answeredTrue(answer);
}

// Saves without asking anything, so it writes only if the PIN was granted earlier, something
// changed and the fields are valid. `persistNow` is used because this is no coroutine and cannot
// wait. A failure is only logged.
void TerminalSettingsState::keep() {
    if (!granted_ || !hasChanges() || problem()) return;
    Status written = write();
    if (written) written = s_.pref.persistNow();
    if (!written) Log::error(kArea, QStringLiteral("terminal settings not kept: %1").arg(QString::fromStdString(written.error().message)));
}

// Clears `busy_` and announces the result together, so the page does not draw a result with the
// action still marked as running.
void TerminalSettingsState::finish(QString text, bool ok) {
    lastResult_ = std::move(text);
    lastOk_ = ok;
    busy_ = false;
    Q_EMIT changed();
}

QString TerminalSettingsState::logonText(const LogonOutcome& o, const QString& where) {
    switch (o.kind) {
        case LogonOutcome::Kind::LoggedOn:
            return QStringLiteral("Logged on: the EFTPOS machine at %1 accepted the logon.").arg(where);
        case LogonOutcome::Kind::Refused: {
            // A code that `statusForCode` does not know is described as a failed payment, while
            // the message still quotes the code itself.
            const auto status = VerifoneFrame::statusForCode(o.code).value_or(PaymentStatus::PAYMENT_FAILED);
            return QStringLiteral("Log on refused: the EFTPOS machine at %1 answered %2 (%3). Check the terminal, then try again.")
                .arg(where, QString::fromStdString(o.code), QString::fromStdString(paymentStatusMessage(status)));
        }
        case LogonOutcome::Kind::NoAnswer:
            return QStringLiteral(
                       "No answer: the EFTPOS machine at %1 did not answer the logon (%2). Check that it is switched on and idle, "
                       "then try again.")
                .arg(where, o.detail);
        case LogonOutcome::Kind::NotReached:
            return QStringLiteral("Log on failed: the EFTPOS machine at %1 could not be reached (%2). Check its IP address and port.")
                .arg(where, o.detail);
        case LogonOutcome::Kind::NotSet:
            return QStringLiteral("Log on not started: %1.").arg(o.detail);
    }
    return {};
}

QString TerminalSettingsState::settlementText(const SettlementOutcome& o) {
    switch (o.kind) {
        case SettlementOutcome::Kind::Confirmed:
            return o.detail.isEmpty() ? QStringLiteral("Settlement done: the payment driver confirmed it.")
                                      : QStringLiteral("Settlement done: the payment driver confirmed it (%1).").arg(o.detail);
        case SettlementOutcome::Kind::Refused:
            return QStringLiteral("Settlement failed: the payment driver answered \"%1\". Check the EFTPOS machine, then try again.")
                .arg(o.detail);
        // Kept apart from `NotReached`: here the terminal may have settled already, so the text
        // sends staff to its report before a second try. In the other case nothing reached the
        // terminal, and trying again is fine.
        case SettlementOutcome::Kind::NoAnswer:
            return QStringLiteral(
                       "Settlement not confirmed: the payment driver gave no answer (%1). The terminal may or may not have settled: "
                       "check its own report before you try again.")
                .arg(o.detail);
        case SettlementOutcome::Kind::NotReached:
            return QStringLiteral(
                "Settlement failed: the payment driver on this computer is not running, so nothing reached the terminal. Start it, then "
                "try again.");
        case SettlementOutcome::Kind::NotSet:
            return QStringLiteral("Settlement not started: %1. Enter the EFTPOS Machine Ip address and save it first.").arg(o.detail);
    }
    return {};
}

QCoro::Task<void> TerminalSettingsState::logon() {
    if (busy_) co_return;
    QPointer<TerminalSettingsState> self(this);
    Pref& pref = s_.pref;
    Dialogs& dialogs = s_.dialogs;
    std::string title = "Log on";
    // The logon goes to the address on the page: what is typed is saved first, the address shown with
    // its default too.
    Status saved = co_await saveNow(showsVerifone());
    if (!self) co_return;
    if (!saved) {
        finish(QString::fromStdString(saved.error().message), false);
        std::string text = saved.error().message;
        co_await dialogs.showAlert(text, title);
        co_return;
    }
    // The save may have gone through without a PIN when there was nothing to write, so it is asked
    // for here. If it was given during the save, this returns at once.
    const bool yes = co_await allowed();
    if (!self || !yes) co_return;
    // Reads the stored value, not `get`, which would answer with the declared default for an
    // address nobody saved.
    const std::optional<std::string> ip = pref.stored(key::IP);
    // The lookup function itself may be missing, and it may also return null while the terminal
    // services are not running. Both end in the same message.
    PaymentUtil* verifone = s_.verifone ? s_.verifone() : nullptr;
    QString text;
    if (!ip || trimmedText(*ip).empty()) {
        text = logonText({LogonOutcome::Kind::NotSet, {}, QStringLiteral("no EFTPOS Machine Ip address is saved")}, {});
    } else if (!verifone) {
        text = QStringLiteral("Log on not started: the card terminal services are not running yet. Try again in a moment.");
    }
    if (!text.isEmpty()) {
        finish(text, false);
        std::string shown = text.toStdString();
        co_await dialogs.showAlert(shown, title);
        co_return;
    }
    const QString address = QString::fromStdString(*ip).trimmed();
    const QString port = QString::fromStdString(pref.get(key::PORT)).trimmed();
    busy_ = true;
    // The page shows this line while the logon runs; `finish` replaces it with the outcome.
    lastResult_ = QStringLiteral("Logging on to %1:%2…").arg(address, port);
    lastOk_ = false;
    Q_EMIT changed();
    std::string reference = verifoneReference(s_.clock.nowMs());
    LogonOutcome out = co_await verifone->verifoneLogon(address, port, std::move(reference));
    const QString result = logonText(out, address + QLatin1Char(':') + port);
    // With the page gone there is nothing to show the outcome on, so neither the field nor the
    // alert is used.
    if (!self) co_return;
    finish(result, out.kind == LogonOutcome::Kind::LoggedOn);
    std::string shown = result.toStdString();
    co_await dialogs.showAlert(shown, title);
}

QString TerminalSettingsState::checkText(RecoveryEnd end) {
    switch (end) {
        case RecoveryEnd::NothingOpen:
            return QStringLiteral("No card payment is waiting for its outcome.");
        case RecoveryEnd::Booked:
            return QStringLiteral("The open card payment was taken by the terminal and is now booked on its ticket.");
        case RecoveryEnd::Released:
            return QStringLiteral("The open card payment was not taken by the terminal; it is closed and nothing was booked.");
        // Leaves the switch for the text below, which makes no claim either way about whether the
        // money was taken.
        case RecoveryEnd::Kept:
            break;
    }
    return QStringLiteral(
        "The card terminal could not say what became of the open card payment, so it stays open. Check that the "
        "terminal is on and reachable, then check again.");
}

QCoro::Task<void> TerminalSettingsState::checkOpenPayment() {
    if (busy_) co_return;
    QPointer<TerminalSettingsState> self(this);
    PaymentTerminal* cards = s_.cards ? s_.cards() : nullptr;
    // Looked up before the PIN is asked for, so staff are not made to enter one for a check that
    // cannot run.
    if (!cards) {
        finish(QStringLiteral("The card terminals have not started yet; try again in a moment."), false);
        co_return;
    }
    const bool yes = co_await allowed();
    if (!self || !yes) co_return;
    busy_ = true;
    Q_EMIT changed();
    const RecoveryEnd end = co_await cards->checkOpenPayment();
    if (!self) co_return;
    // `Kept` is the one end shown as a failure. Having no open payment at all counts as a good
    // result.
    finish(checkText(end), end != RecoveryEnd::Kept);
}

QCoro::Task<void> TerminalSettingsState::settlement() {
    if (busy_) co_return;
    QPointer<TerminalSettingsState> self(this);
    Pref& pref = s_.pref;
    Dialogs& dialogs = s_.dialogs;
    Navigator& nav = s_.nav;
    const Clock& clock = s_.clock;
    // Copied with the other services before the first wait, since `s_` goes away with the page
    // while the settlement may still be running.
    const PaymentUtil::Driver driver = s_.driver;
    std::string title = "Settlement";
    Status saved = co_await save();
    if (!self) co_return;
    if (!saved) {
        finish(QString::fromStdString(saved.error().message), false);
        std::string text = saved.error().message;
        co_await dialogs.showAlert(text, title);
        co_return;
    }
    const bool yes = co_await allowed();
    if (!self || !yes) co_return;
    busy_ = true;
    lastResult_ = QStringLiteral("Settlement running…");
    lastOk_ = false;
    Q_EMIT changed();
    const int waiting = dialogs.showLoadingDialog("Settling the EFTPOS machine…");
    SettlementOutcome out = co_await PaymentUtil::printSettlement(pref, clock, driver);
    // Closed by its own id and before `self` is tested, so the waiting dialog does not stay on
    // screen when the page has gone.
    nav.close(waiting);
    const QString result = settlementText(out);
    if (!self) co_return;
    finish(result, out.kind == SettlementOutcome::Kind::Confirmed);
    std::string shown = result.toStdString();
    co_await dialogs.showAlert(shown, title);
}

SmartPayPairingState::SmartPayPairingState(TerminalSettingsServices services, QObject* parent) : QObject(parent), s_(std::move(services)) {}

// No controller, or no lookup function for one, reads as not paired.
bool SmartPayPairingState::paired() const {
    SmartConnectController* c = s_.smartConnect ? s_.smartConnect() : nullptr;
    return c && c->paired();
}

QCoro::Task<void> SmartPayPairingState::pairPOS() {
    if (busy_) co_return;
    QPointer<SmartPayPairingState> self(this);
    Dialogs& dialogs = s_.dialogs;
    Navigator& nav = s_.nav;
    PinGate& gate = s_.gate;
    const QString table = s_.tableRoute;
    std::vector<DialogButton> back{DialogButton("Back", Json(true), "ok")};
    // An empty key ends here with a message, before any PIN is asked for.
    if (pairingKey.isEmpty()) {
        std::string title = kEmptyKey, none;
        co_await dialogs.message(title, none, back, false);
        co_return;
    }
    // This class keeps its own grant, separate from the one in `TerminalSettingsState`. Once
    // given, another pairing try on the same object asks for no PIN.
    if (!granted_) {
        std::optional<bool> force;
        std::optional<std::string> permission = std::string("Settings");
        const bool yes = co_await gate.validateLockScreenPin(force, permission);
        if (!self || !yes) co_return;
        granted_ = true;
    }
    SmartConnectController* controller = s_.smartConnect ? s_.smartConnect() : nullptr;
    std::string title = "Error!!!";
    if (!controller) {
        std::string text = "The card terminal services are not running yet. Try again in a moment.";
        co_await dialogs.message(title, text, back, false);
        co_return;
    }
    busy_ = true;
    Q_EMIT changed();
    const int waiting = dialogs.showLoadingDialog("Pairing with the SmartPay terminal…");
    // A copy taken now, so typing in the field during the wait does not affect the pairing under
    // way.
    QString pairing = pairingKey;
    TerminalHttpReply reply = co_await controller->pairTerminal(std::move(pairing));
    nav.close(waiting);
    // Only the members depend on the page being there. The rest works on locals, so the dialogs
    // tell staff how the pairing ended even if the page was closed meanwhile.
    if (self) {
        busy_ = false;
        Q_EMIT changed();
    }
    if (reply.answered && reply.status == 200) {
        std::string ok = "Pairing Success", none;
        RouteResult r = co_await dialogs.message(ok, none, back, false);
        (void)r;
        // Without a table route, or with that screen already on top, there is nowhere to go.
        if (table.isEmpty() || nav.currentName() == table) co_return;
        // Back to the table screen beneath, or in place of this page when there is none.
        if (nav.contains(table)) {
            while (nav.depth() > 1 && nav.currentName() != table) nav.pop();
        } else {
            nav.replace(table);
        }
        co_return;
    }
    std::string text;
    if (reply.answered) {
        // The broker's refusal as it came, whatever its form (a long one cut short).
        text = reply.body.left(2000).toStdString();
        // An empty refusal would give a blank dialog, so the status stands in for it: a 401
        // without a body reads "SmartConnect refused the pairing (HTTP status 401)."
        if (text.empty()) text = "SmartConnect refused the pairing (HTTP status " + std::to_string(reply.status) + ").";
    } else {
        text = "SmartConnect was not reached (" + reply.error.toStdString() +
               "). Nothing was changed; check this computer's internet connection, then try again.";
    }
    co_await dialogs.message(title, text, back, false);
}

}  // namespace vorn
