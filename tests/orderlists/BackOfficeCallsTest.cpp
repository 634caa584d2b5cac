/*
 * Runs the order lists' calls to the back office against a simulated one and checks both sides:
 * the request that went out and the state left on the terminal. Each test first gives the
 * simulator its data or its failure, then waits for the task to end, then reads the recorded
 * requests, the list state or the stored ticket. Replies can be replaced within a test, so later
 * steps depend on the reply set last. Failures must come back as a status with a readable message
 * and leave no half-made change behind.
 */
#include "OrderListsFixture.h"
#include "orderlists/OnlineOrderListState.h"
#include "orderlists/OrderStatusActions.h"
#include "orderlists/PaidTabState.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Adds builders for the JSON of an online order to the shared fixture, which supplies the
// simulator, the data service and the clock.
class BackOfficeCalls : public OrderListsTest {
protected:
    // Builds one order as the back office sends it. The lines sit inside orderData under "data",
    // and total and surcharge travel as text while the discount is a number, so the reader has to
    // accept both forms.
    static Json onlineOrder(const std::string& id, const std::string& status, Json lines) {
        Json d = Json::object();
        d["data"] = std::move(lines);
        d["order_type"] = "ONLINE_DELIVERY";
        d["total"] = "12.50";
        d["surcharge"] = "0";
        d["discount"] = 0;
        d["notes"] = "";
        d["delivery_type"] = "ASAP";
        d["customer_name"] = "Maximilian Bartholomew-Fitzgerald";
        d["customer_phone"] = "021 555 0100";
        d["customer_email"] = "max@example.org";
        return Json{{"id", 1},
                    {"order_id", id},
                    {"orderData", d},
                    {"payment_status", "PAID"},
                    {"order_status", status},
                    {"payment_type", "card"},
                    {"uber_order", false}};
    }
    // Builds one line of such an order. It carries a product id and no name, so a name on the
    // loaded line can only come from the terminal's own products.
    static Json item(int64_t productId, double count, const std::string& price, Json modifiers = Json::array()) {
        return Json{{"product_id", productId},
                    {"count", count},
                    {"price", price},
                    {"discount", 0},
                    {"kitchen_note", ""},
                    {"combo_id", nullptr},
                    {"modifiers", std::move(modifiers)}};
    }
};

TEST_F(BackOfficeCalls, OnlineOrdersAskTheDatesOnTheTwentyFourHourClock) {
    // Three orders, of which the accepted one must not show up. The first asks for product 999,
    // which this terminal does not have.
    sim().setKind(
        QStringLiteral("online_orders"),
        Json::array({onlineOrder("OOT-1", "PENDING", Json::array({item(1, 2, "4.50"), item(999, 1, "7.00")})),
                     onlineOrder("OOT-2", "PENDING", Json::array({item(2, 1, "3.00")})), onlineOrder("OOT-3", "ACCEPTED", Json::array())}));
    OnlineOrderListState s(*data, *pref, clock);
    s.initialize();
    // Set after initialize() and before the load, so the request carries it. An hour of 13 tells
    // the two clocks apart: on a twelve-hour one it would go out as 01.
    s.start = QDateTime(QDate(2026, 5, 3), QTime(13, 5, 0), clock.timeZone());
    ASSERT_TRUE(awaitTask(OnlineOrderListState::load(&s, office())).ok());
    const auto reqs = sim().requestsTo(QStringLiteral("/api/get_online_list"));
    ASSERT_EQ(reqs.size(), 1);
    // Decoded in full so that the space and colons of the date compare as plain text.
    EXPECT_EQ(reqs[0].query.queryItemValue(QStringLiteral("from_date"), QUrl::FullyDecoded), QStringLiteral("2026-05-03 13:05:00.000"));
    EXPECT_EQ(reqs[0].query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded), QStringLiteral("PENDING"));
    ASSERT_EQ(s.orders().size(), 2u);
    // The last order is the one shown; nothing of it is stored.
    EXPECT_EQ(s.selectedId().value_or(""), "OOT-2");
    EXPECT_FALSE(data->tickets().getTicketById("OOT-1").has_value());
    // A product this terminal lacks marks its line instead of stopping the load.
    const OnlineOrderEntry& first = s.orders()[0];
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.lines[0].menu.name, "Flat white");
    // Holds positions in lines, not product ids: product 999 is the second line, so its entry is
    // 1. The line stays in the order with the price that was sent, 7.00.
    EXPECT_EQ(first.missingLines, (std::vector<size_t>{1}));
    EXPECT_DOUBLE_EQ(first.lines[1].tempRate, 7.0);
    // An empty kitchen note in the reply becomes no note at all.
    EXPECT_FALSE(first.lines[0].kitchenNote.has_value());
    ASSERT_TRUE(first.ticket.customer);
    EXPECT_EQ(first.ticket.customer->name, "Maximilian Bartholomew-Fitzgerald");
    EXPECT_FALSE(s.loading());
}

TEST_F(BackOfficeCalls, AFailedListSaysWhatFailed) {
    failing(QStringLiteral("GET"), QStringLiteral("/api/get_online_list"));
    OnlineOrderListState s(*data, *pref, clock);
    s.initialize();
    Status st = awaitTask(OnlineOrderListState::load(&s, office()));
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().message.find("online orders could not be fetched"), std::string::npos) << st.error().message;
    // The loading flag has to fall on failure as well, or the screen would go on waiting.
    EXPECT_FALSE(s.loading());
    EXPECT_TRUE(s.orders().empty());
    EXPECT_EQ(s.emptyText(), QStringLiteral("You have no pending Orders"));
    // setStatus() can refuse, and its false result tells the caller that the status was not taken.
    EXPECT_FALSE(s.setStatus("PROCESSING")) << "processing waits for a change of date";
}

// The local order state may change only after the back office has agreed. The test goes through an
// error, a yes and an unclear reply on the same ticket, then completes it.
TEST_F(BackOfficeCalls, ReadySucceedsOnlyWhenTheBackOfficeSaysSo) {
    auto made = create(ticket({line(1, 1, 4.5)}, "ONLINE_DELIVERY"));
    ASSERT_TRUE(made.ok());
    failing(QStringLiteral("POST"), QStringLiteral("/api/outfor"), "order is already delivered");
    auto r = awaitTask(markReady(*data, office(), *made));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("HTTP status 500"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find("unchanged"), std::string::npos);
    // The failed call must leave the stored ticket as it was, just as the message says.
    EXPECT_FALSE(data->tickets().getTicketById(*made)->order_state.has_value());

    // Says yes only when the request names an order, so the success below also proves that
    // order_id was sent.
    sim().on(QStringLiteral("POST"), QStringLiteral("/api/outfor"), [](const sim::BackofficeSim::Request& q) {
        return sim::BackofficeSim::Reply::json(Json{{"status", q.json().value("order_id", "") != ""}});
    });
    r = awaitTask(markReady(*data, office(), *made));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(data->tickets().getTicketById(*made)->order_state.value_or(""), "ready");

    // A reply of 200 that does not say yes is no success either.
    sim().on(QStringLiteral("POST"), QStringLiteral("/api/outfor"), [](const sim::BackofficeSim::Request&) {
        // The text "true" is not the JSON value true, and only the latter counts as a yes.
        return sim::BackofficeSim::Reply::json(Json{{"status", "true"}});
    });
    EXPECT_FALSE(awaitTask(markReady(*data, office(), *made)).ok());
    // Takes no back office argument: completing changes the ticket in the terminal's own data.
    auto done = awaitTask(markCompleted(*data, *made));
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(data->tickets().getTicketById(*made)->order_state.value_or(""), "completed");
}

TEST_F(BackOfficeCalls, ReadyTimeGoesUpInUtc) {
    const QTimeZone zone("Pacific/Auckland");
    // Auckland is twelve hours ahead of UTC in May, so 13:05 becomes 01:05 on the same day. The 41
    // seconds are dropped.
    EXPECT_EQ(readyTimeUtc(QDate(2026, 5, 3), QTime(13, 5, 41), zone), "2026-05-03T01:05:00.000Z");
    auto ok = awaitTask(updateReadyTime(office(), "UB-1", QDate(2026, 5, 3), QTime(13, 5), zone));
    ASSERT_TRUE(ok.ok()) << ok.error().message;
    // The success text is compared letter for letter, so changing its wording means changing this
    // line too.
    EXPECT_EQ(*ok, "Time Update Succesfully");
    const auto reqs = sim().requestsTo(QStringLiteral("/api/uber_order_ready_time"));
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].json().value("ready_time", ""), "2026-05-03T01:05:00.000Z");
    failing(QStringLiteral("POST"), QStringLiteral("/api/uber_order_ready_time"));
    auto bad = awaitTask(updateReadyTime(office(), "UB-1", QDate(2026, 5, 3), QTime(13, 5), zone));
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message.find("Something went wrong please try again"), std::string::npos);
}

TEST_F(BackOfficeCalls, DownloadStoresTheTicketWithItsRecords) {
    // The id is typed by a person: it reaches the back office as one value, whatever it holds.
    const std::string id = "T 1&ticket_id=x#9";
    TicketsObject remote;
    remote.ticketId = id;
    remote.ticketStatus = "PAID";
    remote.ticketType = "dining";
    remote.terminalId = 3;
    Json ticketJson = remote.toJson();
    ticketJson["pay_at"] = QDateTime(clock.now().date(), QTime(9, 0), clock.timeZone()).toMSecsSinceEpoch();
    ticketJson.erase("id");
    sim().upsert(QStringLiteral("ticket"), Json::array({ticketJson}), "ticket_id");
    PaidTabState s(*data, clock);
    s.firstLoad();
    s.invoiceText = id;
    // The search succeeds although the ticket is not stored here, and it is this empty result that
    // leads to the offer to download.
    ASSERT_TRUE(s.search().ok());
    EXPECT_TRUE(s.offersDownload());
    Status st = awaitTask(PaidTabState::download(&s, office()));
    ASSERT_TRUE(st.ok()) << st.error().message;
    const auto reqs = sim().requestsTo(QStringLiteral("/api/ticket_one"));
    ASSERT_EQ(reqs.size(), 1);
    // One query item means the whole id travelled as a single value; a split at the & would give
    // two.
    EXPECT_EQ(reqs[0].query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_TRUE(data->tickets().getTicketById(id).has_value());
    // The tab's list holds the ticket straight after the download, with no further search.
    EXPECT_EQ(ids(s.tickets()), (Ids{id}));

    // The simulator has no such ticket, so the download must fail with a message rather than store
    // an empty one.
    s.invoiceText = "NOPE";
    Status missing = awaitTask(PaidTabState::download(&s, office()));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("could not be fetched"), std::string::npos) << missing.error().message;
}

}  // namespace
