#pragma once
// Settings of the payment screen and the card-payment services.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_PAYMENTS_SETTINGS(X) \
    X(std::string, AUTOMATIC_DISCOUNT, "AUTOMATIC_DISCOUNT", "0", "Automatic discount (%)") \
    X(bool, CASH_OUT_WINDCAVE, "CASH_OUT_WINDCAVE", false, "Cash-out on the Windcave terminal") \
    X(std::string, DEVICE_ID, "DEVICE_ID", "0", "Windcave device id") \
    X(std::string, KEY, "KEY", "0", "Windcave key") \
    X(bool, PAY_LATER_VISIBILITY, "PAY_LATER_VISIBILITY", true, "Pay later") \
    X(std::string, SMART_CONNECT_URL, "SMART_CONNECT_URL", "https://smartconnect.example", "SmartConnect address") \
    X(std::string, smartConnectApiUUid, "smartConnectApiUUid", "1", "SmartConnect register id") \
    X(std::string, STATION, "STATION", "0", "Windcave station") \
    X(bool, SURCHARGE_ENABLE, "SURCHARGE_ENABLE", false, "Surcharges") \
    X(std::string, USER, "USER", "0", "Windcave user") \
    X(std::string, WINDCAVE_AUTHORIZATION, "WINDCAVE_AUTHORIZATION", "dm9ybjpoaXRwb3Mx", "Windcave authorisation") \
    X(std::string, WINDCAVE_URL, "WINDCAVE_URL", "https://hit.example", "Windcave address")

namespace vorn::key {

VORN_PAYMENTS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry paymentsSettings[] = {VORN_PAYMENTS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
