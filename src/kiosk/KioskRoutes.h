#pragma once
#include <QString>

// The route names of the self-ordering kiosk.
namespace vorn::routes {
inline const QString kKiosk = QStringLiteral("/kiosk");
// The full-screen pager number entry; no args; answers the typed number as text, or nothing when closed
// without one. Until it is registered the window shows its placeholder.
inline const QString kPagerEntry = QStringLiteral("/kiosk/pager");
// The kiosk's own pages, drawn by the kiosk screens; each shows its placeholder until registered.
inline const QString kKioskMenu = QStringLiteral("/kiosk/menu");
inline const QString kKioskOrderPlaced = QStringLiteral("/kiosk/placed");
// The payment choice; answers 0 (Cancel), 1 (card), 2 (counter) or 3 (QR).
inline const QString kKioskPaymentChoice = QStringLiteral("/kiosk/payment-choice");
// The kiosk screens' own pages; the records they carry travel through the screens, not the arguments.
inline const QString kKioskCart = QStringLiteral("/kiosk/cart");
inline const QString kKioskProduct = QStringLiteral("/kiosk/product");
inline const QString kKioskCombo = QStringLiteral("/kiosk/combo");
inline const QString kKioskComboOffer = QStringLiteral("/kiosk/combo-offer");
inline const QString kKioskSuggestions = QStringLiteral("/kiosk/suggestions");
// The QR payment of {"amount": text}; answers true when it was paid.
}  // namespace vorn::routes
