/*
 * Exercises how the table controller turns a chosen floor into the list of tables to show, each
 * with its open tickets, and when it rebuilds that list. Tickets go into the fixture's data
 * service, which has the controller set as its table views; a stored change or an explicit ask
 * leads to a rebuild, and `tablesChanged` tells of it. Asks that come close together share
 * rebuilds, so several tests wait for a state instead of expecting it at once.
 */
#include "TablesFixture.h"

#include "base/Config.h"
#include "fakes/RecordingKitchenDisplay.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class Controller : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // With a window of 200 ms a second of asks spreads over several windows, which the rebuild
        // counts further down depend on.
        controller = std::make_unique<TableController>(*data, TableController::Options{200});
        controller->setKitchenDisplay(&kds);
        data->setTableViews(controller.get());
        QObject::connect(controller.get(), &TableController::tablesChanged, [this] { ++published; });
    }
    void TearDown() override {
        // The controller outlives TearDown, until the fixture is destroyed, so the data service
        // gets back the fixture's own views before the base class takes things down. The flavour
        // is global and one test changes it; left alone it would reach the tests that run next.
        data->setTableViews(&tables);
        Config::setAppFlavor(Flavor::VORN);
        TablesTest::TearDown();
    }
    std::vector<std::string> namesShown() const {
        std::vector<std::string> out;
        for (const auto& m : controller->tables()) out.push_back(m.table.name);
        return out;
    }
    // Gives 0 for a table without tickets and also for one that is not on the floor shown.
    size_t ticketsAt(int64_t tableId) const {
        for (const auto& m : controller->tables())
            if (m.table.id == tableId) return m.tickets.size();
        return 0;
    }
    RecordingKitchenDisplay kds;
    std::unique_ptr<TableController> controller;
    int published = 0;
};

TEST_F(Controller, NothingIsShownUntilAFloorIsChosen) {
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await controller->reloadTables();
        co_return true;
    }());
    EXPECT_TRUE(controller->tables().empty());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(kds.loads, 0);  // not a kitchen display

    Config::setAppFlavor(Flavor::KDS);
    // Not awaited: the count checked on the next line has to rise before the task first suspends.
    controller->reloadTables();
    EXPECT_EQ(kds.loads, 1);  // a kitchen display reloads even without a floor
}

TEST_F(Controller, AFloorShowsItsLiveTablesWithTheirOpenTickets) {
    openTicket("a", 1, 5, 2);
    openTicket("b", 1, 4, 1, "HOLD");
    openTicket("c", 2, 9, 1, "MERGED");
    openTicket("d", 4, 9, 1);
    controller->loadTableData(1);
    EXPECT_EQ(namesShown(), (std::vector<std::string>{"T1", "T2", "T3"}));
    // Table 1 counts "a" and the held "b"; merged "c" leaves table 2 empty, and "d" sits on the
    // other floor.
    EXPECT_EQ(ticketsAt(1), 2u);
    EXPECT_EQ(ticketsAt(2), 0u);
    EXPECT_EQ(published, 1);
    controller->loadTableData(2);
    EXPECT_EQ(namesShown(), (std::vector<std::string>{"Terrace 1", "Terrace 2"}));
    EXPECT_EQ(ticketsAt(4), 1u);
    controller->loadTableData(3);  // a floor without tables
    EXPECT_TRUE(controller->tables().empty());
}

TEST_F(Controller, AStoredTicketShowsSoonAfterAndTheAskEndsWithIt) {
    controller->loadTableData(1);
    clock.advance(1000);
    auto made = create([this] {
        NewTicket t = ticket({line(1, 1, 4.5)}, "dining");
        t.tableId = 2;
        t.guests = 2;
        return t;
    }());
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(ticketsAt(2), 0u);  // the data service does not wait for the rebuild
    ASSERT_TRUE(waitUntil([&] { return ticketsAt(2) == 1; }, 2000));

    // An ask that a caller awaits ends only once what it asked for is shown.
    openTicket("late", 3, 2, 1);
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await controller->reloadTables();
        co_return true;
    }());
    EXPECT_EQ(ticketsAt(3), 1u);
}

TEST_F(Controller, ABurstOfAsksGivesAFewRebuilds) {
    controller->loadTableData(1);
    const int before = controller->rebuilds();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 40; ++i) {
        controller->reloadTables();
        spin(25);  // 40 asks over about a second
    }
    ASSERT_TRUE(waitUntil([&] { return !controller->rebuildPending(); }, 2000));
    const int rebuilds = controller->rebuilds() - before;
    // One per 200 ms window at most, plus the one at the end.
    EXPECT_GE(rebuilds, 1);
    // For a run of 1000 ms the bound is 5 + 2 = 7 rebuilds for 40 asks.
    EXPECT_LE(rebuilds, static_cast<int>(t.elapsed() / 200) + 2);
    EXPECT_LT(rebuilds, 10);
}

TEST_F(Controller, AnAskForTheOldFloorNeverShowsItOverTheNewOne) {
    controller->loadTableData(1);
    controller->reloadTables();  // pending: the old floor was selected when asked
    ASSERT_TRUE(controller->rebuildPending() || published >= 1);
    controller->loadTableData(2);
    // Two full windows, so a rebuild still pending from the old floor has had its chance to
    // publish.
    spin(400);
    EXPECT_EQ(namesShown(), (std::vector<std::string>{"Terrace 1", "Terrace 2"}));
    EXPECT_EQ(controller->selectedGroupId(), 2);
}

}  // namespace
