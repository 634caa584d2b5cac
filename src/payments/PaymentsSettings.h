#pragma once
// Settings of the payment screen and the card-payment services.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_PAYMENTS_SETTINGS(X)                                                               \
    X(std::string, AUTOMATIC_DISCOUNT, "AUTOMATIC_DISCOUNT", "0", "Automatic discount (%)")     \
    X(bool, CASH_OUT_WINDCAVE, "CASH_OUT_WINDCAVE", false, "Cash-out on the Windcave terminal") \
    X(bool, PAY_LATER_VISIBILITY, "PAY_LATER_VISIBILITY", true, "Pay later")

namespace vorn::key {

VORN_PAYMENTS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry paymentsSettings[] = {VORN_PAYMENTS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
