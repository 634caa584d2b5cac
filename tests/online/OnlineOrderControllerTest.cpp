// The five lists of today's online orders.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "online/OnlineSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class OnlineLists : public OnlineTest {
protected:
    std::vector<std::string> idsOf(const std::vector<OnlineTicket>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.ticket.ticketId);
        return out;
    }
    void put(const std::string& id, int64_t at, const std::string& type) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = "UNPAID";
        t.ticketType = type;
        t.terminalId = kTerminal;
        t.createAt = t.updateAt = at;
        ASSERT_TRUE(db().putLocal(t).ok());
    }
    void reject(const std::string& id) {
        Json o = sim.records(QStringLiteral("online_orders"));
        for (auto& r : o)
            if (r["order_id"] == id) r["order_status"] = "REJECTED";
        sim.upsert(QStringLiteral("online_orders"), o, "order_id");
    }
};

TEST_F(OnlineLists, PendingAndRejectedComeFromTheBackOfficeInTheChosenOrder) {
    for (const char* id : {"OOT1", "OOT2", "OOT3", "OOT4"}) publish(order(id, {{1, 1, 4.5}}));
    reject("OOT3");
    reject("OOT4");
    pref->set(key::REVERSE_ORDER_SORTING, true);
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await orders->loadData();
        co_return true;
    }());
    EXPECT_EQ(idsOf(orders->pendingOrders()), (std::vector<std::string>{"OOT2", "OOT1"}));
    EXPECT_EQ(idsOf(orders->rejectedOrders()), (std::vector<std::string>{"OOT3", "OOT4"}));
    for (const auto& t : orders->rejectedOrders()) {
        EXPECT_EQ(t.onlineStatus, "REJECTED");
        EXPECT_FALSE(t.ticket.isSync);  // not a stored ticket
    }
}

TEST_F(OnlineLists, AnOrderThatDoesNotReadIsLeftOutAndAFailedListKeepsTheLast) {
    publish(order("OOT1", {{1, 1, 4.5}}));
    Json sized = order("OOT2", {{1, 1, 4.5}});
    sized["data"][0]["sizeenabled"] = true;  // and no size
    publish(sized);
    Json unreadable = order("OOT3", {{1, 1, 4.5}});
    unreadable["surcharge"] = 0;
    publish(unreadable);
    publish(order("OOT4", {{1, 1, 4.5}}));
    int notified = 0;
    QObject::connect(orders.get(), &OnlineOrderController::changed, [&]() { ++notified; });
    auto load = [this]() {
        awaitTask([this]() -> QCoro::Task<bool> {
            co_await orders->loadData();
            co_return true;
        }());
    };
    load();
    EXPECT_EQ(idsOf(orders->pendingOrders()), (std::vector<std::string>{"OOT1", "OOT4"}));
    ASSERT_EQ(orders->skippedOrders().size(), 1u);
    EXPECT_EQ(orders->skippedOrders()[0].orderId, "OOT3");

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_online_list"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 500);
    });
    const int before = notified;
    load();
    EXPECT_EQ(idsOf(orders->pendingOrders()), (std::vector<std::string>{"OOT1", "OOT4"}));
    EXPECT_EQ(notified, before);
}

TEST_F(OnlineLists, ReloadsAskedWhileOneRunsMakeOneMoreRun) {
    publish(order("OOT1", {{1, 1, 4.5}}));
    for (int i = 0; i < 5; ++i) orders->loadData();
    ASSERT_TRUE(waitUntil([&]() { return sim.requestsTo(QStringLiteral("/api/get_online_list")).size() >= 4; }));
    spin(200);
    // The first run and one gathered run after it, each asking for both lists.
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/get_online_list")).size(), 4);
    EXPECT_EQ(idsOf(orders->pendingOrders()), std::vector<std::string>{"OOT1"});
}

TEST_F(OnlineLists, LocalListsHoldTodaysStoredOnlineTicketsByState) {
    ASSERT_EQ(accept(order("OOT10", {{1, 1, 4.5}})).kind, Acceptance::Kind::Accepted);
    ASSERT_EQ(accept(order("OOT11", {{2, 2, 3.0}})).kind, Acceptance::Kind::Accepted);
    auto t = data->tickets().getTicketById("OOT11").value();
    t.order_state = "ready";
    ASSERT_TRUE(db().putLocal(t).ok());
    // Yesterday's online ticket and today's counter sale are in no list.
    put("OOT09", kNow - 86400000, "ONLINE_PICKUP");
    put("T7-1", kNow, "takeout");
    orders->loadFromTable();
    EXPECT_EQ(idsOf(orders->acceptedOrders()), std::vector<std::string>{"OOT10"});
    EXPECT_EQ(idsOf(orders->readyOrders()), std::vector<std::string>{"OOT11"});
    EXPECT_TRUE(orders->completedOrders().empty());
    const auto& ready = orders->readyOrders()[0];
    ASSERT_EQ(ready.orders.size(), 1u);
    EXPECT_EQ(ready.orders[0].count, 2);
    ASSERT_TRUE(ready.customer);
    EXPECT_EQ(ready.customer->name, "Mere Tane");
}

}  // namespace
