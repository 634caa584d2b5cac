#pragma once
// Which buttons the order screen's toolbars and menus show, and their labels, from the flavour, the
// settings and the state of the ticket. Evaluated at every redraw; pure, so one table of cases covers it.
//
//   ToolbarState s = toolbarStateOf(pref, Config::isRetail());
//   s.unsentEmpty = cart.empty(); ...
//   for (const ToolbarButton& b : landscapeToolbar(s)) row.add(b.label, b.action);
#include <QDate>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class Pref;

// The five toolbar settings (each default false), the flavour and the ticket's state.
struct ToolbarState {
    bool retail = false;
    bool barMode = false;          // "bar_mode": the legal-age date
    bool scale = false;            // "SCALE": the live weight
    bool showLogout = false;       // "SHOW_LOGOUT_BUTTON"
    bool showPromoCheck = false;   // "SHOW_PROMO_CHECK"
    bool comboVisibility = false;  // "COMBO_VISIBILITY"
    bool unsentEmpty = true;       // no unsent line
    bool hasSentLines = false;     // at least one sent line
    bool picked = false;           // sent lines picked for void, move or reorder
    bool lineSelected = false;     // a cart line is being edited
    bool hasTable = false;         // the ticket is on a table
    bool comboMode = false;        // the product pane shows the combo flow
    std::string priceTagName = "Price Tag";
    std::optional<std::string> customerName;  // the attached customer
};
// The settings and the flavour; the ticket's state is the caller's to fill in.
ToolbarState toolbarStateOf(const Pref& pref, bool retail);

enum class ToolbarAction {
    Reorder,
    MoveOrders,
    LegalAgeDate,  // a text, not a button
    NewOrder,
    ClearCart,
    ScaleWeight,  // its label is the live weight; a tap tares the scale
    Void,
    LogOut,
    Note,  // a long press opens the weighing dialog
    PromoCheck,
    ComboToggle,
    PriceTag,
    ChangeTable,
    Receipt,
    Customer,
    Search,  // a long press reloads the screen
};
struct ToolbarButton {
    ToolbarAction action;
    std::string label;  // empty for the two live texts (legal-age date, weight)
};
// The landscape toolbar, left to right; hidden buttons are left out.
std::vector<ToolbarButton> landscapeToolbar(const ToolbarState& s);

// The portrait pop-up menu: always the same eight entries.
struct MenuEntry {
    std::string label;
    std::string value;
};
const std::vector<MenuEntry>& portraitMenu();

// The side menu of the retail flavour; `value` is the choice handed to the menu action ("Sync",
// "Drawer"...), or the screen it opens ("Shifts", "Orders", "RestartScale", "Tare").
std::vector<MenuEntry> sideMenu(bool shiftOption, bool scale);

// The orders screen's tab the "Receipt" button opens: the first on retail, "PAID" (the seventh) otherwise.
int receiptTab(bool retail);
// The send and pay buttons by flavour.
bool showsSend(bool retail);
bool showsPay(bool handHeld);
// The floating "Combo" / "Product" switch.
bool showsComboSwitch(bool comboVisibility, bool comboBeingCustomised);
std::string comboSwitchLabel(bool comboMode);

// The date of birth of someone who turns 18 on `today`, "yyyy-MMM-dd" with English month names; a day
// that does not exist in that year rolls over (29 February gives 1 March).
std::string legalAgeDate(const QDate& today);
// The live weight: three decimals and " Kg".
std::string weightText(double kg);

}  // namespace vorn
