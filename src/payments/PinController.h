#pragma once
// Pay It Now: the customer scans a QR code of the payment text (the venue's merchant address, the amount
// and a one-time secret) and pays with the service's app, while the terminal asks the service every three
// seconds whether the payment arrived. The QR code is drawn on this terminal (the dialog and the customer
// display each draw it from the text): neither the merchant address nor the secret goes to anyone else.
//
//   PinController pin({pref, nav, dialogs, timers, &displaySender});
//   const bool notPaid = co_await pin.initiatePayment("12.50");   // true: not paid, as every caller reads it
//
// One payment runs at a time; a second one asked for meanwhile is refused (not paid). Nothing is recorded
// here: the caller books the payment when the answer says it was paid.
#include <QObject>
#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "record/Value.h"
#include "terminals/TimerSource.h"

namespace vorn {

class CustomerDisplaySender;

class PinController : public QObject {
    Q_OBJECT
public:
    struct Services {
        Pref& pref;
        Navigator& nav;
        Dialogs& dialogs;
        TimerSource& timers;
        CustomerDisplaySender* display = nullptr;  // none: no customer display on this terminal
    };
    static constexpr std::chrono::milliseconds kPollInterval{3000};
    static constexpr int kMaxChecks = 50;

    explicit PinController(Services s, QObject* parent = nullptr) : QObject(parent), s_(s) {}

    // The payment of the amount text; true when it did NOT go through (refused, closed, failed, timed out).
    QCoro::Task<bool> initiatePayment(std::string amount);
    bool busy() const { return run_ != nullptr; }

    // The payment text the QR code holds: {"address":…,"amount":…,"secret": …,"type": "pos","currency": "NZD"}.
    static std::string paymentText(const std::string& merchant, const std::string& amount, const std::string& secret);
    // The amount as the text carries it: rounded to cents, in its shortest form (12.5, 20.0).
    static std::string amountField(double amount);
    // 12 letters and digits from the system's secure generator.
    static std::string makeSecret();

private:
    struct Run;
    QCoro::Task<void> poll(std::shared_ptr<Run> run);
    QCoro::Task<void> paid(std::shared_ptr<Run> run);
    void closeDialog(Run& run);
    void end(Run& run, bool notPaid);

    Services s_;
    std::shared_ptr<Run> run_;
};

}  // namespace vorn
