// Actions on the ticket as a whole: moving picked lines to another open ticket, the table move and merge,
// reorder, the order-type change (with a type that needs a customer) and the customer pick.
#include "support/PlantedTicket.h"
#include "OrderFixture.h"
#include "customers/CustomerRoutes.h"
#include "shared/TicketDialogs.h"
#include "data/DataSettings.h"
#include "order/OrderSettings.h"
#include "sales/OrderObject.h"
#include "tables/TableRoutes.h"
#include "venue/CustomerObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"
#include "venue/TableModelObject.h"

namespace vorn::test {
namespace {

class OrderTicketAction : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        // Permissions are stored in the role as JSON text, and the staff member points to the role
        // by its id written as text, so "9" below must match the role's id.
        Json list = Json::array({{{"title", "Void Order"}, {"value", true}}});
        RolesObject role;
        role.id = 9;
        role.name = "Floor";
        role.permissions = list.dump();
        ASSERT_TRUE(db().putLocal(role).ok());
        StaffObject st;
        st.id = 3;
        st.name = "Mere";
        st.pin = 4321;
        st.role = "9";
        ASSERT_TRUE(db().putLocal(st).ok());
        // The seat counts matter to the table move: 4 at table 4 and 6 at table 5.
        addTable(4, "T4", 4);
        addTable(5, "T5", 6);
        answer("confirmAlert", true);
    }
    void addTable(int64_t id, const std::string& name, int64_t seats) {
        TableModelObject t;
        t.id = id;
        t.tableId = id;
        t.name = name;
        t.totalSeatCount = seats;
        ASSERT_TRUE(db().putLocal(t).ok());
    }
    // A stored dine-in ticket on the table, as uploaded earlier (so a change must mark it again).
    std::string dineIn(int64_t table, std::vector<OrderModel> lines, int64_t guests = 2) {
        // The ticket is created through the normal path and only then marked as uploaded, together
        // with its lines. A later check for isSync 0 therefore proves that the tested action set
        // it, not that it was still 0 from the creation.
        NewTicket t = ticket(std::move(lines), "dining");
        t.tableId = table;
        t.guests = guests;
        auto id = create(std::move(t));
        EXPECT_TRUE(id.ok());
        clock.advance(5000);
        TicketsObject s = *data->tickets().getTicketById(*id);
        s.isSync = 1;
        EXPECT_TRUE(plantTicket(*data, s).ok());
        // The loop works on copies, so each line has to be written back for its mark to be stored.
        for (auto o : linesOf(*id)) {
            o.isSync = 1;
            EXPECT_TRUE(db().putLocal(o).ok());
        }
        test::spin(60);
        return *id;
    }
    // Takes the first sent line with that product and gives an empty id when there is none. Tests
    // keep one sent line per product on a ticket, so the result is unambiguous.
    std::string sentIdOf(int64_t productId) {
        for (const auto& l : session->orderedList())
            if (l.menu.id == productId) return *l.id;
        return {};
    }
    int relayedTicket(const std::string& id) const {
        int n = 0;
        // The event is compared first, so only ticket frames are parsed as tickets. Each match
        // adds 1.
        for (const auto& f : relay.frames) n += f.event == "TICKET" && TicketsObject::fromJson(f.data).ticketId == id;
        return n;
    }
    // The ticket must exist, as the result is dereferenced directly. Within this class the name
    // hides the fixture helper that stores a ticket from lines and returns its id.
    TicketsObject storedTicket(const std::string& id) { return *data->tickets().getTicketById(id); }
};

struct MoveCase {
    const char* name;
    bool moveAll;
    double sourceSubtotal;
    const char* sourceStatus;
};

// The parameter comes in through WithParamInterface because the fixture already derives from the
// test base class; TestWithParam would bring in that base a second time.
class OrderMoveLines : public OrderTicketAction, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OrderMoveLines, BothTicketsAreRecomputedMarkedForUploadAndRelayedOnce) {
    const MoveCase& c = GetParam();
    const std::string target = dineIn(5, {line(3, 1, 3.5)});
    std::vector<OrderModel> lines = {line(1, 2, 4.5), line(2, 1, 3.0)};
    // This line is never picked. When present it stays on the source, leaving 2 x 3.5 = 7.0 and
    // the status UNPAID; without it the source is emptied and ends as MERGED with 0.
    if (!c.moveAll) lines.push_back(line(3, 2, 3.5));
    const std::string source = dineIn(4, lines);
    open(existing(source, "dining"));
    // Each call picks one more unit, so the line with a count of 2 needs two calls before it
    // counts as fully picked.
    session->moreOptions(sentIdOf(1));
    session->moreOptions(sentIdOf(1));
    session->moreOptions(sentIdOf(2));
    std::vector<std::string> moved = {sentIdOf(1), sentIdOf(2)};
    answer(dialogkind::kOrderMove, Json{{"ticketId", target}});
    // Opening the ticket relays it after the relay's delay: that frame goes out before the count starts,
    // however late a loaded machine runs the timer.
    test::spin(60);
    relay.frames.clear();

    run(session->moveOrders());
    // The ticket relay waits its delay; a second frame would come within the same wait again.
    EXPECT_TRUE(test::waitUntil([&]() { return relayedTicket(source) >= 1 && relayedTicket(target) >= 1; }));
    test::spin(60);

    for (const auto& id : moved) {
        auto o = data->tickets().getOrderByIdOrder(id);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->ticketId, target);
        EXPECT_EQ(o->isSync, 0) << "a moved line goes up again with its new ticket";
    }
    const TicketsObject s = storedTicket(source), t = storedTicket(target);
    EXPECT_DOUBLE_EQ(s.subtotal, c.sourceSubtotal);
    EXPECT_EQ(s.ticketStatus, c.sourceStatus);
    // The target's own 3.5 plus 2 x 4.5 and 3.0 from the moved lines makes 15.5, whether or not a
    // line stayed behind on the source.
    EXPECT_DOUBLE_EQ(t.subtotal, 3.5 + 9.0 + 3.0);
    EXPECT_EQ(s.isSync, 0);
    EXPECT_EQ(t.isSync, 0);
    EXPECT_EQ(relayedTicket(source), 1);
    EXPECT_EQ(relayedTicket(target), 1);
    // One frame per moved line. The line left on the source is unchanged and must not be relayed.
    EXPECT_EQ(relay.count("ORDER"), 2);
    EXPECT_TRUE(session->selectedOrdered().empty());
    EXPECT_EQ(shell.steps, std::vector<std::string>{"leave"});
    EXPECT_TRUE(host.saw("Order Moved Successfully"));
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderMoveLines,
                         ::testing::Values(MoveCase{"someLines", false, 7.0, "UNPAID"}, MoveCase{"everyLine", true, 0.0, "MERGED"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderTicketAction, APartlyPickedLineIsNotMovedAndNoTargetIsAsked) {
    const std::string source = dineIn(4, {line(1, 2, 4.5)});
    dineIn(5, {line(3, 1, 3.5)});
    open(existing(source, "dining"));
    // One unit of two is picked. The refusal has to come before the target dialog is shown, and
    // the line must stay whole on its ticket.
    session->moreOptions(sentIdOf(1));

    run(session->moveOrders());

    EXPECT_TRUE(host.saw("Items of a single entry can't be partially moved please use Split Bill for the feature."));
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), dialogkind::kOrderMove), 0);
    EXPECT_EQ(linesOf(source).size(), 1u);
}

TEST_F(OrderTicketAction, AMergeKeepsTheUnsentLinesAndLeavesTheTicketMerged) {
    // Both tickets sit on table 4, so choosing that table with the merge action leads to a list of
    // its tickets, from which the opened one has to be left out.
    const std::string target = dineIn(4, {line(3, 1, 3.5)});
    const std::string own = dineIn(4, {line(1, 2, 4.5)});
    open(existing(own, "dining"));
    add(2);  // not sent yet
    answer(dialogkind::kTableDialog, Json{{"tableId", 4}, {"guest", 2}, {"action", "merge"}});
    std::vector<std::string> offered;
    host.answers[routes::kTableTickets.toStdString()] = [&](const Json& args) -> RouteResult {
        for (const auto& t : args.at("tickets")) offered.push_back(TicketsObject::fromJson(t).ticketId);
        // The fallback is true, so leaving the flag out of the arguments fails the check just as
        // sending true would.
        EXPECT_FALSE(args.value("allowMerge", true)) << "the merge-all button stays hidden";
        return Json{{"ticketId", target}};
    };

    run(session->selectTable());

    EXPECT_EQ(offered, std::vector<std::string>{target}) << "the ticket itself is not offered";
    auto lines = linesOf(target);
    // The unsent croissant ends up stored on the target together with the sent line. The subtotal
    // of 3.5 + 9.0 + 3.0 would miss 3.0 if only stored lines were moved.
    ASSERT_EQ(lines.size(), 3u) << "the stored line, the unsent one and the target's own";
    EXPECT_TRUE(linesOf(own).empty());
    EXPECT_EQ(storedTicket(own).ticketStatus, "MERGED");
    EXPECT_DOUBLE_EQ(storedTicket(target).subtotal, 3.5 + 9.0 + 3.0);
    EXPECT_TRUE(host.saw("Ticket merged into " + target + " successfully"));
    EXPECT_EQ(shell.steps, std::vector<std::string>{"leave"});
}

struct TableMoveCase {
    const char* name;
    int64_t table;
    int64_t chosenGuests;
    bool moved;
};

class OrderTableMove : public OrderTicketAction, public ::testing::WithParamInterface<TableMoveCase> {};

TEST_P(OrderTableMove, TheChosenGuestCountMustFitTheChosenTable) {
    const TableMoveCase& c = GetParam();
    // The ticket starts on table 5 with 2 guests, and a refusal must leave both values as they
    // are, not just the table.
    const std::string own = dineIn(5, {line(1, 1, 4.5)}, 2);
    open(existing(own, "dining"));
    answer(dialogkind::kTableDialog, Json{{"tableId", c.table}, {"guest", c.chosenGuests}, {"action", "update"}});

    run(session->selectTable());

    const TicketsObject t = storedTicket(own);
    EXPECT_EQ(t.tableId, c.moved ? c.table : 5);
    EXPECT_EQ(t.guest, c.moved ? c.chosenGuests : 2);
    EXPECT_EQ(host.saw("Maximum seat count is greater than table seat"), !c.moved);
    EXPECT_EQ(host.saw("Ticket moved successfully"), c.moved);
}

// Four guests at four seats still fit, so the limit is inclusive; six are refused. Table 99 is not
// stored, and even one guest is refused there with the same message.
INSTANTIATE_TEST_SUITE_P(Cases, OrderTableMove,
                         ::testing::Values(TableMoveCase{"fits", 4, 4, true}, TableMoveCase{"tooManyForTheTable", 4, 6, false},
                                           TableMoveCase{"unknownTable", 99, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderTicketAction, AReorderedLineIsANewLineWhoseEditsLeaveTheSentOneAlone) {
    const std::string own = dineIn(4, {line(1, 3, 4.5)});
    open(existing(own, "dining"));
    const std::string sent = sentIdOf(1);
    session->moreOptions(sent);
    session->moreOptions(sent);
    // The stored line is kept as whole JSON, so the final comparison catches a change in any field
    // that form carries, not only in the count.
    const Json storedBefore = data->tickets().getOrderByIdOrder(sent)->toJson();

    run(session->reorder());

    ASSERT_EQ(session->unorderedList().size(), 1u);
    // A copy is taken because raising the count changes the line in the session. Only the two
    // picked units of the three are reordered, hence a count of 2.
    const OrderModel copy = session->unorderedList()[0];
    EXPECT_NE(copy.id, sent);
    EXPECT_DOUBLE_EQ(copy.count, 2);
    EXPECT_TRUE(session->selectedOrdered().empty());
    run(session->incrementOrder(*copy.id));
    EXPECT_DOUBLE_EQ(session->unorderedList()[0].count, 3);
    EXPECT_DOUBLE_EQ(session->findLine(sent)->count, 3) << "the sent line is not the reordered copy";
    EXPECT_EQ(data->tickets().getOrderByIdOrder(sent)->toJson(), storedBefore);
}

CustomerObject customerAnn() {
    CustomerObject c;
    c.customerId = "C1";
    c.name = "Ann";
    c.loyalitys = 0;  // the wire form requires it
    c.tel = "021 555";
    c.addressLine1 = "1 High St";
    return c;
}
// Has a name and a phone number like the other customer but no address, so this one fails only
// where an address is demanded.
CustomerObject noAddress() {
    CustomerObject c;
    c.customerId = "C2";
    c.name = "Bo";
    c.loyalitys = 0;
    c.tel = "021 556";
    return c;
}

struct TypeCase {
    const char* name;
    // An empty value means that the picker was closed without a choice; otherwise it holds the
    // customer in its JSON form.
    RouteResult picked;  // the customer picker's answer
    bool changed;
};

class OrderTypeNeedsCustomer : public OrderTicketAction, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(OrderTypeNeedsCustomer, TheTypeIsTakenOnlyWithACustomerThatMeetsIt) {
    const TypeCase& c = GetParam();
    CustomerObject ann = customerAnn(), bo = noAddress();
    ASSERT_TRUE(db().putLocal(ann).ok());
    ASSERT_TRUE(db().putLocal(bo).ok());
    // Two separate demands: delivery needs a customer, and that customer needs an address. A
    // closed picker fails the first, a customer without an address the second.
    pref->set(key::customerInfoMandatory("delivery"), true);
    pref->set(key::customerInfoMandatory("delivery", "Address"), true);
    const std::string own = dineIn(4, {line(1, 1, 4.5)});
    open(existing(own, "dining"));
    answer(dialogkind::kOrderType, Json{{"type", "delivery"}, {"table", nullptr}, {"ticket_id", nullptr}});
    host.answers[routes::kAddCustomer.toStdString()] = answerWith(c.picked);

    run(session->changeOrderType());

    const TicketsObject t = storedTicket(own);
    EXPECT_EQ(t.ticketType, c.changed ? "delivery" : "dining");
    EXPECT_EQ(t.tableId, c.changed ? std::nullopt : std::optional<int64_t>(4)) << "a type without tables takes the ticket off its table";
    EXPECT_EQ(session->params().ticketType, c.changed ? "delivery" : "dining");
    // A refused customer must not stay on the session either, or the ticket would keep dining as
    // its type but carry the rejected pick.
    EXPECT_EQ(session->customer().has_value(), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderTypeNeedsCustomer,
                         ::testing::Values(TypeCase{"customerPicked", customerAnn().toJson(), true},
                                           TypeCase{"pickerClosed", std::nullopt, false},
                                           TypeCase{"customerWithoutAddress", noAddress().toJson(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderTicketAction, ACustomerPickReplacesTheStoredCountsAndAClosedPickerChangesNothing) {
    CustomerObject c;
    c.customerId = "C1";
    c.name = "Ann";
    c.loyalitys = 0;
    // The counts are held as JSON text. Each pick has to replace the session's map with this one;
    // adding to it would give 4 for "1" after the second pick.
    c.cussstomerMapp = R"({"1": 2})";
    ASSERT_TRUE(db().putLocal(c).ok());
    open();
    host.answers[routes::kAddCustomer.toStdString()] = answerWith(c.toJson());
    run(session->openCustomer());
    run(session->openCustomer());
    ASSERT_TRUE(session->customer());
    EXPECT_EQ(session->customer()->customerId, "C1");
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"1": 2})")) << "picked twice, counted once";

    // Closing the picker is not the same as clearing the customer: both the customer and the
    // counts from the earlier pick stay.
    host.answers[routes::kAddCustomer.toStdString()] = answerWith(std::nullopt);
    run(session->openCustomer());
    ASSERT_TRUE(session->customer());
    EXPECT_EQ(session->customer()->customerId, "C1");
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"1": 2})"));
}

}  // namespace
}  // namespace vorn::test
