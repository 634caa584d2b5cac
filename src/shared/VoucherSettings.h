/*
 * Declares the stored settings for waiting voucher creations and claims from a single list,
 * expanded once into keys and once into a table.
 */
#pragma once
// Settings of the voucher controller.
#include <string>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
#define VORN_VOUCHER_SETTINGS(X)                                                                                              \
    X(std::string, VOUCHER_PENDING_CREATIONS, "VOUCHER_PENDING_CREATIONS", "[]", "Paid vouchers waiting for the back office") \
    X(std::string, VOUCHER_PENDING_CLAIMS, "VOUCHER_PENDING_CLAIMS", "[]", "Voucher claims waiting for the back office's word")

namespace vorn::key {

// The default "[]" parses as an empty array, so a new terminal starts with nothing waiting.
VORN_VOUCHER_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry voucherSettings[] = {VORN_VOUCHER_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
