#pragma once
// SmartPay terminals through the SmartConnect cloud broker: the register posts a purchase, the broker
// hands it to the paired terminal, and the register polls the result address until the terminal is done.
//
//   SmartConnectReply r = co_await smartConnect.initialiseTransaction(12.5);
//   if (r.status == 200 && r.transactionResult() == "OK-ACCEPTED") ...
//
// A purchase never fails towards its caller: its own failures are the made-up status 201 replies
// "FAILED" and "TIMEOUT", which say nothing about whether the terminal took the money.
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <chrono>
#include <string>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Result.h"
#include "terminals/TerminalHttp.h"
#include "terminals/TerminalReceiptSink.h"
#include "terminals/TimerSource.h"
#include "record/Value.h"

namespace vorn {

struct SmartConnectReply {
    int status = 0;
    Json body;  // null when the body was no JSON
    // data "TransactionResult" and data "Receipt" as text ("" when absent).
    std::string transactionResult() const;
    std::string receipt() const;
    // The replies the controller makes up itself, with status 201.
    static SmartConnectReply madeUp(const char* transactionResult);
};

class SmartConnectController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDefaultUrl = "https://smartconnect.example";
    static constexpr const char* kTransactionPath = "/POS/Transaction";
    static constexpr const char* kPairingPath = "/POS/Pairing/";

    struct Services {
        Pref& pref;
        const Clock& clock;
        TimerSource& timers;
        QNetworkAccessManager& nam;
        TerminalReceiptSink& receipts;
        Dialogs* dialogs = nullptr;
    };
    struct Timing {
        std::chrono::milliseconds pollEvery{2000};     // after the purchase's reply and between a poll reply and the next request
        std::chrono::milliseconds pollTimeout{30000};  // one poll request
        std::chrono::milliseconds requestTimeout{30000};
        int maxAgeSeconds = 90;  // a transaction older than this has timed out
    };

    explicit SmartConnectController(Services s, QObject* parent = nullptr) : SmartConnectController(s, Timing{}, parent) {}
    SmartConnectController(Services s, Timing t, QObject* parent = nullptr) : QObject(parent), s_(s), t_(t) {}

    // A card purchase of `amount` (currency units; cents on the wire), polled to its end. A final reply
    // from the broker (status 200) hands its receipt to the printer.
    QCoro::Task<SmartConnectReply> initialiseTransaction(double amount, bool customerFacing = false);
    // Polls a result address until the transaction is completed (that reply) or has timed out.
    QCoro::Task<SmartConnectReply> polling(QString url);
    // The broker's answer about this register's last transaction, as it comes; a failed request or an
    // unpaired register is an error.
    QCoro::Task<Result<SmartConnectReply>> lastTransaction();

    // Pairs this register with the terminal that shows `pairingKey` (sent as typed, as one path segment):
    // each attempt makes a new time-based register id, which is stored only once the broker answered 200,
    // so a refused attempt leaves an earlier pairing working. The reply as it came; a request that got no
    // reply says why in `error`.
    QCoro::Task<TerminalHttpReply> pairTerminal(QString pairingKey);

    // A register that was never paired with a terminal has no register id and transacts nothing.
    bool paired() const;

    // The amount of the card payment in progress, set by the payment routines before they call.
    double amount() const { return amount_; }
    void setAmount(double a);

    static DialogForm waitingForm(bool customerFacing);

Q_SIGNALS:
    void amountChanged(double amount);

private:
    QCoro::Task<SmartConnectReply> pollUntilDone(QUrl url, int dialog);
    QByteArray form(const char* transactionType, const std::string& amountCents) const;
    QUrl transactionUrl() const;
    void closeDialog(int id);

    Services s_;
    Timing t_;
    double amount_ = 0;
};

}  // namespace vorn
