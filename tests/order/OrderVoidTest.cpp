// Voids from the order screen: picked sent lines (a part of a line split off voided), the whole ticket
// with its kitchen print, and the refusals that must leave the ticket as it was.
#include "support/PlantedTicket.h"
#include "OrderFixture.h"
#include "access/AccessRoutes.h"
#include "order/OrderSettings.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn::test {
namespace {

class OrderVoid : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        // These are the defaults for a void that succeeds: permission, confirmation and a reason.
        // A refusal case replaces just the one it is about.
        grant({"Void Order"});
        answer("confirmAlert", true);
        answer(dialogkind::kVoidReason, Json("wrong dish"));
    }

public:
    // What a refusal case sets up before the ticket is opened.
    void reply(const std::string& kind, RouteResult r) { answer(kind, std::move(r)); }
    // These helpers are public because the case lambdas are not members and reach the fixture only
    // through a reference.
    void setting(const Setting<bool>& k, bool v) { pref->set(k, v); }
    // Works on the first stored ticket, so a ticket has to be stored before this is called.
    void payPart() {
        TicketsObject s = tickets().at(0);
        s.paid = 2;
        ASSERT_TRUE(plantTicket(*data, s).ok());
    }
    // The logged-in staff member (3) holds a role with exactly these permissions.
    void grant(const std::vector<std::string>& titles) {
        // The role and staff ids are fixed, so a later call replaces the earlier permissions
        // instead of adding to them. The case without the permission relies on that to undo the
        // grant made in SetUp.
        Json list = Json::array();
        for (const auto& t : titles) list.push_back({{"title", t}, {"value", true}});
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
    }
    // A stored ticket of three lines: 3 x flat white (with a modifier), a croissant, an orange juice.
protected:
    std::string openThree() {
        const std::string id = storedTicket({line(1, 3, 4.5, {modifier(50, "Oat milk", 0.5)}), line(2, 1, 3.0), line(3, 1, 3.5)});
        open(existing(id));
        EXPECT_EQ(session->orderedList().size(), 3u);
        return id;
    }
    // Voided lines are skipped, because after a split the live remainder and the voided copy share
    // the same product.
    std::string sentIdOf(int64_t productId) {
        for (const auto& l : session->orderedList())
            if (l.menu.id == productId && l.voidItem == 0) return *l.id;
        return {};
    }
    std::vector<OrderObject> storedLines(const std::string& ticketId) { return linesOf(ticketId); }
    // Every stored line of the ticket, whole, to tell that nothing changed.
    std::vector<Json> snapshot(const std::string& ticketId) {
        std::vector<Json> out;
        for (const auto& o : linesOf(ticketId)) out.push_back(o.toJson());
        return out;
    }
    void pick(const std::string& id, int times = 1) {
        for (int i = 0; i < times; ++i) session->moreOptions(id);
    }
};

TEST_F(OrderVoid, OneUnitOfAThreeCountLineIsSplitOffVoidedWithTheReasonAndThePicksGo) {
    const std::string ticketId = openThree();
    // One of three units is picked, so the stored line must drop to 2 and a voided copy of 1 must
    // appear, which turns three stored lines into four.
    pick(sentIdOf(1));
    // Frames sent while the ticket was stored and opened are dropped, so the relay counts below
    // belong to the void alone.
    relay.frames.clear();

    EXPECT_TRUE(run(session->voidCart()));

    auto lines = storedLines(ticketId);
    ASSERT_EQ(lines.size(), 4u);
    int live = 0, voided = 0;
    for (const auto& o : lines) {
        if (o.productId != 1) {
            EXPECT_EQ(o.voidItem, 0) << "only the picked line is touched";
            continue;
        }
        EXPECT_EQ(o.isSync, 0);
        if (o.voidItem == 1) {
            ++voided;
            EXPECT_DOUBLE_EQ(o.productCount, 1);
            EXPECT_EQ(o.voidReason, "wrong dish") << "the split copy carries the chosen reason";
            // The modifier is looked up by each line's own order id, so the copy needs a modifier
            // row of its own and cannot share the original's.
            auto mods = db().query<OrderModifierObject>().where(OrderModifierObjectQueryFilter::orderIdEqualTo(o.orderId)).findAll();
            ASSERT_EQ(mods.size(), 1u) << "the voided copy keeps the line's modifiers";
            EXPECT_EQ(mods[0].modifier, "Oat milk");
        } else {
            ++live;
            EXPECT_DOUBLE_EQ(o.productCount, 2);
        }
    }
    EXPECT_EQ(live, 1);
    EXPECT_EQ(voided, 1);
    // Two line frames, one for the reduced line and one for the voided copy, and one modifier
    // frame.
    EXPECT_EQ(relay.count("ORDER"), 2);
    EXPECT_EQ(relay.count("ORDER_MODIFIER"), 1);
    EXPECT_TRUE(session->selectedOrdered().empty()) << "no pick is left naming a line the reload replaced";
    EXPECT_EQ(session->orderedList().size(), 4u);
    EXPECT_EQ(session->totalText(), "16.00") << "2 x 4.50 + 0.50 (a modifier counts once per line) + 3.00 + 3.50, the voided unit left out";
    EXPECT_TRUE(print.kitchen.empty()) << "a void of picked lines prints nothing";
    EXPECT_TRUE(shell.steps.empty()) << "the screen stays on the ticket";
}

TEST_F(OrderVoid, APartlyPickedComboIsRefusedBeforeAnyLineIsVoided) {
    OrderModel a = line(1, 1, 4.5), b = line(2, 1, 3.0), other = line(3, 1, 3.5);
    a.comboBatch = "combo-1";
    b.comboBatch = "combo-1";
    const std::string ticketId = storedTicket({other, a, b});
    open(existing(ticketId));
    // This unrelated line is picked first on purpose: a void that checked each line only as it
    // came to it would already have voided this one before reaching the combo.
    pick(sentIdOf(3));
    pick(sentIdOf(1));  // picks both lines of the combo
    ASSERT_EQ(session->selectedOrdered().size(), 3u);
    // Meanwhile the combo gained a third line on another terminal; this screen's picks do not hold it.
    OrderObject third = storedLines(ticketId).at(1);
    // The copied line is the combo's first one, so it carries the same batch. Clearing the row id
    // and giving it its own order id makes it an additional line instead of an overwrite.
    third.id.reset();
    third.orderId = "7-late";
    third.productId = 2;
    ASSERT_TRUE(db().putLocal(third).ok());
    // The reload brings the third combo line into the session while the picks still cover only
    // two, so the combo is now partly picked.
    run(session->loadData(false));
    const auto before = snapshot(ticketId);

    run(session->voidCart());

    EXPECT_TRUE(host.saw("Can't void an induvidual combo item"));
    EXPECT_EQ(snapshot(ticketId), before) << "nothing voided, not even the line picked before the combo";
}

TEST_F(OrderVoid, TheWholeTicketIsStoredWithItsUnsentLinesVoidedAndPrintedAgainAsAVoid) {
    const std::string ticketId = openThree();
    // With nothing picked the void covers the whole ticket. The unsent line has to be stored
    // first, so that it is voided along with the others and not simply lost.
    add(2);  // unsent on this visit
    ASSERT_EQ(session->unorderedList().size(), 1u);

    EXPECT_TRUE(run(session->voidCart()));

    EXPECT_TRUE(host.saw("Sure you want to empty cart?"));
    auto t = data->tickets().getTicketById(ticketId);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ticketStatus, "VOID");
    auto lines = storedLines(ticketId);
    ASSERT_EQ(lines.size(), 4u) << "the unsent line was stored before the void";
    for (const auto& o : lines) EXPECT_EQ(o.voidItem, 1) << o.orderId;
    ASSERT_EQ(print.asks.size(), 1u);
    // The last flag asks for the print as a void. The later reprint of the same ticket passes
    // false there.
    EXPECT_EQ(print.asks[0], (RecordingOrderPrint::KitchenAsk{ticketId, true, true}));
    EXPECT_EQ(shell.steps, std::vector<std::string>{"leave"});

    // The reprint of a voided ticket from the screen asks the kitchen for a plain reprint.
    open(existing(ticketId));
    run(session->reprintKOT());
    ASSERT_EQ(print.asks.size(), 2u);
    EXPECT_EQ(print.asks[1], (RecordingOrderPrint::KitchenAsk{ticketId, true, false}));
}

struct RefusalCase {
    const char* name;
    std::function<void(OrderVoid&)> setUp;
    bool pickOne;
    const char* shown;  // the text that says why, or "" for none
    // Only the missing permission answers false. The other refusals answer true, so true does not
    // mean that anything was voided.
    bool answer;        // voidCart's answer
};

class OrderVoidRefusal : public OrderVoid, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OrderVoidRefusal, NothingIsVoidedAndTheReasonIsShown) {
    const RefusalCase& c = GetParam();
    const std::string ticketId = storedTicket({line(1, 3, 4.5), line(2, 1, 3.0)});
    // The setup runs once the ticket is stored, because the part payment needs one, and before it
    // is opened, so the session loads the changed state.
    c.setUp(*this);
    open(existing(ticketId));
    if (c.pickOne) pick(sentIdOf(1));
    const auto before = snapshot(ticketId);

    EXPECT_EQ(run(session->voidCart()), c.answer);

    EXPECT_EQ(snapshot(ticketId), before);
    EXPECT_EQ(data->tickets().getTicketById(ticketId)->ticketStatus, "UNPAID");
    if (*c.shown) {
        EXPECT_TRUE(host.saw(c.shown)) << c.shown;
    }
    EXPECT_TRUE(print.kitchen.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderVoidRefusal,
    ::testing::Values(RefusalCase{"withoutThePermission", [](OrderVoid& t) { t.grant({"Discount"}); }, false, "", false},
                      RefusalCase{"partPaid", [](OrderVoid& t) { t.payPart(); }, true, "Sorry Paid Orders cant be void", true},
                      RefusalCase{"mandatoryReasonLeftEmpty",
                                  [](OrderVoid& t) {
                                      // An empty reason is refused because this setting is on.
                                      // Cancelling the reason dialog is a different case: it stops
                                      // the void without any message and without the setting.
                                      t.setting(key::VOID_REASON_MANDATORY, true);
                                      t.reply(dialogkind::kVoidReason, Json(""));
                                  },
                                  false, "Please Select/Enter a Void Reason to Continue", true},
                      RefusalCase{"reasonCancelled", [](OrderVoid& t) { t.reply(dialogkind::kVoidReason, std::nullopt); }, true, "", true},
                      RefusalCase{"notConfirmed", [](OrderVoid& t) { t.reply("confirmAlert", false); }, false, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderVoid, TheLastLiveLineVoidedFromItsOptionsVoidsTheTicket) {
    const std::string ticketId = storedTicket({line(1, 1, 4.5)});
    open(existing(ticketId));
    // The answer 2 chooses the void among the line's options. As no live line is left afterwards,
    // the ticket itself becomes VOID and the kitchen is asked to print, unlike a void of picked
    // lines that leaves others live.
    answer("MoreOptions", Json(2));

    run(session->moreOptionsLong(sentIdOf(1)));

    const auto lines = storedLines(ticketId);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].voidReason, "wrong dish");
    EXPECT_EQ(data->tickets().getTicketById(ticketId)->ticketStatus, "VOID");
    EXPECT_EQ(print.asks.size(), 1u);
}

}  // namespace
}  // namespace vorn::test
