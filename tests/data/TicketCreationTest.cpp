/*
 * Creates tickets through the fixture and checks what is stored, shown and sent for each kind of
 * order. A test first sets preferences and scripts the dialog answers in host, then calls create()
 * and reads the result back from the database, the host and the recording relay. The clock moves
 * only when a test moves it, which makes the repeat guard and the id marks repeatable. For the
 * same reason, a test that sends one order-screen cart again has to advance the clock first.
 */
#include "DataFixture.h"

#include "sales/OrderModifierObject.h"
#include "venue/TableModelObject.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "shared/DialogKinds.h"
#include "shared/TicketDialogs.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class TicketCreation : public DataTest {
protected:
    // Builds the customer in the JSON form the picker answers with. The address is optional so
    // that an address never given and an empty one can be tested as separate cases.
    static Json customer(std::string tel, std::optional<std::string> address, std::string name = "Ada") {
        CustomerObject c;
        c.customerId = "c-1";
        c.name = std::move(name);
        c.tel = std::move(tel);
        c.addressLine1 = std::move(address);
        c.loyalitys = 0;
        return c.toJson();
    }
    int64_t stored() { return data->tickets().getAllTicketCount(); }
};

TEST_F(TicketCreation, RefusalsShowTheirMessageAndStoreNothing) {
    struct Case {
        const char* what;
        std::string type;
        std::vector<std::pair<std::string, bool>> flags;
        // An empty value stands for a picker closed without a choice.
        RouteResult picked;  // the customer picker's answer
        double price;
        bool withTable;
        std::string message;
    };
    const std::string mandatory = "_CUSTOMER_INFO_MANDATORY";
    const std::vector<Case> cases = {
        {"takeout needs a telephone",
         "takeout",
         {{"takeout" + mandatory, true}, {"takeout" + mandatory + "Telephone", true}},
         customer("", "1 High St"),
         4,
         false,
         "Please add Customer Telephone forward"},
        {"dine-in needs an address, none given",
         "dining",
         {{"dining" + mandatory, true}, {"dining" + mandatory + "Address", true}},
         customer("0123", std::nullopt),
         4,
         true,
         "Please add Customer Address forward"},
        {"dine-in needs an address, empty",
         "dining",
         {{"dining" + mandatory, true}, {"dining" + mandatory + "Address", true}},
         customer("0123", ""),
         4,
         true,
         "Please add Customer Address forward"},
        {"picker closed", "bar", {{"bar" + mandatory, true}}, std::nullopt, 4, false, "Please select customer to forward"},
        {"name required",
         "bar",
         {{"bar" + mandatory, true}, {"bar" + mandatory + "Name", true}},
         customer("0123", "x", ""),
         4,
         false,
         "Please select customer to forward"},
        {"zero cart",
         "takeout",
         {{"CAN_PROCESS_ZERO_ORDER", false}},
         std::nullopt,
         0,
         false,
         "Sorry we cant process zero value order cart"},
        {"dine-in without a table chosen", "dining", {}, std::nullopt, 4, false, "Something went wrong"},
    };
    for (const auto& c : cases) {
        // Flags of the previous case must not leak into this one. Clearing also removes the
        // terminal id, so it is set again.
        pref->clear();
        pref->set(key::TERMINAL_ID, "7");
        for (const auto& [k, v] : c.flags) pref->setPrefBool(k, v);
        host.answers[TicketDialogs::kCustomerPicker] = answerWith(c.picked);
        // Neighbouring cases expect the same message, so what an earlier case showed is dropped
        // before this one runs.
        host.forms.clear();
        NewTicket t = ticket({line(1, 1, c.price)}, c.type);
        // The address cases bring their table along, so the refusal comes from the customer check
        // and not from the table choice. The last case leaves it out and is refused for that
        // reason.
        if (c.withTable) t.tableId = 3;
        auto r = create(t);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error().code, Error::Code::Refused) << c.what;
        EXPECT_TRUE(host.saw(c.message)) << c.what;
        EXPECT_EQ(stored(), 0) << c.what;
        EXPECT_EQ(data->tickets().getAllOrdersCount(), 0) << c.what;
        clock.advance(2000);  // out of the double-tap window
    }
    EXPECT_TRUE(relay.frames.empty());
}

TEST_F(TicketCreation, ZeroValuesAndMandatoryCustomerWhenAccepted) {
    pref->set(key::CAN_PROCESS_ZERO_ORDER, false);
    // The cart totals 4, so it is the single free item that gets it refused, with a message
    // different from the one for a cart worth zero.
    auto zeroItem = create(ticket({line(1, 1, 4), line(2, 1, 0)}));
    EXPECT_FALSE(zeroItem.ok());
    EXPECT_TRUE(host.saw("Sorry we cant process orders with zero value item"));
    // Online orders are priced by the shop: a free one still goes through.
    NewTicket online = ticket({line(1, 1, 0)}, "ONLINE_DELIVERY");
    online.origin = TicketOrigin::Online;
    EXPECT_TRUE(create(online).ok());

    pref->setPrefBool("takeout_CUSTOMER_INFO_MANDATORY", true);
    host.answers[TicketDialogs::kCustomerPicker] = answerWith(customer("0123", std::nullopt));
    auto id = create(ticket({line(1, 1, 4)}));
    ASSERT_TRUE(id.ok()) << id.error().message;
    EXPECT_EQ(data->tickets().getTicketById(*id)->customerId, "c-1");
    // The picker is told the order type it is asked for.
    EXPECT_EQ(host.args.back()["orderType"], "takeout");
}

TEST_F(TicketCreation, DoubleTapGuardIsTheOrderScreensSameCartWithinASecond) {
    struct Case {
        const char* what;
        TicketOrigin origin;
        bool sameCart;
        int64_t gapMs;
        int64_t expectStored;
    };
    // The guard covers less than a full second: a repeat after 300 ms is dropped, one after
    // exactly 1000 ms is stored. Kiosk and online orders pass even with no gap at all.
    const Case cases[] = {
        {"same cart tapped twice", TicketOrigin::OrderScreen, true, 300, 1},
        {"same cart a second later", TicketOrigin::OrderScreen, true, 1000, 2},
        {"another cart of the same total", TicketOrigin::OrderScreen, false, 0, 2},
        {"kiosk orders", TicketOrigin::Kiosk, true, 0, 2},
        {"online orders", TicketOrigin::Online, true, 0, 2},
    };
    for (const auto& c : cases) {
        const int64_t before = stored();
        // Keeps the last creation of the previous case out of this case's window.
        clock.advance(5000);
        NewTicket first = ticket({line(1, 2, 3)});
        first.origin = c.origin;
        // The other cart holds a different item but also comes to 2 x 3 = 6, so a guard that
        // compared totals alone would wrongly drop it.
        NewTicket second = c.sameCart ? first : ticket({line(2, 2, 3)});
        second.origin = c.origin;
        ASSERT_TRUE(create(first).ok()) << c.what;
        clock.advance(c.gapMs);
        auto again = create(second);
        // expectStored also tells the second call's result: 2 means it was accepted, 1 that it was
        // refused.
        EXPECT_EQ(again.ok(), c.expectStored == 2) << c.what;
        EXPECT_EQ(stored() - before, c.expectStored) << c.what;
    }
    EXPECT_TRUE(host.forms.empty());  // the repeat is dropped silently

    // A creation stopped at the table choice still blocks its repeat for that second.
    clock.advance(5000);
    NewTicket dineIn = ticket({line(3, 1, 3.5)}, "dining");
    EXPECT_FALSE(create(dineIn).ok());
    // The chooser would now give a table, so the second failure, with no further screen shown,
    // comes from the repeat guard and not from a missing choice.
    host.answers[dialogkind::kTableSelector] = answerWith(Json{{"id", 4}});
    EXPECT_FALSE(create(dineIn).ok());
    EXPECT_EQ(host.shown.size(), 2u);  // the table chooser and its "Something went wrong", once
}

TEST_F(TicketCreation, DineInTableAndGuests) {
    TableModelObject patio;
    patio.id = 1;
    patio.name = "Patio";
    TableModelObject temp = patio;
    temp.id = 2;
    temp.name = "TEMP-Online";
    ASSERT_TRUE(db().putLocal(patio).ok());
    ASSERT_TRUE(db().putLocal(temp).ok());
    // The chooser answers table 1 throughout. The online order further down landing on table 2
    // therefore shows that the chooser had no part in it.
    host.answers[dialogkind::kTableSelector] = answerWith(Json{{"id", 1}});

    struct Case {
        const char* what;
        bool tableCover;
        RouteResult seats;
        int64_t guests;
    };
    // The keypad's 4 counts only when covers are on: with covers off the ticket gets 1 guest in
    // spite of it. A keypad closed without an answer gives 2.
    for (const Case& c : {Case{"covers off: one guest", false, Json(4), 1}, Case{"guests asked", true, Json(4), 4},
                          Case{"guest keypad closed", true, std::nullopt, 2}}) {
        // The preference is stated the other way round: true turns the covers off.
        pref->set(key::DISABLE_TABLE_COVER, !c.tableCover);
        host.answers[dialogkind::kSeatCount] = answerWith(c.seats);
        // Each pass sends the same cart, so the clock has to leave the repeat window first.
        clock.advance(2000);
        auto id = create(ticket({line(1, 1, 4)}, "dining"));
        ASSERT_TRUE(id.ok()) << c.what;
        auto t = data->tickets().getTicketById(*id);
        EXPECT_EQ(t->tableId, 1) << c.what;
        EXPECT_EQ(t->guest, c.guests) << c.what;
    }

    // An online shop order for dine-in goes to the temporary table, asking nothing.
    host.shown.clear();
    NewTicket online = ticket({line(1, 1, 4)}, "dining");
    // An id brought by the order is used unchanged as the ticket's id.
    online.ticketId = "OOT-5521";
    online.origin = TicketOrigin::Online;
    auto id = create(online);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(*id, "OOT-5521");
    EXPECT_EQ(data->tickets().getTicketById(*id)->tableId, 2);
    EXPECT_EQ(data->tickets().getTicketById(*id)->guest, 1);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(TicketCreation, IdsNeverCollideInOneMillisecond) {
    // The clock stands still: every ticket, line and split below is made in the same millisecond.
    NewTicket kiosk = ticket({line(1, 1, 4, {modifier(11, "Oat milk", 0.5)}), line(2, 1, 3)});
    kiosk.prefix = "kiosk";
    kiosk.origin = TicketOrigin::Kiosk;
    auto a = create(kiosk);
    auto b = create(kiosk);
    ASSERT_TRUE(a.ok() && b.ok());
    // The id starts with the ticket's prefix followed directly by the terminal id, 7.
    EXPECT_EQ(a->rfind("kiosk7", 0), 0u) << *a;
    EXPECT_NE(*a, *b);
    EXPECT_EQ(linesOf(*a).size(), 2u);
    EXPECT_EQ(linesOf(*b).size(), 2u);
    // One modifier per ticket. If the two had been given the same id, one would have replaced the
    // other and the count would be 1.
    EXPECT_EQ(db().query<OrderModifierObject>().count(), 2);

    auto lines = data->tickets().getTickets(*a);
    // A split and a void each copy the first line together with its modifier: lines go from 2 to
    // 4, and modifiers over both tickets from 2 to 4.
    auto first = data->locks().createNewOrder(lines[0], 1);
    auto second = data->locks().createNewVoidOrder(lines[0], 1);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE((*first)->id, (*second)->id);
    EXPECT_EQ(linesOf(*a).size(), 4u);
    EXPECT_EQ(db().query<OrderModifierObject>().count(), 4);
}

// A restarted program (a new id source over the same file) whose clock now stands earlier than the
// marks already stored, or that ran ahead of its clock before a kill: its next ticket must not take the id
// of a stored sale, and no new ticket ever replaces one.
TEST_F(TicketCreation, RestartedBehindItsStoredMarksNeverReplacesASale) {
    // One line worth 9.5, unlike the later tickets with two lines worth 4, so a sale that was
    // overwritten shows in both the subtotal and the line count.
    auto paid = create(ticket({line(1, 1, 9.5)}));
    ASSERT_TRUE(paid.ok());
    // First the same millisecond as the stored sale, then a clock one minute behind it.
    for (int64_t back : {int64_t{0}, int64_t{60000}}) {
        clock.set(kNow - back);
        // A new source remembers no id handed out before, so only the marks in the file can keep
        // the next id ahead of the stored ones.
        IdSource restarted(clock);
        DatabaseOptions o;
        o.directory = dir.path();
        o.fileName = QStringLiteral("pos.db");
        o.fullSync = false;
        // The old controller must be gone before the new one opens the same file. Assigning alone
        // would build the new one first and destroy the old one afterwards.
        data.reset();
        data = std::make_unique<DatabaseController>(*pref, clock, restarted, dialogs, relay, o);
        ASSERT_TRUE(data->initialiseDbs().ok());
        auto next = create(ticket({line(2, 1, 3), line(3, 1, 1)}));
        ASSERT_TRUE(next.ok()) << next.error().message;
        EXPECT_GT(IdSource::markOf(*next, kTerminal).value_or(0), IdSource::markOf(*paid, kTerminal).value_or(0)) << "clock back " << back;
        EXPECT_EQ(data->tickets().getTicketById(*paid)->subtotal, 9.5) << "clock back " << back;
        EXPECT_EQ(linesOf(*paid).size(), 1u);
        EXPECT_EQ(linesOf(*next).size(), 2u);
        // The id source made in this pass ends with it, so the controller built on it is replaced
        // by one using the fixture's own source.
        data.reset();
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        ASSERT_TRUE(data->initialiseDbs().ok());
    }
    // A ticket id given by its source (an online order) that is stored already is refused.
    NewTicket again = ticket({line(2, 1, 3)});
    again.ticketId = *paid;
    auto refused = create(again);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, Error::Code::Conflict);
    EXPECT_EQ(data->tickets().getTicketById(*paid)->subtotal, 9.5);
    EXPECT_EQ(linesOf(*paid).size(), 1u);
}

TEST_F(TicketCreation, ShortNumberFromThisTerminalOrTheHead) {
    pref->set(key::terminal_short_code, "B");
    NewTicket t = ticket({line(1, 1, 4)});
    // Without a short number of its own, the ticket has to be given one. The online origin lets
    // the same cart be created three times without moving the clock.
    t.shortId.reset();
    t.origin = TicketOrigin::Online;
    auto own = create(t);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(data->tickets().getTicketById(*own)->shortId, "#B1");

    // With the local link on, the head's number is used...
    pref->set(key::LOCAL_SYNC, true);
    relay.onFrame = [&](const RecordingRelay::Frame& f) {
        if (f.event != "GET_ME_SHORT_ID") return;
        const int64_t at = f.data["RequestedAt"].get<int64_t>();
        // The answer repeats the request's RequestedAt to name the request it belongs to. It is
        // sent 5 ms later, so it arrives while the creation is already waiting.
        QTimer::singleShot(5, [this, at]() { relay.answerShortId(at, "#41"); });
    };
    auto head = create(t);
    ASSERT_TRUE(head.ok());
    EXPECT_EQ(data->tickets().getTicketById(*head)->shortId, "#41");

    // ...and when it does not answer in time, this terminal's own.
    relay.onFrame = nullptr;
    auto late = create(t);
    ASSERT_TRUE(late.ok());
    // The number taken from the head did not use up a local one: this terminal goes from #B1
    // straight to #B2.
    EXPECT_EQ(data->tickets().getTicketById(*late)->shortId, "#B2");
    EXPECT_EQ(relay.count("GET_ME_SHORT_ID"), 2);
    EXPECT_EQ(relay.pending.size(), 2u);
}

TEST_F(TicketCreation, TrainingTicketsStayOnThisTerminal) {
    pref->set(key::TRAINING_MODE, true);
    auto id = create(ticket({line(1, 1, 4, {modifier(11, "Oat milk", 0.5)})}));
    ASSERT_TRUE(id.ok());
    // The event loop gets time to run, so a frame sent after create() returned would be caught as
    // well.
    test::spin(60);
    EXPECT_TRUE(relay.frames.empty());
    EXPECT_TRUE(data->tickets().getTicketById(*id)->trainingMode);
    EXPECT_TRUE(linesOf(*id)[0].trainingMode);
    EXPECT_TRUE(db().query<OrderModifierObject>().findFirst()->trainingMode);
}

TEST_F(TicketCreation, TerminalIdThatIsNoNumberStoresNothing) {
    // The digit at the end does not help: no number is picked out of the text, and neither ticket
    // nor lines are stored.
    pref->set(key::TERMINAL_ID, "till-3");
    auto r = create(ticket({line(1, 1, 4)}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(data->tickets().getAllOrdersCount(), 0);
}

}  // namespace
