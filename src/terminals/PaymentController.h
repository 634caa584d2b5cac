#pragma once
// The self-ordering kiosk's card payment: drives the terminal named by "PAYMENT_TYPE" and answers
// whether the customer paid. The kiosk places the order as paid only on an answer with `success`.
//
//   auto paid = co_await kioskPayments.triggerPayment(total, uuid);
//   if (paid && paid->success) placeOrder(paid->paidAmount);
//
// Nobody from the staff stands at a kiosk, so a payment whose outcome the terminal did not tell is
// never counted as paid: the terminal is asked again where it can be, else the customer is sent to staff.
#include <QCoroTask>
#include <functional>
#include <optional>
#include <string>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "terminals/PaymentIntegration.h"
#include "terminals/PaymentUtil.h"
#include "terminals/SmartConnectController.h"

namespace vorn {

struct KioskPaymentResult {
    bool success = false;
    double paidAmount = 0;  // the amount asked, or what Windcave charged with its card fee
    // A recovery record of this payment is still open: the kiosk books (or voids) its ticket under
    // `reference` and only then marks it complete, so a stop in between is settled at the next start.
    bool recorded = false;
    std::string reference;
};

class PaymentController {
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        Dialogs& dialogs;
        PaymentUtil& verifone;
        PaymentIntegration& windcave;
        SmartConnectController& smartConnect;
        std::function<int()> randomDigit = {};  // 0 to 8 for the Windcave reference; a random one when empty
    };
    explicit PaymentController(Services s) : s_(std::move(s)) {}

    // Nothing when there is no answer for the kiosk: a kind that is no card terminal, a result the
    // customer has been shown, or an outcome sent to staff. The customer may then pay again.
    // `reference`: the kiosk's merchant reference for the terminal; `ticketId`: the kiosk ticket a payment
    // whose outcome is unknown is recorded against, for the start-up recovery to settle.
    QCoro::Task<std::optional<KioskPaymentResult>> triggerPayment(double amount, std::string reference, std::string ticketId);

    // Why this terminal cannot take a card at all, in staff's words naming the setting to look at; nothing
    // when a card terminal is chosen.
    std::optional<std::string> notSetUp() const;

    static constexpr const char* kSeeStaff = "We could not confirm your card payment. Please ask a member of staff before you pay again.";
    static constexpr const char* kNotStarted =
        "The card payment could not be started on this kiosk. Nothing was charged; please pay at the counter.";
    static constexpr const char* kNotPaired =
        "Card payments are not set up on this kiosk. Nothing was charged; please ask a member of staff.";

private:
    QCoro::Task<std::optional<KioskPaymentResult>> smartConnect(double amount, std::string ticketId);
    QCoro::Task<std::optional<KioskPaymentResult>> windcave(double amount, std::string reference);
    QCoro::Task<std::optional<KioskPaymentResult>> verifone(double amount);
    QCoro::Task<void> show(std::string text, std::string title, bool customerFacing = false);
    void markComplete();

    Services s_;
};

}  // namespace vorn
