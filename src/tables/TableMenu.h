#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class Pref;

// The table screen's options menu: which entries show, in which order, and what each one needs before it
// runs. The screen reads the facts each time it draws the menu.
enum class TableMenuEntry {
    Shifts,
    TerminalReport,
    CashOut,
    Sync,
    Drawer,
    Customer,
    PayLater,
    Settings,
    Logout,
    TableBookings,
    CashInCashOut,
    OnlineOrder,
    Support,
    Office,
    TimeSheet,
    RestartScale,
};

struct TableMenuFacts {
    bool shiftOption = false;          // "SHIFT_OPTION"
    bool cashOutEnabled = false;       // "CASH_OUT_ENABLED"
    bool tableVisibility = false;      // "TABLE_VISIBILITY"
    bool cashModule = false;           // the server's module switch "ENABLE_CASHIN_CASHOUT"
    bool cashVisibility = false;       // "CASH_IN_VISIBILITY"
    bool onlineModule = false;         // module switch "ENABLE_ONLINE_ORDER"
    bool onlineCached = false;         // the screen's cached "ENABLE_ONLINE_ORDER"
    bool timesheetModule = false;      // module switch "ENABLE_TIMESHEET"
    bool timesheetVisibility = false;  // "TIME_SHEET_VISIBILITY"
    bool scale = false;                // "SCALE"

    // `module` answers the server's module switches by name (none: all off); `timeSheet` the time
    // clock's "TIME_SHEET_VISIBILITY".
    static TableMenuFacts read(const Pref& pref, const std::function<bool(const std::string&)>& module, bool onlineCached, bool timeSheet);
};

struct TableMenuItem {
    TableMenuEntry entry;
    std::string label;
    // The role entry the signed-in staff member needs (none: anyone signed in).
    std::optional<std::string> permission;
    // The entry closes the menu before it runs; the others open their page over the open menu.
    bool closesMenu = false;
};

std::vector<TableMenuItem> tableMenu(const TableMenuFacts& facts);

// The order-type bar along the bottom of the floor plan.
enum class TableBarButton { Floor, Delivery, TakeAway, Bar, Orders, OnlineOrders, More };
struct TableBarItem {
    TableBarButton button;
    std::string label;
};
struct TableBarFacts {
    std::optional<std::string> floorName;  // the selected group's name
    bool delivery = false, takeout = false, bar = false;
    bool online = false;  // "ENABLE_ONLINE_ORDER", read at each build
};
std::vector<TableBarItem> tableBar(const TableBarFacts& facts);

// The large order-type tiles of a terminal without tables, row by row.
enum class TableTile { DineIn, Delivery, Bar, Takeaway, Pickup, Orders };
struct TableTileItem {
    TableTile tile;
    std::string label;
};
struct TableTileFacts {
    bool landscape = true;
    bool altTableOption = false, hideDineIn = false;
    bool delivery = false, bar = false, takeout = false, pickup = false;
};
std::vector<std::vector<TableTileItem>> tableTiles(const TableTileFacts& facts);

// The payment record of an approved card cash-out.
struct CashOutOutcome {
    std::string message;
    bool recorded = false;  // the terminal reported the money paid out
};

}  // namespace vorn
