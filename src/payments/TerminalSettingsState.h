#pragma once
// The card terminal's settings pages without their widgets: "EFTPOS / PAYMENT" (the integration, the
// terminal's address or the Windcave credentials, the card-payment switches and the Verifone logon),
// "Payment Terminal" (the same values with an explicit Save, and the Verifone settlement) and the SmartPay
// pairing. Every change and every terminal operation asks the staff PIN gate for "Settings" first; the
// answer holds for the rest of the page's life.
//
//   TerminalSettingsState st(services, TerminalSettingsState::Page::Eftpos);
//   st.loadValues();
//   st.setIp(" 10.0.0.5 ");
//   Status saved = co_await st.save();   // refused, with the reason, when the address is empty
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Setting.h"
#include "core/Result.h"
#include "terminals/PaymentTerminal.h"
#include "terminals/PaymentUtil.h"

namespace vorn {

class Clock;
class Dialogs;
class Navigator;
class PinGate;
class Pref;
class SettingsCatalogue;
class SmartConnectController;

struct TerminalSettingsServices {
    Pref& pref;
    const Clock& clock;
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    const SettingsCatalogue& catalogue;
    std::function<PaymentUtil*()> verifone;                 // the program's Verifone client; none before it runs
    std::function<SmartConnectController*()> smartConnect;  // the program's SmartConnect controller
    PaymentUtil::Driver driver;                             // the local payment driver of the settlement
    QString tableRoute;                                     // where a successful pairing leads
    QString smartPayRoute;                                  // the pairing page, opened by the gear key
    std::function<PaymentTerminal*()> cards = {};           // the program's card terminals; none before it runs
    QString unconfirmedRefundsRoute = {};                   // the card refunds the terminal left unconfirmed
};

// The card-payment switches of "EFTPOS / PAYMENT", in the page's order: the stored key and the title.
struct TerminalSwitch {
    const char* key;
    const char* title;
};
const std::vector<TerminalSwitch>& terminalSwitches();

class TerminalSettingsState : public QObject {
    Q_OBJECT
public:
    enum class Page { Eftpos, PaymentTerminal };
    TerminalSettingsState(TerminalSettingsServices services, Page page, QObject* parent = nullptr);

    // The integration types in the drop-down's order, with their shown names; a stored value that is none
    // of them is shown under its own text after them.
    std::vector<std::pair<std::string, QString>> typeChoices() const;

    // Reads the page's values from the settings (once when the page opens, and after a type is chosen).
    void loadValues();

    const std::string& shownType() const { return shownType_; }
    const std::string& storedType() const { return storedType_; }
    bool showsVerifone() const { return storedType_ == "EFTPOS"; }
    bool showsWindcave() const { return storedType_ == "WINCAVE"; }
    bool showsGear() const { return shownType_ == "smartConnect"; }

    const QString& ip() const { return ip_; }
    const QString& port() const { return port_; }
    const QString& station() const { return station_; }
    const QString& deviceId() const { return deviceId_; }
    void setIp(QString v) { ip_ = std::move(v); }
    void setPort(QString v) { port_ = std::move(v); }
    void setStation(QString v) { station_ = std::move(v); }
    void setDeviceId(QString v) { deviceId_ = std::move(v); }
    // The Windcave key and user never come back from the settings onto the page: the page says whether one
    // is stored, and a text typed here replaces it (nothing typed keeps the stored one).
    bool keySet() const;
    bool userSet() const;
    bool keyTyped() const { return !key_.isEmpty(); }
    bool userTyped() const { return !user_.isEmpty(); }
    void setKey(QString v) { key_ = std::move(v); }
    void setUser(QString v) { user_ = std::move(v); }

    // Whether the typed values differ from the stored ones (what leaving the page would write).
    bool hasChanges() const;
    // Why the typed values cannot be stored, or nothing.
    std::optional<std::string> problem() const;

    // Picks an integration type: stored at once, and the terminal fields read again for it.
    QCoro::Task<void> chooseType(std::string type);
    // Flips a card-payment switch after "Are you sure to change <name> ?".
    QCoro::Task<void> toggle(std::string key, std::string name);
    bool flag(const char* key) const;

    // Writes the terminal values of the stored type (trimmed) and puts them on disk. Refused, with the
    // reason, when they cannot be stored or the staff member may not change the settings.
    QCoro::Task<Status> save();
    // Leaving "EFTPOS / PAYMENT" saves what changed; values that cannot be stored are explained, and the
    // person chooses to stay and mend them or to leave without them. True when the page may close.
    QCoro::Task<bool> leave();
    // For a page closed by other means than its back key: stores what changed, at once, when it can be
    // stored and the staff member was already let in; nothing is asked.
    void keep();

    // The Verifone logon with the typed address (saved first) and the settlement through the payment
    // driver. Each answers what happened in words for staff, shown as a message too.
    QCoro::Task<void> logon();
    QCoro::Task<void> settlement();
    // Asks the card terminal about the card payment that waits for its outcome, now, as the start does.
    QCoro::Task<void> checkOpenPayment();
    static QString checkText(RecoveryEnd end);
    bool busy() const { return busy_; }
    // The last operation's outcome, for the line under its key; `lastOk` says whether it succeeded.
    const QString& lastResult() const { return lastResult_; }
    bool lastOk() const { return lastOk_; }

    static QString logonText(const LogonOutcome& o, const QString& where);
    static QString settlementText(const SettlementOutcome& o);

    const TerminalSettingsServices& services() const { return s_; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> allowed();
    // `force` writes the Verifone fields even where they only show the defaults of unset settings.
    QCoro::Task<Status> saveNow(bool force);
    Status write();
    void finish(QString text, bool ok);

    TerminalSettingsServices s_;
    Page page_;
    std::string shownType_, storedType_;
    QString ip_, port_, station_, deviceId_, key_, user_;
    bool granted_ = false;
    bool busy_ = false;
    QString lastResult_;
    bool lastOk_ = false;
};

// The SmartPay pairing page: the key read off the card terminal, and "Pair".
class SmartPayPairingState : public QObject {
    Q_OBJECT
public:
    explicit SmartPayPairingState(TerminalSettingsServices services, QObject* parent = nullptr);
    QString pairingKey;
    bool paired() const;
    bool busy() const { return busy_; }
    // Pairs with the typed key and shows how it went; a success leads to the table screen.
    QCoro::Task<void> pairPOS();

    static constexpr const char* kEmptyKey = "Error!!! Please enter valid pairing key";

Q_SIGNALS:
    void changed();

private:
    TerminalSettingsServices s_;
    bool granted_ = false;
    bool busy_ = false;
};

}  // namespace vorn
