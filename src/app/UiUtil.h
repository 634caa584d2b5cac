#pragma once
// Small answers every screen needs: who and where this terminal is, its switches, appearance, ids.
//
//   if (UiUtil::trainingMode(pref)) ...
//   auto user = UiUtil::getUser(pref);             // nullopt when "USER_ID" is no whole number
//   std::string secret = UiUtil::getRandomString(); // 12 letters/digits from the system's secure generator
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/NetworkUtil.h"

namespace vorn {

class Clock;
class Pref;

struct ButtonStyle {
    uint32_t background;  // ARGB
    double cornerRadius;
    uint32_t border;
};

class UiUtil {
public:
    // A new cancel token; the previous one is neither cancelled nor reused.
    static CancelToken tokenCheck(std::optional<CancelToken> previous);

    static std::optional<int64_t> getUser(const Pref& pref);                            // "USER_ID" (default "0")
    static std::optional<std::vector<int64_t>> getExcludedTerminals(const Pref& pref);  // nullopt: a piece is no number
    static std::string getCurrentTerminalName(const Pref& pref);
    static bool trainingMode(const Pref& pref);
    static bool isLocalSyncEnabled(const Pref& pref);
    static bool containsChineese(const Pref& pref);
    static bool dynamicTableView(const Pref& pref);

    static ButtonStyle getButtonStyle(bool darkTheme);
    static DeviceScreenType getDeviceType(double width, double height);

    // The machine's internal IPv4 address, when it has one.
    static std::optional<std::string> printIps();

    // Epoch milliseconds followed by a number from 0 to 998.
    static std::string getUniqueTransactionId(const Clock& clock);
    static std::string getRandomString();

    // Opens the system touch keyboard (Windows only; elsewhere nothing happens).
    static void bringWindowsKeyboard();

    // Money text of an amount; payment type "Cash" (exactly) rounds to the nearest 10 cents first.
    static std::string currencyRound(double amount, const std::string& paymentType);

    // The given colour in the dark theme, else white.
    static uint32_t getKioskStyle(uint32_t color, bool darkTheme);
    // The kiosk may bypass product modification: the server permission is exactly the boolean true.
    static bool checkPrefForGlobalSetting(const Json& serverPermissions);
};

// "MAIN_TERMINAL" as a number, 0 when it is none.
int64_t getMainTerminal(const Pref& pref);
bool isThisMainTerminal(const Pref& pref);
// "CASHUP_SKIP_TERMINALS" split at ",", 0 for every piece that is no number (so "" gives {0}).
std::vector<int64_t> getSkippingTerminals(const Pref& pref);

}  // namespace vorn
