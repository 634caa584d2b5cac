/*
 * Runs the table screen: it picks the floor to show, caches the settings the screen draws from,
 * and carries taps on tables, bar buttons, tiles and menu entries through to the page they open.
 * The public methods are thin; those that must wait for a PIN, a dialog or a page start a
 * coroutine from the unnamed namespaces. Such a coroutine gets its own copy of the services, and a
 * QPointer where it needs the state, because the screen may be destroyed while it waits. start()
 * has to run first, as it loads the floors and starts the timer that repeats refreshData(). The
 * changed() signal tells the view to draw again.
 */
#include "tables/TableScreenState.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorotimer.h>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "access/AccessSettings.h"
#include "data/DataSettings.h"
#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "platform/AppPlatform.h"
#include "platform/ScaleChannel.h"
#include "printing/PrintController.h"
#include "base/BaseSettings.h"
#include "tables/TableCashOut.h"
#include "tables/TableController.h"
#include "tables/TableDragDrop.h"
#include "tables/TableRoutes.h"
#include "tables/TableServices.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("tables");
using S = TableScreenServices;

// An absent number becomes JSON null, so the key is still present for the order screen to read.
Json optionalJson(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

// The order screen with its five values.
void openOrder(const S& s, std::optional<int64_t> tableId, std::optional<std::string> ticketId, std::optional<int64_t> guest,
               const std::string& ticketType, bool askPriceTag) {
    // All five keys are set on each call, with null for a missing table, ticket or guest count.
    Json args = Json::object();
    args["tableId"] = optionalJson(tableId);
    args["ticketId"] = ticketId ? Json(*ticketId) : Json(nullptr);
    args["guest"] = optionalJson(guest);
    args["ticketType"] = ticketType;
    args["askPriceTag"] = askPriceTag;
    s.nav->open(s.orderRoute, std::move(args));
}

void openTicket(const S& s, int64_t tableId, const TicketsObject& t) { openOrder(s, tableId, t.ticketId, t.guest, "dining", false); }

// The PIN step shared by the table, ticket, product and orders flows. The services come by value
// because the coroutine's frame has to outlive the caller's references.
QCoro::Task<bool> passGate(S s, bool autoLogout) {
    std::optional<bool> force = autoLogout;
    co_return co_await s.gate->validateLockScreenPin(force);
}

// A table without tickets: PIN, then guest count, then a new order. The table is a copy, since the
// model the tap came from may be reloaded while the keypad is open.
QCoro::Task<void> runTableClicked(S s, bool autoLogout, TableModelObject table) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed) co_return;
    // With the cover question switched off the order starts with 1 guest and the keypad is
    // skipped.
    if (s.pref->get(key::DISABLE_TABLE_COVER)) {
        openOrder(s, table.id, std::nullopt, 1, "dining", false);
        co_return;
    }
    QString route = routes::kTableGuests;
    Json args = {{"tableName", table.name}};
    RouteResult r = co_await s.nav->push(std::move(route), std::move(args));
    // A keypad closed without a whole number opens no order.
    if (!r || !r->is_number_integer()) co_return;
    openOrder(s, table.id, std::nullopt, r->get<int64_t>(), "dining", false);
}

// The ticket chooser over these tickets: a tapped row's ticket id, or the ticked ids (merge), or nothing.
struct Chosen {
    std::optional<std::string> ticketId;
    std::optional<std::vector<std::string>> merge;
};

QCoro::Task<Chosen> chooseTicket(S s, std::vector<TicketsObject> tickets, bool allowMerge) {
    Json list = Json::array();
    for (const auto& t : tickets) list.push_back(t.toJson());
    Json args = {{"tickets", std::move(list)}, {"allowMerge", allowMerge}};
    QString route = routes::kTableTickets;
    RouteResult r = co_await s.nav->push(std::move(route), std::move(args));
    Chosen c;
    // A chooser closed without an answer gives a Chosen with both members unset, which callers
    // treat as "do nothing".
    if (!r || !r->is_object()) co_return c;
    if (auto it = r->find("ticketId"); it != r->end() && it->is_string()) c.ticketId = it->get<std::string>();
    // A merge list counts just when merging was offered. An empty list still sets merge, which
    // lets the caller tell "merge pressed with nothing ticked" from "closed".
    if (auto it = r->find("merge"); allowMerge && it != r->end() && it->is_array()) {
        std::vector<std::string> ids;
        for (const auto& id : *it)
            if (id.is_string()) ids.push_back(id.get<std::string>());
        c.merge = std::move(ids);
    }
    co_return c;
}

// The pointer points into the given vector, so it holds only while that vector is alive and
// unchanged; null means the id is not in it.
const TicketsObject* findTicket(const std::vector<TicketsObject>& tickets, const std::string& id) {
    for (const auto& t : tickets)
        if (t.ticketId == id) return &t;
    return nullptr;
}

// A table with open tickets. One ticket opens directly; several go through the chooser, which
// leads either to one ticket or to a merge. A declined merge leads to a second chooser over the
// ticked tickets alone.
QCoro::Task<void> runSeatClicked(S s, bool autoLogout, TableModelObject table, std::vector<TicketsObject> tickets) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed || tickets.empty()) co_return;
    if (tickets.size() == 1) {
        openTicket(s, table.id, tickets.front());
        co_return;
    }
    Chosen first = co_await chooseTicket(s, tickets, true);
    if (first.ticketId) {
        // The answer is looked up among the tickets offered, so an id that is not one of them
        // opens nothing.
        if (const TicketsObject* t = findTicket(tickets, *first.ticketId)) openTicket(s, table.id, *t);
        co_return;
    }
    if (!first.merge) co_return;
    if (first.merge->empty()) {
        // Nothing to merge into: say so rather than open nothing without a word.
        s.dialogs->toast("Tick the tickets to merge first, then press \"Merge all orders?\".");
        co_return;
    }
    std::string question = TableScreenState::kMergeText;
    RouteResult confirmed = co_await s.dialogs->confirmAlert(std::move(question));
    if (answeredTrue(confirmed)) {
        // The order of the ids matters: the first one is the ticket opened once the merge has
        // succeeded.
        const std::vector<std::string> ids = *first.merge;
        if (Status st = s.data->updates().mergeTickets(ids); !st) {
            Log::error(kArea, QString::fromStdString("merge of table " + table.name + " failed: " + st.error().message));
            std::string text =
                "The tickets could not be merged (" + st.error().message + "). Nothing was changed; open the table again and retry.";
            co_await s.dialogs->showAlert(std::move(text));
            co_return;
        }
        // Read again from the database, because the copies in tickets were taken before the merge.
        // If it is not found, nothing opens.
        if (auto target = s.data->tickets().getTicketById(ids.front())) openTicket(s, table.id, *target);
        co_return;
    }
    // Here the answer is either "no" (false), which goes on to the second chooser, or no boolean
    // at all, which ends the flow.
    if (!confirmed || !confirmed->is_boolean()) co_return;  // closed with the close icon
    // "Cancel": choose one of the ticked tickets to open.
    std::vector<TicketsObject> ticked;
    // Keeps the order in which the ids came back and drops ids that are not among the table's
    // tickets.
    for (const auto& id : *first.merge)
        if (const TicketsObject* t = findTicket(tickets, id)) ticked.push_back(*t);
    Chosen second = co_await chooseTicket(s, ticked, false);
    if (!second.ticketId) co_return;
    if (const TicketsObject* t = findTicket(ticked, *second.ticketId)) openTicket(s, table.id, *t);
}

QCoro::Task<void> runGotoProduct(S s, bool autoLogout, std::string type) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed) co_return;
    // An order without table, ticket or guest count. The price tag is asked for with "delivery"
    // and "takeout"; other types such as "bar", "dining" or "PICKUP" pass false.
    openOrder(s, std::nullopt, std::nullopt, std::nullopt, type, type == "delivery" || type == "takeout");
}

QCoro::Task<void> runGotoOrders(S s, bool autoLogout) {
    const bool passed = co_await passGate(s, autoLogout);
    // The PIN comes first even when no orders route is set; an empty route then ends the flow.
    if (!passed || s.ordersRoute.isEmpty()) co_return;
    s.nav->open(s.ordersRoute);
}

// Works on a copy of the groups, so a reload of the screen's own list while the dialog is open
// does not disturb the lookup below.
QCoro::Task<void> runSelectGroup(S s, QPointer<TableScreenState> self, std::vector<TableGroupObject> groups) {
    DialogForm form;
    form.kind = "SelectTableGroup";
    form.title = "Select Table Group";
    for (const auto& g : groups) form.buttons.emplace_back(g.floorname, Json{{"id", g.id}}, "ok", "Floors");
    RouteResult r = co_await s.dialogs->ask(std::move(form));
    // The answer is the Json object attached to the pressed button; a closed dialog gives none and
    // leaves the floor as it was.
    if (!r || !r->is_object() || !r->contains("id") || !(*r)["id"].is_number_integer()) co_return;
    const int64_t id = (*r)["id"].get<int64_t>();
    for (const auto& g : groups)
        if (g.id == id) {
            // Stored before the floor is shown, so that loadData() picks the same floor next time,
            // even if the screen went away while the dialog was open. In that case the controller
            // still loads the chosen tables.
            s.pref->set(key::LAST_SELECTED_TABLE, std::to_string(id));
            if (self) self->showGroup(g);
            else s.tables->loadTableData(id);
            co_return;
        }
}

// The first login offers a restart. If that is declined, or the program can't start itself again,
// the flow goes on to the notification permission; a restart that works ends it.
QCoro::Task<void> runFirstFrame(S s, int exitDelayMs) {
    if (s.pref->get(key::FIRST_LOGIN)) {
        std::string text = TableScreenState::kFirstLoginText;
        RouteResult r = co_await s.dialogs->confirmAlert(std::move(text));
        // Cleared whatever the answer, and before the restart, or the restarted program would ask
        // the same question again.
        s.pref->set(key::FIRST_LOGIN, false);
        if (answeredTrue(r)) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(exitDelayMs));
            // "Restart" means a program that comes back, not one that is gone.
            if (s.platform->restartApplication()) co_return;
            s.dialogs->toast("The program could not start itself again: close it and start it by hand.");
        }
    }
    s.platform->requestNotificationPermission(
        QStringLiteral("Notification permission is required, to show notification."),
        QStringLiteral("Notification permission is required, Please allow notification permission from setting."));
}

}  // namespace

// Only connects the timer; it does not tick until start() gives it its interval.
TableScreenState::TableScreenState(TableScreenServices services, Options options, QObject* parent)
    : QObject(parent), s_(std::move(services)), options_(options) {
    connect(&refreshTimer_, &QTimer::timeout, this, &TableScreenState::refreshData);
}

TableScreenState::~TableScreenState() = default;  // the timer and the resume watch end with the state

// Meant to be called once per state: a second call would connect resumed() again, and one wake-up
// would then run it twice. The hooks and the platform may be null here, and their steps are
// skipped then.
void TableScreenState::start() {
    if (s_.hooks) s_.hooks->checkShiftStatus();
    loadData();
    refreshTimer_.start(options_.refreshMs);
    if (s_.platform) connect(s_.platform, &AppPlatform::resumed, this, &TableScreenState::resumed);
    if (s_.hooks) s_.hooks->startEventListening();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs to its end without
// an owner. The other methods that start a run... coroutine rely on the same.
void TableScreenState::afterFirstFrame() { runFirstFrame(s_, options_.exitAfterFirstLoginMs); }

// Chooses the floor: the first group by default, or the remembered one if it still exists. With
// groups 1 and 3, a stored "3" selects 3, while a stored "9" or text that is no number leaves 1.
// With no groups the selection stays unset and no table data is loaded.
void TableScreenState::loadData() {
    tableGroups_ = s_.data->venue().getAllTableGroups();
    selectedGroup_.reset();
    if (!tableGroups_.empty()) {
        selectedGroup_ = tableGroups_.front();
        // A remembered floor that is gone leaves the first one shown.
        const std::string last = s_.pref->get(key::LAST_SELECTED_TABLE);
        if (auto id = parseInteger(last))
            for (const auto& g : tableGroups_)
                if (g.id == *id) selectedGroup_ = g;
    }
    if (selectedGroup_) s_.tables->loadTableData(selectedGroup_->id);
    // Comes last because it emits changed(): by then the group is chosen and the view draws with
    // it.
    refreshData();
}

// Copies the settings into members, at loading, at each timer tick and after the settings page
// closes. Between those moments the cached values can lag behind the store. It emits changed()
// even when no value differs.
void TableScreenState::refreshData() {
    Pref& p = *s_.pref;
    tableColumn_ = p.get(key::TABLE_COLUMNS);
    autoLogout_ = p.get(key::AUTO_LOGOUT);
    enableTable_ = p.get(key::ENABLE_TABLE);
    enableDelivery_ = p.get(key::ENABLE_DELIVERY);
    enableTakeout_ = p.get(key::ENABLE_TAKEOUT);
    enableBar_ = p.get(key::ENABLE_BAR);
    enableOnlineOrder_ = p.get(key::ENABLE_ONLINE_ORDER);
    Q_EMIT changed();
}

void TableScreenState::setLayoutMode(LayoutMode m) {
    layoutMode_ = m;
    Q_EMIT changed();
}

void TableScreenState::resumed() {
    if (s_.hooks) s_.hooks->downSync();
}

// Two presses within the window leave the program; the limit itself still counts. With a window of
// 2000 ms, presses at 10000 and 12000 exit, while presses at 10000 and 12001 do not, and the later
// one then starts a new window. Returns true when the exit was requested.
bool TableScreenState::backPressed() {
    const int64_t now = s_.clock->nowMs();
    if (lastBackPress_ && now - *lastBackPress_ <= options_.backPressWindowMs) {
        s_.platform->exitApplication(0);
        return true;
    }
    lastBackPress_ = now;
    s_.dialogs->toast("Press again to exit the app");
    return false;
}

// The tickets in the model decide: none means a new order with a guest count, any means choosing
// among the open ones.
void TableScreenState::onTableClicked(const TableDataModel& model) {
    if (model.tickets.empty()) tableClicked(model.table);
    else seatClicked(model.table, model.tickets);
}

void TableScreenState::tableClicked(const TableModelObject& table) { runTableClicked(s_, autoLogout_, table); }

void TableScreenState::seatClicked(const TableModelObject& table, const std::vector<TicketsObject>& tickets) {
    runSeatClicked(s_, autoLogout_, table, tickets);
}

void TableScreenState::gotoProduct(const std::string& ticketType) { runGotoProduct(s_, autoLogout_, ticketType); }

void TableScreenState::gotoOrders() { runGotoOrders(s_, autoLogout_); }

namespace {
// A page of the menu's own opens over it: the menu is there again when the page closes.
QCoro::Task<void> pushPage(Navigator* nav, QString route, Json args) {
    // An area without a route returns at once, and for an entry that keeps the menu, runMenu()
    // simply shows the menu again.
    if (route.isEmpty()) co_return;
    co_await nav->push(std::move(route), std::move(args));
}

// Runs one entry: sign-out first, then the permission check, then the action. It ignores
// item.closesMenu, which is runMenu()'s business. Awaiting a pushed page holds this coroutine
// until that page closes, whereas nav->open does not wait.
QCoro::Task<void> runMenuEntry(TableScreenServices s, QPointer<TableScreenState> self, bool autoLogout, TableMenuItem item) {
    using E = TableMenuEntry;
    if (item.entry == E::Logout) {
        // Always the PIN page, in sign-out mode: it does the signing out.
        std::optional<bool> force = autoLogout;
        std::optional<std::string> none;
        co_await s.gate->validateLockScreenPin(force, none, true);
        co_return;
    }
    // Entries without a permission skip the PIN page altogether. A refusal ends the entry before
    // it has done anything.
    if (item.permission) {
        std::optional<bool> force = autoLogout;
        std::optional<std::string> permission = item.permission;
        const bool may = co_await s.gate->validateLockScreenPin(force, permission);
        if (!may) co_return;
    }
    switch (item.entry) {
        case E::Shifts: {
            Json none = Json::object();
            co_await pushPage(s.nav, s.shiftsRoute, std::move(none));
        } break;
        case E::TerminalReport: {
            // The end is now in microseconds: a clock at 1700000000000 ms gives 1700000000000000.
            // A null start leaves the beginning open.
            Json args = {{"start", nullptr}, {"end", s.clock->nowMs() * 1000}};
            co_await pushPage(s.nav, s.reportRoute, std::move(args));
            break;
        }
        case E::CashOut:
            co_await TableCashOut::run(s);
            break;
        case E::Sync: {
            if (s.syncRoute.isEmpty()) break;
            QString route = s.syncRoute;
            Json args = {{"force", false}, {"dropTables", false}};
            co_await s.nav->push(std::move(route), std::move(args));
            break;
        }
        case E::Drawer:
            if (s.printer) {
                const bool log = true;
                co_await s.printer->openDrawer(log);
            } else s.dialogs->toast("No printer service runs on this terminal, so the drawer cannot be opened.");
            break;
        case E::Customer:
            s.nav->open(s.customersRoute);
            break;
        case E::PayLater:
            s.nav->open(s.payLaterRoute);
            break;
        case E::Settings: {
            if (s.settingsRoute.isEmpty()) break;
            QString route = s.settingsRoute;
            Json none = Json::object();
            co_await s.nav->push(std::move(route), std::move(none));
            // Brings changed settings to the screen straight away instead of at the next timer
            // tick. The check is needed because the screen may have gone while the page was open.
            if (self) self->refreshData();
            break;
        }
        case E::TableBookings: {
            Json none = Json::object();
            co_await pushPage(s.nav, s.bookingsRoute, std::move(none));
        } break;
        case E::CashInCashOut: {
            Json none = Json::object();
            co_await pushPage(s.nav, s.cashRoute, std::move(none));
        } break;
        case E::OnlineOrder: {
            Json none = Json::object();
            co_await pushPage(s.nav, s.onlineListRoute, std::move(none));
        } break;
        case E::Support: {
            Json none = Json::object();
            co_await pushPage(s.nav, s.supportRoute, std::move(none));
        } break;
        case E::Office: {
            Json none = Json::object();
            co_await pushPage(s.nav, s.officeRoute, std::move(none));
        } break;
        case E::TimeSheet: {
            Json args = {{"useShiftStart", false}};
            if (!s.attendanceRoute.isEmpty()) s.nav->open(s.attendanceRoute, std::move(args));
            break;
        }
        case E::RestartScale: {
            // Stands in when no scale channel was given, so both cases take the same path to the
            // message below. It lives in the coroutine's frame and so lasts through the await.
            UnavailableScaleChannel none;
            ScaleChannel* channel = s.scale ? s.scale : &none;
            ScaleCall call = co_await channel->invoke("RESTART_SCALE");
            if (!call.message.empty()) co_await s.dialogs->showAlert(call.message, "Restart Scale");
            break;
        }
        // Already handled at the top of the function; listed so that the switch names each value
        // of the enum.
        case E::Logout:
            break;
    }
}

// The menu over the table screen: an entry that closes it ends here, one of its own pages brings it back.
QCoro::Task<void> runMenu(TableScreenServices s, QPointer<TableScreenState> self) {
    // Each round builds the items afresh, so a setting changed on a page opened from the menu
    // shows when the menu returns. The loop ends with the screen, with a closed dialog or with an
    // entry that closes the menu.
    while (self) {
        const std::vector<TableMenuItem> items = self->menuItems();
        const bool autoLogout = self->autoLogout();
        DialogForm form;
        form.kind = TableScreenState::kMenuKind;
        form.title = "Menu";
        // The button carries the enum value as a number, which is matched against the items below.
        // The label is never used to find the entry.
        for (const auto& item : items) form.buttons.emplace_back(item.label, Json(static_cast<int>(item.entry)), "ok");
        RouteResult r = co_await s.dialogs->ask(std::move(form));
        if (!r || !r->is_number_integer()) co_return;
        const auto chosen = static_cast<TableMenuEntry>(r->get<int>());
        auto it = std::find_if(items.begin(), items.end(), [&](const TableMenuItem& i) { return i.entry == chosen; });
        if (it == items.end()) co_return;
        const TableMenuItem item = *it;
        co_await runMenuEntry(s, self, autoLogout, item);
        // Decided by the entry alone: after a refused PIN, an entry such as Customer still ends
        // the menu, while Terminal Report brings it back.
        if (item.closesMenu) co_return;
    }
}
}  // namespace

void TableScreenState::openMenu() { runMenu(s_, QPointer<TableScreenState>(this)); }

void TableScreenState::openSettings() {
    // Takes the same path as the menu's own entry, with the same "Settings" permission and the
    // refresh afterwards. No menu is open here, so the closing flag has no effect.
    runMenuEntry(s_, QPointer<TableScreenState>(this), autoLogout_, TableMenuItem{TableMenuEntry::Settings, "Settings", "Settings", true});
}

std::vector<TableMenuItem> TableScreenState::menuItems() const {
    // The cash switch has two sources: cashModule can turn it on, but when it says false the hooks
    // are still asked. Without hooks the remaining switches count as off. The function captures
    // this, which is fine as it is used only within this call.
    std::function<bool(const std::string&)> module = [this](const std::string& name) {
        if (name == "ENABLE_CASHIN_CASHOUT" && s_.cashModule && s_.cashModule()) return true;
        return s_.hooks && s_.hooks->modulePermission(name);
    };
    return tableMenu(TableMenuFacts::read(*s_.pref, module, enableOnlineOrder_, s_.timeSheetShown && s_.timeSheetShown()));
}

std::vector<TableBarItem> TableScreenState::barItems() const {
    TableBarFacts f;
    if (selectedGroup_) f.floorName = selectedGroup_->floorname;
    f.delivery = enableDelivery_;
    f.takeout = enableTakeout_;
    f.bar = enableBar_;
    // Read from the store on each build, while the three flags above come from the last
    // refreshData(). The menu, by contrast, is given the cached online value.
    f.online = s_.pref->get(key::ENABLE_ONLINE_ORDER);
    return tableBar(f);
}

// The order types are checked again at the press, because a refresh may have changed the flags
// since the bar was drawn; a type now off gives a hint instead of an order.
void TableScreenState::barPressed(TableBarButton button) {
    using B = TableBarButton;
    switch (button) {
        case B::Floor:
            if (enableTable_) selectGroup();
            else s_.dialogs->toast("Please enable tables");
            return;
        case B::Delivery:
            if (enableDelivery_) gotoProduct("delivery");
            else s_.dialogs->toast("Please enable Delivery");
            return;
        case B::TakeAway:
            if (enableTakeout_) gotoProduct("takeout");
            else s_.dialogs->toast("Please enable Takeout");
            return;
        case B::Bar:
            if (enableBar_) gotoProduct("bar");
            else s_.dialogs->toast("Please enable Bar");
            return;
        case B::Orders:
            gotoOrders();
            return;
        case B::OnlineOrders:
            openOnlineOrders();
            return;
        case B::More:
            openMenu();
            return;
    }
}

// Mixes two sources: dine-in and pickup settings are read from the store now, while delivery, bar
// and takeout are the cached flags that tilePressed() checks as well.
std::vector<std::vector<TableTileItem>> TableScreenState::tiles(bool landscape) const {
    TableTileFacts f;
    f.landscape = landscape;
    f.altTableOption = s_.pref->get(key::alt_table_option);
    f.hideDineIn = s_.pref->get(key::hide_dine_in_from_home);
    f.delivery = enableDelivery_;
    f.bar = enableBar_;
    f.takeout = enableTakeout_;
    f.pickup = s_.pref->get(key::ENABLE_PICKUP);
    return tableTiles(f);
}

void TableScreenState::tilePressed(TableTile tile) {
    switch (tile) {
        case TableTile::DineIn:
            // Drawn while the setting was on: without it a dine-in order has no way to a table here.
            if (s_.pref->get(key::alt_table_option)) gotoProduct("dining");
            else s_.dialogs->toast("Dine-in from here is switched off: switch on tables to seat guests.");
            return;
        case TableTile::Delivery:
            if (enableDelivery_) gotoProduct("delivery");
            else s_.dialogs->toast("Please enable Delivery");
            return;
        case TableTile::Bar:
            if (enableBar_) gotoProduct("bar");
            else s_.dialogs->toast("Please enable bar");
            return;
        case TableTile::Takeaway:
            if (enableTakeout_) gotoProduct("takeout");
            else s_.dialogs->toast("Please enable Takeout");
            return;
        case TableTile::Pickup:
            // Pickup goes ahead without a check of its setting, unlike the tiles above it.
            gotoProduct("PICKUP");
            return;
        case TableTile::Orders:
            gotoOrders();
            return;
    }
}

// The alert sound stops even when no online route is set; only the page is skipped then.
void TableScreenState::openOnlineOrders(bool stopAlert) {
    if (stopAlert && s_.hooks) s_.hooks->stopAlertSound();
    if (!s_.onlineRoute.isEmpty()) s_.nav->open(s_.onlineRoute);
}

void TableScreenState::dropTable(const TableDataModel& source, const TableDataModel& target) { TableDragDrop::drop(s_, source, target); }

void TableScreenState::toggleActive(const TableModelObject& table) { TableDragDrop::toggleActive(s_, autoLogout_, table); }

void TableScreenState::selectGroup() { runSelectGroup(s_, QPointer<TableScreenState>(this), tableGroups_); }

// Shows a floor without storing the choice: runSelectGroup() has written LAST_SELECTED_TABLE
// before it calls this. The group is set before the tables load and changed() comes last, so the
// view draws with the new floor's name.
void TableScreenState::showGroup(const TableGroupObject& group) {
    selectedGroup_ = group;
    s_.tables->loadTableData(group.id);
    Q_EMIT changed();
}

}  // namespace vorn
