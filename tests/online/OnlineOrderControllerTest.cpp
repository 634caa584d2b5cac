// The five lists of today's online orders.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "catalogue/ModifiersObject.h"
#include "online/OnlineSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Loads online orders through the controller against a simulated back office and a local store,
// then compares the lists it offers. Orders are published first, a load is awaited, and the lists
// are read last. Pending and rejected orders come from loadData and its requests, while accepted,
// ready and completed ones come from loadFromTable and the stored tickets. The helpers write
// straight to the store or the simulator to set up rows that a plain publish does not give.
class OnlineLists : public OnlineTest {
protected:
    std::vector<std::string> idsOf(const std::vector<OnlineTicket>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.ticket.ticketId);
        return out;
    }
    // Stores a bare unpaid ticket without lines or a customer and without an accept. The one
    // moment serves for both creation and update, so it decides which day the ticket belongs to. A
    // failed ASSERT_TRUE records a failure and leaves put, but the calling test goes on.
    void put(const std::string& id, int64_t at, const std::string& type) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = "UNPAID";
        t.ticketType = type;
        t.terminalId = kTerminal;
        t.createAt = t.updateAt = at;
        ASSERT_TRUE(db().putLocal(t).ok());
    }
    // Changes the order's status on the back office's side. The records arrive as a copy, so the
    // loop alone would change nothing there; writing them back under order_id replaces the order.
    // An id that matches nothing leaves the records as they were.
    void reject(const std::string& id) {
        Json o = sim.records(QStringLiteral("online_orders"));
        for (auto& r : o)
            if (r["order_id"] == id) r["order_status"] = "REJECTED";
        sim.upsert(QStringLiteral("online_orders"), o, "order_id");
    }
};

// The pending list comes out as OOT2, OOT1, the reverse of publishing, while the rejected list
// keeps OOT3, OOT4 under the same setting. The expected vectors check the sorting as well as the
// membership, because idsOf keeps the list's order.
TEST_F(OnlineLists, PendingAndRejectedComeFromTheBackOfficeInTheChosenOrder) {
    for (const char* id : {"OOT1", "OOT2", "OOT3", "OOT4"}) publish(order(id, {{1, 1, 4.5}}));
    reject("OOT3");
    reject("OOT4");
    pref->set(key::REVERSE_ORDER_SORTING, true);
    // The wrapper gives awaitTask a Task<bool> that finishes after loadData has, so the lists are
    // filled by the time they are compared.
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await orders->loadData();
        co_return true;
    }());
    EXPECT_EQ(idsOf(orders->pendingOrders()), (std::vector<std::string>{"OOT2", "OOT1"}));
    EXPECT_EQ(idsOf(orders->rejectedOrders()), (std::vector<std::string>{"OOT3", "OOT4"}));
    for (const auto& t : orders->rejectedOrders()) {
        EXPECT_EQ(t.onlineStatus, "REJECTED");
        // isSync is optional, and this asks whether it holds a value, not what the value is: a
        // present false would fail too.
        EXPECT_FALSE(t.ticket.isSync);  // not a stored ticket
    }
}

// Two faults have different results. OOT3 cannot be decoded and is reported in skippedOrders; OOT2
// says its line has a size but carries none, so it is missing from the pending list without being
// counted as skipped. Their neighbours OOT1 and OOT4 are kept.
TEST_F(OnlineLists, AnOrderThatDoesNotReadIsLeftOutAndAFailedListKeepsTheLast) {
    publish(order("OOT1", {{1, 1, 4.5}}));
    Json sized = order("OOT2", {{1, 1, 4.5}});
    sized["data"][0]["sizeenabled"] = true;  // and no size
    publish(sized);
    Json unreadable = order("OOT3", {{1, 1, 4.5}});
    // The surcharge has to be a text, so the number 0 makes the whole order unreadable where "0"
    // would be accepted.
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
    // Taken after the first load, whose own signals would otherwise be mixed in. An equal count
    // after the HTTP 500 means that the failed load announced nothing.
    const int before = notified;
    load();
    EXPECT_EQ(idsOf(orders->pendingOrders()), (std::vector<std::string>{"OOT1", "OOT4"}));
    EXPECT_EQ(notified, before);
}

// Five loads are started without waiting for one another. The first begins a run and the other
// four are gathered into a single run after it. Two runs with two list requests give 4 requests,
// where five separate runs would give 10.
TEST_F(OnlineLists, ReloadsAskedWhileOneRunsMakeOneMoreRun) {
    publish(order("OOT1", {{1, 1, 4.5}}));
    for (int i = 0; i < 5; ++i) orders->loadData();
    ASSERT_TRUE(waitUntil([&]() { return sim.requestsTo(QStringLiteral("/api/get_online_list")).size() >= 4; }));
    // Waiting for four requests shows that the second run happens, not that no third one follows.
    // This pause gives a surplus run time to send its requests, so the exact count can catch it.
    spin(200);
    // The first run and one gathered run after it, each asking for both lists.
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/get_online_list")).size(), 4);
    EXPECT_EQ(idsOf(orders->pendingOrders()), std::vector<std::string>{"OOT1"});
}

// Sorts stored tickets by their state and day. These lists come from the store, so no back office
// request is awaited, and an entry must bring its lines and customer along with the ticket.
TEST_F(OnlineLists, LocalListsHoldTodaysStoredOnlineTicketsByState) {
    // The triple is product, count and price, so OOT11 is two of product 2 at 3.0, which is the
    // count of 2 read back at the end.
    ASSERT_EQ(accept(order("OOT10", {{1, 1, 4.5}})).kind, Acceptance::Kind::Accepted);
    ASSERT_EQ(accept(order("OOT11", {{2, 2, 3.0}})).kind, Acceptance::Kind::Accepted);
    // The stored ticket is read and changed, not built anew, so what the accept wrote stays in
    // place and just the state differs.
    auto t = data->tickets().getTicketById("OOT11").value();
    t.order_state = "ready";
    ASSERT_TRUE(db().putLocal(t).ok());
    // Yesterday's online ticket and today's counter sale are in no list.
    put("OOT09", kNow - 86400000, "ONLINE_PICKUP");
    // T7-1 carries today's time, so its type is what keeps it out. OOT09 has an online type, so
    // its age of 86400000 ms, 24 hours, is what keeps it out. The two conditions are thus tested
    // separately.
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

// What the pending list makes of an order, member by member: the unsaved ticket, its customer, its lines
// with their products and modifiers, and why it is held. Each order of the table is listed at once, so the
// orders share the list's reads.
Json summaryOf(const OnlineTicket& o, store::Store& db, int64_t now) {
    // Writes an absent optional as JSON null and a present one as its value, which keeps "not set"
    // apart from "set to zero or empty": in the expected texts payAt is 0 while isSync is null.
    auto opt = [](const auto& v) -> Json { return v ? Json(*v) : Json(); };
    const TicketsObject& t = o.ticket;
    Json ticket{{"ticketId", t.ticketId},
                {"tableId", opt(t.tableId)},
                {"guest", opt(t.guest)},
                {"userId", opt(t.userId)},
                {"terminalId", t.terminalId},
                {"editedTerminal", t.editedTerminal},
                {"ticketType", t.ticketType},
                {"ticketStatus", opt(t.ticketStatus)},
                {"paymentType", opt(t.paymentType)},
                {"surcharge", t.surcharge},
                {"discount", t.discount},
                {"gratuity", t.gratuity},
                {"paid", t.paid},
                {"subtotal", t.subtotal},
                {"createAt", t.createAt},
                {"updateAt", t.updateAt},
                {"payAt", opt(t.payAt)},
                {"deliveryType", opt(t.deliveryType)},
                {"deliveryTime", opt(t.deliveryTime)},
                {"co_ref_note", opt(t.co_ref_note)},
                {"uber_order", opt(t.uber_order)},
                {"isSync", opt(t.isSync)},
                {"trainingMode", t.trainingMode},
                // The rest of the transaction id is a random number.
                {"transIdStartsWithNow", t.transId.value_or("").starts_with(std::to_string(now))}};
    Json customer;
    if (o.customer) {
        const CustomerObject& c = *o.customer;
        customer = Json{{"name", c.name},
                        {"tel", c.tel},
                        {"email", c.email},
                        {"addressLine1", opt(c.addressLine1)},
                        {"zipCode", opt(c.zipCode)},
                        {"terminalId", c.terminalId},
                        {"userId", c.userId},
                        {"updateAt", opt(c.updateAt)}};
    }
    Json lines = Json::array();
    for (const OrderModel& l : o.orders) {
        Json mods = Json::array();
        for (const ModifierModel& m : l.modifiers)
            mods.push_back(Json{{"id", m.id},
                                {"name", m.name},
                                {"price", m.price},
                                {"quantity", m.quantity},
                                {"categoryId", opt(m.categoryId)},
                                {"ordermodifierId", opt(m.ordermodifierId)}});
        // The line's product is the stored product, whole.
        const std::optional<ProductObject> stored = db.get<ProductObject>(l.menu.id);
        // productAsStored is true when the store has the product and both serialise to the same
        // JSON; a product missing from the store gives false. The expected texts can then name an
        // id and this flag instead of a whole product.
        lines.push_back(Json{{"id", opt(l.id)},
                             {"product", l.menu.id},
                             {"productAsStored", stored && stored->toJson() == l.menu.toJson()},
                             {"count", l.count},
                             {"tempRate", l.tempRate},
                             {"rateOfDiscount", opt(l.rateOfDiscount)},
                             {"kitchenNote", opt(l.kitchenNote)},
                             {"sizeId", opt(l.sizeId)},
                             {"size", opt(l.size)},
                             {"comboId", opt(l.comboId)},
                             {"comboBatch", opt(l.comboBatch)},
                             {"voidReason", opt(l.voidReason)},
                             {"batch", l.batch},
                             {"notePrice", opt(l.notePrice)},
                             {"modifiers", mods}});
    }
    return Json{{"ticket", ticket},
                {"customer", customer},
                {"lines", lines},
                {"onlineStatus", o.onlineStatus},
                {"paidTotal", opt(o.paidTotal)},
                {"missingProducts", o.missingProducts},
                {"heldReason", o.heldReason}};
}

// Publishes seven orders, loads once and compares whole summaries, so a member that changes by
// accident fails the test too. The modifiers are stored before the load because the names and
// prices expected on the lines are the stored ones.
TEST_F(OnlineLists, EachPendingOrderBecomesThisUnsavedTicket) {
    // Modifiers 11 and 12 at hand; 99999 is neither a product nor a modifier anywhere.
    for (auto [id, name, price, group] :
         {std::tuple<int64_t, const char*, double, int64_t>{11, "Oat milk", 0.8, 5}, {12, "Extra shot", 0.5, 6}}) {
        ModifiersObject m;
        m.id = id;
        m.modifiersName = name;
        m.price = price;
        m.modifiersCategoryId = group;
        ASSERT_TRUE(db().putLocal(m).ok());
    }
    // Builds a modifier as the shop sends it, under a name and group unlike the stored ones. The
    // stored side wins: modifier 11, sent at 9.0 in group 1, is expected as "Oat milk" at 0.8 in
    // category 5.
    auto mod = [](int64_t id, int64_t count, double price) {
        return Json{{"count", count}, {"price", price}, {"addOnId", id}, {"groupId", 1}, {"addOnName", "shop's name"}};
    };
    struct Case {
        const char* name;
        Json order;                     // the shop's order data
        std::string backOfficePayment;  // the list's own payment status; empty: the order's
        const char* expected;           // its summary
    };
    // A price may be a number or a text: with "3.00" on the second line the subtotal is 1 x 4.5 +
    // 3 x 3.0 = 13.5.
    Json plain = order("OOT1", {{1, 1, 4.5}, {2, 3, 3.0}});
    plain["data"][1]["price"] = "3.00";
    plain["data"][1]["kitchen_note"] = "warm it";
    // The expected subtotal is 18.75. Line one is 2 x 4.5 less 10 percent, 8.1, plus modifiers of
    // 2 x 0.8 + 0.5 = 2.1, so 10.2. Line two is 3.5 less 50 percent, 1.75, plus 3 x 0.5, so 3.25.
    // Line three is 4.5 + 0.8 = 5.3. Modifiers are thus added once per line, neither multiplied by
    // the line's count nor discounted. The paid total is the order's own 13.45 and is not worked
    // out from the lines.
    Json modifiers = order("OOT2", {{1, 2, 4.5}, {3, 1, 3.5}, {1, 1, 4.5}}, "PAID", "delivery", "13.45");
    modifiers["data"][0]["modifiers"] = Json::array({mod(11, 2, 9.0), mod(12, 1, 9.0)});
    // Modifier 99999 is dropped from its line and the order is not held for it, whereas an unknown
    // product does hold the order.
    modifiers["data"][1]["modifiers"] = Json::array({mod(99999, 1, 1.0), mod(12, 3, 0.0)});
    modifiers["data"][2]["modifiers"] = Json::array({mod(11, 1, 0.8)});
    modifiers["data"][0]["discount"] = 10;
    modifiers["data"][1]["dicount"] = 50;
    // The subtotal stays at the line's 5.0: the order's discount of 5, its surcharge of 2.5 and
    // the size's amount of 1.5 do not enter it. The numeric combo_id 31 comes out as the text
    // "31".
    Json sized = order("OOT3", {{2, 1, 5.0}}, "UNPAID", "takeaway");
    sized["data"][0]["sizeenabled"] = true;
    sized["data"][0]["size"] = Json::array({Json{{"id", 7}, {"size_name", "Large"}, {"size_amount", 1.5}, {"user_id", 42}}});
    sized["data"][0]["combo_id"] = 31;
    sized["data"][0]["comboBatch"] = "b-2";
    sized["data"][0]["orderId"] = "shop-line-1";
    sized["data"][0]["product_id"] = "2";
    sized["notes"] = "ring the bell";
    sized["discount"] = 5;
    sized["surcharge"] = "2.5";
    sized["uber_order"] = true;
    sized["delivery_type"] = "SCHEDULED";
    // This lies 3800 seconds after the test's present moment of 1762000000000, hence the expected
    // deliveryTime of 1762003800000. Orders without a wanted time get the present moment itself.
    sized["deliver_time"] = "2025-11-01T13:30:00.000Z";
    sized["customer_email"] = "mere@example.com";
    sized["customer_phone"] = "021 555 1234";
    sized["customer_address"] = "1 Queen St";
    sized["customer_zipcode"] = "1010";
    // An order placed at a table yields no customer, although the same builder supplies a customer
    // name for the other orders.
    Json tableside = order("OOT4", {{3, 2, 3.5}}, "UNPAID", "dining");
    tableside["is_tableside"] = true;
    tableside["guest_count"] = 4;
    tableside["table_id"] = 12;
    // A copy that differs in its id and e-mail, so the e-mail alone explains why this ticket has a
    // customer.
    Json tablesideWithEmail = tableside;
    tablesideWithEmail["online_order_id"] = "OOT5";
    tablesideWithEmail["customer_email"] = "guest@example.com";
    // The unknown product's line is left out, so the subtotal is 4.5 + 3.0 = 7.5, while the paid
    // total keeps the shop's 11.5, which includes 2 x 2.0 for that line. The order still appears
    // as pending, with a reason for being held.
    Json missing = order("OOT6", {{1, 1, 4.5}, {99999, 2, 2.0}, {2, 1, 3.0}});
    // The unreadable total leaves paidTotal null. Because the order is published as paid, it is
    // held: there would be no amount to record as its payment.
    Json unreadableTotal = order("OOT7", {{1, 1, 4.5}}, "UNPAID", "pickup", "four fifty");

    // Rows are matched to the pending list by position, so they must stay in publishing order and
    // have distinct order ids. A line without a combo has the text "null" in comboId and
    // comboBatch, not a JSON null.
    const std::vector<Case> cases =
        {
            {"plain lines, a price as text, a kitchen note", plain, "",
             R"({"ticket":{"ticketId":"OOT1","tableId":null,"guest":1,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"pickup","ticketStatus":"UNPAID","paymentType":"card","surcharge":0.0,"discount":0.0,"gratuity":0.0,"paid":0.0,"subtotal":13.5,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"ASAP","deliveryTime":1762000000000,"co_ref_note":"","uber_order":false,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":{"name":"Mere Tane","tel":"","email":"","addressLine1":null,"zipCode":null,"terminalId":7,"userId":42,"updateAt":1762000000000},"lines":[{"id":"","product":1,"productAsStored":true,"count":1.0,"tempRate":4.5,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]},{"id":"","product":2,"productAsStored":true,"count":3.0,"tempRate":3.0,"rateOfDiscount":0.0,"kitchenNote":"warm it","sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]}],"onlineStatus":"PENDING","paidTotal":13.5,"missingProducts":[],"heldReason":""})"},
            {"modifiers with counts, one nobody has; line discounts; paid", modifiers, "",
             R"({"ticket":{"ticketId":"OOT2","tableId":null,"guest":1,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"delivery","ticketStatus":"PAID","paymentType":"card","surcharge":0.0,"discount":0.0,"gratuity":0.0,"paid":0.0,"subtotal":18.75,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"ASAP","deliveryTime":1762000000000,"co_ref_note":"","uber_order":false,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":{"name":"Mere Tane","tel":"","email":"","addressLine1":null,"zipCode":null,"terminalId":7,"userId":42,"updateAt":1762000000000},"lines":[{"id":"","product":1,"productAsStored":true,"count":2.0,"tempRate":4.5,"rateOfDiscount":10.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[{"id":11,"name":"Oat milk","price":0.8,"quantity":2,"categoryId":5,"ordermodifierId":null},{"id":12,"name":"Extra shot","price":0.5,"quantity":1,"categoryId":6,"ordermodifierId":null}]},{"id":"","product":3,"productAsStored":true,"count":1.0,"tempRate":3.5,"rateOfDiscount":50.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[{"id":12,"name":"Extra shot","price":0.5,"quantity":3,"categoryId":6,"ordermodifierId":null}]},{"id":"","product":1,"productAsStored":true,"count":1.0,"tempRate":4.5,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[{"id":11,"name":"Oat milk","price":0.8,"quantity":1,"categoryId":5,"ordermodifierId":null}]}],"onlineStatus":"PENDING","paidTotal":13.45,"missingProducts":[],"heldReason":""})"},
            {"a size, a combo, a shop line id, order discount and surcharge, scheduled, a full customer", sized, "",
             R"({"ticket":{"ticketId":"OOT3","tableId":null,"guest":1,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"takeaway","ticketStatus":"UNPAID","paymentType":"card","surcharge":2.5,"discount":5.0,"gratuity":0.0,"paid":0.0,"subtotal":5.0,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"SCHEDULED","deliveryTime":1762003800000,"co_ref_note":"ring the bell","uber_order":true,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":{"name":"Mere Tane","tel":"021 555 1234","email":"mere@example.com","addressLine1":"1 Queen St","zipCode":"1010","terminalId":7,"userId":42,"updateAt":1762000000000},"lines":[{"id":"shop-line-1","product":2,"productAsStored":true,"count":1.0,"tempRate":5.0,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":7,"size":"Large","comboId":"31","comboBatch":"b-2","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]}],"onlineStatus":"PENDING","paidTotal":5.0,"missingProducts":[],"heldReason":""})"},
            {"at a table: guests and table, no customer", tableside, "",
             R"({"ticket":{"ticketId":"OOT4","tableId":12,"guest":4,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"dining","ticketStatus":"UNPAID","paymentType":"card","surcharge":0.0,"discount":0.0,"gratuity":0.0,"paid":0.0,"subtotal":7.0,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"ASAP","deliveryTime":1762000000000,"co_ref_note":"","uber_order":false,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":null,"lines":[{"id":"","product":3,"productAsStored":true,"count":2.0,"tempRate":3.5,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]}],"onlineStatus":"PENDING","paidTotal":7.0,"missingProducts":[],"heldReason":""})"},
            {"at a table with an e-mail: a customer", tablesideWithEmail, "",
             R"({"ticket":{"ticketId":"OOT5","tableId":12,"guest":4,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"dining","ticketStatus":"UNPAID","paymentType":"card","surcharge":0.0,"discount":0.0,"gratuity":0.0,"paid":0.0,"subtotal":7.0,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"ASAP","deliveryTime":1762000000000,"co_ref_note":"","uber_order":false,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":{"name":"Mere Tane","tel":"","email":"guest@example.com","addressLine1":null,"zipCode":null,"terminalId":7,"userId":42,"updateAt":1762000000000},"lines":[{"id":"","product":3,"productAsStored":true,"count":2.0,"tempRate":3.5,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]}],"onlineStatus":"PENDING","paidTotal":7.0,"missingProducts":[],"heldReason":""})"},
            {"a product nobody has: held, its line left out", missing, "PAID",
             R"({"ticket":{"ticketId":"OOT6","tableId":null,"guest":1,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"pickup","ticketStatus":"PAID","paymentType":"card","surcharge":0.0,"discount":0.0,"gratuity":0.0,"paid":0.0,"subtotal":7.5,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"ASAP","deliveryTime":1762000000000,"co_ref_note":"","uber_order":false,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":{"name":"Mere Tane","tel":"","email":"","addressLine1":null,"zipCode":null,"terminalId":7,"userId":42,"updateAt":1762000000000},"lines":[{"id":"","product":1,"productAsStored":true,"count":1.0,"tempRate":4.5,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]},{"id":"","product":2,"productAsStored":true,"count":1.0,"tempRate":3.0,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]}],"onlineStatus":"PENDING","paidTotal":11.5,"missingProducts":[99999],"heldReason":"The order names products this terminal does not have and the back office did not send (99999). Download the products, then accept the order again."})"},
            {"a total that is no number", unreadableTotal, "PAID",
             R"({"ticket":{"ticketId":"OOT7","tableId":null,"guest":1,"userId":42,"terminalId":7,"editedTerminal":7,"ticketType":"pickup","ticketStatus":"PAID","paymentType":"card","surcharge":0.0,"discount":0.0,"gratuity":0.0,"paid":0.0,"subtotal":4.5,"createAt":1762000000000,"updateAt":1762000000000,"payAt":0,"deliveryType":"ASAP","deliveryTime":1762000000000,"co_ref_note":"","uber_order":false,"isSync":null,"trainingMode":false,"transIdStartsWithNow":true},"customer":{"name":"Mere Tane","tel":"","email":"","addressLine1":null,"zipCode":null,"terminalId":7,"userId":42,"updateAt":1762000000000},"lines":[{"id":"","product":1,"productAsStored":true,"count":1.0,"tempRate":4.5,"rateOfDiscount":0.0,"kitchenNote":null,"sizeId":0,"size":null,"comboId":"null","comboBatch":"null","voidReason":"","batch":"","notePrice":0.0,"modifiers":[]}],"onlineStatus":"PENDING","paidTotal":null,"missingProducts":[],"heldReason":"The order is paid but its total cannot be read, so its payment cannot be recorded. Check the order at the back office."})"},
        };
    // An empty second argument leaves the order's own payment status in force. PAID on the last
    // two rows overrides it, and their tickets come out as PAID.
    for (const Case& c : cases) publish(c.order, c.backOfficePayment);
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await orders->loadData();
        co_return true;
    }());
    const auto& pending = orders->pendingOrders();
    // Stops the test on a wrong number of orders, because the loop indexes pending by the case's
    // position.
    ASSERT_EQ(pending.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Json got = summaryOf(pending[i], db(), kNow);
        EXPECT_EQ(got, Json::parse(cases[i].expected)) << got.dump();
    }
}

}  // namespace
