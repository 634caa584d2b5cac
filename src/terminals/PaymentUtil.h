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
#include "core/Result.h"
#include "terminals/PaymentStatus.h"
#include "terminals/TimerSource.h"

namespace vorn {

class PaymentUtil {
public:
    struct Timing {
        std::chrono::milliseconds connectTimeout{30000};  // real time, as every network time-out
        std::chrono::milliseconds statusEvery{2000};      // a status request after this long without a reply
        std::chrono::milliseconds resendAfter{1000};      // the status request again after a "not final yet"
        std::chrono::milliseconds guard{120000};          // no final answer this long after connecting
        int tickLimit = 10;                               // silent status requests before giving up
    };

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

    static DialogForm waitingForm(bool customerFacing);
    static DialogForm processingForm();

private:
    TimerSource& timers_;
    Dialogs* dialogs_;
    Timing timing_;
};

}  // namespace vorn
