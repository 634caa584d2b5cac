/*
 * Keeps the payment settings in one macro list and expands it twice, once to declare each setting
 * and once to fill the table paymentsSettings. A row added to the list reaches both, so the
 * declarations and the table cannot drift apart. The stored key is what ties a row to values
 * already saved, so changing it leaves those values behind.
 */
#pragma once
// Settings of the payment screen and the card-payment services.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"
#include "shared/SharedSettings.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_PAYMENTS_SETTINGS(X)                                                                                           \
    X(std::string, AUTOMATIC_DISCOUNT, "AUTOMATIC_DISCOUNT", "0", "Automatic discount (%)")                                 \
    X(bool, CASH_OUT_WINDCAVE, "CASH_OUT_WINDCAVE", false, "Cash-out on the Windcave terminal")                             \
    X(bool, PAY_LATER_VISIBILITY, "PAY_LATER_VISIBILITY", true, "Pay later")                                                \
    X(std::string, UNCONFIRMED_CARD_REFUNDS, "UNCONFIRMED_CARD_REFUNDS", "[]", "Card refunds the terminal did not confirm") \
    X(std::string, PIN_MERCHANT, "PIN_MERCHANT", "1", "Pay It Now merchant address")                                        \
    X(std::string, RAZORPAY_KEY_ID, "RAZORPAY_KEY_ID", "", "Razorpay key id")                                               \
    X(std::string, RAZORPAY_ACCOUNT, "RAZORPAY_ACCOUNT", "", "Razorpay connected account")                                  \
    X(std::string, RAZORPAY_LOGO, "RAZORPAY_LOGO", "", "Razorpay checkout logo address")                                    \
    X(std::string, RAZORPAY_EMAIL, "RAZORPAY_EMAIL", "", "Razorpay checkout e-mail")                                        \
    X(std::string, RAZORPAY_CONTACT, "RAZORPAY_CONTACT", "", "Razorpay checkout telephone")                                 \
    X(std::string, RAZORPAY_OPEN_ORDERS, "RAZORPAY_OPEN_ORDERS", "[]", "Razorpay orders not seen paid")

namespace vorn::key {

// Expanded inside vorn::key, which is why other code writes key::PIN_MERCHANT. The two settings
// that hold lists start as "[]", an empty JSON array, and not as empty text; the discount is text
// as well, so it has to be parsed before it is used in a sum.
VORN_PAYMENTS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry paymentsSettings[] = {VORN_PAYMENTS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
