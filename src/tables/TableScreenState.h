#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/TableDataModel.h"
#include "tables/TableMenu.h"
#include "tables/TableScreenServices.h"
#include "venue/TableGroupObject.h"

namespace vorn {

// The table screen's state while it lives: the floors, the one shown, the settings it keeps and re-reads
// every minute, the back key, and the openers behind the staff PIN (a free table, a table's tickets, an
// order type without a table, the orders list, another floor). It draws nothing; the page does.
class TableScreenState : public QObject {
    Q_OBJECT
public:
    enum class LayoutMode { None, Move };
    struct Options {
        int refreshMs = 60000;
        int exitAfterFirstLoginMs = 2000;
        int backPressWindowMs = 2000;
    };
    static inline const std::string kFirstLoginText =
        "Please Restart the app after first login \n would you like to terminate and restart app?";
    static inline const std::string kMergeText = "There is more than one ticket in same table would you like to merge all these Tickets.";

    TableScreenState(TableScreenServices services, Options options, QObject* parent = nullptr);
    explicit TableScreenState(TableScreenServices services, QObject* parent = nullptr)
        : TableScreenState(std::move(services), Options{}, parent) {}
    ~TableScreenState() override;

    // The screen's start: the shift check, the floors, the minute's refresh, the resume watch and the event
    // channel. `afterFirstFrame` asks the first-login question and the notification permission.
    void start();
    void afterFirstFrame();
    void loadData();
    void refreshData();

    const std::vector<TableGroupObject>& tableGroups() const { return tableGroups_; }
    const std::optional<TableGroupObject>& selectedGroup() const { return selectedGroup_; }
    bool autoLogout() const { return autoLogout_; }
    bool enableTable() const { return enableTable_; }
    const std::string& tableColumn() const { return tableColumn_; }
    bool enableDelivery() const { return enableDelivery_; }
    bool enableTakeout() const { return enableTakeout_; }
    bool enableBar() const { return enableBar_; }
    bool enableOnlineOrder() const { return enableOnlineOrder_; }
    LayoutMode layoutMode() const { return layoutMode_; }
    void setLayoutMode(LayoutMode m);
    bool refreshing() const { return refreshTimer_.isActive(); }
    const TableScreenServices& services() const { return s_; }

    // The back key: the first press shows "Press again to exit the app"; one within two seconds of it
    // ends the program. Answers whether it does.
    bool backPressed();

    // --- openers ---
    void onTableClicked(const TableDataModel& model);
    void tableClicked(const TableModelObject& table);
    void seatClicked(const TableModelObject& table, const std::vector<TicketsObject>& tickets);
    void gotoProduct(const std::string& ticketType);
    void gotoOrders();
    // The options menu's entries as the settings and module switches stand now, and the menu itself (a
    // dialog of kind kMenuKind answering the entry's number). An entry's permission is checked first; a
    // refused PIN ends it without a word.
    static inline const char* kMenuKind = "tableMenu";
    std::vector<TableMenuItem> menuItems() const;
    void openMenu();
    // The settings behind the "Settings" permission, as the menu's entry opens them (the header's logo).
    void openSettings();
    // The order-type bar and, without tables, the large tiles.
    std::vector<TableBarItem> barItems() const;
    void barPressed(TableBarButton button);
    std::vector<std::vector<TableTileItem>> tiles(bool landscape) const;
    void tilePressed(TableTile tile);
    // The online orders screen (the header's indicator silences the alert first).
    void openOnlineOrders(bool stopAlert = false);
    // A tile dropped on another (or on itself), and a tile's double tap.
    void dropTable(const TableDataModel& source, const TableDataModel& target);
    void toggleActive(const TableModelObject& table);
    void selectGroup();
    // Shows another floor without remembering it for the next start.
    void showGroup(const TableGroupObject& group);

Q_SIGNALS:
    void changed();

private:
    void resumed();

    TableScreenServices s_;
    Options options_;
    std::vector<TableGroupObject> tableGroups_;
    std::optional<TableGroupObject> selectedGroup_;
    // Until the first refresh the PIN is always asked.
    bool autoLogout_ = true;
    bool enableTable_ = true;
    std::string tableColumn_;
    bool enableDelivery_ = true;
    bool enableTakeout_ = true;
    bool enableBar_ = true;
    bool enableOnlineOrder_ = false;
    std::optional<int64_t> lastBackPress_;
    QTimer refreshTimer_;
    LayoutMode layoutMode_ = LayoutMode::None;
};

}  // namespace vorn
