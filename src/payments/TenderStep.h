#pragma once
// The tender step both payment screens share: the keypad card's amount and type, the one-tender-at-a-time
// guard, and the card terminal's charge with its outcomes, the staff acceptance of a payment the terminal
// did not confirm and the recovery record.
//
//   if (!step.open("Cash")) return;            // refused while a tender runs
//   CardCharge c = co_await step.charge(req, "EFTPOS", "on ticket 12");
//   if (c.charged) book(c.amount.value_or(req.amount));
#include <QCoroTask>
#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "payments/PaymentPorts.h"
#include "payments/PaymentServices.h"
#include "shared/PaymentKeypad.h"
#include "terminals/PaymentTerminal.h"

namespace vorn {

class PinGate;

// What a card charge came to.
struct CardCharge {
    bool charged = false;
    std::string reference;         // the terminal's transaction
    std::optional<double> amount;  // what the terminal says it took, when it says (a card fee included)
    // The recovery record is done with once the payment is booked; until then it stays for the start-up.
    bool completeOnceBooked = false;
    // Staff took it on the terminal's own slip though the broker never confirmed it. On a ticket the
    // record stays for a check with the terminal; a free payment leaves no ticket for that check to book.
    bool acceptedOnSlip = false;
};

class TenderStep {
public:
    struct Services {
        Pref& pref;
        Navigator& nav;
        Dialogs& dialogs;
        PinGate& gate;
        PaymentTerminal& terminals;
        PaymentFeedback& feedback;
        PaymentRoutes routes;
    };
    // The permission staff need to accept a card payment the terminal did not confirm.
    static constexpr const char* kAcceptPermission = "Accept Card Payment";

    // `shown`: whether the screen is still there to open the payment settings from.
    TenderStep(Services s, std::function<bool()> shown) : s_(s), shown_(std::move(shown)) {}

    // --- the keypad card; each is refused (false) while a tender runs ---
    bool open(const std::string& type);
    bool close();
    bool setAmount(const std::string& amount);
    bool key(const std::string& k);
    bool clear();
    bool clearOneStep();
    const std::string& paymentType() const { return paymentType_; }
    const std::string& pay() const { return entry_.pay; }
    std::string& payText() { return entry_.pay; }
    bool started() const { return entry_.started; }
    bool showKeypad() const { return showKeypad_; }
    void hideKeypad() { showKeypad_ = false; }

    // --- one tender at a time ---
    bool tendering() const { return tendering_; }
    // False when one runs already: the caller tenders nothing.
    bool begin();
    void end() { tendering_ = false; }

    // Charges the card terminal `req.kind`; `displayType` names the tender on the customer display and
    // `what` the payment in the log ("on ticket 12", "of a free payment").
    QCoro::Task<CardCharge> charge(CardPaymentRequest req, std::string displayType, std::string what);
    static void markRecoveryComplete(Pref& pref);
    PinGate& gate() { return s_.gate; }
    // An alert titled "Error".
    QCoro::Task<void> showError(std::string text);

private:
    // The Accept/Decline question, then the PIN of staff allowed to accept what the terminal did not
    // confirm; true once both said yes.
    QCoro::Task<bool> staffAccept(std::string question, std::string title, double amount, std::string kind, std::string what);

    Services s_;
    std::function<bool()> shown_;
    PayEntry entry_;
    std::string paymentType_;
    bool showKeypad_ = false;
    bool tendering_ = false;
};

}  // namespace vorn
