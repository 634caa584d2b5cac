// The operations on a stored ticket: the status table, and what a change made meanwhile on another
// terminal does to a screen's request (it is refused or it counts what is stored, never what the screen saw).
#include <QProcessEnvironment>
#include <map>

#include "DataFixture.h"
#include "base/BaseSettings.h"
#include "core/Money.h"
#include "data/DataSettings.h"
#include "data/TicketOperations.h"
#include "sales/PaymentRecordObject.h"
#include "support/CrashHarness.h"
#include "support/PlantedTicket.h"
#include "venue/CustomerObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

using O = TicketOperation;

// --- the table ---

TEST(TicketStatusTable, EachStatusTakesOnlyItsOperations) {
    const std::vector<std::string> statuses = {"UNPAID", "HOLD", "LATER", "PAID", "VOID", "REFUND", "MERGED"};
    // One row per operation, one letter per status in the order above: y takes it, - refuses it.
    const std::vector<std::pair<O, const char*>> table = {
        {O::AddLines, "yy-----"},     {O::EditSentLine, "yy-----"}, {O::EditLine, "yy-----"},    {O::MoveLines, "yy-----"},
        {O::Adjust, "yy-----"},       {O::SetCustomer, "yy-----"},  {O::SetTable, "yy-----"},    {O::Hold, "yy-----"},
        {O::SplitParts, "yy-----"},   {O::Tender, "yy-----"},       {O::PayLater, "yy-----"},    {O::SettleOnAccount, "y-y----"},
        {O::CloseCovered, "yy-----"}, {O::Void, "yy-----"},         {O::Unvoid, "----y--"},      {O::Refund, "yy-y-y-"},
        {O::Lock, "yyyyyy-"},         {O::KitchenMark, "yyyyyy-"},  {O::OnlineState, "yyyy---"},
    };
    for (const auto& [op, row] : table)
        for (size_t i = 0; i < statuses.size(); ++i) {
            const std::optional<std::string> why = refusalOf(statuses[i], op);
            EXPECT_EQ(!why.has_value(), row[i] == 'y') << statuses[i] << " / operation " << static_cast<int>(op);
            // A refusal says what the ticket is or what to do: never an empty or bare code.
            if (why) {
                EXPECT_GT(why->size(), 30u) << *why;
            }
        }
    // A paid ticket is voided only where the venue allows it.
    EXPECT_FALSE(refusalOf("PAID", O::Void, OperationRules{true}).has_value());
    EXPECT_NE(refusalOf("PAID", O::Void)->find("Refund it instead"), std::string::npos);
    TicketsObject paid;
    paid.ticketStatus = std::string("PAID");
    EXPECT_EQ(allowOperation(paid, O::PayLater).error().code, Error::Code::Refused);
}

// --- the operations ---

// A takeout ticket of `price` (one orange juice) on terminal 7, and a customer with credit to spend.
class TicketOperations : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        pref->set(key::STAFF_ID, "3");
        pref->set(key::USER_ID, "42");
    }
    std::string sell(double price) {
        clock.advance(2000);  // not the same cart sent twice in a second
        auto made = create(ticket({line(3, 1, price)}));
        EXPECT_TRUE(made.ok());
        return made.ok() ? *made : std::string();
    }
    void addCustomer(const std::string& id, double credit) {
        CustomerObject c;
        c.customerId = id;
        c.name = "Account " + id;
        c.credit = credit;
        ASSERT_TRUE(data->customers().addCustomer(c).ok());
    }
    Status tender(const std::string& id, double amount, const std::string& type = "Cash") {
        TicketPayment p;
        p.ticketId = id;
        p.amount = amount;
        p.paymentType = type;
        return data->payments().tender(p);
    }
    TicketsObject stored(const std::string& id) { return *data->tickets().getTicketById(id); }
    int64_t recordedCents(const std::string& id) {
        int64_t sum = 0;
        for (const auto& r : data->payments().getPaymentRecordByTicket(id)) sum += toCents(r.amount);
        return sum;
    }
};

// Paid on another terminal (here: before this screen's request arrives), the ticket takes no pay later,
// adjustment, new line or new price, and nothing of it changes.
TEST_F(TicketOperations, APaidTicketRefusesWhatAnOpenScreenStillOffers) {
    const std::string id = sell(50);
    addCustomer("c-1", 0);
    ASSERT_TRUE(tender(id, 50).ok());
    const TicketsObject paid = stored(id);
    ASSERT_EQ(paid.ticketStatus, "PAID");

    struct Case {
        const char* what;
        std::function<Status()> ask;
    };
    const std::vector<Case> cases = {
        {"pay later",
         [&]() -> Status {
             auto r = data->payments().payLater(id, "c-1");
             if (!r) return r.error();
             return {};
         }},
        {"a discount",
         [&] {
             return data->updates().adjustTicket(id, {10, std::string("staff"), std::nullopt, std::nullopt});
         }},
        {"a new line",
         [&] {
             return data->updates().updateTicket(std::nullopt, 3, std::nullopt, std::nullopt, {line(1, 1, 4.5)}, std::nullopt, 7, id, 42);
         }},
        {"a line's price", [&] { return data->updates().changePrice(linesOf(id).at(0).orderId, 1); }},
        {"another tender", [&] { return tender(id, 5); }},
        {"hold", [&] { return data->updates().holdTicket(id, std::nullopt); }},
    };
    for (const auto& c : cases) {
        Status st = c.ask();
        ASSERT_FALSE(st.ok()) << c.what;
        EXPECT_EQ(st.error().code, Error::Code::Refused) << c.what;
        EXPECT_NE(st.error().message.find("paid already"), std::string::npos) << c.what << ": " << st.error().message;
        const TicketsObject now = stored(id);
        EXPECT_EQ(now.ticketStatus, "PAID") << c.what;
        EXPECT_EQ(now.transId, paid.transId) << c.what;
        EXPECT_DOUBLE_EQ(now.subtotal, 50) << c.what;
        EXPECT_DOUBLE_EQ(now.discount, 0) << c.what;
        EXPECT_EQ(recordedCents(id), 50'00) << c.what;
        EXPECT_EQ(linesOf(id).size(), 1u) << c.what;
    }
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("c-1")->credit, 0);
}

TEST_F(TicketOperations, ASentLineOfATicketPaidElsewhereIsNotChanged) {
    const std::string id = sell(4.5);
    ASSERT_TRUE(tender(id, 4.5).ok());
    OrderModel edited = data->tickets().getTickets(id).at(0);
    edited.count = 3;
    edited.modifiers = {modifier(11, "Oat milk", 0.5)};
    Status st = data->updates().updateSentLine(edited, 42);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, Error::Code::Refused);
    EXPECT_DOUBLE_EQ(linesOf(id).at(0).productCount, 1);
    EXPECT_EQ(db().query<OrderModifierObject>().count(), 0);
    EXPECT_DOUBLE_EQ(stored(id).subtotal, 4.5);
}

// Pay later spends the account on what the stored ticket owes, not on what the screen loaded.
TEST_F(TicketOperations, PayLaterSpendsWhatTheStoredTicketStillOwes) {
    const std::string id = sell(42.30);
    addCustomer("c-1", 50);
    ASSERT_TRUE(tender(id, 20).ok());  // taken on another terminal while this screen was open
    auto done = data->payments().payLater(id, "c-1");
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(done->spentCents, 22'30);
    EXPECT_EQ(done->owedCents, 0);
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(recordedCents(id), 42'30);
    EXPECT_DOUBLE_EQ(stored(id).paid, 42.30);
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("c-1")->credit, 27.70);

    // Credit that does not cover it: the ticket waits on the account for the rest.
    const std::string other = sell(30);
    auto part = data->payments().payLater(other, "c-1");
    ASSERT_TRUE(part.ok());
    EXPECT_EQ(part->spentCents, 27'70);
    EXPECT_EQ(part->owedCents, 2'30);
    EXPECT_EQ(stored(other).ticketStatus, "LATER");
    EXPECT_EQ(stored(other).customerId, "c-1");
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("c-1")->credit, 0);
    // Settled later from the account: the rest closes it.
    TenderBooking settle;
    settle.payment = TicketPayment{other, 2.30, "Customer", std::nullopt, 1, std::string("c-1")};
    ASSERT_TRUE(data->payments().bookTender(settle).ok());
    EXPECT_EQ(stored(other).ticketStatus, "PAID");
}

// A ticket fetched from the back office counts what it was paid there, though those records are not here:
// settling it on the account asks only for the rest.
TEST_F(TicketOperations, MoneyCountedElsewhereIsNotOwedAgain) {
    const std::string id = sell(30);
    TicketsObject fetched = stored(id);
    fetched.ticketStatus = std::string("LATER");
    fetched.customerId = std::string("c-1");
    fetched.paid = 10;
    ASSERT_TRUE(plantTicket(*data, fetched).ok());
    TenderBooking tooMuch;
    tooMuch.payment = TicketPayment{id, 25, "Customer", std::nullopt, 1, std::string("c-1")};
    tooMuch.atMostOwed = true;
    EXPECT_EQ(data->payments().bookTender(tooMuch).error().code, Error::Code::Refused);
    TenderBooking rest = tooMuch;
    rest.payment.amount = 20;
    ASSERT_TRUE(data->payments().bookTender(rest).ok());
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(stored(id).paid, 30);
}

// An adjustment made on another terminal stays, and the status follows the stored money.
TEST_F(TicketOperations, ATenderCountsTheAdjustmentsStoredMeanwhile) {
    struct Case {
        const char* what;
        TicketUpdates::Adjustment elsewhere;
        double tendered;
        const char* type;
        const char* status;
        double discount, surcharge;
    };
    const std::vector<Case> cases = {
        {"a discount set elsewhere", {10, std::string("staff"), std::nullopt, std::nullopt}, 18, "EFTPOS", "PAID", 10, 0},
        {"a surcharge set elsewhere", {std::nullopt, std::nullopt, std::nullopt, 10}, 20, "Cash", "UNPAID", 0, 10},
    };
    for (const auto& c : cases) {
        const std::string id = sell(20);
        ASSERT_TRUE(data->updates().adjustTicket(id, c.elsewhere).ok()) << c.what;
        ASSERT_TRUE(tender(id, c.tendered, c.type).ok()) << c.what;
        const TicketsObject t = stored(id);
        EXPECT_EQ(t.ticketStatus, c.status) << c.what;
        EXPECT_DOUBLE_EQ(t.discount, c.discount) << c.what;
        EXPECT_DOUBLE_EQ(t.surcharge, c.surcharge) << c.what;
        EXPECT_DOUBLE_EQ(t.subtotal, 20) << c.what;
    }
}

// A cash tender that meets the cash-rounded due settles the ticket.
TEST_F(TicketOperations, CashMeetingTheRoundedDueSettles) {
    const std::string id = sell(10.04);
    ASSERT_TRUE(tender(id, 10.00).ok());
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    const std::string card = sell(10.04);
    ASSERT_TRUE(tender(card, 10.00, "EFTPOS").ok());
    EXPECT_EQ(stored(card).ticketStatus, "UNPAID");
}

// The orders screen's Refresh closes only what the records cover, and never rewrites the subtotal.
TEST_F(TicketOperations, SettlingClosesOnlyWhatTheRecordsCover) {
    struct Case {
        const char* what;
        TicketUpdates::Adjustment adjust;
        double recorded;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"20.00 of 22.00 with a surcharge", {std::nullopt, std::nullopt, std::nullopt, 10}, 20, "UNPAID"},
        {"20.00 of 23.00 with a gratuity", {std::nullopt, std::nullopt, 15, std::nullopt}, 20, "UNPAID"},
        {"18.00 of 18.00 with a discount", {10, std::string("staff"), std::nullopt, std::nullopt}, 18, "PAID"},
    };
    for (const auto& c : cases) {
        const std::string id = sell(20);
        ASSERT_TRUE(data->updates().adjustTicket(id, c.adjust).ok()) << c.what;
        // Records that came in without their ticket's change (a relay, an earlier run).
        PaymentRecordObject r;
        r.recordId = "r-" + id;
        r.name = "Cash";
        r.amount = c.recorded;
        r.ticketId = id;
        ASSERT_TRUE(data->payments().insertPaymentRecord(r).ok());
        ASSERT_TRUE(data->payments().settleTickets().ok()) << c.what;
        const TicketsObject t = stored(id);
        EXPECT_EQ(t.ticketStatus, c.status) << c.what;
        EXPECT_DOUBLE_EQ(t.subtotal, 20) << c.what;
        EXPECT_DOUBLE_EQ(t.paid, c.recorded) << c.what;
    }
}

// Two terminals each add a line: the subtotal is that of every stored line, not the later writer's figure.
TEST_F(TicketOperations, LinesAddedOnTwoTerminalsAllCount) {
    const std::string id = sell(3.5);
    // Terminal B's line arrives through the relay.
    OrderObject theirs = linesOf(id).at(0);
    theirs.id.reset();
    theirs.orderId = "9-their-line";
    theirs.tempRate = 3.5;
    theirs.editedTerminal = 9;
    ASSERT_TRUE(data->updates().insertOrUpdateOrders({theirs}).ok());
    // Terminal A adds its own, from a cart that never saw B's line.
    ASSERT_TRUE(data->updates().updateTicket(std::nullopt, 3, std::nullopt, std::nullopt, {line(3, 2, 3.5)}, std::nullopt, 7, id, 42).ok());
    EXPECT_DOUBLE_EQ(stored(id).subtotal, 14);
}

// A real sale paid while training is on is a real payment: switching training off keeps it.
TEST_F(TicketOperations, APaymentTakesItsTicketsTrainingMark) {
    const std::string real = sell(7.5);
    pref->set(key::TRAINING_MODE, true);
    const std::string practice = sell(4);
    ASSERT_TRUE(tender(real, 7.5).ok());
    ASSERT_TRUE(tender(practice, 4).ok());
    EXPECT_FALSE(data->payments().getPaymentRecordByTicket(real).at(0).trainingMode);
    EXPECT_TRUE(data->payments().getPaymentRecordByTicket(practice).at(0).trainingMode);
    pref->set(key::TRAINING_MODE, false);
    ASSERT_TRUE(data->voids().deleteTrainingData().ok());
    EXPECT_EQ(recordedCents(real), 7'50);
    EXPECT_DOUBLE_EQ(stored(real).paid, 7.5);
    EXPECT_EQ(stored(real).ticketStatus, "PAID");
}

// An online order paid on the web is stored with its record in one step: paid is the record's, and a
// second accept of the same order books nothing more.
TEST_F(TicketOperations, APrepaidOrderIsStoredWithItsRecord) {
    NewTicket t = ticket({line(3, 2, 4.5)}, "ONLINE_PICKUP");
    t.status = "PAID";
    t.ticketId = "online-1";
    t.origin = TicketOrigin::Online;
    t.prepaid = PrepaidPayment{"Online", 9.00, kNow};
    NewTicket again = t;
    ASSERT_TRUE(create(std::move(t)).ok());
    EXPECT_DOUBLE_EQ(stored("online-1").paid, 9.00);
    EXPECT_EQ(recordedCents("online-1"), 9'00);
    EXPECT_FALSE(create(std::move(again)).ok());
    EXPECT_EQ(data->payments().getPaymentRecordByTicket("online-1").size(), 1u);
}

// --- killed in the middle ---

const char* kChildDirVar = "VORN_TICKET_OPS_CRASH_DIR";

// Run as a child by the test below: accepts prepaid online orders and puts takeout tickets to pay later on
// an account (part paid in cash first), reporting each step that returned, until it is killed.
TEST(TicketOperationsCrash, ChildAcceptsAndPaysLaterUntilKilled) {
    CrashChild child(kChildDirVar, "7", 1, "Lunch");
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    child.pref->set(key::STAFF_ID, "3");
    DatabaseController& data = *child.data;
    if (!data.customers().getCustomerById("c-1")) {
        CustomerObject c;
        c.customerId = "c-1";
        c.name = "Account";
        c.credit = 1'000'000;
        ASSERT_TRUE(data.customers().addCustomer(c).ok());
    }
    for (int i = 0; i < 1000000; ++i) {
        NewTicket online;
        online.terminalId = child.terminalId;
        online.type = "ONLINE_PICKUP";
        online.status = "PAID";
        online.shortId = "#o" + std::to_string(i);
        online.ticketId = "online-" + std::to_string(child.clock.nowMs()) + "-" + std::to_string(i);
        online.origin = TicketOrigin::Online;
        online.cart.push_back(child.lineOf(12));
        online.subtotal = 12;
        online.prepaid = PrepaidPayment{"Online", 12, child.clock.nowMs()};
        auto accepted = awaitTask(data.creation().createTicket(std::move(online), child.questions));
        ASSERT_TRUE(accepted.ok()) << accepted.error().message;
        std::printf("step %s 1\n", accepted->c_str());
        std::fflush(stdout);

        auto id = child.sellTakeoutOf12(i);
        ASSERT_TRUE(id.ok());
        TicketPayment cash;
        cash.ticketId = *id;
        cash.amount = 5;
        cash.paymentType = "Cash";
        ASSERT_TRUE(data.payments().tender(cash).ok());
        auto later = data.payments().payLater(*id, "c-1");
        ASSERT_TRUE(later.ok()) << later.error().message;
        std::printf("step %s 2\n", id->c_str());
        std::fflush(stdout);
    }
}

TEST(TicketOperationsCrash, KilledMidAcceptOrPayLaterEveryPaymentIsBookedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::map<std::string, QByteArray> reported;
    const double fractions[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    for (int run = 0; run < 15; ++run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "TicketOperationsCrash.ChildAcceptsAndPaysLaterUntilKilled", env, "step", 30,
                                            fractions[run % 5],
                                            [&](const std::string& id, const QByteArray& kind) { reported[id] = kind; }));

        // Restarted: every ticket's paid total is its records', each record once, the account's credit
        // down by exactly what its tickets were paid from it.
        auto opened = store::Store::open(dir.path(), QStringLiteral("pos.db"));
        ASSERT_TRUE(opened.ok());
        auto& db = **opened;
        std::map<std::string, int64_t> recorded;
        std::map<std::string, int> recordsOf;
        int64_t fromAccount = 0, accountSide = 0;
        for (const auto& r : db.query<PaymentRecordObject>().findAll()) {
            if (r.ticketId) {
                recorded[*r.ticketId] += toCents(r.amount);
                ++recordsOf[*r.ticketId];
                if (r.name == "Customer") fromAccount += toCents(r.amount);
            } else if (r.name == "Customer") {
                accountSide -= toCents(r.amount);
            }
        }
        EXPECT_EQ(fromAccount, accountSide) << "an account payment without its account side, or the reverse";
        const auto customer = db.query<CustomerObject>().where(store::q::eq(&CustomerObject::customerId, std::string("c-1"))).findAll();
        ASSERT_EQ(customer.size(), 1u);
        EXPECT_EQ(toCents(customer[0].credit), 1'000'000'00 - fromAccount) << "credit spent that no ticket holds, or the reverse";
        for (const auto& t : db.query<TicketsObject>().findAll()) {
            EXPECT_EQ(recorded[t.ticketId], toCents(t.paid)) << t.ticketId << " paid " << t.paid << " is not what its records hold";
            if (t.ticketType == "ONLINE_PICKUP") {
                EXPECT_EQ(recordsOf[t.ticketId], 1) << "online order " << t.ticketId << " booked " << recordsOf[t.ticketId] << " times";
                EXPECT_EQ(recorded[t.ticketId], 12'00);
            } else if (t.ticketStatus == "PAID") {
                EXPECT_EQ(recorded[t.ticketId], 12'00) << t.ticketId;
            }
        }
        for (const auto& [id, kind] : reported) {
            auto t = TicketsObjectByIndex::getByTicketIdSync(db, id);
            ASSERT_TRUE(t.has_value()) << "ticket " << id << " is gone";
            if (kind == "2") {
                EXPECT_EQ(t->ticketStatus, "PAID") << "a reported pay later is gone";
            }
        }
    }
}

}  // namespace
