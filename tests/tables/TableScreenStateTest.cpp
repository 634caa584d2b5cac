/*
 * Runs the table screen's state against a fake host that answers dialogs and pages from
 * `host.answers` and records what was shown. A test prepares the answers, stores tickets through
 * the data service, calls an action such as a table tap, a menu entry or a drop, then looks at the
 * opened route, the stored records or the frames sent to other terminals. Actions go on after the
 * call returns, so results are awaited with `waitUntil`, and that nothing happened is shown by
 * letting some time pass first. Cash-out tests add a card terminal on loopback.
 */
#include "support/PlantedTicket.h"
#include "TablesFixture.h"

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "tables/TableRoutes.h"
#include "tables/TableScreenState.h"
#include "access/AccessSettings.h"
#include "data/DataSettings.h"
#include "tables/TablesSettings.h"
#include "shared/SharedSettings.h"
#include "base/BaseSettings.h"
#include "platform/ScaleChannel.h"
#include "fakes/VerifoneTerminal.h"
#include "sales/PaymentRecordObject.h"
#include "tables/TableCashOut.h"
#include "tables/TableDragDrop.h"
#include "terminals/PaymentUtil.h"
#include "terminals/TimerSource.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

#include <map>
#include <set>

using namespace vorn;
using namespace vorn::test;

namespace {

class Screen : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        staff = std::make_unique<StaffDirectory>(db());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        controller = std::make_unique<TableController>(*data, TableController::Options{50});
        data->setTableViews(controller.get());
        // With automatic logout on and nobody signed in, a guarded action would meet the lock page
        // first; the test about that switches it on itself. The first-login question is kept away
        // in the same manner.
        pref->set(key::AUTO_LOGOUT, false);
        pref->set(key::FIRST_LOGIN, false);
    }
    void TearDown() override {
        // The screen goes first, while the controller, gate and hooks it points to are still
        // there. Then the data service gets back the fixture's views, as the controller dies only
        // with the fixture.
        state.reset();
        data->setTableViews(&tables);
        TablesTest::TearDown();
    }
    // Hands out plain pointers to the fixture's members, so a screen made from them must not
    // outlive the test. The scale, the card terminal and the extra routes stay unset; a test that
    // needs one fills it in on its own copy. `timeSheetShown` reads the flag when it is asked, not
    // when it is built.
    TableScreenServices services() {
        TableScreenServices s;
        s.nav = &nav;
        s.dialogs = &dialogs;
        s.gate = gate.get();
        s.pref = pref.get();
        s.clock = &clock;
        s.data = data.get();
        s.tables = controller.get();
        s.hooks = &hooks;
        s.platform = &platform;
        s.orderRoute = QStringLiteral("/order");
        s.ordersRoute = QStringLiteral("/unpaid");
        s.timeSheetShown = [this]() { return timeSheet; };
        return s;
    }
    TableScreenState& started(TableScreenState::Options o = {}) {
        // The new screen is built before the old one is destroyed, so for a moment both exist, and
        // a reference from an earlier call is dead afterwards. A test that needs the old one gone
        // first resets `state` itself.
        state = std::make_unique<TableScreenState>(services(), o);
        state->start();
        return *state;
    }
    // The args of the order screen once it is opened (null when it is not within the time).
    Json orderOpened(int ms = 1500) {
        // Runs out quietly when nothing opens; the search then finds no entry and gives null. It
        // goes from the back, so the newest opening counts. `host.shown` and `host.args` run in
        // parallel, hence a test that wants to see a second opening clears both before it acts, or
        // the wait would end at once on the first.
        waitUntil([&] { return countShown("/order") > 0; }, ms);
        for (size_t i = host.shown.size(); i-- > 0;)
            if (host.shown[i] == "/order") return host.args[i];
        return nullptr;
    }
    int countShown(const std::string& key) const { return static_cast<int>(std::count(host.shown.begin(), host.shown.end(), key)); }
    static Json orderArgs(Json tableId, Json ticketId, Json guest, const std::string& type, bool askPriceTag) {
        return Json{{"tableId", tableId}, {"ticketId", ticketId}, {"guest", guest}, {"ticketType", type}, {"askPriceTag", askPriceTag}};
    }
    // Reads floor 1 afresh from the database, and the result is a snapshot: what is stored
    // afterwards does not reach it, which the drag tests build on. A table of another floor gives
    // an empty model.
    TableDataModel modelOf(int64_t tableId) {
        for (auto& m : data->venue().getTableDataModelByGroup(1))
            if (m.table.id == tableId) return m;
        return {};
    }

    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    RecordingHooks hooks;
    RecordingPlatform platform;
    std::unique_ptr<TableController> controller;
    std::unique_ptr<TableScreenState> state;
    bool timeSheet = false;
};

TEST_F(Screen, StartShowsTheRememberedFloorOrTheFirst) {
    struct Case {
        const char* remembered;
        int64_t shown;
    };
    // Nothing remembered, a floor that is not there (9) and text that is no number all fall back
    // to the first floor; only "2" is honoured.
    for (const Case& c : std::vector<Case>{{"", 1}, {"2", 2}, {"9", 1}, {"two", 1}}) {
        pref->set(key::LAST_SELECTED_TABLE, c.remembered);
        auto& s = started();
        ASSERT_TRUE(s.selectedGroup()) << c.remembered;
        EXPECT_EQ(s.selectedGroup()->id, c.shown) << c.remembered;
        EXPECT_EQ(controller->selectedGroupId(), c.shown) << c.remembered;
        EXPECT_EQ(s.tableGroups().size(), 2u);
    }
    EXPECT_EQ(hooks.shiftChecks, 4);
    EXPECT_EQ(hooks.eventStarts, 4);
}

TEST_F(Screen, NoFloorsStillRefreshesTheSettings) {
    ASSERT_TRUE(data->ingest()
                    .take<TableGroupObject>({[] {
                                                 TableGroupObject g = group(1, "Ground");
                                                 g.isDelete = 1;
                                                 return g;
                                             }(),
                                             [] {
                                                 TableGroupObject g = group(2, "Terrace");
                                                 g.isDelete = 1;
                                                 return g;
                                             }()})
                    .ok());
    pref->set(key::ENABLE_BAR, false);
    auto& s = started();
    EXPECT_FALSE(s.selectedGroup());
    EXPECT_FALSE(controller->selectedGroupId());
    // The start must get as far as reading the settings: the bar is off as stored, and the
    // periodic refresh is running, though there is no floor to show.
    EXPECT_FALSE(s.enableBar());
    EXPECT_EQ(s.tableColumn(), "auto");
    EXPECT_TRUE(s.refreshing());
}

TEST_F(Screen, SettingsAreReadAgainEveryPeriod) {
    auto& s = started({.refreshMs = 50});
    EXPECT_FALSE(s.autoLogout());
    pref->set(key::AUTO_LOGOUT, true);
    pref->set(key::TABLE_COLUMNS, "3");
    pref->set(key::ENABLE_ONLINE_ORDER, true);
    // Still the value read at the start: the getters give the last reading, not the preferences.
    // One refresh brings all three settings, so the two checks after the wait need none of their
    // own.
    EXPECT_EQ(s.tableColumn(), "auto");
    ASSERT_TRUE(waitUntil([&] { return s.tableColumn() == "3"; }, 1000));
    EXPECT_TRUE(s.autoLogout());
    EXPECT_TRUE(s.enableOnlineOrder());
}

TEST_F(Screen, ComingBackToTheForegroundSyncsWhileTheScreenLives) {
    started();
    platform.resume();
    EXPECT_EQ(hooks.downSyncs, 1);
    // Once the screen is gone the resume signal must no longer reach it; the count stays at 1.
    state.reset();
    platform.resume();
    EXPECT_EQ(hooks.downSyncs, 1);
}

TEST_F(Screen, TheBackKeyExitsOnASecondPressWithinTwoSeconds) {
    auto& s = started();
    EXPECT_FALSE(s.backPressed());
    // 2100 ms is past the limit, so the second press only begins a new pair. The third comes
    // exactly 2000 ms after it, which still counts. The press that exits shows no toast, hence two
    // toasts for three presses.
    clock.advance(2100);
    EXPECT_FALSE(s.backPressed());  // too late: a first press again
    clock.advance(2000);
    EXPECT_TRUE(s.backPressed());
    EXPECT_EQ(platform.exits, std::vector<int>{0});
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), "toast"), 2);
    EXPECT_TRUE(host.saw("Press again to exit the app"));
}

TEST_F(Screen, TheFirstLoginQuestionIsAskedOnce) {
    pref->set(key::FIRST_LOGIN, true);
    host.answers["confirmAlert"] = answerWith(Json(false));
    auto& s = started({.exitAfterFirstLoginMs = 20});
    s.afterFirstFrame();
    // Declined: the flag is cleared, the program goes on and the platform permission is asked for,
    // which is the sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return !platform.asked.isEmpty(); }));
    EXPECT_TRUE(host.saw(TableScreenState::kFirstLoginText));
    EXPECT_FALSE(pref->get(key::FIRST_LOGIN));
    EXPECT_TRUE(platform.exits.empty());

    pref->set(key::FIRST_LOGIN, true);
    // Accepted: the program restarts and the permission request is left out, so `asked` stays at
    // 1. The third call finds the flag cleared, shows no question and goes straight to the
    // permission, which makes two questions and two requests in all.
    host.answers["confirmAlert"] = answerWith(Json(true));
    s.afterFirstFrame();
    ASSERT_TRUE(waitUntil([&] { return platform.restarts == 1; }));
    EXPECT_TRUE(platform.exits.empty()) << "the program starts itself again rather than only ending";
    EXPECT_FALSE(pref->get(key::FIRST_LOGIN));
    EXPECT_EQ(platform.asked.size(), 1);  // the restart comes instead of the permission

    s.afterFirstFrame();
    ASSERT_TRUE(waitUntil([&] { return platform.asked.size() == 2; }));
    EXPECT_EQ(countShown("confirmAlert"), 2);
}

TEST_F(Screen, AFreeTableOpensANewDiningTicket) {
    auto& s = started();
    s.onTableClicked(modelOf(2));
    // The guest question is still disabled at this point, so the ticket opens with 1 guest and the
    // guest page is not shown.
    EXPECT_EQ(orderOpened(), orderArgs(2, nullptr, 1, "dining", false));
    EXPECT_EQ(countShown(routes::kTableGuests.toStdString()), 0);

    pref->set(key::DISABLE_TABLE_COVER, false);
    host.answers[routes::kTableGuests.toStdString()] = answerWith(Json(4));
    host.shown.clear();
    host.args.clear();
    s.onTableClicked(modelOf(2));
    EXPECT_EQ(orderOpened(), orderArgs(2, nullptr, 4, "dining", false));

    // Closing the guest page without an answer drops the whole tap; 300 ms have to pass without
    // the order page before the check holds.
    host.answers[routes::kTableGuests.toStdString()] = answerWith(std::nullopt);
    host.shown.clear();
    host.args.clear();
    s.onTableClicked(modelOf(2));
    EXPECT_TRUE(orderOpened(300).is_null());
}

TEST_F(Screen, ATableWithOneTicketOpensIt) {
    // A held ticket counts as open; its own 3 guests are passed on, and with a single ticket no
    // chooser is needed.
    openTicket("held", 1, 5, 3, "HOLD");
    started().onTableClicked(modelOf(1));
    EXPECT_EQ(orderOpened(), orderArgs(1, "held", 3, "dining", false));
}

TEST_F(Screen, TheChooserOpensATappedTicket) {
    openTicket("a", 1, 5, 2);
    openTicket("b", 1, 4, 3);
    host.answers[routes::kTableTickets.toStdString()] = answerWith(Json{{"ticketId", "b"}});
    started().onTableClicked(modelOf(1));
    EXPECT_EQ(orderOpened(), orderArgs(1, "b", 3, "dining", false));
    const Json& asked =
        host.args[std::find(host.shown.begin(), host.shown.end(), routes::kTableTickets.toStdString()) - host.shown.begin()];
    EXPECT_EQ(asked["tickets"].size(), 2u);
    EXPECT_EQ(asked["allowMerge"], true);
}

TEST_F(Screen, MergingTheTickedTicketsOpensTheFirstTicked) {
    openTicket("a", 1, 5, 2);
    openTicket("b", 1, 4, 3);
    addLine("la", "a", 1);
    addLine("lb", "b", 2);
    // "b" is ticked first, so it takes in "a": it keeps its own 3 guests, gets both lines and
    // opens, while "a" ends as MERGED.
    host.answers[routes::kTableTickets.toStdString()] = answerWith(Json{{"merge", {"b", "a"}}});
    host.answers["confirmAlert"] = answerWith(Json(true));
    started().onTableClicked(modelOf(1));
    EXPECT_EQ(orderOpened(), orderArgs(1, "b", 3, "dining", false));
    EXPECT_TRUE(host.saw(TableScreenState::kMergeText));
    EXPECT_EQ(linesOf("b").size(), 2u);
    EXPECT_EQ(data->tickets().getTicketById("a")->ticketStatus, "MERGED");
    // The merged ticket's figures are its lines' (two of 3.00), not the two subtotals the tickets came with.
    EXPECT_DOUBLE_EQ(data->tickets().getTicketById("b")->subtotal, 6);
    // The controller rebuilds in its own time, not as part of the merge, so the table may drop to
    // one ticket a little later.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& m : controller->tables())
            if (m.table.id == 1) return m.tickets.size() == 1;
        return false;
    }));
}

TEST_F(Screen, CancellingTheMergeChoosesAmongTheTicked) {
    openTicket("a", 1, 5, 2);
    openTicket("b", 1, 4, 3);
    openTicket("c", 1, 4, 1);
    // The chooser is shown twice, and the answer depends on the arguments. The first call offers
    // the merge and ticks "c" and "a"; after the merge is declined the second offers only these
    // two, in the order of ticking and without a merge, so "b" is gone from it.
    host.answers[routes::kTableTickets.toStdString()] = [](const Json& args) -> RouteResult {
        if (args["allowMerge"] == true) return Json{{"merge", {"c", "a"}}};
        EXPECT_EQ(args["tickets"].size(), 2u);
        EXPECT_EQ(args["tickets"][0]["ticket_id"], "c");
        return Json{{"ticketId", "a"}};
    };
    host.answers["confirmAlert"] = answerWith(Json(false));
    started().onTableClicked(modelOf(1));
    EXPECT_EQ(orderOpened(), orderArgs(1, "a", 2, "dining", false));
    EXPECT_EQ(countShown(routes::kTableTickets.toStdString()), 2);
    EXPECT_EQ(data->tickets().getTicketById("c")->ticketStatus, "UNPAID");
}

TEST_F(Screen, AMergeWithNothingTickedOrClosedOpensNothing) {
    openTicket("a", 1, 5, 2);
    openTicket("b", 1, 4, 3);
    host.answers[routes::kTableTickets.toStdString()] = answerWith(Json{{"merge", Json::array()}});
    auto& s = started();
    s.onTableClicked(modelOf(1));
    ASSERT_TRUE(waitUntil([&] { return countShown("toast") == 1; }));
    EXPECT_EQ(countShown("confirmAlert"), 0);

    host.answers[routes::kTableTickets.toStdString()] = answerWith(Json{{"merge", {"a", "b"}}});
    host.answers["confirmAlert"] = answerWith(std::nullopt);  // the close icon
    // Closing the question is not the same as answering No: no second chooser follows, so the
    // count stays at one chooser for each tap.
    s.onTableClicked(modelOf(1));
    ASSERT_TRUE(waitUntil([&] { return countShown("confirmAlert") == 1; }));
    EXPECT_TRUE(orderOpened(300).is_null());
    EXPECT_EQ(countShown(routes::kTableTickets.toStdString()), 2);
    EXPECT_EQ(data->tickets().getTicketById("b")->ticketStatus, "UNPAID");
}

TEST_F(Screen, ARefusedPinOpensNothing) {
    pref->set(key::AUTO_LOGOUT, true);  // nobody is signed in: the lock screen asks
    auto& s = started();
    s.onTableClicked(modelOf(2));
    s.gotoProduct("bar");
    s.gotoOrders();
    ASSERT_TRUE(waitUntil([&] { return countShown(kLockRoute) == 3; }));
    EXPECT_TRUE(orderOpened(300).is_null());
    EXPECT_EQ(countShown("/unpaid"), 0);
}

TEST_F(Screen, OrderTypesWithoutATableAndTheOrdersList) {
    struct Case {
        std::string type;
        bool askPriceTag;
    };
    auto& s = started();
    // Of these four only "delivery" and "takeout" ask for a price tag. The type goes to the order
    // page as it was written, capitals included, with no table, ticket or guests.
    for (const Case& c : std::vector<Case>{{"delivery", true}, {"takeout", true}, {"bar", false}, {"PICKUP", false}}) {
        host.shown.clear();
        host.args.clear();
        s.gotoProduct(c.type);
        EXPECT_EQ(orderOpened(), orderArgs(nullptr, nullptr, nullptr, c.type, c.askPriceTag)) << c.type;
    }
    s.gotoOrders();
    EXPECT_TRUE(waitUntil([&] { return countShown("/unpaid") == 1; }));
}

TEST_F(Screen, ChoosingAFloorRemembersIt) {
    auto& s = started();
    // An answer from the chooser is stored as the remembered floor, and closing the chooser
    // changes nothing. `showGroup` changes the floor without touching the remembered one, so the
    // next start would still open floor 2.
    host.answers["SelectTableGroup"] = answerWith(Json{{"id", 2}});
    s.selectGroup();
    ASSERT_TRUE(waitUntil([&] { return controller->selectedGroupId() == 2; }));
    EXPECT_EQ(s.selectedGroup()->floorname, "Terrace");
    EXPECT_EQ(pref->get(key::LAST_SELECTED_TABLE), "2");
    ASSERT_FALSE(host.forms.empty());
    EXPECT_EQ(host.forms.back().buttons.size(), 2u);
    EXPECT_EQ(host.forms.back().buttons[0].label, "Ground");

    host.answers["SelectTableGroup"] = answerWith(std::nullopt);
    s.selectGroup();
    spin(100);
    EXPECT_EQ(controller->selectedGroupId(), 2);

    s.showGroup(s.tableGroups().front());  // a floor chip: shown, not remembered
    EXPECT_EQ(controller->selectedGroupId(), 1);
    EXPECT_EQ(pref->get(key::LAST_SELECTED_TABLE), "2");
}

}  // namespace

namespace {
// Stands in for the scale: it notes the method name and finishes without suspending, so a call is
// on record as soon as it is made.
class RecordingScale : public ScaleChannel {
public:
    QCoro::Task<ScaleCall> invoke(std::string method) override {
        calls.push_back(method);
        co_return ScaleCall{true, {}, {}};
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(Screen, TheMenuRestartsTheScaleOrSaysThereIsNone) {
    pref->set(key::SCALE, true);
    const int restart = static_cast<int>(TableMenuEntry::RestartScale);
    host.answers["tableMenu"] = answerWith(Json(restart));
    started().openMenu();
    ASSERT_TRUE(waitUntil([&] { return host.saw(ScaleChannel::kUnavailable); }));

    RecordingScale scale;
    TableScreenServices s = services();
    s.scale = &scale;
    // `scale` is declared before this screen and so is destroyed after it; the screen holds only a
    // pointer.
    TableScreenState withScale(s);
    withScale.openMenu();
    ASSERT_TRUE(waitUntil([&] { return !scale.calls.empty(); }));
    EXPECT_EQ(scale.calls, std::vector<std::string>{"RESTART_SCALE"});
}

namespace {

// The staff member signed in (3) holds a role with exactly these permissions.
void grant(store::Store& db, Pref& pref, const std::vector<std::string>& titles) {
    // The permissions are stored as JSON text inside the role, and the staff member refers to the
    // role by its id as text, "9". Both ids are fixed, so a later call takes the place of the
    // earlier grant and a loop can go through roles one after another.
    Json list = Json::array();
    for (const auto& t : titles) list.push_back({{"title", t}, {"value", true}});
    RolesObject role;
    role.id = 9;
    role.name = "Floor";
    role.permissions = list.dump();
    ASSERT_TRUE(db.putLocal(role).ok());
    StaffObject st;
    st.id = 3;
    st.name = "Mere";
    st.pin = 4321;
    st.role = "9";
    ASSERT_TRUE(db.putLocal(st).ok());
    pref.set(key::STAFF_ID, "3");
}

std::vector<std::string> labels(const std::vector<TableMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.label);
    return out;
}

}  // namespace

TEST_F(Screen, MenuEntriesFollowTheSettingsAndTheModuleSwitches) {
    using V = std::vector<std::string>;
    // The comparison is on whole lists, so the order counts as well. Module switches bring in
    // their entries on their own: the last case has the settings off and still shows
    // Cash-In/Cash-Out, Online Order and Time Sheet.
    const V always = {"Terminal Report", "Sync", "Drawer", "Manage Customer", "Pay Later", "Settings", "Logout", "Support", "Office"};
    struct Case {
        const char* what;
        std::vector<std::pair<Setting<bool>, bool>> settings;
        std::set<std::string> modules;
        V want;
        bool timeSheet = false;  // the time clock's own setting
    };
    const std::vector<Case> cases = {
        {"nothing switched on", {}, {}, always},
        {"every setting",
         {{key::SHIFT_OPTION, true},
          {key::CASH_OUT_ENABLED, true},
          {key::TABLE_VISIBILITY, true},
          {key::CASH_IN_VISIBILITY, true},
          {key::ENABLE_ONLINE_ORDER, true},
          {key::SCALE, true}},
         {},
         {"Shifts", "Terminal Report", "Cash out", "Sync", "Drawer", "Manage Customer", "Pay Later", "Settings", "Logout", "Table Bookings",
          "Cash-In/Cash-Out", "Online Order", "Support", "Office", "Time Sheet", "Restart Scale"},
         true},
        {"the module switches alone",
         {},
         {"ENABLE_CASHIN_CASHOUT", "ENABLE_ONLINE_ORDER", "ENABLE_TIMESHEET"},
         {"Terminal Report", "Sync", "Drawer", "Manage Customer", "Pay Later", "Settings", "Logout", "Cash-In/Cash-Out", "Online Order",
          "Support", "Office", "Time Sheet"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        timeSheet = c.timeSheet;
        // The preferences live through all cases, so each one starts with these six switched off.
        // The screen is reset before the next start, so the menu comes from a screen that has read
        // the new values.
        for (auto k : {key::SHIFT_OPTION, key::CASH_OUT_ENABLED, key::TABLE_VISIBILITY, key::CASH_IN_VISIBILITY, key::ENABLE_ONLINE_ORDER,
                       key::SCALE})
            pref->set(k, false);
        for (const auto& [k, v] : c.settings) pref->set(k, v);
        hooks.modules = c.modules;
        state.reset();
        EXPECT_EQ(labels(started().menuItems()), c.want);
    }
    // What each entry asks of the signed-in member's role.
    const std::map<std::string, std::optional<std::string>> needs = {{"Terminal Report", "Terminal Report"},
                                                                     {"Cash out", "Open Drawer"},
                                                                     {"Drawer", "Open Drawer"},
                                                                     {"Manage Customer", "Customer"},
                                                                     {"Settings", "Settings"},
                                                                     {"Pay Later", std::nullopt},
                                                                     {"Sync", std::nullopt},
                                                                     {"Support", std::nullopt},
                                                                     {"Office", std::nullopt},
                                                                     {"Cash-In/Cash-Out", "Open Drawer"}};
    // The screen of the last case is still alive, so its menu is the one compared. A label that is
    // not in `needs` is passed over; `std::nullopt` there means the entry asks for no permission.
    for (const auto& item : state->menuItems())
        if (auto it = needs.find(item.label); it != needs.end()) {
            EXPECT_EQ(item.permission, it->second) << item.label;
        }
}

TEST_F(Screen, AMenuEntryRunsOnlyForARoleThatGrantsItsPermission) {
    struct Case {
        TableMenuEntry entry;
        std::vector<std::string> granted;
        bool opens;
    };
    const std::vector<Case> cases = {
        {TableMenuEntry::Customer, {"Customer"}, true},
        {TableMenuEntry::Customer, {"Settings"}, false},
        {TableMenuEntry::PayLater, {}, true},
        {TableMenuEntry::TerminalReport, {"Terminal Report"}, true},
        {TableMenuEntry::TerminalReport, {"Customer"}, false},
        // "Online Order" opens the pending online orders with their accept panel, not the online station's screen.
        {TableMenuEntry::OnlineOrder, {}, true},
    };
    TableScreenServices s = services();
    s.customersRoute = QStringLiteral("/customer");
    s.payLaterRoute = QStringLiteral("/paylater");
    s.reportRoute = QStringLiteral("/TerminalReport");
    // Both online routes are filled in, so the test can tell which one the entry takes.
    s.onlineRoute = QStringLiteral("/online-orders");
    s.onlineListRoute = QStringLiteral("/unpaid/online");
    const std::map<TableMenuEntry, std::string> route = {{TableMenuEntry::Customer, "/customer"},
                                                         {TableMenuEntry::PayLater, "/paylater"},
                                                         {TableMenuEntry::TerminalReport, "/TerminalReport"},
                                                         {TableMenuEntry::OnlineOrder, "/unpaid/online"}};
    hooks.modules = {"ENABLE_ONLINE_ORDER"};  // the entry shows where the online module is on
    for (const auto& c : cases) {
        SCOPED_TRACE(route.at(c.entry));
        grant(db(), *pref, c.granted);
        host.shown.clear();
        int asked = 0;
        // The menu can come back after an entry was handled: the first showing picks the entry, a
        // later one closes the menu, or it would go round without end. The counter is captured by
        // reference and belongs to this round, so each round sets its own answer.
        host.answers["tableMenu"] = [&asked, c](const Json&) -> RouteResult {
            return asked++ == 0 ? RouteResult(Json(static_cast<int>(c.entry))) : std::nullopt;
        };
        TableScreenState screen(s);
        screen.openMenu();
        ASSERT_TRUE(waitUntil([&] { return asked >= 1; }));
        // Time for a page to open where it should not; without the wait the check on a refused
        // role could pass too early.
        spin(200);
        EXPECT_EQ(countShown(route.at(c.entry)) > 0, c.opens);
        EXPECT_EQ(countShown("/online-orders"), 0);
        // A refused role meets the PIN page, which names the permission; nothing opens behind it.
        EXPECT_EQ(countShown(kLockRoute) > 0, !c.opens);
    }
}

namespace {

// A Verifone terminal on loopback that answers the status request with `code` ("" : never answers).
struct CashOutRig {
    // Only the status request "RS?" is answered. Other commands, the cash-out "CO" itself
    // included, get no reply, so the result comes from asking the terminal afterwards; with an
    // empty code that stays unanswered too and the payment ends without a response.
    explicit CashOutRig(const std::string& code) {
        EXPECT_NE(terminal.listen(), 0);
        terminal.setScript([code](const VerifoneTerminal::Received& r) -> std::vector<VerifoneTerminal::Action> {
            if (r.command == "RS?" && !code.empty()) return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, code))};
            return {};
        });
    }
    VerifoneTerminal terminal;
    // Declared before `verifone`, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    QtTimerSource timers;
    PaymentUtil verifone{timers, nullptr,
                         PaymentUtil::Timing{std::chrono::milliseconds(2000), std::chrono::milliseconds(20), std::chrono::milliseconds(20),
                                             std::chrono::milliseconds(3000), 2}};
};

}  // namespace

TEST_F(Screen, ACashOutIsRecordedOnlyWhenTheTerminalPaidItOrStaffAcceptIt) {
    struct Case {
        const char* what;
        std::string code;            // the terminal's answer ("": none)
        std::optional<bool> accept;  // the answer to "Accept Payment" after no response
        std::vector<std::string> granted;
        bool recorded;
        std::string message;
    };
    // Answers 00 and 90 are recorded, 55 is not. With no answer staff decide, and accepting needs
    // a permission beyond the one that opens the entry: a role with "Open Drawer" alone says yes
    // and still nothing is recorded.
    const std::vector<Case> cases = {
        {"approved", "00", std::nullopt, {"Open Drawer"}, true, "Payment Successful"},
        {"settlement ok", "90", std::nullopt, {"Open Drawer"}, true, "Settlement Ok"},
        {"declined",
         "55",
         std::nullopt,
         {"Open Drawer"},
         false,
         "Transaction declined\n" + TableCashOut::nextStep(PaymentStatus::TRANSACTION_DECLINED)},
        {"no response, accepted", "", true, {"Open Drawer", "Accept Card Payment"}, true, TableCashOut::kNoResponse},
        {"no response, accepted by a role that may not", "", true, {"Open Drawer"}, false, TableCashOut::kNoResponse},
        {"no response, declined", "", false, {"Open Drawer", "Accept Card Payment"}, false, TableCashOut::kNoResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CashOutRig rig(c.code);
        pref->set(key::CASH_OUT_ENABLED, true);
        pref->set(key::IP, "127.0.0.1");
        pref->set(key::PORT, std::to_string(rig.terminal.port()));
        grant(db(), *pref, c.granted);
        // The database keeps the records of earlier cases, so only the difference counts.
        const size_t before = db().query<PaymentRecordObject>().findAll().size();
        const int relayedBefore = relay.count("PAYMENT_RECORD");
        host.forms.clear();
        int menus = 0;
        host.answers["tableMenu"] = [&menus](const Json&) -> RouteResult {
            return menus++ == 0 ? RouteResult(Json(static_cast<int>(TableMenuEntry::CashOut))) : std::nullopt;
        };
        host.answers["CashOutKeypad"] = answerWith(Json("12.5"));
        host.answers["paymentAlert"] = answerWith(c.accept ? RouteResult(Json(*c.accept)) : std::nullopt);
        TableScreenServices s = services();
        s.verifone = &rig.verifone;
        TableScreenState screen(s);
        screen.openMenu();
        // After the cash-out the menu shows again; closing it ends the run.
        ASSERT_TRUE(waitUntil([&] { return menus == 2; }, 8000));
        spin(50);
        EXPECT_TRUE(host.saw(c.message));
        ASSERT_FALSE(rig.terminal.received.empty());
        EXPECT_EQ(rig.terminal.received.front().command, "CO");
        // The amount is the last field after a comma, in cents: 12.5 becomes "1250".
        EXPECT_EQ(rig.terminal.received.front().payload.substr(rig.terminal.received.front().payload.rfind(',') + 1), "1250");
        const auto records = db().query<PaymentRecordObject>().findAll();
        ASSERT_EQ(records.size(), before + (c.recorded ? 1u : 0u));
        if (c.recorded) {
            const PaymentRecordObject& p = records.back();
            // Nothing was sold, so `amount` is 0 and the 12.5 stands in `cashOut` alone, with no
            // ticket. `isSync` 0 puts the record among those waiting to go up; the records of
            // earlier cases wait there too, hence `before + 1`.
            EXPECT_EQ(p.name, "EFTPOS");
            EXPECT_EQ(p.amount, 0);
            EXPECT_EQ(p.cashOut, std::optional<double>(12.5));
            EXPECT_EQ(p.isSync, 0);
            EXPECT_EQ(p.credit, 1);
            EXPECT_EQ(p.terminalId, kTerminal);
            EXPECT_FALSE(p.ticketId.has_value());
            EXPECT_EQ(data->upSync().getUnSyncPaymentRecords()->size(), before + 1);
        }
        // The other terminals hear of exactly what was stored.
        EXPECT_EQ(relay.count("PAYMENT_RECORD") - relayedBefore, c.recorded ? 1 : 0);
        // Nothing to recover later: no interrupted-payment record is left behind.
        EXPECT_NE(pref->get(key::PAYMENT_STATUS), "INCOMPLETE");
    }
}

// A card terminal out of reach pays nothing out and says what to check; Retry tries again with the
// address as it is then, Back leaves with nothing recorded.
TEST_F(Screen, ACashOutTheTerminalCannotBeReachedForOffersRetryAndBack) {
    struct Case {
        const char* what;
        bool mendAndRetry;
        bool recorded;
    };
    for (const Case& c : {Case{"back", false, false}, Case{"mended, retried", true, true}}) {
        SCOPED_TRACE(c.what);
        CashOutRig rig("00");
        pref->set(key::CASH_OUT_ENABLED, true);
        pref->set(key::IP, "127.0.0.1");
        // The terminal is listening and would approve, but port 0 in the settings does not lead to
        // it, so the first attempt cannot connect.
        pref->set(key::PORT, "0");
        grant(db(), *pref, {"Open Drawer"});
        const size_t before = db().query<PaymentRecordObject>().findAll().size();
        host.forms.clear();
        int menus = 0, failures = 0;
        host.answers["tableMenu"] = [&menus](const Json&) -> RouteResult {
            return menus++ == 0 ? RouteResult(Json(static_cast<int>(TableMenuEntry::CashOut))) : std::nullopt;
        };
        host.answers["CashOutKeypad"] = answerWith(Json("12.5"));
        // Mending the port inside the answer, while the dialog is open, shows that Retry reads the
        // address again and does not reuse the one that failed. One failure is expected either
        // way: Back ends the run and the retry gets through.
        host.answers[TableCashOut::kFailedKind] = [&](const Json&) -> RouteResult {
            ++failures;
            if (!c.mendAndRetry) return Json(false);
            pref->set(key::PORT, std::to_string(rig.terminal.port()));
            return Json(true);
        };
        TableScreenServices s = services();
        s.verifone = &rig.verifone;
        TableScreenState screen(s);
        screen.openMenu();
        ASSERT_TRUE(waitUntil([&] { return menus == 2; }, 8000));
        EXPECT_EQ(failures, 1);
        const DialogForm* said = nullptr;
        for (const DialogForm& f : host.forms)
            if (f.kind == TableCashOut::kFailedKind) said = &f;
        ASSERT_TRUE(said);
        EXPECT_EQ(said->text.rfind("Host Unavailable\n", 0), 0u) << said->text;
        EXPECT_NE(said->text.find("nothing was paid out"), std::string::npos);
        EXPECT_NE(said->text.find("press Retry"), std::string::npos);
        ASSERT_EQ(said->buttons.size(), 2u);
        EXPECT_EQ(said->buttons[0].label, "Retry");
        EXPECT_EQ(said->buttons[1].label, "Back");
        EXPECT_EQ(rig.terminal.received.empty(), !c.mendAndRetry);
        EXPECT_EQ(db().query<PaymentRecordObject>().findAll().size(), before + (c.recorded ? 1u : 0u));
    }
}

TEST_F(Screen, AnAmountThatIsNotANumberPaysNothingOut) {
    CashOutRig rig("00");
    pref->set(key::CASH_OUT_ENABLED, true);
    pref->set(key::PORT, std::to_string(rig.terminal.port()));
    grant(db(), *pref, {"Open Drawer"});
    int menus = 0;
    host.answers["tableMenu"] = [&menus](const Json&) -> RouteResult {
        return menus++ == 0 ? RouteResult(Json(static_cast<int>(TableMenuEntry::CashOut))) : std::nullopt;
    };
    // Two points make the text no number. The run goes back to the menu without a single command
    // to the terminal, which is stricter than a missing record.
    host.answers["CashOutKeypad"] = answerWith(Json("1.2.3"));
    TableScreenServices s = services();
    s.verifone = &rig.verifone;
    TableScreenState screen(s);
    screen.openMenu();
    ASSERT_TRUE(waitUntil([&] { return menus == 2; }));
    EXPECT_TRUE(rig.terminal.received.empty());
    EXPECT_TRUE(db().query<PaymentRecordObject>().findAll().empty());
}

TEST_F(Screen, ADraggedTicketMovesOnTheStoredCopyAndGoesUpAgain) {
    openTicket("A1", 1, 10, 2);
    addLine("L1", "A1", 1);
    // Both models are taken before the part payment is stored, so `source` holds the ticket
    // without it. A move that wrote this copy back would lose the 4.
    const TableDataModel source = modelOf(1), target = modelOf(3);
    // Meanwhile a part payment was stored (another terminal, or this one's payment screen).
    TicketsObject paidMeanwhile = *data->tickets().getTicketById("A1");
    paidMeanwhile.paid = 4;
    ASSERT_TRUE(plantTicket(*data, paidMeanwhile).ok());
    relay.frames.clear();
    host.answers["confirmAlert"] = answerWith(Json(true));
    started().dropTable(source, target);
    ASSERT_TRUE(waitUntil([&] { return data->tickets().getTicketById("A1")->tableId == std::optional<int64_t>(3); }));
    const TicketsObject moved = *data->tickets().getTicketById("A1");
    EXPECT_EQ(moved.paid, 4);
    // `isSync` 0 and a later `updateAt` mark the ticket as changed; the list of waiting tickets
    // then holds it with its new table.
    EXPECT_EQ(moved.isSync, 0);
    EXPECT_GT(moved.updateAt, paidMeanwhile.updateAt);
    const auto waiting = data->upSync().getUnSyncTickets();
    ASSERT_TRUE(waiting.ok());
    ASSERT_EQ(waiting->size(), 1u);
    EXPECT_EQ(waiting->front().tableId, std::optional<int64_t>(3));
    EXPECT_TRUE(host.saw(TableDragDrop::moveQuestion("T1", "T3")));
    ASSERT_TRUE(waitUntil([&] { return !relay.frames.empty(); }));
    EXPECT_EQ(data->tickets().getOrdersByTicketId("A1").size(), 1u);
}

// The payment screen of another terminal stores a part payment while the move's question is open: the
// move seats the ticket as it is stored when the answer comes, payment included.
TEST_F(Screen, APaymentStoredWhileTheMoveIsAskedStays) {
    openTicket("A1", 1, 10, 2);
    addLine("L1", "A1", 1);
    const TableDataModel source = modelOf(1), target = modelOf(3);
    // Stores the payment at the moment of the question, after the drop began. The ticket has to be
    // read again once the answer is in; a copy taken before the question would put `paid` and
    // `gratuity` back.
    host.answers["confirmAlert"] = [this](const Json&) -> RouteResult {
        TicketsObject paying = *data->tickets().getTicketById("A1");
        paying.paid = 6;
        paying.gratuity = 1;
        EXPECT_TRUE(plantTicket(*data, paying).ok());
        return Json(true);
    };
    started().dropTable(source, target);
    ASSERT_TRUE(waitUntil([&] { return data->tickets().getTicketById("A1")->tableId == std::optional<int64_t>(3); }));
    const TicketsObject moved = *data->tickets().getTicketById("A1");
    EXPECT_EQ(moved.paid, 6);
    EXPECT_EQ(moved.gratuity, 1);
    EXPECT_EQ(moved.ticketStatus, std::optional<std::string>("UNPAID"));
    EXPECT_EQ(moved.isSync, 0);
    EXPECT_EQ(data->tickets().getOrdersByTicketId("A1").size(), 1u);
}

TEST_F(Screen, AMoveOfATicketPaidMeanwhileChangesNothingAndSaysSo) {
    openTicket("A1", 1, 10, 2);
    const TableDataModel source = modelOf(1), target = modelOf(3);
    // The table model taken above still has the ticket as open, while the stored one is now paid.
    // The move is refused on the stored state.
    TicketsObject paid = *data->tickets().getTicketById("A1");
    paid.ticketStatus = "PAID";
    paid.paid = 10;
    ASSERT_TRUE(plantTicket(*data, paid).ok());
    host.answers["confirmAlert"] = answerWith(Json(true));
    started().dropTable(source, target);
    ASSERT_TRUE(waitUntil([&] { return host.forms.size() >= 2; }));
    spin(50);
    const TicketsObject after = *data->tickets().getTicketById("A1");
    EXPECT_EQ(after.tableId, std::optional<int64_t>(1));
    EXPECT_EQ(after.ticketStatus, std::optional<std::string>("PAID"));
    EXPECT_EQ(after.paid, 10);
}

TEST_F(Screen, ADragMergeMovesEveryLineEvenOfDeletedProducts) {
    openTicket("A1", 1, 10, 2);
    openTicket("A2", 1, 5, 1);
    openTicket("B1", 2, 20, 3);
    // The only payment planted is on A2, and B1 has to end up with it: `paid` is 2 after the
    // merge.
    TicketsObject a2 = *data->tickets().getTicketById("A2");
    a2.paid = 2;
    ASSERT_TRUE(plantTicket(*data, a2).ok());
    addLine("L1", "A1", 1);
    addLine("L2", "A1", 99);  // its product was deleted at the back office
    addLine("L3", "A2", 2);
    addLine("L4", "B1", 3);
    host.answers["confirmAlert"] = answerWith(Json(true));
    started().dropTable(modelOf(1), modelOf(2));
    ASSERT_TRUE(waitUntil([&] { return data->tickets().getTicketById("A1")->ticketStatus == std::optional<std::string>("MERGED"); }));
    EXPECT_TRUE(host.saw(TableDragDrop::mergeQuestion("T1", "T2")));
    std::set<std::string> onB;
    // Goes over the stored lines themselves, so L2 has to turn up on B1 though its product 99 is
    // gone.
    for (const auto& o : db().query<OrderObject>().findAll())
        if (o.ticketId == "B1") onB.insert(o.orderId);
    EXPECT_EQ(onB, (std::set<std::string>{"L1", "L2", "L3", "L4"}));
    const TicketsObject b1 = *data->tickets().getTicketById("B1");
    EXPECT_DOUBLE_EQ(b1.subtotal, 12);  // its four lines of 3.00, whatever subtotals the tickets came with
    EXPECT_DOUBLE_EQ(b1.paid, 2);
    EXPECT_EQ(b1.isSync, 0);
    EXPECT_EQ(data->tickets().getTicketById("A2")->ticketStatus, std::optional<std::string>("MERGED"));
    EXPECT_EQ(data->tickets().getTicketById("A1")->isSync, 0);
}

TEST_F(Screen, DropsThatChangeNothing) {
    openTicket("A1", 1, 8, 1);
    struct Case {
        const char* what;
        int64_t from, to;
        RouteResult answer;
    };
    // Each case has a source, a target and the answer to the question. The ticket must stay as it
    // is down to `updateAt` and `isSync`, as a write that kept the table would still show in these
    // two.
    const std::vector<Case> cases = {
        {"a free table dropped anywhere", 3, 1, Json(true)},
        {"a move cancelled", 1, 3, Json(false)},
        {"a move closed with its close symbol", 1, 3, std::nullopt},
        {"a table of one ticket dropped on itself", 1, 1, Json(true)},
    };
    started();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so the count after the loop is that of the last case.
        host.forms.clear();
        host.answers["confirmAlert"] = answerWith(c.answer);
        const TicketsObject before = *data->tickets().getTicketById("A1");
        state->dropTable(modelOf(c.from), modelOf(c.to));
        spin(150);
        const TicketsObject after = *data->tickets().getTicketById("A1");
        EXPECT_EQ(after.tableId, before.tableId);
        EXPECT_EQ(after.updateAt, before.updateAt);
        EXPECT_EQ(after.isSync, before.isSync);
    }
    EXPECT_TRUE(host.forms.size() == 1u);  // the last case asked; the free table asked nothing
}

TEST_F(Screen, ADropOnATicketOpenElsewhereAsksFirstNamingTheTerminal) {
    TicketsObject t = openTicket("A1", 1, 8, 1);
    t.locked_by = 9;
    ASSERT_TRUE(plantTicket(*data, t).ok());
    hooks.names[9] = "Bar till";
    int asked = 0;
    // Yes to the move, then No to the second question, which is about the lock held by terminal 9.
    // Refusing that one has to leave the ticket at table 1, although the move itself was agreed
    // to.
    host.answers["confirmAlert"] = [&asked](const Json&) -> RouteResult { return Json(asked++ == 0); };
    started().dropTable(modelOf(1), modelOf(3));
    ASSERT_TRUE(waitUntil([&] { return asked == 2; }));
    spin(100);
    ASSERT_EQ(host.forms.size(), 2u);
    EXPECT_NE(host.forms[1].text.find("Bar till"), std::string::npos);
    EXPECT_EQ(data->tickets().getTicketById("A1")->tableId, std::optional<int64_t>(1));
}
