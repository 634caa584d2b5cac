#include "TablesFixture.h"

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "tables/TableRoutes.h"
#include "tables/TableScreenState.h"
#include "access/AccessSettings.h"
#include "data/DataSettings.h"
#include "tables/TablesSettings.h"
#include "base/BaseSettings.h"
#include "platform/ScaleChannel.h"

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
        pref->set(key::AUTO_LOGOUT, false);
        pref->set(key::FIRST_LOGIN, false);
    }
    void TearDown() override {
        state.reset();
        data->setTableViews(&tables);
        TablesTest::TearDown();
    }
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
        return s;
    }
    TableScreenState& started(TableScreenState::Options o = {}) {
        state = std::make_unique<TableScreenState>(services(), o);
        state->start();
        return *state;
    }
    // The args of the order screen once it is opened (null when it is not within the time).
    Json orderOpened(int ms = 1500) {
        waitUntil([&] { return countShown("/order") > 0; }, ms);
        for (size_t i = host.shown.size(); i-- > 0;)
            if (host.shown[i] == "/order") return host.args[i];
        return nullptr;
    }
    int countShown(const std::string& key) const { return static_cast<int>(std::count(host.shown.begin(), host.shown.end(), key)); }
    static Json orderArgs(Json tableId, Json ticketId, Json guest, const std::string& type, bool askPriceTag) {
        return Json{{"tableId", tableId}, {"ticketId", ticketId}, {"guest", guest}, {"ticketType", type}, {"askPriceTag", askPriceTag}};
    }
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
};

TEST_F(Screen, StartShowsTheRememberedFloorOrTheFirst) {
    struct Case {
        const char* remembered;
        int64_t shown;
    };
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
    EXPECT_EQ(s.tableColumn(), "auto");
    ASSERT_TRUE(waitUntil([&] { return s.tableColumn() == "3"; }, 1000));
    EXPECT_TRUE(s.autoLogout());
    EXPECT_TRUE(s.enableOnlineOrder());
}

TEST_F(Screen, ComingBackToTheForegroundSyncsWhileTheScreenLives) {
    started();
    platform.resume();
    EXPECT_EQ(hooks.downSyncs, 1);
    state.reset();
    platform.resume();
    EXPECT_EQ(hooks.downSyncs, 1);
}

TEST_F(Screen, TheBackKeyExitsOnASecondPressWithinTwoSeconds) {
    auto& s = started();
    EXPECT_FALSE(s.backPressed());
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
    ASSERT_TRUE(waitUntil([&] { return !platform.asked.isEmpty(); }));
    EXPECT_TRUE(host.saw(TableScreenState::kFirstLoginText));
    EXPECT_FALSE(pref->get(key::FIRST_LOGIN));
    EXPECT_TRUE(platform.exits.empty());

    pref->set(key::FIRST_LOGIN, true);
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
    EXPECT_EQ(orderOpened(), orderArgs(2, nullptr, 1, "dining", false));
    EXPECT_EQ(countShown(routes::kTableGuests.toStdString()), 0);

    pref->set(key::DISABLE_TABLE_COVER, false);
    host.answers[routes::kTableGuests.toStdString()] = answerWith(Json(4));
    host.shown.clear();
    host.args.clear();
    s.onTableClicked(modelOf(2));
    EXPECT_EQ(orderOpened(), orderArgs(2, nullptr, 4, "dining", false));

    host.answers[routes::kTableGuests.toStdString()] = answerWith(std::nullopt);
    host.shown.clear();
    host.args.clear();
    s.onTableClicked(modelOf(2));
    EXPECT_TRUE(orderOpened(300).is_null());
}

TEST_F(Screen, ATableWithOneTicketOpensIt) {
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
    host.answers[routes::kTableTickets.toStdString()] = answerWith(Json{{"merge", {"b", "a"}}});
    host.answers["confirmAlert"] = answerWith(Json(true));
    started().onTableClicked(modelOf(1));
    EXPECT_EQ(orderOpened(), orderArgs(1, "b", 3, "dining", false));
    EXPECT_TRUE(host.saw(TableScreenState::kMergeText));
    EXPECT_EQ(linesOf("b").size(), 2u);
    EXPECT_EQ(data->tickets().getTicketById("a")->ticketStatus, "MERGED");
    EXPECT_DOUBLE_EQ(data->tickets().getTicketById("b")->subtotal, 9);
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
class RecordingScale : public ScaleChannel {
public:
    QCoro::Task<ScaleCall> invoke(std::string method) override {
        calls.push_back(method);
        co_return ScaleCall{true, {}, {}};
    }
    std::vector<std::string> calls;
};

bool offers(const DialogForm& menu, const std::string& label) {
    return std::any_of(menu.buttons.begin(), menu.buttons.end(), [&](const DialogButton& b) { return b.label == label; });
}
}  // namespace

TEST_F(Screen, TheMenuRestartsTheScaleOrSaysThereIsNone) {
    host.answers["tableMenu"] = answerWith(std::nullopt);
    started().openMenu();
    ASSERT_TRUE(waitUntil([&] { return countShown("tableMenu") == 1; }));
    EXPECT_FALSE(offers(host.forms.back(), "Restart Scale"));  // "SCALE" is off

    pref->set(key::SCALE, true);
    host.answers["tableMenu"] = answerWith(Json("restartScale"));
    state->openMenu();
    ASSERT_TRUE(waitUntil([&] { return host.saw(ScaleChannel::kUnavailable); }));

    RecordingScale scale;
    TableScreenServices s = services();
    s.scale = &scale;
    TableScreenState withScale(s);
    withScale.openMenu();
    ASSERT_TRUE(waitUntil([&] { return !scale.calls.empty(); }));
    EXPECT_EQ(scale.calls, std::vector<std::string>{"RESTART_SCALE"});
}
