#include "support/PlantedTicket.h"
#include "data/DataFixture.h"

#include "base/Config.h"
#include "kds/KdsController.h"
#include "sales/OrderObject.h"
#include "base/BaseSettings.h"
#include "kds/KdsSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class CountingSound : public KitchenSound {
public:
    void platKds() override { ++plays; }
    int plays = 0;
};

// Terminal 7's kitchen display; products 1 and 2 of category 4, product 3 of category 9.
class Kds : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Config::setAppFlavor(Flavor::KDS);
        for (int64_t id : {1, 2}) setCategory(id, 4);
        setCategory(3, 9);
        kds = std::make_unique<KdsController>(*data, *pref, clock);
        kds->setSound(&sound);
    }
    void TearDown() override {
        Config::setAppFlavor(Flavor::VORN);
        DataTest::TearDown();
    }
    void setCategory(int64_t product, int64_t category) {
        auto p = db().get<ProductObject>(product).value();
        p.categoryId = category;
        ASSERT_TRUE(db().putLocal(p).ok());
    }
    void ticketWith(const std::string& id, int64_t ageMs, std::vector<int64_t> products, rec::TextList done = {}) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = "UNPAID";
        t.ticketType = "dining";
        t.createAt = kNow - ageMs;
        t.updateAt = kNow - ageMs;
        t.writeKds = std::move(done);
        ASSERT_TRUE(db().putLocal(t).ok());
        int n = 0;
        for (int64_t p : products) {
            OrderObject o;
            o.orderId = id + "-" + std::to_string(++n);
            o.ticketId = id;
            o.productId = p;
            o.productCount = 1;
            ASSERT_TRUE(db().putLocal(o).ok());
        }
    }
    void load() {
        awaitTask([this]() -> QCoro::Task<bool> {
            co_await kds->loadData();
            co_return true;
        }());
    }
    static std::vector<std::string> ids(const std::vector<KdsTicket>& list) {
        std::vector<std::string> out;
        for (const auto& k : list) out.push_back(k.ticket.ticketId);
        return out;
    }
    using Ids = std::vector<std::string>;
    CountingSound sound;
    std::unique_ptr<KdsController> kds;
};

constexpr int64_t kHour = 3600000;

TEST(KdsCategories, PiecesAndTheFirstZero) {
    struct Case {
        std::string setting;
        std::vector<int64_t> list;
    };
    for (const Case& c :
         std::vector<Case>{{"", {}}, {"4,9", {4, 9}}, {"x,4", {4}}, {"0,4", {4}}, {"x,y,4", {0, 4}}, {"4", {4}}, {"4,", {4}}})
        EXPECT_EQ(KdsController::categoryList(c.setting), c.list) << c.setting;
}

TEST_F(Kds, TheWindowAndThisTerminalsMarkSplitTheLists) {
    ticketWith("new", kHour, {1});
    ticketWith("old", 2 * kHour, {1});
    ticketWith("stale", 3 * kHour, {1});
    ticketWith("ahead", -23 * kHour, {1});
    ticketWith("far-ahead", -25 * kHour, {1});
    ticketWith("done-here", kHour / 2, {1}, {"3", "7"});
    ticketWith("done-elsewhere", kHour / 2, {1}, {"3"});
    pref->set(key::ORDER_HOLD_STATUS, "2");
    load();
    // Oldest first.
    EXPECT_EQ(ids(kds->pending()), (Ids{"old", "new", "done-elsewhere", "ahead"}));
    EXPECT_EQ(ids(kds->completed()), (Ids{"done-here"}));
    pref->set(key::ORDER_HOLD_STATUS, "two");  // not a number: a day
    load();
    EXPECT_EQ(ids(kds->pending()), (Ids{"stale", "old", "new", "done-elsewhere", "ahead"}));
    pref->set(key::TERMINAL_ID, "3");
    load();
    EXPECT_EQ(ids(kds->completed()), (Ids{"done-here", "done-elsewhere"}));
}

TEST_F(Kds, CategoriesFilterTheLines) {
    ticketWith("mixed", kHour, {1, 3});
    ticketWith("drinks", kHour, {3});
    ticketWith("drinks-done", kHour, {3}, {"7"});
    load();
    EXPECT_EQ(ids(kds->pending()), (Ids{"mixed", "drinks"}));
    EXPECT_EQ(kds->pending()[0].orders.size(), 2u);
    pref->set(key::exclusion_categories, "4");
    load();
    EXPECT_EQ(ids(kds->pending()), (Ids{"mixed"}));
    ASSERT_EQ(kds->pending()[0].orders.size(), 1u);
    EXPECT_EQ(kds->pending()[0].orders[0].menu.id, 1);
    // A completed ticket stays, even with nothing of these categories.
    EXPECT_EQ(ids(kds->completed()), (Ids{"drinks-done"}));
    EXPECT_TRUE(kds->completed()[0].orders.empty());
}

TEST_F(Kds, TheSoundPlaysWhenTheRunningCountChanges) {
    for (const char* id : {"a", "b", "c"}) ticketWith(id, kHour, {1});
    load();
    EXPECT_EQ(sound.plays, 1);
    EXPECT_EQ(kds->lastPendingCount(), 3);
    load();
    EXPECT_EQ(sound.plays, 1);
    kds->changeTicketStatus("COMPLETED", kds->pending()[0].ticket);
    EXPECT_EQ(sound.plays, 2);
    EXPECT_EQ(kds->lastPendingCount(), 2);

    Config::setAppFlavor(Flavor::VORN);  // counted, never heard
    kds->changeTicketStatus("COMPLETED", kds->pending()[0].ticket);
    EXPECT_EQ(sound.plays, 2);
    EXPECT_EQ(kds->lastPendingCount(), 1);
}

TEST_F(Kds, AToggleKeepsWhatOtherDisplaysMarkedMeanwhile) {
    ticketWith("t", kHour, {1});
    load();
    const TicketsObject shown = kds->pending()[0].ticket;  // drawn before terminal 5 completed it
    TicketsObject elsewhere = *data->tickets().getTicketById("t");
    elsewhere.writeKds = {"5"};
    ASSERT_TRUE(plantTicket(*data, elsewhere).ok());

    kds->changeTicketStatus("COMPLETED", shown);
    EXPECT_EQ(data->tickets().getTicketById("t")->writeKds, (rec::TextList{"5", "7"}));
    EXPECT_EQ(ids(kds->completed()), (Ids{"t"}));
    kds->changeTicketStatus("COMPLETED", shown);  // twice: still once
    EXPECT_EQ(data->tickets().getTicketById("t")->writeKds, (rec::TextList{"5", "7"}));
    kds->changeTicketStatus("PENDING", kds->completed()[0].ticket);
    EXPECT_EQ(data->tickets().getTicketById("t")->writeKds, (rec::TextList{"5"}));
    EXPECT_EQ(ids(kds->pending()), (Ids{"t"}));
    kds->changeTicketStatus("PENDING", shown);  // not marked: nothing to take away, still saved
    EXPECT_EQ(data->tickets().getTicketById("t")->writeKds, (rec::TextList{"5"}));
    // The mark is this terminal's knowledge: the ticket is not sent for upload by it.
    EXPECT_EQ(data->tickets().getTicketById("t")->isSync, std::nullopt);
    spin(80);
    EXPECT_EQ(relay.count("TICKET"), 4);
}

TEST_F(Kds, ClearAllCompletesEveryRunningTicket) {
    for (const char* id : {"a", "b", "c", "d", "e"}) ticketWith(id, kHour, {1});
    load();
    const int before = kds->loads();
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await kds->clearAll();
        co_return true;
    }());
    EXPECT_TRUE(kds->pending().empty());
    EXPECT_EQ(kds->completed().size(), 5u);
    EXPECT_EQ(kds->loads() - before, 5);
    for (const char* id : {"a", "b", "c", "d", "e"}) EXPECT_EQ(data->tickets().getTicketById(id)->writeKds, (rec::TextList{"7"}));
}

}  // namespace
