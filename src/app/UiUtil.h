#pragma once
// Small answers every screen needs: who and where this terminal is, its switches, appearance, ids.
//
//   if (UiUtil::trainingMode()) ...
//   auto user = UiUtil::getUser();                 // nullopt when "USER_ID" is no whole number
//   std::string secret = UiUtil::getRandomString(); // 12 letters/digits from the system's secure generator
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/NetworkUtil.h"

namespace vorn {

struct ButtonStyle {
    uint32_t background;  // ARGB
    double cornerRadius;
    uint32_t border;
};

class UiUtil {
public:
    // A new cancel token; the previous one is neither cancelled nor reused.
    static CancelToken tokenCheck(std::optional<CancelToken> previous);

    static std::optional<int64_t> getUser();                      // "USER_ID" (default "0")
    static std::optional<std::vector<int64_t>> getExcludedTerminals();  // nullopt: a piece is no number
    static std::string getCurrentTerminalName();
    static bool trainingMode();
    static bool isLocalSyncEnabled();
    static bool containsChineese();
    static bool dynamicTableView();

    static bool isDark();
    static bool isDarkTheme();
    static ButtonStyle getButtonStyle();
    static DeviceScreenType getDeviceType(double width, double height);

    // The machine's internal IPv4 address, when it has one.
    static std::optional<std::string> printIps();

    // Epoch milliseconds followed by a number from 0 to 998.
    static std::string getUniqueTransactionId();
    static std::string getRandomString();

    // Opens the system touch keyboard (Windows only; elsewhere nothing happens).
    static void bringWindowsKeyboard();

    // Money text of an amount; payment type "Cash" (exactly) rounds to the nearest 10 cents first.
    static std::string currencyRound(double amount, const std::string& paymentType);

    // The given colour in the dark theme, else white.
    static uint32_t getKioskStyle(uint32_t color);
    // The kiosk may bypass product modification: the permission is exactly the boolean true.
    static bool checkPrefForGlobalSetting();
};

// "MAIN_TERMINAL" as a number, 0 when it is none.
int64_t getMainTerminal();
bool isThisMainTerminal();
// "CASHUP_SKIP_TERMINALS" split at ",", 0 for every piece that is no number (so "" gives {0}).
std::vector<int64_t> getSkippingTerminals();

}  // namespace vorn
