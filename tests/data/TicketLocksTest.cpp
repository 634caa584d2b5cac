/*
 * Checks locking a ticket for one terminal, splitting and voiding part of a line, and finding the
 * newest ticket. Each test starts from one stored ticket with a single line of five units, a price
 * tag and two modifiers. Tests read the ticket or line afresh from the database after each step,
 * because the calls change the stored rows and not the copies a test holds.
 */
#include "support/PlantedTicket.h"
#include "DataFixture.h"

#include "sales/OrderModifierObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class TicketLocks : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        PriceTagObject tag;
        tag.id = 5;
        tag.tagName = "Happy hour";
        ASSERT_TRUE(db().putLocal(tag).ok());
        OrderModel l = line(1, 5, 4.5, {modifier(11, "Oat milk", 0.5), modifier(12, "Extra shot", 0.8)});
        l.tag = tag;
        auto made = create(ticket({l}));
        ASSERT_TRUE(made.ok());
        id = *made;
        // Lets the frames of the creation go out before they are cleared, so that tests count only
        // their own.
        test::spin(60);
        relay.frames.clear();
    }
    TicketsObject stored() { return *data->tickets().getTicketById(id); }
    std::string id;
};

TEST_F(TicketLocks, OwnLockOnlyIsReleased) {
    const TicketsObject before = stored();
    ASSERT_TRUE(data->locks().lockTicket(stored()).ok());
    ASSERT_TRUE(data->locks().lockTicket(stored()).ok());
    EXPECT_EQ(stored().locked_by, kTerminal);
    EXPECT_EQ(stored().isSync, 0);
    // The lock is no change of the sale: its transaction id stays, and each lock is stamped past the last.
    EXPECT_EQ(stored().transId, before.transId);
    // The clock stands still, so each of the two locks moves the stamp on by one from the stored
    // value.
    EXPECT_EQ(stored().updateAt, before.updateAt + 2);
    test::spin(60);
    EXPECT_EQ(relay.count("TICKET"), 2);
    EXPECT_EQ(tables.reloads, 1);  // from the creation only: locks reload nothing

    // Another terminal takes the ticket over; this terminal's unlock must leave that lock.
    TicketsObject theirs = stored();
    theirs.locked_by = 8;
    ASSERT_TRUE(plantTicket(*data, theirs).ok());
    relay.frames.clear();
    ASSERT_TRUE(data->locks().unLockTicket(stored()).ok());
    EXPECT_EQ(stored().locked_by, 8);
    test::spin(60);
    EXPECT_TRUE(relay.frames.empty());

    // Locking, unlike unlocking, does take over terminal 8's lock. Otherwise the unlock after it
    // would leave the 8 in place.
    ASSERT_TRUE(data->locks().lockTicket(stored()).ok());
    ASSERT_TRUE(data->locks().unLockTicket(stored()).ok());
    EXPECT_FALSE(stored().locked_by.has_value());

    // Locking a ticket that is not stored reports success but must not create it.
    TicketsObject unknown;
    unknown.ticketId = "nope";
    EXPECT_TRUE(data->locks().lockTicket(unknown).ok());
    EXPECT_FALSE(data->tickets().getTicketById("nope").has_value());
}

TEST_F(TicketLocks, SplitAndPartialVoidMakeSecondLines) {
    OrderModel source = data->tickets().getTickets(id)[0];
    // A split takes two calls: this one cuts the stored line from 5 units to 2, the next adds a
    // line with the other 3. Each count comes from the argument, as source still says 5.
    ASSERT_TRUE(data->locks().createNewOrderUpdate(source, 2).ok());
    auto split = data->locks().createNewOrder(source, 3);
    ASSERT_TRUE(split.ok());
    ASSERT_TRUE(split->has_value());
    auto kept = data->tickets().getOrderByIdOrder(*source.id).value();
    auto moved = data->tickets().getOrderByIdOrder(*(*split)->id).value();
    EXPECT_DOUBLE_EQ(kept.productCount, 2);
    EXPECT_DOUBLE_EQ(moved.productCount, 3);
    EXPECT_EQ(moved.paidcount, 0);
    EXPECT_EQ(moved.tagId, 5);
    EXPECT_EQ(moved.ticketId, id);
    EXPECT_EQ(moved.isSync, 0);
    auto mods = db().query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, moved.orderId)).findAll();
    ASSERT_EQ(mods.size(), 2u);
    EXPECT_EQ(mods[0].modifier, "Oat milk");
    EXPECT_NE(mods[0].ordermodifierId, mods[1].ordermodifierId);
    // The two modifiers are copied for the new line, not moved, so there are 2 + 2.
    EXPECT_EQ(db().query<OrderModifierObject>().count(), 4);
    // One frame for the shortened line, one for the new line and one for each copied modifier.
    EXPECT_EQ(relay.events(), (std::vector<std::string>{"ORDER", "ORDER", "ORDER_MODIFIER", "ORDER_MODIFIER"}));

    auto voided = data->locks().createNewVoidOrder(data->tickets().getTickets(id)[0], 1);
    ASSERT_TRUE(voided.ok());
    auto v = data->tickets().getOrderByIdOrder(*(*voided)->id).value();
    EXPECT_EQ(v.voidItem, 1);
    EXPECT_EQ(v.kotPrint, 0);
    // A voided line drops the price tag, whereas the split line above kept it.
    EXPECT_FALSE(v.tagId.has_value());
    EXPECT_EQ((*voided)->voidItem, 0);  // the returned line keeps the passed line's state
    EXPECT_EQ(linesOf(id).size(), 3u);
}

TEST_F(TicketLocks, SplitNeedsAStoredLine) {
    OrderModel unsaved = line(1, 1, 4);
    EXPECT_FALSE(data->locks().createNewOrderUpdate(unsaved, 1).ok());
    EXPECT_FALSE(data->locks().createNewOrder(unsaved, 1).ok());
    unsaved.id = "not-stored";
    EXPECT_FALSE(data->locks().createNewOrderUpdate(unsaved, 1).ok());
    // A line without an id is an error, but one whose id is not stored gives success with an empty
    // result, so callers must check both.
    auto none = data->locks().createNewOrder(unsaved, 1);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(data->tickets().getAllOrdersCount(), 1);
    EXPECT_TRUE(relay.frames.empty());
}

TEST_F(TicketLocks, TheNewestTicket) {
    TicketsObject copy = stored();
    // The copy gives up its row id so that it is stored beside the original.
    copy.id.reset();
    copy.ticketId = "split-of-" + id;
    ASSERT_TRUE(plantTicket(*data, copy).ok());
    EXPECT_EQ(data->locks().getlastTicket()->ticketId, "split-of-" + id);
    ASSERT_TRUE(data->clearDatabase().ok());
    EXPECT_FALSE(data->locks().getlastTicket().has_value());
}

}  // namespace
