#pragma once
#include <QString>

// The route names of the payment screens.
namespace vorn::routes {
// The payment screen of one ticket. Args, a JSON object:
//   "ticketId": text — the ticket to pay (required; the screen closes at once without a stored ticket);
//   "split":    bool — optional, default false; true only for the ticket a bill split made, whose screen
//               goes back to the screen that opened it once the ticket is paid.
// The screen answers nothing when it closes. Openers put an unpaid ticket on hold before they open it.
inline const QString kPayment = QStringLiteral("/payment");
// The pay-later list: the tickets set aside to pay later, their search, and the payment of one; no args.
inline const QString kPayLater = QStringLiteral("/paylater");
// "EFTPOS / PAYMENT", the card terminal's settings page of the settings home; args {"searchTitle": text}
// as every settings page takes them.
inline const QString kPaymentSettings = QStringLiteral("/payment/settings");
// "Payment Terminal", which a card tender opens when the terminal's address is not set; no args.
inline const QString kPaymentTerminal = QStringLiteral("/payment/terminal");
// The SmartPay pairing page, opened from "EFTPOS / PAYMENT"; no args.
inline const QString kSmartPaySettings = QStringLiteral("/payment/smartpay");
// The free-amount payment of a sale that belongs to no ticket (a voucher). Args: {"customerId": text or
// null}. Answers {"paymentType", "customerId" (text or null), "amount" (a number)} once a tender went
// through, nothing when left by its back key.
inline const QString kPaymentFlow = QStringLiteral("/payment/flow");
// The wait for a web checkout paid in the system browser. Args: {"url": the checkout page, "orderId": the
// Razorpay order}. Answers true (paid), false (not paid) or nothing (left by its back key).
inline const QString kPaymentWebView = QStringLiteral("/payment/webcheckout");
// The Pay It Now QR code. Args: {"text": the payment text the code holds}.
// Its close icon closes it answering nothing; the payment closes it when it ends.
inline const QString kPayItNowQr = QStringLiteral("/payment/payitnow");
// The card refunds the terminal did not confirm, each checked with the card terminal from here; no args.
inline const QString kUnconfirmedRefunds = QStringLiteral("/payment/unconfirmed-refunds");
}  // namespace vorn::routes
