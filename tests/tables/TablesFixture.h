/*
 * Gives table tests a known starting point, plus doubles that remember what the program asked of
 * them. RecordingPlatform and RecordingHooks answer at once from plain public members, which a
 * test can fill beforehand and read afterwards. TablesTest builds on DataTest: its SetUp() ingests
 * two floors with five tables, and openTicket() and addLine() then write orders straight into the
 * local database. Both helpers take ids as given, so a test has to keep tickets, lines and tables
 * in step itself.
 */
#pragma once
#include <map>
#include <set>

#include "data/DataFixture.h"
#include "platform/AppPlatform.h"
#include "sales/OrderObject.h"
#include "tables/TableController.h"
#include "tables/TableServices.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

namespace vorn::test {

// The machine's side as a test sees it: exits are counted, never carried out.
class RecordingPlatform : public AppPlatform {
public:
    // Says yes without asking anyone; the explanation is kept and the second text is dropped.
    bool requestNotificationPermission(const QString& explanation, const QString&) override {
        asked << explanation;
        return true;
    }
    void exitApplication(int code) override { exits.push_back(code); }
    bool restartApplication() override {
        ++restarts;
        return true;
    }
    int restarts = 0;
    void resume() { Q_EMIT resumed(); }
    QStringList asked;
    std::vector<int> exits;
};

// No module is permitted until a test adds its name to modules.
class RecordingHooks : public TableScreenHooks {
public:
    void checkShiftStatus() override { ++shiftChecks; }
    void startEventListening() override { ++eventStarts; }
    void downSync() override { ++downSyncs; }
    bool modulePermission(const std::string& name) const override { return modules.count(name) > 0; }
    // Looks up with find(), so asking for an unknown terminal gives an empty string and adds
    // nothing to names.
    QCoro::Task<std::string> terminalName(int64_t terminalId) override {
        auto it = names.find(terminalId);
        co_return it == names.end() ? std::string() : it->second;
    }
    std::set<std::string> modules;
    std::map<int64_t, std::string> names;
    int shiftChecks = 0;
    int eventStarts = 0;
    int downSyncs = 0;
};

// The data service's terminal (7) with a venue of two floors: Ground (tables 1 to 3) and Terrace (4, 5).
class TablesTest : public DataTest {
protected:
    // The base goes first, as the ingests below need the data service. A failed ASSERT here makes
    // GoogleTest skip the test body, so no test runs on half a venue.
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(data->ingest().take<TableGroupObject>({group(1, "Ground"), group(2, "Terrace")}).ok());
        ASSERT_TRUE(data->ingest()
                        .take<TableModelObject>(
                            {table(1, "T1", 1), table(2, "T2", 1), table(3, "T3", 1), table(4, "Terrace 1", 2), table(5, "Terrace 2", 2)})
                        .ok());
    }
    static TableGroupObject group(int64_t id, const std::string& name) {
        TableGroupObject g;
        g.id = id;
        g.floorname = name;
        return g;
    }
    static TableModelObject table(int64_t id, const std::string& name, int64_t group) {
        TableModelObject t;
        t.id = t.tableId = id;
        t.name = name;
        t.tablesgroupId = group;
        t.status = "active";
        t.alerttime = 30;
        return t;
    }
    // An open ticket stored as another terminal would have sent it.
    TicketsObject openTicket(const std::string& id, int64_t tableId, double subtotal, int64_t guests,
                             const std::string& status = "UNPAID") {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = status;
        t.ticketType = "dining";
        t.tableId = tableId;
        t.subtotal = subtotal;
        t.guest = guests;
        t.createAt = kNow - 60000;
        t.updateAt = kNow - 60000;
        t.createBy = 3;
        t.isSync = 1;
        // EXPECT, because ASSERT cannot be used in a function that returns a value: a failed write
        // is reported and the test goes on.
        EXPECT_TRUE(db().putLocal(t).ok());
        return t;
    }
    // Stores the line alone: the ticket's subtotal stays what openTicket() was given, however many
    // lines are added.
    void addLine(const std::string& orderId, const std::string& ticketId, int64_t product, bool printed = true) {
        OrderObject o;
        o.orderId = orderId;
        o.ticketId = ticketId;
        o.productId = product;
        o.productCount = 1;
        o.tempRate = 3;
        o.kotPrint = printed ? 1 : 0;
        o.updateAt = kNow - 60000;
        o.isSync = 1;
        EXPECT_TRUE(db().putLocal(o).ok());
    }
};

}  // namespace vorn::test
