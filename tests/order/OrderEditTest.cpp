// Editing cart lines: the selected line's discount and note, and the stored edits of a sent line (discount,
// price, undo of a void) behind the staff PIN gate.
#include "support/PlantedTicket.h"
#include <sqlite3.h>

#include "OrderFixture.h"
#include "access/AccessSettings.h"
#include "order/OrderSettings.h"
#include "access/AccessRoutes.h"
#include "deals/CustomerPromotions.h"
#include "venue/CustomerObject.h"
#include "sales/OrderObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn::test {
namespace {

// Most tests here grant permissions, open a ticket that is already stored and script the dialog
// answers before the edit runs. They then compare the stored line with the one on the screen,
// because an edit of a sent line has to reach both.
class OrderEdit : public OrderTest {
protected:
    // The logged-in staff member (3) holds a role that grants exactly these permissions.
    void grant(const std::vector<std::string>& titles) {
        // The role keeps its permissions as JSON text, a list of titles with a value. Calling this
        // again overwrites role 9 and staff member 3, so the titles replace the earlier ones and
        // do not add to them.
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
        // The staff member points to the role by its id written as text.
        st.role = "9";
        ASSERT_TRUE(db().putLocal(st).ok());
    }
    // A stored ticket of one line of product 1 (4.00 x 2), opened again.
    std::string openSent() {
        const std::string id = storedTicket({line(1, 2, 4.0)});
        open(existing(id));
        EXPECT_EQ(session->orderedList().size(), 1u);
        return id;
    }
    // The id is returned as a copy, so it stays valid when the edit reloads the lines. Without a
    // sent line, at throws instead of reading past the end.
    std::string sentId() { return *session->orderedList().at(0).id; }
    // This reads the database again on each call and not the session's copy. It takes the first
    // line found, so it suits tests with a single stored line.
    OrderObject storedLine() { return db().query<OrderObject>().findAll().at(0); }
    int shownCount(const std::string& kind) const { return static_cast<int>(std::count(host.shown.begin(), host.shown.end(), kind)); }
    // From this call on the database itself refuses to write order lines, while tickets and other
    // tables still work. Insert and update each need a trigger of their own, since a SQLite
    // trigger fires for one kind of statement.
    void refuseOrderWrites() {
        for (const char* when : {"INSERT", "UPDATE"}) {
            const std::string sql = std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                                    " ON \"OrderObject\" BEGIN SELECT RAISE(ABORT, 'disk full'); END";
            ASSERT_EQ(sqlite3_exec(db().handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
};

// --- the PIN gate ---

enum class Edit { PanelDiscount, PanelPrice, SentPrice, UndoVoid };
// Each case pairs the permissions held with what must open: the lock screen, or the dialog of the
// edit itself. In the cases below it is one or the other.
struct GateCase {
    const char* name;
    bool autoLogout;
    std::vector<std::string> granted;
    Edit edit;
    bool pinAsked;      // the lock screen opened (and, unanswered, refused)
    bool dialogOpened;  // the edit's own dialog followed
};

class OrderEditGate : public OrderEdit, public ::testing::WithParamInterface<GateCase> {};

TEST_P(OrderEditGate, TheNamedPermissionIsAlwaysCheckedAndAutoLogoutOnlyDecidesTheAskingAgain) {
    const GateCase& c = GetParam();
    pref->set(key::AUTO_LOGOUT, c.autoLogout);
    grant(c.granted);
    // The two panel edits work on a selected line of the unsent cart, the other two on the id of a
    // line that was already sent, so each needs its own kind of order.
    if (c.edit == Edit::PanelDiscount || c.edit == Edit::PanelPrice) {
        open();
        add(1);
        session->onOrderSelect(session->unorderedList()[0].id.value());
        if (c.edit == Edit::PanelDiscount) run(session->discountSelected());
        else run(session->selectChangePrice());
    } else if (c.edit == Edit::SentPrice) {
        openSent();
        run(session->changePrice(sentId()));
    } else {
        openSent();
        run(session->undoVoid(sentId()));
    }
    // Undoing a void has no form of its own to fill in; its sign that the gate let it through is
    // the confirmation question.
    const char* dialog = c.edit == Edit::PanelDiscount ? dialogkind::kDiscount
                         : c.edit == Edit::UndoVoid    ? "confirmAlert"
                                                       : dialogkind::kChangePrice;
    EXPECT_EQ(shownCount(kLockRoute), c.pinAsked ? 1 : 0);
    EXPECT_EQ(shownCount(dialog), c.dialogOpened ? 1 : 0);
}

// The panel's price change is guarded by the Discount permission, whereas the price of a sent line
// is guarded by Change Price. The same grant therefore opens one and locks the other. Undoing a
// void needs Void Order. Auto logout on with the right permission held asks for no PIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderEditGate,
    ::testing::Values(GateCase{"offGrantedPanelDiscount", false, {"Discount"}, Edit::PanelDiscount, false, true},
                      GateCase{"offLackingPanelDiscount", false, {"Change Price"}, Edit::PanelDiscount, true, false},
                      GateCase{"offLackingPanelPrice", false, {"Change Price"}, Edit::PanelPrice, true, false},
                      GateCase{"onSentPriceWithChangePriceOnly", true, {"Change Price"}, Edit::SentPrice, false, true},
                      GateCase{"onPanelPriceAsksForDiscount", true, {"Change Price"}, Edit::PanelPrice, true, false},
                      GateCase{"offUndoVoidNeedsVoidOrder", false, {"Discount", "Change Price"}, Edit::UndoVoid, true, false},
                      GateCase{"onUndoVoidGranted", true, {"Void Order"}, Edit::UndoVoid, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the selected line ---

struct SelectedDiscountCase {
    const char* name;
    // An answer without a value stands for a dialog that was closed.
    RouteResult answer;
    double rateAfter;
};

class OrderEditSelectedDiscount : public OrderEdit, public ::testing::WithParamInterface<SelectedDiscountCase> {};

TEST_P(OrderEditSelectedDiscount, TheDialogGetsTheLineAmountAndOnlyAPercentOfTheLineIsTaken) {
    const SelectedDiscountCase& c = GetParam();
    grant({"Discount"});
    editProduct(1, [](ProductObject& p) { p.askqty = 1; });
    // The quantity is asked while the product is being added, so its answer must be in place
    // before add is called.
    answer(dialogkind::kAskPrice, Json{{"price", ""}, {"quantity", "2.5"}, {"weight", ""}});
    open();
    add(1);
    ASSERT_EQ(session->unorderedList().size(), 1u);
    const std::string id = session->unorderedList()[0].id.value();
    session->onOrderSelect(id);
    answer(dialogkind::kDiscount, c.answer);
    run(session->discountSelected());
    ASSERT_EQ(host.args.back().value("kind", ""), dialogkind::kDiscount);
    // The dialog is given the amount of the whole line, the rate times 2.5, and not the price of
    // one unit.
    EXPECT_DOUBLE_EQ(host.args.back().value("base", 0.0), session->findLine(id)->tempRate * 2.5);
    EXPECT_DOUBLE_EQ(session->findLine(id)->rateOfDiscount.value_or(0), c.rateAfter);
}

// Only the 25 is taken. A closed dialog, a text that is no number, a percentage above 100 and one
// below 0 all leave the rate at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderEditSelectedDiscount,
    ::testing::Values(SelectedDiscountCase{"taken", Json{{"discount", "25"}, {"discountReason", ""}, {"meta_data", Json::object()}}, 25},
                      SelectedDiscountCase{"cancelled", std::nullopt, 0}, SelectedDiscountCase{"noNumber", Json{{"discount", "abc"}}, 0},
                      SelectedDiscountCase{"aboveTheLine", Json{{"discount", "150"}}, 0},
                      SelectedDiscountCase{"negative", Json{{"discount", "-5"}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderEdit, TheNoteOfTheSelectedLineTakesAPriceThatIsNoNumberAsZero) {
    open();
    add(1);
    const std::string id = session->unorderedList()[0].id.value();
    answer(dialogkind::kNote, Json{{"note", "no onion"}, {"price", "abc"}});
    // Adding a product does not select its line, so this first call ends with the message and the
    // note stays unset.
    run(session->selectKitchenNote());
    EXPECT_TRUE(host.saw("Please Select an Order to continue")) << "no line selected";
    EXPECT_FALSE(session->findLine(id)->kitchenNote);

    session->onOrderSelect(id);
    // The answer set above still applies, as the first call did not write it to a line. The text
    // abc gives a price of 0 and the note itself is kept.
    run(session->selectKitchenNote());
    EXPECT_EQ(session->findLine(id)->kitchenNote, "no onion");
    EXPECT_EQ(session->findLine(id)->notePrice, 0.0);
    answer(dialogkind::kNote, Json{{"note", "extra hot"}, {"price", "1.5"}});
    run(session->selectKitchenNote());
    EXPECT_EQ(session->findLine(id)->notePrice, 1.5);
}

// --- a sent line ---

TEST_F(OrderEdit, ASentLinesDiscountAndPriceAreStoredStampedAndRelayedAtOnce) {
    grant({"Discount", "Change Price"});
    openSent();
    // The line is copied before the edit, so that the new transId can be compared with the old
    // one.
    const OrderObject before = storedLine();
    // Frames sent while the ticket was created and opened are cleared, so the counts below cover
    // the edits alone.
    relay.frames.clear();

    answer(dialogkind::kDiscount, Json{{"discount", "10"}, {"discountReason", ""}, {"meta_data", Json::object()}});
    run(session->discountOrdered(sentId()));
    OrderObject after = storedLine();
    EXPECT_DOUBLE_EQ(after.rateOfDiscount, 10);
    EXPECT_NE(after.transId, before.transId);
    // The 0 marks the line as not yet synced, and the stamp names the terminal that made the edit.
    EXPECT_EQ(after.isSync, 0);
    EXPECT_EQ(after.editedTerminal, kTerminal);
    EXPECT_EQ(session->orderedList()[0].rateOfDiscount, 10.0);
    // The frame may arrive after the edit has returned, so the test waits for it and does not
    // check at once.
    EXPECT_TRUE(waitUntil([&] { return relay.count("ORDER") == 1; }));

    // The test clock has to be moved by hand; without this step both edits would carry the same
    // time and updateAt could not be greater.
    clock.advance(1000);
    answer(dialogkind::kChangePrice, Json("5.5"));
    run(session->changePrice(sentId()));
    const OrderObject priced = storedLine();
    EXPECT_DOUBLE_EQ(priced.tempRate, 5.5);
    EXPECT_NE(priced.transId, after.transId);
    EXPECT_GT(priced.updateAt, after.updateAt);
    EXPECT_EQ(session->orderedList()[0].tempRate, 5.5);
    EXPECT_TRUE(waitUntil([&] { return relay.count("ORDER") == 2; }));
    // Two units at 5.50 make 11.00, and the 10 percent from the first edit still applies: 11.00 -
    // 1.10 = 9.90.
    EXPECT_EQ(session->totalText(), "9.90");

    answer(dialogkind::kChangePrice, Json("abc"));
    run(session->changePrice(sentId()));
    EXPECT_DOUBLE_EQ(storedLine().tempRate, 5.5) << "a text that is no price stores nothing";
    // A wrong frame could come late, so the test gives it time before counting.
    spin(50);
    EXPECT_EQ(relay.count("ORDER"), 2);
}

TEST_F(OrderEdit, AFailedStoreOfASentLineSaysSoAndTheScreenKeepsTheStoredFigures) {
    grant({"Discount", "Change Price"});
    openSent();
    // The writes are refused only after the ticket is stored and opened, since storing it has to
    // write its line.
    refuseOrderWrites();
    relay.frames.clear();
    answer(dialogkind::kDiscount, Json{{"discount", "10"}});
    run(session->discountOrdered(sentId()));
    EXPECT_TRUE(host.saw("failed to discount order"));
    EXPECT_EQ(session->orderedList()[0].rateOfDiscount.value_or(0), 0.0);

    answer(dialogkind::kChangePrice, Json("5.5"));
    run(session->changePrice(sentId()));
    EXPECT_TRUE(host.saw("The new price was not stored; the line keeps its price. Try again."));
    EXPECT_EQ(session->orderedList()[0].tempRate, 4.0);
    // Two units at the old 4.00, with neither the discount nor the new price in it.
    EXPECT_EQ(session->totalText(), "8.00");
    spin(50);
    EXPECT_EQ(relay.count("ORDER"), 0);
}

// A stored edit of a sent line is drawn from what was stored, in the send that holds the line; once another
// terminal has paid the ticket an edit is refused, says why, and the screen shows the ticket as stored.
TEST_F(OrderEdit, SentLineEditsShowWhatIsStoredAndStopOnceTheTicketIsPaidElsewhere) {
    grant({"Discount", "Void Order"});
    const std::string id = storedTicket({line(1, 2, 4.0), line(2, 1, 3.0)});
    open(existing(id));
    ASSERT_EQ(session->orderedList().size(), 2u);
    // Both ids are copied, because the edits below load the lines again.
    const std::string first = *session->orderedList()[0].id, second = *session->orderedList()[1].id;

    run(session->voidOrder(first, "dropped"));
    ASSERT_EQ(session->orderedByBatch().size(), 1u);
    const std::vector<OrderModel>& drawn = session->orderedByBatch()[0].lines;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].voidItem, 1) << "the voided line is drawn voided";
    EXPECT_EQ(drawn[0].voidReason, "dropped");

    // The ticket is written to the store behind the session's back, so the screen still shows it
    // as open when the discount is tried.
    TicketsObject paid = data->tickets().getTicketById(id).value();
    paid.ticketStatus = std::string("PAID");  // paid on another terminal
    ASSERT_TRUE(plantTicket(*data, paid).ok());
    answer(dialogkind::kDiscount, Json{{"discount", "50"}, {"discountReason", ""}, {"meta_data", Json::object()}});
    run(session->discountOrdered(second));
    // The stored line is checked first, then the ticket and the line on the screen: the refused
    // edit must leave the discount out of both and bring in the PAID status.
    EXPECT_EQ(data->tickets().getOrderByIdOrder(second)->rateOfDiscount, 0.0);
    EXPECT_EQ(session->ticket()->ticketStatus, "PAID");
    EXPECT_EQ(session->orderedByBatch()[0].lines[1].rateOfDiscount.value_or(0), 0.0);
    const bool told = std::any_of(host.forms.begin(), host.forms.end(), [](const DialogForm& f) {
        return f.text.find("PAID") != std::string::npos && f.text.find("another terminal") != std::string::npos;
    });
    EXPECT_TRUE(told);
}

TEST_F(OrderEdit, AVoidedSentLineOffersOnlyUndoVoidAndReloadsWhateverTheAnswer) {
    grant({"Void Order"});
    const std::string ticketId = openSent();
    // The void is made directly in the data, and the session learns of it through the reload that
    // follows.
    ASSERT_TRUE(data->voids().voidOrder(sentId(), "wrong table").ok());
    run(session->loadData(false));
    ASSERT_EQ(session->orderedList()[0].voidItem, 1);
    add(2);  // the unsent cart survives the reload

    // The answer is the number of the button counted from 1, so 1 is the first and here the only
    // one.
    answer("MoreOptions", Json(1));
    // The menu is answered but the confirmation is declined, so the line stays voided. With the
    // answer changed to true further down, the same path lifts the void in the store as well.
    answer("confirmAlert", Json(false));
    run(session->moreOptionsLong(sentId()));
    ASSERT_FALSE(host.forms.empty());
    std::vector<std::string> labels;
    for (const auto& f : host.forms)
        if (f.kind == "MoreOptions")
            for (const auto& b : f.buttons) labels.push_back(b.label);
    EXPECT_EQ(labels, std::vector<std::string>{"Undo Void"});
    EXPECT_EQ(session->orderedList()[0].voidItem, 1);
    EXPECT_EQ(session->unorderedList().size(), 1u);

    answer("confirmAlert", Json(true));
    run(session->moreOptionsLong(sentId()));
    EXPECT_EQ(session->orderedList()[0].voidItem, 0);
    EXPECT_EQ(storedLine().voidItem, 0);
    EXPECT_EQ(session->unorderedList().size(), 1u);
    (void)ticketId;
}

TEST_F(OrderEdit, ALiveSentLineOffersDiscountVoidAndChangePrice) {
    grant({"Discount", "Change Price"});
    openSent();
    // The third button is Change Price. The menu also lists Void Item although that permission is
    // not granted, so the list does not depend on the permissions.
    answer("MoreOptions", Json(3));
    answer(dialogkind::kChangePrice, Json("3"));
    run(session->moreOptionsLong(sentId()));
    std::vector<std::string> labels;
    for (const auto& f : host.forms)
        if (f.kind == "MoreOptions")
            for (const auto& b : f.buttons) labels.push_back(b.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Discount", "Void Item", "Change Price"}));
    EXPECT_DOUBLE_EQ(storedLine().tempRate, 3);
}

// The customer starts with a count of 1 for product 2. Sending one croissant makes it 2, and it
// must stay 2 when that line is voided, the ticket is reloaded and another product is sent.
TEST_F(OrderEdit, LoyaltyCountsAreNotBookedAgainAfterAVoidOrAReload) {
    CustomerPromotions promo;
    promo.idd = 1;
    promo.rule_set = "2";
    promo.rule_count = 10;
    promo.result_set = "3";
    promo.enabled = true;
    promo.name = std::string("Croissant club");
    ASSERT_TRUE(db().putLocal(promo).ok());
    CustomerObject c;
    c.customerId = "C1";
    c.name = "Ann";
    c.cussstomerMapp = R"({"2": 1})";
    ASSERT_TRUE(db().putLocal(c).ok());
    // The ticket starts with product 1, which is not in the rule set, so the count can only rise
    // through the croissant.
    NewTicket t = ticket({line(1, 1, 4.5)});
    t.customerId = "C1";
    auto id = create(t);
    ASSERT_TRUE(id.ok());
    clock.advance(5000);
    open(existing(*id, "takeout"));
    add(2);
    run(session->send());
    EXPECT_EQ(data->customers().getCustomerById(std::string("C1"))->cussstomerMapp, R"({"2":2})");

    open(existing(*id, "takeout"));
    // The croissant is found by its product id, so the test does not depend on the order in which
    // the lines come back.
    std::optional<std::string> croissant;
    for (const auto& l : session->orderedList())
        if (l.menu.id == 2) croissant = l.id;
    ASSERT_TRUE(croissant);
    ASSERT_TRUE(data->voids().voidOrder(croissant, "wrong item").ok());
    // Both kinds of reload run one after the other, since either could count the stored lines
    // anew.
    run(session->loadData(false));
    run(session->loadData(true));
    // The session's own map is checked before the next send, because a wrong count here would be
    // written to the customer with it.
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"2": 2})"));
    clock.advance(5000);
    add(1);
    run(session->send());
    EXPECT_EQ(data->customers().getCustomerById(std::string("C1"))->cussstomerMapp, R"({"2":2})") << "nothing counted twice";
}

}  // namespace
}  // namespace vorn::test
