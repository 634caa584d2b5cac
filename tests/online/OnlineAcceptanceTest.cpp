// Acceptance of online orders against the simulator: what is stored, what is paid, what is reported.
#include <gtest/gtest.h>

#include <QDateTime>

#include "OnlineFixture.h"
#include "online/OnlineSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own. Each test runs
// on a fresh instance, so the simulator, the services and the list of printed ids start anew.
class OnlineAcceptance : public OnlineTest {};

// Sends one push three times. With auto-accept off it yields no Acceptance and the order waits in
// the pending list; with it on the order is stored, printed and reported; once the ticket exists
// the push yields nothing again.
TEST_F(OnlineAcceptance, PushIsAcceptedOnlyWithAutoAcceptAndThenReportedWithTheStoredShortNumber) {
    const Json first = order("OOT100", {{1, 2, 4.5}});
    publish(first);
    pref->set(key::AUTO_ACCEPT_ORDER, false);
    std::optional<Acceptance> left = awaitTask(intake->orderEmitted(Json{{"data", first}}));
    EXPECT_FALSE(left);
    EXPECT_FALSE(data->tickets().getTicketById("OOT100"));
    EXPECT_TRUE(reports().empty());
    ASSERT_EQ(orders->pendingOrders().size(), 1u);  // waiting for staff
    EXPECT_EQ(orders->pendingOrders()[0].ticket.ticketId, "OOT100");

    pref->set(key::AUTO_ACCEPT_ORDER, true);
    // Waiting in the pending list does not use the order up: the same push is accepted once the
    // setting is on.
    std::optional<Acceptance> a = awaitTask(intake->orderEmitted(Json{{"data", first}}));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, Acceptance::Kind::Accepted) << a->reason;
    std::optional<TicketsObject> stored = data->tickets().getTicketById("OOT100");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ticketType, "ONLINE_PICKUP");
    EXPECT_EQ(linesOf("OOT100").size(), 1u);
    EXPECT_EQ(printed, std::vector<std::string>{"OOT100"});

    const std::vector<Json> sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    const Json& body = sent[0];
    EXPECT_EQ(body["order_id"], "OOT100");
    EXPECT_EQ(body["status"], "ACCEPTED");
    // Compared with the stored ticket and not with a literal, so the check holds whatever number
    // was assigned, and fails if the report and the ticket disagree.
    EXPECT_EQ(body["short_id"], stored->shortId.value());
    EXPECT_EQ(body["response_text"], "Your order will be ready in 10 minutes from now, your order no is " + *stored->shortId);
    const QDateTime at = QDateTime::fromString(QString::fromStdString(body["datetime"].get<std::string>()), Qt::ISODateWithMs);
    // Text without a zone suffix would be parsed as local time, so this proves that the suffix is
    // sent, which the instant alone could not show on a machine running in UTC.
    EXPECT_EQ(at.timeSpec(), Qt::UTC);
    // The report of an order for now carries the present moment, not the ready time, which would
    // be ten minutes (600000 ms) later.
    EXPECT_EQ(at.toMSecsSinceEpoch(), kNow);
    // The shop's secrets stay at the shop.
    EXPECT_EQ(body.dump().find("s3cr3t"), std::string::npos);

    // A push for an order already stored does nothing more.
    std::optional<Acceptance> again = awaitTask(intake->orderEmitted(Json{{"data", first}}));
    EXPECT_FALSE(again);
    EXPECT_EQ(reports().size(), 1u);
}

// The pushed copy and the published copy share an id and differ only in payment status, so a
// stored UNPAID can only have come from the published one. Believing the push would also record a
// payment nobody made.
TEST_F(OnlineAcceptance, PaymentStatusComesFromTheBackOfficeNeverFromThePush) {
    pref->set(key::AUTO_ACCEPT_ORDER, true);
    const Json claimed = order("OOT200", {{1, 1, 4.5}}, "PAID");
    publish(order("OOT200", {{1, 1, 4.5}}, "UNPAID"));
    std::optional<Acceptance> a = awaitTask(intake->orderEmitted(Json{{"data", claimed}}));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, Acceptance::Kind::Accepted) << a->reason;
    EXPECT_EQ(data->tickets().getTicketById("OOT200")->ticketStatus, "UNPAID");
    EXPECT_TRUE(paymentsOf("OOT200").empty());
}

// Two at 5.0 make a subtotal of 10, and the total of 11.50 is that plus 15 percent. The payment
// must follow the total: an amount of 10 would mean it was summed from the lines.
TEST_F(OnlineAcceptance, PrepaidOrderRecordsWhatTheCustomerPaidSurchargeIncluded) {
    Json o = order("OOT300", {{1, 2, 5.0}}, "PAID", "delivery", "11.50");
    o["surcharge"] = "15";
    const Acceptance a = accept(o);
    ASSERT_EQ(a.kind, Acceptance::Kind::Accepted) << a.reason;
    const auto paid = paymentsOf("OOT300");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_DOUBLE_EQ(paid[0].amount, 11.5);
    EXPECT_EQ(paid[0].name, "ONLINE_PAID");
    EXPECT_EQ(paid[0].credit, 1);

    // A paid order whose total does not read is not stored with a guessed payment.
    Json unreadable = order("OOT301", {{1, 1, 5.0}}, "PAID", "delivery", "about ten");
    const Acceptance held = accept(unreadable);
    EXPECT_EQ(held.kind, Acceptance::Kind::Held);
    EXPECT_FALSE(data->tickets().getTicketById("OOT301"));
    EXPECT_TRUE(paymentsOf("OOT301").empty());
}

// Starts two acceptances of the same order without waiting for the first. One must win and the
// other must come back as InProgress, leaving one ticket, one set of lines and one report.
TEST_F(OnlineAcceptance, OverlappingAcceptancesOfOneOrderStoreOneTicket) {
    publish(order("OOT400", {{2, 1, 3.0}}));
    std::vector<Acceptance> got;
    // The captures live in this lambda object and not in the coroutine frames, so run and got must
    // both outlive the two tasks. The wait below keeps them in scope until both have finished.
    auto run = [&]() -> QCoro::Task<void> {
        Acceptance a = co_await helper->acceptPushed("OOT400", false);
        got.push_back(std::move(a));
    };
    // QCoro tasks start running when called, so both are under way before the wait begins. The
    // handles are kept in variables although nothing awaits them.
    auto one = run();
    auto two = run();
    ASSERT_TRUE(waitUntil([&]() { return got.size() == 2; }, 10000));
    int accepted = 0, skipped = 0;
    for (const auto& a : got) {
        // Either call may finish first, so the results are tallied by kind and not by position;
        // each comparison adds 0 or 1.
        accepted += a.kind == Acceptance::Kind::Accepted;
        skipped += a.kind == Acceptance::Kind::InProgress;
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(skipped, 1);
    // Counts rows because a lookup by id would return a ticket just the same if two had been
    // stored.
    EXPECT_EQ(committedCount("SELECT COUNT(*) FROM TicketsObject WHERE ticketId = 'OOT400'"), 1);
    EXPECT_EQ(linesOf("OOT400").size(), 1u);
    EXPECT_EQ(reports().size(), 1u);
}

// The two orders differ only in their id. A duplicate check that went by amount and time would
// drop the second sale.
TEST_F(OnlineAcceptance, TwoOrdersOfTheSameAmountWithinASecondAreTwoSales) {
    EXPECT_EQ(accept(order("OOT500", {{1, 1, 4.5}})).kind, Acceptance::Kind::Accepted);
    EXPECT_EQ(accept(order("OOT501", {{1, 1, 4.5}})).kind, Acceptance::Kind::Accepted);
    EXPECT_TRUE(data->tickets().getTicketById("OOT500"));
    EXPECT_TRUE(data->tickets().getTicketById("OOT501"));
}

TEST_F(OnlineAcceptance, MissingProductIsFetchedAndOneNobodyHasHoldsTheOrder) {
    // 101 is in the back office's catalogue only.
    const Acceptance fetched = accept(order("OOT600", {{1, 1, 4.5}, {101, 1, 3.8}}));
    ASSERT_EQ(fetched.kind, Acceptance::Kind::Accepted) << fetched.reason;
    const auto lines = linesOf("OOT600");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].productId, 101);
    // The fetched product is kept in the terminal's own database, not just used for this one
    // ticket.
    EXPECT_TRUE(db().get<ProductObject>(101));

    const Acceptance held = accept(order("OOT601", {{1, 1, 4.5}, {99999, 1, 2.0}}));
    EXPECT_EQ(held.kind, Acceptance::Kind::Held);
    // The reason has to name the missing product, so that staff can tell which one holds the order
    // up.
    EXPECT_NE(held.reason.find("99999"), std::string::npos);
    EXPECT_FALSE(data->tickets().getTicketById("OOT601"));
    // Product 1 is at hand, yet its line is not stored either: a held order leaves no partial
    // ticket behind.
    EXPECT_TRUE(linesOf("OOT601").empty());
    ASSERT_EQ(orders->heldOrders().size(), 1u);
    EXPECT_EQ(orders->heldOrders()[0].ticket.ticketId, "OOT601");
    // OOT600 was reported earlier in this test, so the list is not empty; what matters is that no
    // entry names the held order.
    for (const auto& r : reports()) EXPECT_NE(r["order_id"], "OOT601");
}

TEST_F(OnlineAcceptance, CustomerIsMatchedOnlyByAnExactAddressOrNumberAndKeptAsStored) {
    CustomerObject stored;
    stored.customerId = "c-1";
    stored.name = "Aroha Ngata";
    stored.tel = "021 555 1234";
    stored.email = "aroha@example.org";
    ASSERT_TRUE(data->customers().addCustomer(stored).ok());

    struct Case {
        const char* name;
        // Held as Json so that nullptr becomes a JSON null, the way an order without that detail
        // arrives.
        Json email, phone;
        bool matched;
    };
    // Partial matches must fail: "555 1234" is the tail of the stored "021 555 1234". Spacing,
    // letter case and surrounding blanks must not matter: "0215551234" is the same number once the
    // spaces are gone.
    const Case cases[] = {
        {"number held inside the stored one", nullptr, "555 1234", false},
        {"the same number spaced otherwise", nullptr, "0215551234", true},
        {"address held inside the stored one", "roha@example.org", nullptr, false},
        {"the same address in capitals", " AROHA@example.org ", nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        Json o = order("OOT70" + std::to_string(n++), {{1, 1, 4.5}});
        o["customer_email"] = c.email;
        o["customer_phone"] = c.phone;
        o["customer_name"] = "Someone Else";
        const Acceptance a = accept(o);
        ASSERT_EQ(a.kind, Acceptance::Kind::Accepted) << c.name << ": " << a.reason;
        const auto t = data->tickets().getTicketById(a.ticketId);
        // The left side is true only when the ticket points at c-1. No customer at all and some
        // other customer both count as unmatched.
        EXPECT_EQ(t->customerId == std::optional<std::string>("c-1"), c.matched) << c.name;
    }
    // Without staff to confirm, the stored customer keeps its own details.
    const auto kept = data->customers().getCustomerById(std::string("c-1"));
    // Each order came in as "Someone Else", so a match that copied the order's details would show
    // here.
    EXPECT_EQ(kept->name, "Aroha Ngata");
    EXPECT_EQ(kept->tel, "021 555 1234");
}

TEST_F(OnlineAcceptance, StoredCustomerTakesTheOrdersDetailsOnlyWhenStaffSaySo) {
    CustomerObject stored;
    stored.customerId = "c-2";
    stored.name = "Aroha Ngata";
    stored.tel = "021 555 9999";
    stored.email = "aroha@example.org";
    ASSERT_TRUE(data->customers().addCustomer(stored).ok());
    int n = 0;
    // The refusal runs first because both passes share one stored customer; after a confirmed pass
    // the old name would be gone and the refusal could not be checked.
    for (bool confirmed : {false, true}) {
        host.answers["confirmAlert"] = answerWith(Json(confirmed));
        Json o = order("OOT75" + std::to_string(n++), {{1, 1, 4.5}});
        o["customer_email"] = "aroha@example.org";
        o["customer_name"] = "Aroha Ngata-Smith";
        o["customer_address"] = "12 Quay St";
        const Acceptance a = accept(o, true);
        ASSERT_EQ(a.kind, Acceptance::Kind::Accepted) << a.reason;
        // The ticket is linked to the customer whatever staff answer; the answer decides only
        // whether the customer's details change.
        EXPECT_EQ(data->tickets().getTicketById(a.ticketId)->customerId, std::optional<std::string>("c-2"));
        const auto kept = data->customers().getCustomerById(std::string("c-2"));
        EXPECT_EQ(kept->name, confirmed ? "Aroha Ngata-Smith" : "Aroha Ngata") << confirmed;
        EXPECT_EQ(kept->addressLine1.value_or(""), confirmed ? "12 Quay St" : "") << confirmed;
    }
}

// Includes spellings beyond the three usual ones and a type nobody knows, since an order that fell
// out of its list would be stored but out of staff's sight.
TEST_F(OnlineAcceptance, EveryAcceptedTypeStaysInItsList) {
    const char* types[] = {"dinein", "pickup", "delivery", "TAKE_AWAY", "dining", "something new"};
    int n = 0;
    for (const char* type : types) {
        const Acceptance a = accept(order("OOT80" + std::to_string(n++), {{1, 1, 4.5}}, "UNPAID", type));
        ASSERT_EQ(a.kind, Acceptance::Kind::Accepted) << type << ": " << a.reason;
    }
    orders->loadFromTable();
    EXPECT_EQ(orders->acceptedOrders().size(), std::size(types));
    // Marked ready and completed, each stays in view.
    for (int i = 0; i < n; ++i) {
        auto t = data->tickets().getTicketById("OOT80" + std::to_string(i)).value();
        // Even indexes become completed and odd ones ready, so the six orders split three and
        // three, and the two lists must add up to six again.
        t.order_state = i % 2 ? "ready" : "completed";
        ASSERT_TRUE(db().putLocal(t).ok());
    }
    // The states were written straight to the database, past the controller, so its lists have to
    // be read again.
    orders->loadFromTable();
    EXPECT_EQ(orders->acceptedOrders().size(), 0u);
    EXPECT_EQ(orders->readyOrders().size() + orders->completedOrders().size(), std::size(types));
}

TEST_F(OnlineAcceptance, ReadyTimeAndMessageFollowThePromptTheBuffersAndTheSchedule) {
    // The simulator's venue: pickup 10 minutes, delivery 25.
    struct Case {
        const char* type;
        const char* deliveryType;
        bool prompt;
        std::optional<int> dialogMinutes;  // none: the dialog is closed without a choice
        int64_t readyAfterMin;             // -1: no ready time
        const char* message;               // "%s": the short number
    };
    // Without a choice in the dialog the venue's buffer applies, and TAKE_AWAY, which is neither
    // pickup nor delivery, gets 30 minutes. A choice of 40 overrides the delivery buffer of 25 and
    // gives kNow + 2400000 ms. A scheduled order gets no ready time and no message. The wording
    // also changes with the prompt setting.
    const Case cases[] = {
        {"delivery", "ASAP", false, std::nullopt, 25, "Your order will be ready in 25 minutes from now, your order no is %s"},
        {"pickup", "ASAP", true, std::nullopt, 10, "Your order will be ready in 10 minutes \n your order no is %s"},
        {"TAKE_AWAY", "ASAP", false, std::nullopt, 30, "Your order will be ready in 30 minutes from now, your order no is %s"},
        {"delivery", "ASAP", true, 40, 40, "Your order will be ready in 40 minutes from now \n your order no is %s"},
        {"delivery", "SCHEDULED", true, std::nullopt, -1, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        pref->set(key::ONLINE_ORDER_ACCEPT_PROMPT, c.prompt);
        host.answers[routes::kOnlineReadyTime.toStdString()] = [&c, this](const Json&) -> RouteResult {
            if (!c.dialogMinutes) return std::nullopt;
            return Json{{"readyAt", kNow + int64_t{*c.dialogMinutes} * 60000}};
        };
        Json o = order("OOT90" + std::to_string(n++), {{1, 1, 4.5}}, "UNPAID", c.type);
        o["delivery_type"] = c.deliveryType;
        // Drops the requests of the previous pass, so that exactly one report can be expected for
        // each case.
        sim.clearRequests();
        const Acceptance a = accept(o);
        ASSERT_EQ(a.kind, Acceptance::Kind::Accepted) << c.type << ": " << a.reason;
        const auto t = data->tickets().getTicketById(a.ticketId).value();
        // A missing ready time reads as 0 here, which is what the -1 in the table is turned into.
        EXPECT_EQ(t.agreedDeliveryTime.value_or(0), c.readyAfterMin < 0 ? 0 : kNow + c.readyAfterMin * 60000) << c.type;
        std::string want = c.message;
        // The short number is known only after acceptance, so it is filled in now. The empty
        // message has no placeholder and is compared as it is.
        if (auto at = want.find("%s"); at != std::string::npos) want.replace(at, 2, a.shortId);
        EXPECT_EQ(a.message, want) << c.type;
        const auto sent = reports();
        ASSERT_EQ(sent.size(), 1u);
        const QDateTime at = QDateTime::fromString(QString::fromStdString(sent[0]["datetime"].get<std::string>()), Qt::ISODateWithMs);
        // A scheduled order is reported a quarter of an hour ahead.
        EXPECT_EQ(at.toMSecsSinceEpoch(), kNow + (c.readyAfterMin < 0 ? 15 * 60000 : 0)) << c.type;
    }
}

// The ready time depends on the venue's settings, so when they cannot be had the acceptance fails
// before anything is stored, printed or reported.
TEST_F(OnlineAcceptance, WithoutTheVenueSettingsNothingIsStoredOrReported) {
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/getonlineMetadata"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 503);
    });
    const Acceptance a = accept(order("OOT950", {{1, 1, 4.5}}));
    EXPECT_EQ(a.kind, Acceptance::Kind::Failed);
    EXPECT_FALSE(data->tickets().getTicketById("OOT950"));
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(printed.empty());
}

TEST_F(OnlineAcceptance, AReportWithoutAnswerIsAskedAgainAndConfirmingPostsAgain) {
    // Keeps the simulator's own handler so that the dialog's answer can put it back.
    const auto real = sim.handler(QStringLiteral("POST"), QStringLiteral("/api/update_online_status"));
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/update_online_status"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply{502, "<html>bad gateway</html>", "text/html", 0};
    });
    int asked = 0;
    host.answers["message"] = [&](const Json& args) -> RouteResult {
        EXPECT_EQ(DialogForm::fromJson(args).text, "Order Accepting failed for OOT960");
        ++asked;
        // The back office recovers while the question is open, so the post that follows the
        // confirmation succeeds: one 502, one question, one good answer, two requests.
        sim.on(QStringLiteral("POST"), QStringLiteral("/api/update_online_status"), real);
        return Json(true);
    };
    const Acceptance a = accept(order("OOT960", {{1, 1, 4.5}}));
    EXPECT_EQ(a.kind, Acceptance::Kind::Accepted) << a.reason;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/update_online_status")).size(), 2);

    // Closing the question leaves the order stored here and pending at the back office.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/update_online_status"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply{502, "<html>bad gateway</html>", "text/html", 0};
    });
    host.answers["message"] = answerWith(std::nullopt);
    const Acceptance b = accept(order("OOT961", {{1, 1, 4.5}}));
    // The ticket is stored before the report is sent and is not taken back when the report fails,
    // so this result means accepted here but unknown to the back office.
    EXPECT_EQ(b.kind, Acceptance::Kind::NotReported);
    EXPECT_TRUE(data->tickets().getTicketById("OOT961"));
}

}  // namespace
