// One ticket seen by several terminals at once: edits made on a copy another terminal has settled, and the
// kitchen displays' completion marks crossing each other through the head.
#include "ClusterFixture.h"

#include <algorithm>
#include <functional>

#include "base/BaseSettings.h"
#include "sales/OrderObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

std::string statusOn(Terminal& t, const std::string& ticketId) {
    auto stored = t.data->tickets().getTicketById(ticketId);
    return stored ? stored->ticketStatus.value_or("") : "";
}

TEST_F(ClusterTest, ALineOfATicketPaidOnAnotherTerminalTakesNoEdit) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    const std::string id = a.createTicket({a.line(1, 2), a.line(2, 1)});
    ASSERT_TRUE(waitUntil([&]() { return b.linesOf(id) == 2; }));
    const std::vector<OrderObject> lines = a.data->tickets().getOrdersByTicketId(id);
    const std::string first = lines.at(0).orderId, second = lines.at(1).orderId;

    b.payInCash(id);
    ASSERT_TRUE(waitUntil([&]() { return statusOn(a, id) == "PAID"; }));

    struct Edit {
        const char* what;
        std::function<Status()> run;
    };
    const std::vector<Edit> edits = {
        {"void", [&]() { return a.data->voids().voidOrder(first, "changed mind"); }},
        {"undo void", [&]() { return a.data->voids().UnvoidOrder(first); }},
        {"discount", [&]() { return a.data->updates().discountOrder(second, 50); }},
        {"price", [&]() { return a.data->updates().changePrice(second, 1.0); }},
        {"discount from the cart line",
         [&]() {
             OrderModel l = a.data->tickets().getTickets(id).at(1);
             l.rateOfDiscount = 50;
             return a.data->updates().orderUpdateDiscount(l);
         }},
    };
    for (const Edit& e : edits) {
        const Status st = e.run();
        ASSERT_FALSE(st.ok()) << e.what;
        EXPECT_EQ(st.error().code, Error::Code::Refused) << e.what;
        EXPECT_NE(st.error().message.find("paid already"), std::string::npos) << e.what << ": " << st.error().message;
    }
    spin(100);
    for (Terminal* t : {&a, &b}) {
        for (const OrderObject& o : t->data->tickets().getOrdersByTicketId(id)) {
            EXPECT_EQ(o.voidItem, 0) << "terminal " << t->terminalId;
            EXPECT_EQ(o.rateOfDiscount, 0) << "terminal " << t->terminalId;
        }
    }
    // A refund is what a settled line still takes.
    EXPECT_TRUE(a.data->voids().setOrderRefundCount(first, 1).ok());
}

TEST_F(ClusterTest, AnEditOfALineNoLongerStoredReportsIt) {
    Terminal& a = add(1);
    ASSERT_TRUE(linkAll());
    for (const Status& st : {a.data->updates().discountOrder("gone", 10), a.data->updates().changePrice(std::string("gone"), 2),
                             a.data->updates().changeOrder("gone", "elsewhere"), a.data->voids().voidOrder(std::string("gone"), "x")}) {
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().code, Error::Code::NotFound);
    }
}

// Completes the ticket on this display the way the kitchen display does: its own mark added to the
// stored list.
void complete(Terminal& t, const std::string& ticketId) {
    TicketsObject stored = t.data->tickets().getTicketById(ticketId).value();
    const std::string me = std::to_string(t.terminalId);
    if (std::find(stored.writeKds.begin(), stored.writeKds.end(), me) == stored.writeKds.end()) stored.writeKds.push_back(me);
    ASSERT_TRUE(t.data->updates().updateTicketNew(stored).ok());
}

void reopen(Terminal& t, const std::string& ticketId) {
    TicketsObject stored = t.data->tickets().getTicketById(ticketId).value();
    std::erase(stored.writeKds, std::to_string(t.terminalId));
    ASSERT_TRUE(t.data->updates().updateTicketNew(stored).ok());
}

// The displays that completed the ticket here. The wire form of an empty list reads back as one empty
// text, which names no display.
std::vector<std::string> marksOn(Terminal& t, const std::string& ticketId) {
    std::vector<std::string> marks = t.data->tickets().getTicketById(ticketId).value().writeKds;
    std::erase(marks, std::string());
    std::sort(marks.begin(), marks.end());
    return marks;
}

std::string joined(const std::vector<std::string>& marks) {
    std::string out;
    for (const auto& m : marks) out += (out.empty() ? "" : ",") + m;
    return "[" + out + "]";
}

TEST_F(ClusterTest, TwoDisplaysCompletingOneTicketTogetherKeepBothMarks) {
    Terminal& till = add(1);
    Terminal& a = add(2);
    Terminal& b = add(3);
    ASSERT_TRUE(linkAll());
    // "Clear All" on both screens: every ticket completed on each before the other's marks arrive.
    const std::vector<std::string> ids = {till.createTicket({till.line(1, 1)}), till.createTicket({till.line(2, 2)})};
    ASSERT_TRUE(waitUntil([&]() { return a.hasTicket(ids[1]) && b.hasTicket(ids[1]); }));
    const int64_t before = a.data->tickets().getTicketById(ids[0])->updateAt;
    for (const auto& id : ids) {
        complete(a, id);
        complete(b, id);
    }
    EXPECT_GT(a.data->tickets().getTicketById(ids[0])->updateAt, before) << "a completion is a change of its own";
    const std::vector<std::string> both = {"2", "3"};
    for (Terminal* t : {&till, &a, &b})
        for (const auto& id : ids)
            EXPECT_TRUE(waitUntil([&]() { return marksOn(*t, id) == both; }))
                << "terminal " << t->terminalId << " ticket " << id << " holds the marks " << joined(marksOn(*t, id));

    // One display taking its mark back leaves the other's.
    reopen(a, ids[0]);
    const std::vector<std::string> onlyB = {"3"};
    for (Terminal* t : {&till, &a, &b})
        EXPECT_TRUE(waitUntil([&]() { return marksOn(*t, ids[0]) == onlyB; })) << "terminal " << t->terminalId;

    // A kitchen reprint from the till shows it running again on every display.
    ASSERT_TRUE(till.data->updates().clearKitchenMarks(ids[0]).ok());
    for (Terminal* t : {&till, &a, &b})
        EXPECT_TRUE(waitUntil([&]() { return marksOn(*t, ids[0]).empty(); })) << "terminal " << t->terminalId;

    // New lines from the till show the ticket as pending again everywhere.
    const OrderModel more = till.line(1, 1);
    ASSERT_TRUE(till.data->updates().updateTicket(std::nullopt, 3, std::nullopt, std::nullopt, {more}, std::nullopt, 1, ids[1], 42).ok());
    for (Terminal* t : {&till, &a, &b})
        EXPECT_TRUE(waitUntil([&]() { return marksOn(*t, ids[1]).empty(); })) << "terminal " << t->terminalId;
}

}  // namespace
