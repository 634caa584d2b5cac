/*
 * Decides from a ToolbarState, without widgets, which toolbar buttons and menu entries appear and
 * what they say. toolbarStateOf copies the settings and the flavour, the caller adds the state of
 * the ticket, and landscapeToolbar then tests one condition per button. Labels and actions are all
 * that comes back; nothing here acts on a tap.
 */
#include "order/ToolbarRules.h"

#include <cstdio>

#include "base/BaseSettings.h"
#include "order/OrderSettings.h"

namespace vorn {

ToolbarState toolbarStateOf(const Pref& pref, bool retail) {
    ToolbarState s;
    s.retail = retail;
    s.barMode = pref.get(key::bar_mode);
    s.scale = pref.get(key::SCALE);
    s.showLogout = pref.get(key::SHOW_LOGOUT_BUTTON);
    s.showPromoCheck = pref.get(key::SHOW_PROMO_CHECK);
    s.comboVisibility = pref.get(key::COMBO_VISIBILITY);
    return s;
}

std::vector<ToolbarButton> landscapeToolbar(const ToolbarState& s) {
    std::vector<ToolbarButton> out;
    // The calls below run from left to right on screen, so moving a call moves its button.
    auto put = [&](bool shown, ToolbarAction a, std::string label) {
        if (shown) out.push_back({a, std::move(label)});
    };
    put(s.picked, ToolbarAction::Reorder, "Reorder");
    put(s.picked, ToolbarAction::MoveOrders, "Move Orders");
    put(s.barMode, ToolbarAction::LegalAgeDate, {});
    put(s.retail, ToolbarAction::NewOrder, "New Order");
    put(!s.unsentEmpty, ToolbarAction::ClearCart, "Clear Cart");
    put(s.scale, ToolbarAction::ScaleWeight, {});
    // Never shown together with Clear Cart: unsent lines bring up that one, and Void needs an
    // empty cart and something already sent.
    put(s.unsentEmpty && s.hasSentLines, ToolbarAction::Void, "Void");
    put(s.showLogout, ToolbarAction::LogOut, "Log Out");
    put(true, ToolbarAction::Note, s.lineSelected ? "Kitchen Note" : "Order Note");
    put(s.showPromoCheck && !s.picked, ToolbarAction::PromoCheck, "Promo Check");
    put(s.comboVisibility && !s.picked, ToolbarAction::ComboToggle, s.comboMode ? "Product" : "Combo");
    put(true, ToolbarAction::PriceTag, s.priceTagName);
    put(s.hasTable, ToolbarAction::ChangeTable, "Change Table");
    put(!s.picked, ToolbarAction::Receipt, "Receipt");
    put(true, ToolbarAction::Customer, s.customerName ? *s.customerName : "Customer");
    put(true, ToolbarAction::Search, "Search");
    return out;
}

const std::vector<MenuEntry>& portraitMenu() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<MenuEntry> entries = {
        {"Search", "Search"},     {"Price Tag", "PriceTag"},         {"Tables", "Tables"}, {"Receipts", "Receipts"},
        {"Customer", "Customer"}, {"Kitchen Reprint", "ReprintKOT"}, {"Void", "Void"},     {"Clear", "Clear"},
    };
    return entries;
}

std::vector<MenuEntry> sideMenu(bool shiftOption, bool scale) {
    std::vector<MenuEntry> out;
    if (shiftOption) out.push_back({"Shifts", "Shifts"});
    out.push_back({"Sync", "Sync"});
    out.push_back({"Orders", "Orders"});
    out.push_back({"Drawer", "Drawer"});
    out.push_back({"Manage Customer", "Customer"});
    out.push_back({"Pay Later", "PayLater"});
    out.push_back({"Terminal Report", "TerminalReport"});
    out.push_back({"Settings", "Settings"});
    out.push_back({"Logout", "Logout"});
    if (scale) {
        out.push_back({"Restart Scale", "RestartScale"});
        out.push_back({"Tare", "Tare"});
    }
    return out;
}

int receiptTab(bool retail) { return retail ? 0 : 6; }
bool showsSend(bool retail) { return !retail; }
bool showsPay(bool handHeld) { return !handHeld; }
bool showsComboSwitch(bool comboVisibility, bool comboBeingCustomised) { return comboVisibility && !comboBeingCustomised; }
std::string comboSwitchLabel(bool comboMode) { return comboMode ? "Product" : "Combo"; }

std::string legalAgeDate(const QDate& today) {
    // Fixed names, so the text stays English whatever the system language is.
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!today.isValid()) return {};
    const int year = today.year() - 18;
    QDate d(year, today.month(), 1);
    // Starting from the first of the month keeps the date valid: 29 February 2028 gives 1 February
    // 2010 plus 28 days, which is 2010-Mar-01. QDate(2010, 2, 29) would be an invalid date.
    d = d.addDays(today.day() - 1);  // rolls into the next month when the day does not exist
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%s-%02d", d.year(), months[d.month() - 1], d.day());
    return buf;
}

std::string weightText(double kg) {
    char buf[48];
    // 0.5 gives "0.500 Kg"; snprintf cuts a longer text at the end of the buffer and never writes
    // past it.
    std::snprintf(buf, sizeof buf, "%.3f Kg", kg);
    return buf;
}

}  // namespace vorn
