#pragma once
#include <QPixmap>
#include <QSize>

namespace vorn::ui::kiosk {

// The kiosk's pictures, drawn with the painter so they are our own and sharp at any size: the food
// placeholder, the page background, the cart, the order-type and payment tiles, the confirmation tick.
enum class Art { Food, Background, Cart, EatIn, TakeAway, Eftpos, Counter, Crypto, Confirmed, NoInternet, Dining };

QPixmap kioskArt(Art art, QSize size);

}  // namespace vorn::ui::kiosk
