#pragma once
// The start-up recovery of a card payment that was interrupted: asks the terminal service that was used
// for the outcome, tells the operator and settles the ticket through the data service.
//
//   if (record.incomplete() && answeredTrue(co_await dialogs.queryLastPrintStatus()))
//       co_await recovery.oldPaymentStatus();
//
// A payment whose outcome it cannot learn stays "INCOMPLETE" for staff; one it books is marked
// "COMPLETE" at once, and the recorder books a reference only once, so no restart books it twice.
#include <QCoroTask>
#include <functional>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "terminals/PaymentIntegration.h"
#include "terminals/PaymentRecorder.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/PaymentTerminal.h"
#include "terminals/PaymentUtil.h"
#include "terminals/SmartConnectController.h"
#include "terminals/TerminalReceiptSink.h"

namespace vorn {

class PaymentRecovery {
public:
    struct Services {
        Pref& pref;
        Dialogs& dialogs;
        PaymentUtil& verifone;
        PaymentIntegration& windcave;
        SmartConnectController& smartConnect;
        PaymentRecorder& recorder;
        TerminalReceiptSink& receipts;
        // Told of the ticket once its outcome is learnt, before the record is marked complete (so a stop
        // between tells it again): booked, or declined. A kiosk sends its order on, or voids it.
        std::function<void(const std::string& ticketId, bool booked)> settled = {};
    };
    explicit PaymentRecovery(Services s) : s_(std::move(s)) {}

    // Runs the recovery of the stored record; nothing when it is not "INCOMPLETE". Finishes once the
    // operator has seen the outcome and the ticket is settled or left.
    QCoro::Task<void> oldPaymentStatus();
    // The same recovery, run at once (from the card payment it stops, or from the terminal's settings),
    // saying how it ended.
    QCoro::Task<RecoveryEnd> checkNow();

    // How a Windcave status poll ended.
    struct WindcaveEnd {
        std::optional<Json> scr;  // the complete reply
        bool userError = false;   // Windcave knows no such transaction for this station
    };
    // Polls the Windcave status of `reference` until it is complete, a reply cannot be read or the
    // deadline passes.
    QCoro::Task<WindcaveEnd> pollPayment(std::string reference);
    // Approved as the recovery counts it: complete, status 8 and 6, authorised, result "APPROVED".
    static bool approved(const Json& scr);

    // Whether the broker's last transaction is the recorded payment: the same amount in cents
    // (data "AmountTotal"), started no earlier than the payment was (its "transactionTimeStamp", when the
    // reference carries the payment's start). Earlier: the recorded purchase never reached the terminal.
    enum class Match { Same, Earlier, Unknown };
    static Match matchLastTransaction(const Json& body, const PaymentRecoveryRecord& rec);

private:
    QCoro::Task<RecoveryEnd> smartConnect(PaymentRecoveryRecord rec);
    QCoro::Task<RecoveryEnd> windcave(PaymentRecoveryRecord rec);
    QCoro::Task<RecoveryEnd> verifone(PaymentRecoveryRecord rec);
    QCoro::Task<RecoveryEnd> settle(PaymentRecoveryRecord rec);
    QCoro::Task<void> tell(std::string text, std::string title);
    void markComplete();

    Services s_;
};

}  // namespace vorn
