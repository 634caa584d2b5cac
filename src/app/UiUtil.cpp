/*
 * Small helpers for the screens: typed reads of preferences, plus ids, amounts, colours and device
 * facts. They keep no state apart from the token counter. Numbers and lists are stored as text, so
 * each reader has its own answer to text that is no number, and callers should know which one they
 * get.
 */
#include "app/UiUtil.h"

#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QStringList>
#include <cmath>
#include <cstdio>

#include "app/AppSettings.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "tables/TablesSettings.h"
#include "app/WindowsOSK.h"
#include "core/Clock.h"

namespace vorn {

// The token passed in is ignored; each call returns the next number, starting at 1.
CancelToken UiUtil::tokenCheck(std::optional<CancelToken>) {
    static uint64_t next = 0;
    return CancelToken{++next};
}

std::optional<int64_t> UiUtil::getUser(const Pref& pref) { return parseInteger(pref.get(key::USER_ID)); }

// Empty text gives an empty list, but one bad piece voids the whole answer: "3,5" gives 3 and 5,
// "3,x,5" gives nothing at all.
std::optional<std::vector<int64_t>> UiUtil::getExcludedTerminals(const Pref& pref) {
    const std::string text = pref.get(key::SELECTED_EXCLUSION_TERMINALS);
    std::vector<int64_t> out;
    if (text.empty()) return out;
    for (const QString& piece : QString::fromStdString(text).split(QLatin1Char(','))) {
        auto n = parseInteger(piece.toStdString());
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

std::string UiUtil::getCurrentTerminalName(const Pref& pref) { return pref.get(key::termoinal_name); }
bool UiUtil::trainingMode(const Pref& pref) { return pref.get(key::TRAINING_MODE); }
bool UiUtil::isLocalSyncEnabled(const Pref& pref) { return pref.get(key::LOCAL_SYNC); }
bool UiUtil::containsChineese(const Pref& pref) { return pref.get(key::CONTAINS_CHINEESE); }
bool UiUtil::dynamicTableView(const Pref& pref) { return pref.get(key::DynamicTableView); }

ButtonStyle UiUtil::getButtonStyle(bool darkTheme) { return ButtonStyle{darkTheme ? 0xFF424242u : 0xFFF5F5F5u, 5.0, 0xFF9E9E9Eu}; }

// The shorter side decides, so turning the screen changes nothing: 800 by 1280 and 1280 by 800
// both count as 800.
DeviceScreenType UiUtil::getDeviceType(double width, double height) { return Config::deviceTypeFor(std::min(width, height)); }

std::optional<std::string> UiUtil::printIps() {
    // Takes the first IPv4 address that is neither loopback nor link-local; with several networks
    // the system's order decides.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) return a.toString().toStdString();
    return std::nullopt;
}

std::string UiUtil::getUniqueTransactionId(const Clock& clock) {
    // The random part runs from 0 to 998 and is not padded, so the id's length varies by up to two
    // digits.
    return std::to_string(clock.nowMs()) + std::to_string(QRandomGenerator::global()->bounded(999));
}

std::string UiUtil::getRandomString() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(12);
    // 62 is the count of letters and digits above; a larger bound would reach the string's closing
    // zero.
    for (int i = 0; i < 12; ++i) out.push_back(kChars[QRandomGenerator::system()->bounded(62)]);
    return out;
}

void UiUtil::bringWindowsKeyboard() { WindowsOSK::show(); }

std::string UiUtil::currencyRound(double amount, const std::string& paymentType) {
    double v = amount;
    // Cash goes to the nearest 0.1 and other types keep their cents: 12.34 becomes "12.30" in cash
    // and stays "12.34" otherwise. The type must match "Cash" exactly.
    if (paymentType == "Cash") v = std::round(amount / 0.1) * 0.1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

uint32_t UiUtil::getKioskStyle(uint32_t color, bool darkTheme) { return darkTheme ? color : 0xFFFFFFFFu; }

bool UiUtil::checkPrefForGlobalSetting(const Json& p) {
    if (!p.is_object()) return false;
    auto it = p.find("BYPASS_PRODUCT_MODIFICATION");
    // A missing key or a value of another type, such as the text "true", counts as off.
    return it != p.end() && it->is_boolean() && it->get<bool>();
}

// 0 stands for no usable main terminal number.
int64_t getMainTerminal(const Pref& pref) { return parseInteger(pref.get(key::MAIN_TERMINAL)).value_or(0); }
bool isThisMainTerminal(const Pref& pref) { return pref.get(key::MARK_AS_MAIN_TERMINAL); }

std::vector<int64_t> getSkippingTerminals(const Pref& pref) {
    std::vector<int64_t> out;
    // Unlike the exclusion list, a bad piece becomes 0 and keeps its place: "3,x,5" gives 3, 0, 5.
    // Splitting empty text still yields one piece, so the list is never empty.
    for (const QString& piece : QString::fromStdString(pref.get(key::CASHUP_SKIP_TERMINALS)).split(QLatin1Char(',')))
        out.push_back(parseInteger(piece.toStdString()).value_or(0));
    return out;
}

}  // namespace vorn
