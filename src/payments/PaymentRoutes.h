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
}  // namespace vorn::routes
