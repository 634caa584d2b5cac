#pragma once
// The Windcave HIT purchase: SOAP-style envelopes posted to Windcave, which drives the paired terminal,
// and a status poll until the transaction is complete.
//
//   PaymentReturn r = co_await windcave.paymentIntegration(20.0, ticketId, false, std::nullopt,
//                                                         windcaveReference(clock.nowMs(), digit));
//   if (!r.outcomeKnown) ...  // leave the recovery record for the start-up recovery
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "terminals/PaymentLog.h"
#include "terminals/PaymentRecorder.h"
#include "terminals/TerminalHttp.h"
#include "terminals/TerminalReceiptSink.h"
#include "terminals/TimerSource.h"
#include "terminals/WindcaveXml.h"

namespace vorn {

struct PaymentReturn {
    bool status = false;          // approved
    std::optional<double> value;  // the amount charged, card surcharge included; none when refused as busy
    // False when the transaction's outcome at Windcave is open: the status could not be read, or the poll
    // ran out of time. Such a payment may have been taken.
    bool outcomeKnown = true;
};

// How a card refund ended. Unknown: the terminal may have paid the money back without telling (the
// request may have arrived but no final status was read in time, or a reply could not be read).
enum class CardRefundResult { Approved, Declined, Unknown };
struct CardRefund {
    CardRefundResult result = CardRefundResult::Declined;
    std::string transactionRef;
    std::string why;  // for staff, when not approved
};

class PaymentIntegration {
public:
    // The defaults of "WINDCAVE_URL" and of the fixed credential "WINDCAVE_AUTHORIZATION", and the path.
    static constexpr const char* kDefaultUrl = "https://hit.example";
    static constexpr const char* kDefaultAuthorization = "dm9ybjpoaXRwb3Mx";
    static constexpr const char* kPath = "/pxmi3/pos.aspx";

    struct Services {
        Pref& pref;
        const Clock& clock;
        TimerSource& timers;
        QNetworkAccessManager& nam;
        TerminalReceiptSink& receipts;
        const PaymentLog& log;
        Dialogs* dialogs = nullptr;          // the waiting, progress and result dialogs
        PaymentRecorder* tickets = nullptr;  // the surcharge step
        std::function<void()> successSound;  // played on an approval
        std::function<void()> errorSound;    // played when the terminal's lines mention a failure
    };
    struct Timing {
        std::chrono::milliseconds pollPause{1000};   // after the purchase's reply and between a status reply and the next request
        std::chrono::milliseconds deadline{120000};  // from the purchase request to giving up the poll
        std::chrono::milliseconds requestTimeout{30000};
    };

    explicit PaymentIntegration(Services s) : PaymentIntegration(std::move(s), Timing{}) {}
    PaymentIntegration(Services s, Timing t) : s_(std::move(s)), t_(t) {}

    // One purchase. `reference` is the merchant reference and the ticket whose surcharge takes the card
    // fee; `transactionRef` names the transaction at Windcave. While a purchase runs, another is refused
    // at once (status false, no value).
    QCoro::Task<PaymentReturn> paymentIntegration(double amount, std::string reference, bool customerFacing, std::optional<double> cashOut,
                                                  std::string transactionRef);
    // One card refund of `amount` (the waiting dialog, the status poll a pause apart up to the deadline, the
    // terminal's receipt). Nothing of a refund goes to the payment log. While a purchase or a refund runs,
    // another refund is refused at once (Declined, nothing sent).
    QCoro::Task<CardRefund> windcaveRefund(double amount, std::string transactionRef);
    // What became of an earlier card refund, asked once with the refund's credentials: Approved or Declined
    // once Windcave has finished it, Unknown while it has not or its answer cannot be read.
    QCoro::Task<CardRefund> refundStatus(std::string transactionRef);
    // Polls the transaction's status until it is complete: the final reply's Scr map, or nothing when a
    // reply could not be read or the poll ran out of time.
    QCoro::Task<std::optional<Json>> pollPayment(std::string reference, std::string transactionRef, bool customerFacing = false);
    // Answers one of the terminal's buttons ("B1" or "B2") with its label.
    QCoro::Task<void> buttonResponse(std::string name, std::string label, std::string transactionRef);

    // One status request: the reply's Scr map, or nothing when it failed or could not be read.
    QCoro::Task<std::optional<Json>> requestStatus(std::string transactionRef);

    bool busy() const { return busy_; }

    // The terminal's receipt cut into printer lines of 27 characters, the last line holding what is left.
    static std::string formatPrint(const std::string& receipt);
    // Complete, transaction status 8, authorised, status 6.
    static bool approved(const Json& scr);
    // Why a final status says nothing sure of the purchase `transactionRef` (another transaction's
    // reference, or AP and RT that disagree); empty when it can be read. A reply without TxnRef or RT is read.
    static std::string contradiction(const Json& scr, const std::string& transactionRef);
    // The terminal's two display lines joined by a blank (a blank for a missing one).
    static std::string displayLines(const Json& scr);
    static DialogForm progressForm(const Json& scr);
    // A refund is approved only when the terminal also says so in words: RT "APPROVED" beside AP "1".
    static bool refundApproved(const Json& scr);
    WindcaveXml::Identity identity() const;
    // The refund's credentials: each setting as saved, "1" for one never saved.
    WindcaveXml::Identity refundIdentity() const;
    const Services& services() const { return s_; }
    const Timing& timing() const { return t_; }

private:
    // What differs between the purchase's poll and the refund's.
    struct PollMode {
        WindcaveXml::Identity id;
        bool logged = true;        // the envelopes and replies go to the payment log
        bool dismissible = false;  // the poll's dialogs close on a tap outside
        bool sounds = true;
        std::string resultTitle = "Status..";
    };
    QCoro::Task<TerminalHttpReply> post(QByteArray envelope, QString what);
    QCoro::Task<std::optional<Json>> statusOf(std::string transactionRef, PollMode mode);
    QCoro::Task<std::optional<Json>> poll(std::string transactionRef, bool customerFacing, int waitingDialog, int64_t deadlineMs,
                                          PollMode mode);
    QCoro::Task<void> answerButtonAs(QCoro::Task<RouteResult> pressed, std::string transactionRef, std::string b1, std::string b2,
                                     PollMode mode);
    QCoro::Task<double> applySurcharge(Json scr, double amount, std::string reference);
    void handReceipt(const Json& scr);
    void closeDialog(int id);

    Services s_;
    Timing t_;
    bool busy_ = false;
    std::string lastReceipt_;
};

}  // namespace vorn
