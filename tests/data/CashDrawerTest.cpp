/*
 * Checks the cash drawer's two kinds of record: cash movements, stored as payment records beside
 * the tenders, and drawer openings, stored as DrawerObject. The tests write through withdrawCash()
 * and openDrawer() and read back by time range, moving the fixture's clock by hand because it sets
 * the date of what is written. Much of this rests on the record ids, whose beginning carries the
 * terminal and, for movements, a cash prefix.
 */
#include <set>

#include "DataFixture.h"

#include "sales/DrawerObject.h"
#include "sales/PaymentRecordObject.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class CashDrawerTest : public DataTest {
protected:
    // The base set-up must run first, as it opens the database. The staff id set here is the one
    // the tests expect on movements and openings.
    void SetUp() override {
        DataTest::SetUp();
        pref->set(key::STAFF_ID, "3");
    }
    // Stores a tender directly, with a chosen date and id and without the payment code, so the
    // edges of a range can be hit to the millisecond.
    void tenderAt(int64_t at, const std::string& recordId, double amount) {
        PaymentRecordObject r;
        r.recordId = recordId;
        r.name = "Cash";
        r.amount = amount;
        r.date = at;
        ASSERT_TRUE(db().putLocal(r).ok());
    }
    static std::vector<std::string> ids(const std::vector<PaymentRecordObject>& rs) {
        std::vector<std::string> out;
        for (const auto& r : rs) out.push_back(r.recordId);
        return out;
    }
};

TEST_F(CashDrawerTest, CashInAndOutAreSignedMovements) {
    ASSERT_TRUE(data->drawer().withdrawCash(50, "float").ok());
    // Gives the second movement a later date, so the order of the two in the list is settled by
    // time.
    clock.advance(1000);
    ASSERT_TRUE(data->drawer().withdrawCash(-20, "bank run").ok());
    auto moves = data->drawer().withdrawCashRecord(kNow, kNow + 1000);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_DOUBLE_EQ(moves[0].amount, 50);
    const PaymentRecordObject& out = moves[1];
    EXPECT_DOUBLE_EQ(out.amount, -20);
    EXPECT_EQ(out.name, "CashInRecord");
    EXPECT_EQ(out.reason, "bank run");
    // The id starts with the prefix 3234 followed by the terminal id 7.
    EXPECT_EQ(out.recordId.rfind("32347", 0), 0u) << out.recordId;
    EXPECT_EQ(out.staffId, 3);
    EXPECT_EQ(out.terminalId, 7);
    EXPECT_EQ(out.credit, 0);
    EXPECT_EQ(out.isSync, 0);
    EXPECT_FALSE(out.ticketId.has_value());
    // Relays are delayed, so the event loop has to run before the frames can be counted.
    test::spin(60);
    EXPECT_EQ(relay.count("PAYMENT_RECORD"), 2);
    EXPECT_EQ(data->drawer().withdrawCash(std::nan(""), "x").error().code, Error::Code::Invalid);
}

TEST_F(CashDrawerTest, RangesIncludeBothEndsInTheirOwnArgumentOrder) {
    const int64_t from = kNow, to = kNow + 60000;
    tenderAt(from - 1, "before", 1);
    tenderAt(from, "at-from", 2);
    tenderAt(to, "at-to", 3);
    tenderAt(to + 1, "after", 4);
    // A record without a date belongs to no range; it must not turn up in the counts below.
    PaymentRecordObject undated;
    undated.recordId = "undated";
    ASSERT_TRUE(db().putLocal(undated).ok());
    for (int64_t at : {from - 1, from, to, to + 1}) {
        clock.set(at);
        ASSERT_TRUE(data->drawer().withdrawCash(10, "till").ok());
        ASSERT_TRUE(data->drawer().openDrawer().ok());
    }

    // The report reads take the upper bound first.
    EXPECT_EQ(ids(data->drawer().filterPaymentsByDate(to, from)).size(), 4u);
    auto drawers = data->drawer().getDrawerRecord(to, from);
    ASSERT_EQ(drawers.size(), 2u);
    EXPECT_EQ(drawers[0].time, from);
    EXPECT_EQ(drawers[1].time, to);
    EXPECT_TRUE(data->drawer().getDrawerRecord(from, to).empty()) << "swapped bounds hold nothing";
    // The cash-movement list takes the lower bound first, and only movements.
    auto moves = data->drawer().withdrawCashRecord(from, to);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].date, from);
    EXPECT_EQ(moves[1].date, to);
    EXPECT_TRUE(data->drawer().withdrawCashRecord(from, to - 1).size() == 1u) << "nothing after the upper bound";
}

// A tender's id starts with its terminal id, so terminal 3234 produces ids that look like a
// movement's. The prefix alone therefore cannot decide what a movement is.
TEST_F(CashDrawerTest, IdsKeepMovementsAndOpeningsApart) {
    // A terminal whose id begins with the cash prefix: its tenders are still not cash movements.
    pref->set(key::TERMINAL_ID, "3234");
    auto made = create(ticket({line(1, 1, 4.5)}));
    ASSERT_TRUE(made.ok());
    TicketPayment p;
    p.ticketId = *made;
    p.amount = 4.5;
    p.paymentType = "Cash";
    ASSERT_TRUE(data->payments().tender(p).ok());
    ASSERT_EQ(data->payments().getPaymentRecordByTicket(*made).at(0).recordId.rfind("3234", 0), 0u);
    EXPECT_TRUE(data->drawer().withdrawCashRecord(kNow, kNow).empty());

    // With no terminal id set, movements and openings fall back to the same terminal, "0".
    ASSERT_TRUE(pref->remove(key::TERMINAL_ID.key).ok());
    ASSERT_TRUE(data->drawer().withdrawCash(5, "change").ok());
    ASSERT_TRUE(data->drawer().openDrawer().ok());
    EXPECT_EQ(data->drawer().withdrawCashRecord(kNow, kNow).at(0).recordId.rfind("32340", 0), 0u);
    const DrawerObject d = data->drawer().getDrawerRecord(kNow + 1000, kNow).at(0);
    EXPECT_EQ(d.drawerId.rfind("0", 0), 0u) << d.drawerId;
    EXPECT_EQ(d.terminalId, 0);
    EXPECT_EQ(d.staffId, 3);
    EXPECT_EQ(d.isSync, 0);

    // Two openings in one millisecond are two records.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(data->drawer().openDrawer().ok());
    // One opening from above and five from the loop, with the clock standing still, must give six
    // different ids; a repeated id would replace a record and lower the count.
    std::set<std::string> drawerIds;
    for (const auto& o : db().query<DrawerObject>().findAll()) drawerIds.insert(o.drawerId);
    EXPECT_EQ(drawerIds.size(), 6u);
    test::spin(60);
    EXPECT_EQ(relay.count("DRAWER"), 0) << "openings go up with the sync, not to the other terminals";

    // An account id that is not a number makes both writes fail, and the count of openings stays
    // at 6.
    pref->set(key::USER_ID, "account");
    EXPECT_FALSE(data->drawer().openDrawer().ok());
    EXPECT_FALSE(data->drawer().withdrawCash(5, "x").ok());
    EXPECT_EQ(db().query<DrawerObject>().count(), 6);
}

}  // namespace
