#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The outcome of a card-terminal run. Callers switch on the index, so the order is fixed.
enum class PaymentStatus {
    TERMINAL_BUSY,
    PAYMENT_SUCCESS,
    PAYMENT_FAILED,
    TRANSACTION_CANCELLED,
    TRANSACTION_DECLINED,
    HOST_UNAVAILABLE,
    NO_RESPONSE,
    SYSTEM_ERROR,
    UNKNOWN_ERROR,
    APPROVED_WITH_SIGNATURE,
    SETTLEMENT_OK,
};

inline constexpr int kPaymentStatusCount = 11;

// "PaymentStatus." followed by the value's name.
std::string toString(PaymentStatus s);
// The text the kiosk and the payment screens show for the value.
std::string paymentStatusMessage(PaymentStatus s);
// The terminal took the money (with or without a signature).
inline bool isApproval(PaymentStatus s) { return s == PaymentStatus::PAYMENT_SUCCESS || s == PaymentStatus::APPROVED_WITH_SIGNATURE; }
// The answer says nothing about the transaction that was asked about: the terminal was not reached, did
// not finish in time, was busy with something else or answered with a code that is no purchase outcome.
// Such a payment may still have been taken, so nothing may treat it as settled.
bool isOutcomeUnknown(PaymentStatus s);

}  // namespace vorn
