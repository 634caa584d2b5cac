#pragma once
// The Verifone EFTPOS terminal on the venue's network, over a raw TCP socket:
//
//   PaymentUtil verifone(timers, &dialogs);
//   PaymentStatus s = co_await verifone.triggerPayment("1050", ip, port, verifoneReference(clock.nowMs()));
//
// A run never fails towards its caller: every failure is a PaymentStatus. Each run opens its own
// connection and answers once; a late tick, time-out or reply after the answer changes nothing.
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "core/Clock.h"
#include "core/Result.h"
#include "terminals/PaymentStatus.h"
#include "terminals/TimerSource.h"

namespace vorn {

class Pref;

// How a logon went: the terminal's response code "00" is a logon, any other final code a refusal.
struct LogonOutcome {
    enum class Kind { LoggedOn, Refused, NoAnswer, NotReached, NotSet };
    Kind kind = Kind::NotReached;
    std::string code;  // the terminal's response code, when it answered
    QString detail;    // what was wrong, for staff
};

// How a settlement went. Only a confirmed reply of the payment driver counts as settled: HTTP 2xx with a
// JSON object whose "status" is true. An error reply, a reply that is no such object, no reply within the
// wait or no driver at all is not, whatever the terminal may have done.
struct SettlementOutcome {
    enum class Kind { Confirmed, Refused, NoAnswer, NotReached, NotSet };
    Kind kind = Kind::NotReached;
    QString detail;  // the driver's "message" on a refusal, or what went wrong
    PaymentStatus status() const { return kind == Kind::Confirmed ? PaymentStatus::PAYMENT_SUCCESS : PaymentStatus::PAYMENT_FAILED; }
};

// The local payment driver that hands a settlement to the terminal.
struct PaymentDriver {
    QString url = QStringLiteral("http://127.0.0.1:3000/paycheck");
    std::chrono::milliseconds wait{60000};
};

class PaymentUtil {
public:
    struct Timing {
        std::chrono::milliseconds connectTimeout{30000};  // real time, as every network time-out
        std::chrono::milliseconds statusEvery{2000};      // a status request after this long without a reply
        std::chrono::milliseconds resendAfter{1000};      // the status request again after a "not final yet"
        std::chrono::milliseconds guard{120000};          // no final answer this long after connecting
        int tickLimit = 10;                               // silent status requests before giving up
        std::chrono::milliseconds logonListen{5000};      // how long a logon waits for the terminal's answer
    };

    using Driver = PaymentDriver;

    // `dialogs` (may be null) shows the waiting dialogs.
    explicit PaymentUtil(TimerSource& timers, Dialogs* dialogs = nullptr) : PaymentUtil(timers, dialogs, Timing{}) {}
    PaymentUtil(TimerSource& timers, Dialogs* dialogs, Timing timing) : timers_(timers), dialogs_(dialogs), timing_(timing) {}

    // The framed request of a command ("PR", "PC", "CO", "RF", "RS?", "LO?", "SC"): amount and cash-out in
    // whole cents as text. Fails for any other command.
    static Result<QByteArray> makeTransactionRequest(const std::string& amount, const std::string& reference, const std::string& command,
                                                     const std::optional<std::string>& cashOut = std::nullopt);

    // One card transaction: `amount` in whole cents as text; `cashOut` in currency units. With a cash-out
    // the request is "PC" (or "CO" with `cashOutOnly`), else "PR"; a status request follows at once and
    // again after every 2 s without a reply.
    QCoro::Task<PaymentStatus> triggerPayment(std::string amount, QString address, QString port, std::string reference,
                                              std::optional<double> cashOut = std::nullopt, bool cashOutOnly = false,
                                              bool customerFacing = false);
    // Asks only for the outcome of the transaction with this reference.
    QCoro::Task<PaymentStatus> checkPaymentRequestStatus(QString address, QString port, std::string reference);

    // Logs this register on at the terminal ("LO?"): connects (30 s), sends the request and waits for the
    // terminal's final answer, at most `logonListen`; the connection is closed either way.
    QCoro::Task<LogonOutcome> verifoneLogon(QString address, QString port, std::string reference);
    // Asks the payment driver to settle the terminal of "IP" and "PORT" ("SC"), with the reference made from
    // the clock. The request carries no credential: the driver is on this machine, over plain HTTP.
    static QCoro::Task<SettlementOutcome> printSettlement(const Pref& pref, const Clock& clock, Driver driver = {});

    static DialogForm waitingForm(bool customerFacing);
    static DialogForm processingForm();

private:
    TimerSource& timers_;
    Dialogs* dialogs_;
    Timing timing_;
};

}  // namespace vorn
