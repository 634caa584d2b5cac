#pragma once
#include <functional>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "terminals/PaymentIntegration.h"
#include "terminals/PaymentRecorder.h"
#include "terminals/PaymentTerminal.h"
#include "terminals/PaymentUtil.h"
#include "terminals/SmartConnectController.h"
#include "terminals/TerminalReceiptSink.h"

namespace vorn {

// The payment-terminal port over the three clients.
class CardTerminals : public PaymentTerminal {
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        PaymentUtil& verifone;
        PaymentIntegration& windcave;
        SmartConnectController& smartConnect;
        std::function<int()> randomDigit = {};  // 0 to 8; a random one when empty
        // The start-up recovery's own services, for checking an open card payment at once; without them
        // an open payment can only be refused.
        Dialogs* dialogs = nullptr;
        PaymentRecorder* recorder = nullptr;
        TerminalReceiptSink* receipts = nullptr;
    };
    static constexpr const char* kNotPaired =
        "This register is not paired with a SmartPay terminal, so nothing was charged. Pair it under Settings, "
        "EFTPOS / PAYMENT (the gear beside the integration type), then take the payment again.";

    explicit CardTerminals(Services s) : s_(std::move(s)) {}

    // A recovery record that cannot be written stops the payment before any terminal is called.
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest request) override;
    // Asks "Check now" over the refusal; a check that ends the open payment still starts nothing, so the
    // caller takes the payment again with the ticket as it now stands.
    QCoro::Task<std::string> refuseOverOpenPayment() override;
    QCoro::Task<RecoveryEnd> checkOpenPayment() override;

private:
    Services s_;
};

}  // namespace vorn
