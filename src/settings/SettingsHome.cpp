/*
 * Builds the fixed tile lists for the settings home and General Settings, the status line below
 * them, and the mapping from a search result's page to a route. Nothing here navigates or keeps
 * state: each function returns fresh values computed from its arguments. Tiles and search results
 * draw on the same route constants, so both ways into a page such as the shift options end at the
 * same place.
 */
#include "settings/SettingsHome.h"

#include "base/BaseSettings.h"
#include "core/ParseInteger.h"
#include "kds/KdsRoutes.h"
#include "orderlists/OrderListRoutes.h"
#include "payments/PaymentRoutes.h"
#include "settings/SettingsRoutes.h"

namespace vorn {

std::vector<SettingsTile> homeTiles(Flavor flavor) {
    // The list is built in two parts because the kiosk's extra tile belongs in the middle: a kiosk
    // gets 13 tiles with "Orders" sixth, any other flavour 12 with "Set Price Tag" sixth.
    std::vector<SettingsTile> t = {
        {QStringLiteral("General Settings"), "assets/terminal-settings.png", routes::kGeneralSettings},
        {QStringLiteral("Printers & Settings"), "assets/print_options.png", routes::kPrintOptions},
        {QStringLiteral("EFTPOS / PAYMENT"), "assets/pos_payment.png", routes::kPaymentSettings},
        {QStringLiteral("Products"), "assets/menu.png", routes::kProducts},
        {QStringLiteral("Category Grouping"), "assets/category.png", routes::kCategoryGrouping},
    };
    // The kiosk's own orders listing, not the till's orders screen.
    if (flavor == Flavor::KIOSK) t.push_back({QStringLiteral("Orders"), "assets/orders_listing.png", routes::kKioskOrders});
    const std::vector<SettingsTile> rest = {
        {QStringLiteral("Set Price Tag"), "assets/price_tag.png", routes::kPriceTag},
        {QStringLiteral("Diaganosis"), "assets/diagnosis.png", routes::kDiagnosis},
        {QStringLiteral("Open as KDS"), "assets/advertising.png", routes::kKds},
        {QStringLiteral("Admin Tools"), "assets/admin-panel.png", routes::kAdminCode},
        {QStringLiteral("Add Onn Features"), "assets/addon.png", routes::kAddOnFeatures},
        {QStringLiteral("Kiosk Settings"), "assets/kiosk.png", routes::kKioskSettings},
        {QStringLiteral("Online Options"), "assets/cuisine.png", routes::kOnlineOptions},
    };
    // Appending keeps the order of both parts; the order of the vector is the order of the tiles.
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

std::vector<SettingsTile> generalTiles() {
    return {
        {QStringLiteral("Order Settings"), "assets/order-options.png", routes::kOrderSettings},
        {QStringLiteral("Screen Options"), "assets/application.png", routes::kScreenOptions},
        {QStringLiteral("DINEIN/TABLE/TAKEAWAY"), "assets/dinner-table.png", routes::kDineInTable},
        {QStringLiteral("Shift Options"), "assets/shift.png", routes::kShiftOptions},
    };
}

QString settingsFooter(const Pref& pref, Flavor flavor, const QString& build, const QString& version) {
    // Checked before any setting is read, so an unknown version gives no footer at all rather than
    // one with a blank end.
    if (version.isEmpty()) return {};
    const auto main = parseInteger(pref.get(key::MAIN_TERMINAL));
    const auto own = parseInteger(pref.get(key::TERMINAL_ID));
    // The fallbacks differ on purpose of the comparison: when neither id reads as a number, 0 is
    // compared with 1 and the terminal is not marked as main. Ids 3 and 3 match and give the "!".
    const bool isMain = (main ? *main : 0) == (own ? *own : 1);
    return QString::fromStdString(Config::flavorName(flavor)) + QStringLiteral(" ** ") + QLatin1Char(' ') +
           QString::fromStdString(pref.get(key::termoinal_name)) + QStringLiteral(" ** ") +
           QString::fromStdString(pref.get(key::USER_NAME)) + QStringLiteral(" ** ") + (isMain ? QStringLiteral("!") : QString()) +
           QStringLiteral(" Local Sync ") + (pref.get(key::LOCAL_SYNC) ? QStringLiteral("true") : QStringLiteral("false")) +
           QLatin1Char(' ') + QString::fromStdString(pref.get(key::SYNC_DURATION)) + QStringLiteral(" ** ") + build +
           QStringLiteral(" ** ") + version;
}

QString routeOf(SettingsPage page) {
    switch (page) {
        // Both lead to the access-code dialog, not straight to the tools, so a search result asks
        // for the code just as the home's tile does.
        case SettingsPage::Advanced:
        case SettingsPage::AdminTools:
            return routes::kAdminCode;
        case SettingsPage::PrintOptions:
            return routes::kPrintOptions;
        case SettingsPage::TerminalScreenOptions:
            return routes::kScreenOptions;
        case SettingsPage::DineInTableTakeAway:
            return routes::kDineInTable;
        case SettingsPage::OrderOptions:
            return routes::kOrderSettings;
        case SettingsPage::OnlineOrderOptions:
            return routes::kOnlineOptions;
        case SettingsPage::AddOnFeatures:
            return routes::kAddOnFeatures;
        case SettingsPage::KioskSettings:
            return routes::kKioskSettings;
        case SettingsPage::EFTPOSPAYMENT:
            return routes::kPaymentSettings;
        case SettingsPage::ShiftOptions:
            return routes::kShiftOptions;
    }
    // Reached only by a value that matches no case; it falls back to the settings home, so the
    // caller still gets a usable route.
    return routes::kSettings;
}

}  // namespace vorn
