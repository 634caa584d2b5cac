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

private:
    QCoro::Task<void> smartConnect(PaymentRecoveryRecord rec);
    QCoro::Task<void> windcave(PaymentRecoveryRecord rec);
    QCoro::Task<void> verifone(PaymentRecoveryRecord rec);
    QCoro::Task<void> settle(PaymentRecoveryRecord rec);
    QCoro::Task<void> tell(std::string text, std::string title);
    void markComplete();

    Services s_;
};

}  // namespace vorn
