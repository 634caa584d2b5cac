#include "tables/TableScreenState.h"

#include <QPointer>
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
#include "base/BaseSettings.h"
#include "tables/TableController.h"
#include "tables/TableRoutes.h"
#include "tables/TableServices.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("tables");
using S = TableScreenServices;

Json optionalJson(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

// The order screen with its five values.
void openOrder(const S& s, std::optional<int64_t> tableId, std::optional<std::string> ticketId, std::optional<int64_t> guest,
               const std::string& ticketType, bool askPriceTag) {
    Json args = Json::object();
    args["tableId"] = optionalJson(tableId);
    args["ticketId"] = ticketId ? Json(*ticketId) : Json(nullptr);
    args["guest"] = optionalJson(guest);
    args["ticketType"] = ticketType;
    args["askPriceTag"] = askPriceTag;
    s.nav->open(s.orderRoute, std::move(args));
}

void openTicket(const S& s, int64_t tableId, const TicketsObject& t) { openOrder(s, tableId, t.ticketId, t.guest, "dining", false); }

QCoro::Task<bool> passGate(S s, bool autoLogout) {
    std::optional<bool> force = autoLogout;
    co_return co_await s.gate->validateLockScreenPin(force);
}

QCoro::Task<void> runTableClicked(S s, bool autoLogout, TableModelObject table) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed) co_return;
    if (s.pref->get(key::DISABLE_TABLE_COVER)) {
        openOrder(s, table.id, std::nullopt, 1, "dining", false);
        co_return;
    }
    QString route = routes::kTableGuests;
    Json args = {{"tableName", table.name}};
    RouteResult r = co_await s.nav->push(std::move(route), std::move(args));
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
    if (!r || !r->is_object()) co_return c;
    if (auto it = r->find("ticketId"); it != r->end() && it->is_string()) c.ticketId = it->get<std::string>();
    if (auto it = r->find("merge"); allowMerge && it != r->end() && it->is_array()) {
        std::vector<std::string> ids;
        for (const auto& id : *it)
            if (id.is_string()) ids.push_back(id.get<std::string>());
        c.merge = std::move(ids);
    }
    co_return c;
}

const TicketsObject* findTicket(const std::vector<TicketsObject>& tickets, const std::string& id) {
    for (const auto& t : tickets)
        if (t.ticketId == id) return &t;
    return nullptr;
}

QCoro::Task<void> runSeatClicked(S s, bool autoLogout, TableModelObject table, std::vector<TicketsObject> tickets) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed || tickets.empty()) co_return;
    if (tickets.size() == 1) {
        openTicket(s, table.id, tickets.front());
        co_return;
    }
    Chosen first = co_await chooseTicket(s, tickets, true);
    if (first.ticketId) {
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
        const std::vector<std::string> ids = *first.merge;
        if (Status st = s.data->updates().mergeTickets(ids); !st) {
            Log::error(kArea, QString::fromStdString("merge of table " + table.name + " failed: " + st.error().message));
            std::string text =
                "The tickets could not be merged (" + st.error().message + "). Nothing was changed; open the table again and retry.";
            co_await s.dialogs->showAlert(std::move(text));
            co_return;
        }
        if (auto target = s.data->tickets().getTicketById(ids.front())) openTicket(s, table.id, *target);
        co_return;
    }
    if (!confirmed || !confirmed->is_boolean()) co_return;  // closed with the close icon
    // "Cancel": choose one of the ticked tickets to open.
    std::vector<TicketsObject> ticked;
    for (const auto& id : *first.merge)
        if (const TicketsObject* t = findTicket(tickets, id)) ticked.push_back(*t);
    Chosen second = co_await chooseTicket(s, ticked, false);
    if (!second.ticketId) co_return;
    if (const TicketsObject* t = findTicket(ticked, *second.ticketId)) openTicket(s, table.id, *t);
}

QCoro::Task<void> runGotoProduct(S s, bool autoLogout, std::string type) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed) co_return;
    openOrder(s, std::nullopt, std::nullopt, std::nullopt, type, type == "delivery" || type == "takeout");
}

QCoro::Task<void> runGotoOrders(S s, bool autoLogout) {
    const bool passed = co_await passGate(s, autoLogout);
    if (!passed || s.ordersRoute.isEmpty()) co_return;
    s.nav->open(s.ordersRoute);
}

QCoro::Task<void> runSelectGroup(S s, QPointer<TableScreenState> self, std::vector<TableGroupObject> groups) {
    DialogForm form;
    form.kind = "SelectTableGroup";
    form.title = "Select Table Group";
    for (const auto& g : groups) form.buttons.emplace_back(g.floorname, Json{{"id", g.id}}, "ok", "Floors");
    RouteResult r = co_await s.dialogs->ask(std::move(form));
    if (!r || !r->is_object() || !r->contains("id") || !(*r)["id"].is_number_integer()) co_return;
    const int64_t id = (*r)["id"].get<int64_t>();
    for (const auto& g : groups)
        if (g.id == id) {
            s.pref->set(key::LAST_SELECTED_TABLE, std::to_string(id));
            if (self) self->showGroup(g);
            else s.tables->loadTableData(id);
            co_return;
        }
}

QCoro::Task<void> runFirstFrame(S s, int exitDelayMs) {
    if (s.pref->get(key::FIRST_LOGIN)) {
        std::string text = TableScreenState::kFirstLoginText;
        RouteResult r = co_await s.dialogs->confirmAlert(std::move(text));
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

TableScreenState::TableScreenState(TableScreenServices services, Options options, QObject* parent)
    : QObject(parent), s_(std::move(services)), options_(options) {
    connect(&refreshTimer_, &QTimer::timeout, this, &TableScreenState::refreshData);
}

TableScreenState::~TableScreenState() = default;  // the timer and the resume watch end with the state

void TableScreenState::start() {
    if (s_.hooks) s_.hooks->checkShiftStatus();
    loadData();
    refreshTimer_.start(options_.refreshMs);
    if (s_.platform) connect(s_.platform, &AppPlatform::resumed, this, &TableScreenState::resumed);
    if (s_.hooks) s_.hooks->startEventListening();
}

void TableScreenState::afterFirstFrame() { runFirstFrame(s_, options_.exitAfterFirstLoginMs); }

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
    refreshData();
}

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
QCoro::Task<void> runMenu(TableScreenServices s, bool autoLogout) {
    DialogForm form;
    form.kind = "tableMenu";
    form.title = "Menu";
    if (!s.shiftsRoute.isEmpty()) form.buttons.emplace_back("Shifts", Json("shifts"), "ok", "Go to");
    if (!s.attendanceRoute.isEmpty()) form.buttons.emplace_back("Clock In/Clock Out", Json("attendance"), "ok", "Go to");
    if (!s.reportRoute.isEmpty()) form.buttons.emplace_back("Terminal Report", Json("report"), "ok", "Go to");
    if (!s.settingsRoute.isEmpty()) form.buttons.emplace_back("Settings", Json("settings"), "ok", "Go to");
    if (!s.customersRoute.isEmpty()) form.buttons.emplace_back("Customers", Json("customers"), "ok", "Go to");
    const bool cashShown = s.pref->get(key::CASH_IN_VISIBILITY) || (s.cashModule && s.cashModule());
    if (!s.cashRoute.isEmpty() && cashShown) form.buttons.emplace_back("Cash-In/Cash-Out", Json("cash"), "ok", "Go to");
    if (s.pref->get(key::SCALE)) form.buttons.emplace_back("Restart Scale", Json("restartScale"), "ok", "Go to");
    form.buttons.emplace_back("Cancel", std::nullopt, "cancel");
    RouteResult r = co_await s.dialogs->ask(std::move(form));
    const std::string choice = r && r->is_string() ? r->get<std::string>() : "";
    if (choice == "shifts") s.nav->open(s.shiftsRoute);
    if (choice == "attendance") s.nav->open(s.attendanceRoute, Json{{"useShiftStart", false}});
    if (choice == "customers") s.nav->open(s.customersRoute);
    if (choice == "settings") {
        std::optional<bool> force = autoLogout;
        std::optional<std::string> permission = std::string("Settings");
        const bool may = co_await s.gate->validateLockScreenPin(force, permission, false);
        if (may) s.nav->open(s.settingsRoute);
        co_return;
    }
    if (choice == "cash") {
        // The page opens the drawer and moves cash in and out of it: the drawer's own permission.
        std::optional<bool> force = autoLogout;
        std::optional<std::string> permission = std::string("Open Drawer");
        const bool ok = co_await s.gate->validateLockScreenPin(force, permission, false);
        if (ok) s.nav->open(s.cashRoute);
        co_return;
    }
    if (choice == "restartScale") {
        UnavailableScaleChannel none;
        ScaleChannel* channel = s.scale ? s.scale : &none;
        ScaleCall call = co_await channel->invoke("RESTART_SCALE");
        if (!call.available) co_await s.dialogs->showAlert(call.message, "Restart Scale");
        co_return;
    }
    if (choice != "report") co_return;
    std::optional<bool> force = autoLogout;
    std::optional<std::string> permission = std::string("Terminal Report");
    const bool ok = co_await s.gate->validateLockScreenPin(force, permission, false);
    if (ok) s.nav->open(s.reportRoute, Json{{"start", nullptr}, {"end", s.clock->nowMs() * 1000}});
}
}  // namespace

void TableScreenState::openMenu() { runMenu(s_, autoLogout_); }

void TableScreenState::selectGroup() { runSelectGroup(s_, QPointer<TableScreenState>(this), tableGroups_); }

void TableScreenState::showGroup(const TableGroupObject& group) {
    selectedGroup_ = group;
    s_.tables->loadTableData(group.id);
    Q_EMIT changed();
}

}  // namespace vorn
