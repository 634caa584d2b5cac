#include "DataFixture.h"

#include "sales/OrderModifierObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class TicketScenario : public DataTest {};

// One ticket through its life on the order screen: made from a two-line cart, lines added, sent to the
// kitchen, a line split, locked and unlocked, read back. What leaves the terminal is checked against what
// is committed at that moment.
TEST_F(TicketScenario, CartToTicketAndBack) {
    std::vector<std::string> timeline;
    std::string current;
    relay.onFrame = [&](const RecordingRelay::Frame& f) {
        // Every frame describes committed data: a second connection already sees the whole ticket.
        const int64_t lines = committedCount("SELECT count(*) FROM OrderObject WHERE ticketId = '" + current + "'");
        const int64_t mods = committedCount(
            "SELECT count(*) FROM OrderModifierObject m JOIN OrderObject o ON o.orderId = m.orderId WHERE o.ticketId = '" + current + "'");
        timeline.push_back(f.event + " " + std::to_string(lines) + "/" + std::to_string(mods));
    };
    tables.onReload = [&]() { timeline.push_back("reload"); };

    // --- create from a two-line cart, the first line with two modifiers
    auto cart = std::vector<OrderModel>{
        line(1, 2, 4.5, {modifier(11, "Oat milk", 0.5), modifier(12, "Extra shot", 0.8)}),
        line(2, 1, 3.0),
    };
    const int64_t mark = kNow;  // the clock stands: the ticket takes this mark, the lines the next
    current = "7" + std::to_string(mark);
    auto made = create(ticket(cart));
    ASSERT_TRUE(made.ok()) << made.error().message;
    EXPECT_EQ(*made, current);
    auto stored = data->tickets().getTicketById(current);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ticketStatus, "UNPAID");
    EXPECT_EQ(stored->isSync, 0);
    EXPECT_EQ(stored->editedTerminal, kTerminal);
    EXPECT_DOUBLE_EQ(stored->subtotal, 12.0);

    auto lines = linesOf(current);
    ASSERT_EQ(lines.size(), 2u);
    const std::string head = "7" + std::to_string(mark + 1);
    EXPECT_EQ(lines[0].orderId, head + "0");
    EXPECT_EQ(lines[1].orderId, head + "3");  // the first line's modifiers took 1 and 2
    EXPECT_EQ(lines[0].batch, lines[1].batch);
    EXPECT_EQ(lines[0].batch, std::to_string((mark + 1) * 1000));
    auto mods = db().query<OrderModifierObject>().sortBy(&OrderModifierObject::ordermodifierId).findAll();
    ASSERT_EQ(mods.size(), 2u);
    EXPECT_EQ(mods[0].ordermodifierId, head + "1");
    EXPECT_EQ(mods[1].ordermodifierId, head + "2");
    EXPECT_EQ(mods[0].orderId, lines[0].orderId);

    ASSERT_TRUE(waitUntil([&]() { return relay.count("TICKET") == 1; }, 2000));
    EXPECT_EQ(timeline,
              (std::vector<std::string>{"ORDER 2/2", "ORDER_MODIFIER 2/2", "ORDER_MODIFIER 2/2", "ORDER 2/2", "reload", "TICKET 2/2"}));
    timeline.clear();

    // --- add a line
    ASSERT_TRUE(data->updates()
                    .updateTicket(std::nullopt, 3, std::nullopt, std::nullopt, {line(3, 1, 3.5)}, std::nullopt, kTerminal, current, 42)
                    .ok());
    lines = linesOf(current);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].productId, 3);
    EXPECT_TRUE(data->tickets().getTicketById(current)->writeKds.empty());
    // The subtotal is that of every stored line, whatever the cart worked out.
    const auto storedLines = data->tickets().getTickets(current);
    EXPECT_DOUBLE_EQ(data->tickets().getTicketById(current)->subtotal,
                     TicketPayments::getTotal(storedLines) - TicketPayments::getVoidTotal(storedLines));

    // --- sent to the kitchen
    ASSERT_TRUE(data->updates().setOrderPrinted(data->tickets().getTickets(current)).ok());
    for (const auto& l : linesOf(current)) EXPECT_EQ(l.kotPrint, 1) << l.orderId;

    // --- split one of the two flat whites off
    auto cartLines = data->tickets().getTickets(current);
    ASSERT_TRUE(data->locks().createNewOrderUpdate(cartLines[0], 1).ok());
    auto split = data->locks().createNewOrder(cartLines[0], 1);
    ASSERT_TRUE(split.ok());
    ASSERT_TRUE(split->has_value());
    EXPECT_NE((*split)->id, cartLines[0].id);

    // --- lock, then unlock
    ASSERT_TRUE(data->locks().lockTicket(*data->tickets().getTicketById(current)).ok());
    EXPECT_EQ(data->tickets().getTicketById(current)->locked_by, kTerminal);
    ASSERT_TRUE(data->locks().unLockTicket(*data->tickets().getTicketById(current)).ok());
    EXPECT_FALSE(data->tickets().getTicketById(current)->locked_by.has_value());

    // --- read back
    auto back = data->tickets().getTickets(current);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].menu.name, "Flat white");
    EXPECT_DOUBLE_EQ(back[0].count, 1);
    ASSERT_EQ(back[0].modifiers.size(), 2u);
    EXPECT_EQ(back[0].modifiers[0].name, "Oat milk");
    EXPECT_EQ(back[1].menu.name, "Croissant");
    EXPECT_EQ(back[2].menu.name, "Orange juice");
    EXPECT_EQ(back[3].id, (*split)->id);
    EXPECT_DOUBLE_EQ(back[3].count, 1);
    EXPECT_EQ(back[3].printKot, 1);
    ASSERT_EQ(back[3].modifiers.size(), 2u);
    EXPECT_NE(back[3].modifiers[0].ordermodifierId, back[0].modifiers[0].ordermodifierId);
    EXPECT_EQ((*split)->modifiers[0].ordermodifierId, back[3].modifiers[0].ordermodifierId);

    ASSERT_TRUE(waitUntil([&]() { return relay.count("TICKET") == 4; }, 2000));
    // The added line with the re-saved ticket, three printed lines, the split's source line, the new line with
    // its two modifiers, and the ticket after each change: all with the ticket fully there.
    EXPECT_EQ(timeline, (std::vector<std::string>{
                            "ORDER 3/2", "reload",                                    // line added
                            "ORDER 3/2", "ORDER 3/2", "ORDER 3/2",                    // printed
                            "ORDER 3/2",                                              // source line keeps 1
                            "ORDER 4/4", "ORDER_MODIFIER 4/4", "ORDER_MODIFIER 4/4",  // split off
                            "TICKET 4/4", "TICKET 4/4", "TICKET 4/4",                 // re-saved, locked, unlocked
                        }));
}

}  // namespace
