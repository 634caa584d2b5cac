/*
 * Turns settings and module switches into the lists the table screen draws: the options menu, the
 * bar along the bottom and the order-type tiles. TableMenuFacts::read gathers the menu's inputs
 * from the settings store, the module switches and two values the caller passes in. The three
 * builders then depend on their facts argument alone, so the same facts give the same list. Each
 * builder adds items in display order and leaves out those whose fact is off. Nothing is kept
 * between calls, so a changed setting shows as soon as a caller builds again.
 */
#include "tables/TableMenu.h"

#include "base/BaseSettings.h"
#include "shared/SharedSettings.h"
#include "tables/TablesSettings.h"

namespace vorn {

TableMenuFacts TableMenuFacts::read(const Pref& pref, const std::function<bool(const std::string&)>& module, bool onlineCached,
                                    bool timeSheet) {
    // Calling an empty std::function throws std::bad_function_call, so a missing function is
    // answered here as "switch off".
    auto on = [&](const char* name) { return module && module(name); };
    TableMenuFacts f;
    f.shiftOption = pref.get(key::SHIFT_OPTION);
    f.cashOutEnabled = pref.get(key::CASH_OUT_ENABLED);
    f.tableVisibility = pref.get(key::TABLE_VISIBILITY);
    f.cashModule = on("ENABLE_CASHIN_CASHOUT");
    f.cashVisibility = pref.get(key::CASH_IN_VISIBILITY);
    f.onlineModule = on("ENABLE_ONLINE_ORDER");
    f.onlineCached = onlineCached;
    f.timesheetModule = on("ENABLE_TIMESHEET");
    f.timesheetVisibility = timeSheet;
    f.scale = pref.get(key::SCALE);
    return f;
}

std::vector<TableMenuItem> tableMenu(const TableMenuFacts& f) {
    using E = TableMenuEntry;
    const std::optional<std::string> none;
    auto perm = [](const char* p) { return std::optional<std::string>(p); };
    std::vector<TableMenuItem> items;
    // The order of the add calls below is the order on the screen. A hidden entry is dropped
    // altogether, so positions shift with the settings and callers should identify an item by its
    // entry, not by its index.
    auto add = [&](bool shown, E e, const char* label, std::optional<std::string> permission, bool closes) {
        if (shown) items.push_back({e, label, std::move(permission), closes});
    };
    add(f.shiftOption, E::Shifts, "Shifts", none, false);
    add(true, E::TerminalReport, "Terminal Report", perm("Terminal Report"), false);
    // Cash leaves the drawer: the drawer's own permission.
    add(f.cashOutEnabled, E::CashOut, "Cash out", perm("Open Drawer"), false);
    add(true, E::Sync, "Sync", none, true);
    add(true, E::Drawer, "Drawer", perm("Open Drawer"), true);
    add(true, E::Customer, "Manage Customer", perm("Customer"), true);
    add(true, E::PayLater, "Pay Later", none, true);
    add(true, E::Settings, "Settings", perm("Settings"), true);
    add(true, E::Logout, "Logout", none, true);
    add(f.tableVisibility, E::TableBookings, "Table Bookings", none, false);
    // The page moves cash in and out of the drawer.
    add(f.cashModule || f.cashVisibility, E::CashInCashOut, "Cash-In/Cash-Out", perm("Open Drawer"), false);
    // Either source is enough: with the module switch off and the cached value on, the entry still
    // shows.
    add(f.onlineModule || f.onlineCached, E::OnlineOrder, "Online Order", none, false);
    add(true, E::Support, "Support", none, false);
    // The back office's own site, in the terminal's web view.
    add(true, E::Office, "Office", none, false);
    add(f.timesheetModule || f.timesheetVisibility, E::TimeSheet, "Time Sheet", none, true);
    add(f.scale, E::RestartScale, "Restart Scale", none, true);
    return items;
}

std::vector<TableBarItem> tableBar(const TableBarFacts& f) {
    using B = TableBarButton;
    std::vector<TableBarItem> items;
    // Floor, Orders and More are there whatever the facts say. Without a selected group the first
    // label is the plain word "floor".
    items.push_back({B::Floor, f.floorName.value_or("floor")});
    if (f.delivery) items.push_back({B::Delivery, "Delivery"});
    if (f.takeout) items.push_back({B::TakeAway, "Take Away"});
    if (f.bar) items.push_back({B::Bar, "Bar"});
    items.push_back({B::Orders, "Orders"});
    if (f.online) items.push_back({B::OnlineOrders, "Online Orders"});
    items.push_back({B::More, "More"});
    return items;
}

std::vector<std::vector<TableTileItem>> tableTiles(const TableTileFacts& f) {
    using T = TableTile;
    // Hiding wins: with both altTableOption and hideDineIn set, there is no dine-in tile.
    const bool dineIn = f.altTableOption && !f.hideDineIn;
    // Keeps the cells whose flag is true, in the order given; the result may be empty.
    auto row = [](std::initializer_list<std::pair<bool, TableTileItem>> cells) {
        std::vector<TableTileItem> r;
        for (const auto& [shown, item] : cells)
            if (shown) r.push_back(item);
        return r;
    };
    std::vector<std::vector<TableTileItem>> rows;
    if (f.landscape) {
        rows.push_back(row({{dineIn, {T::DineIn, "Dine-in"}},
                            {f.delivery, {T::Delivery, "Delivery"}},
                            {f.bar, {T::Bar, "Bar"}},
                            {f.takeout, {T::Takeaway, "Takeaway"}},
                            {f.pickup, {T::Pickup, "Pickup"}},
                            {true, {T::Orders, "Orders"}}}));
    } else {
        rows.push_back(row({{dineIn, {T::DineIn, "Dine-in"}}, {f.delivery, {T::Delivery, "Delivery"}}, {f.bar, {T::Bar, "Bar"}}}));
        rows.push_back(row({{f.takeout, {T::Takeaway, "Takeaway"}}, {true, {T::Orders, "Orders"}}}));
    }
    // Upright with dine-in, delivery and bar all off, the first row is empty and goes, leaving one
    // row with Orders in it. The row holding Orders can't be empty, so the result has at least one
    // row.
    std::erase_if(rows, [](const auto& r) { return r.empty(); });
    return rows;
}

}  // namespace vorn
