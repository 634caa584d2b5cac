#include <algorithm>

#include "CustomersFixture.h"
#include "access/AccessRoutes.h"
#include "core/Money.h"
#include "customers/AccountPayment.h"
#include "customers/CustomerAccount.h"

using namespace vorn;

namespace {

class AccountTest : public test::CustomersTest {
protected:
    std::shared_ptr<CustomerAccount> account(const std::string& id) { return std::make_shared<CustomerAccount>(*services, id); }
    std::vector<PaymentRecordObject> records(const std::string& ticketId) { return data->payments().getPaymentRecordByTicket(ticketId); }
    int64_t debits(const std::string& customerId) {
        int64_t n = 0;
        for (const auto& r : data->payments().getPaymentRecordsByCustomer(customerId))
            if (r.amount < 0) ++n;
        return n;
    }
};

}  // namespace

// The back office's copy of a ticket or record wins over this terminal's; local ones it lacks are added.
TEST(AccountMerge, OfficeCopyWinsAndLocalOnesAreAdded) {
    auto ticket = [](const std::string& id, double paid) {
        TicketsObject t;
        t.ticketId = id;
        t.paid = paid;
        return t;
    };
    auto merged = mergeTickets({ticket("A", 1), ticket("B", 2)}, {ticket("B", 99), ticket("C", 3), ticket("C", 4)});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[1].ticketId, "B");
    EXPECT_EQ(merged[1].paid, 2);
    EXPECT_EQ(merged[2].ticketId, "C");
    EXPECT_EQ(merged[2].paid, 3);
}

TEST_F(AccountTest, LoadsTheAggregateAndCountsWhatIsDue) {
    CustomerObject c = store(customer("C-9", "Mere", "021 1", "", 30));
    atOffice(c);
    atOffice(later("T-new", "C-9", 20, 0, 1000));
    atOffice(later("T-void", "C-9", 50, 0, 500, "VOID"));
    atOffice(later("T-over", "C-9", 10, 12, 3000, "PAID"));
    storeLocally(later("T-old", "C-9", 15, 0, 2000));
    auto acc = account("C-9");
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    std::vector<std::string> ids;
    for (const auto& t : acc->tickets()) ids.push_back(t.ticketId);
    EXPECT_EQ(ids, (std::vector<std::string>{"T-new", "T-old", "T-over"}));  // newest first, void left out
    EXPECT_DOUBLE_EQ(acc->amountToPay(), 35);                                // the overpaid one adds nothing
    EXPECT_DOUBLE_EQ(acc->credit(), 30);
    EXPECT_TRUE(acc->settleOffered());
}

// Credit 30, the newer ticket stored here (20 due), the older one only at the back office (15 due): the
// older one is fetched with its lines before it is paid in part.
TEST_F(AccountTest, SettlingFetchesATicketMissingHereFirst) {
    CustomerObject c = store(customer("C-9", "Mere", "", "", 30));
    atOffice(c);
    TicketsObject newer = later("T-new", "C-9", 20, 0, 1000);
    storeLocally(newer);
    atOffice(newer);
    atOffice(later("T-old", "C-9", 15, 0, 2000));
    lineAtOffice("T-old", "O-1", 15);
    auto acc = account("C-9");
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    CustomerAccount::Settled r = test::awaitTask(acc->settle());
    EXPECT_EQ(r.paid, 1);
    EXPECT_EQ(r.partly, 1);
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_EQ(data->tickets().getTicketById("T-new")->ticketStatus, "PAID");
    auto old = data->tickets().getTicketById("T-old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->ticketStatus, "LATER");
    EXPECT_DOUBLE_EQ(old->paid, 10);
    EXPECT_EQ(linesOf("T-old").size(), 1u);
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/ticketsreload")).size(), 1);
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/ticketsreload"))[0].query.queryItemValue(QStringLiteral("ticket_id")),
              QStringLiteral("T-old"));
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("C-9")->credit, 0);
    EXPECT_EQ(uploads, 1);
}

// The missing ticket cannot be fetched: it is left alone (no debit, no payment) and the credit it would
// have taken stays on the account.
TEST_F(AccountTest, ATicketThatCannotBeFetchedIsSkippedWithoutADebit) {
    CustomerObject c = store(customer("C-9", "Mere", "", "", 30));
    atOffice(c);
    TicketsObject newer = later("T-new", "C-9", 20, 0, 1000);
    storeLocally(newer);
    atOffice(newer);
    atOffice(later("T-old", "C-9", 15, 0, 2000));
    failing(QStringLiteral("GET"), QStringLiteral("/api/ticketsreload"));
    auto acc = account("C-9");
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    CustomerAccount::Settled r = test::awaitTask(acc->settle());
    EXPECT_EQ(r.skipped, (std::vector<std::string>{"T-old"}));
    EXPECT_FALSE(data->tickets().getTicketById("T-old"));
    EXPECT_TRUE(records("T-old").empty());
    EXPECT_EQ(debits("C-9"), 1);  // the paid ticket's only
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("C-9")->credit, 10);
}

// What a credit settles, table-driven: credit, then each ticket's (subtotal, paid) newest first.
TEST_F(AccountTest, SettlingFollowsTheCredit) {
    struct Case {
        const char* name;
        double credit;
        std::vector<std::pair<double, double>> tickets;
        std::vector<std::string> statuses;
        double rest;
        int64_t debitRecords;
    } cases[] = {
        {"both paid", 50, {{20, 0}, {15, 0}}, {"PAID", "PAID"}, 15, 2},
        {"negative credit pays nothing", -5, {{20, 0}}, {"LATER"}, -5, 0},
        {"nothing due is closed with no record", 5, {{10, 10}}, {"PAID"}, 5, 0},
        {"an overpaid ticket gives its surplus back", 5, {{10, 12}}, {"PAID"}, 7, 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string cid = "C-" + std::to_string(++n);
        CustomerObject c = store(customer(cid, k.name, "", "", k.credit));
        atOffice(c);
        int age = 1;
        std::vector<std::string> ids;
        for (const auto& [sub, paid] : k.tickets) {
            TicketsObject t = later(cid + "-T" + std::to_string(age), cid, sub, paid, 1000 * age);
            ++age;
            storeLocally(t);
            atOffice(t);
            ids.push_back(t.ticketId);
        }
        auto acc = account(cid);
        ASSERT_TRUE(test::awaitTask(acc->load())) << k.name;
        test::awaitTask(acc->settle());
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(data->tickets().getTicketById(ids[i])->ticketStatus, k.statuses[i]) << k.name;
        EXPECT_DOUBLE_EQ(data->customers().getCustomerById(cid)->credit, k.rest) << k.name;
        EXPECT_EQ(debits(cid), k.debitRecords) << k.name;
    }
}

TEST_F(AccountTest, NoAggregateKeepsThePreviousFigures) {
    CustomerObject c = store(customer("C-9", "Mere", "", "", 30));
    atOffice(c);
    auto acc = account("C-9");
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    failing(QStringLiteral("POST"), QStringLiteral("/api/get_customer_aggargate"));
    EXPECT_FALSE(test::awaitTask(acc->load()));
    EXPECT_TRUE(acc->loaded());
    EXPECT_DOUBLE_EQ(acc->credit(), 30);
    EXPECT_FALSE(acc->lastError().empty());
}

namespace {

class PayAllTest : public test::CustomersTest {
protected:
    std::shared_ptr<AccountPayment> payAll(std::vector<TicketsObject> tickets, const std::string& id) {
        return std::make_shared<AccountPayment>(*services, std::move(tickets), id);
    }
    size_t recordsOf(const std::string& customerId) { return data->payments().getPaymentRecordsByCustomer(customerId).size(); }
};

}  // namespace

// Nobody here holds the customer: nothing is charged, not even by card, and nothing is stored.
TEST_F(PayAllTest, AnUnknownCustomerIsRefusedBeforeTheCard) {
    auto p = payAll({}, "C-nobody");
    AccountPayment::Outcome out = test::awaitTask(p->pay("25", "EFTPOS", true));
    EXPECT_FALSE(out.newCredit);
    EXPECT_NE(out.message.find("nothing was charged"), std::string::npos);
    EXPECT_TRUE(cards.charges.empty());
    EXPECT_EQ(recordsOf("C-nobody"), 0u);
}

// Tickets due 30 and 20: the money settles them in turn and what is left becomes credit.
TEST_F(PayAllTest, MoneySettlesTicketsThenBecomesCredit) {
    struct Case {
        const char* amount;
        std::vector<std::string> statuses;
        double credit;
    } cases[] = {{"40", {"PAID", "LATER"}, 5}, {"70", {"PAID", "PAID"}, 25}, {"abc", {"LATER", "LATER"}, 5}};
    int n = 0;
    for (const Case& k : cases) {
        const std::string cid = "P-" + std::to_string(++n);
        store(customer(cid, "Tama", "", "", 5));
        TicketsObject a = later(cid + "-A", cid, 30, 0, 2000), b = later(cid + "-B", cid, 20, 0, 1000);
        storeLocally(a);
        storeLocally(b);
        auto p = payAll({a, b}, cid);
        AccountPayment::Outcome out = test::awaitTask(p->pay(k.amount, "Cash", false));
        EXPECT_EQ(data->tickets().getTicketById(a.ticketId)->ticketStatus, k.statuses[0]) << k.amount;
        EXPECT_EQ(data->tickets().getTicketById(b.ticketId)->ticketStatus, k.statuses[1]) << k.amount;
        EXPECT_DOUBLE_EQ(data->customers().getCustomerById(cid)->credit, k.credit) << k.amount;
        EXPECT_EQ(out.newCredit.has_value(), std::string(k.amount) != "abc") << k.amount;
    }
    EXPECT_EQ(printing.singles.size(), 2u);
}

// Taking card money without the terminal's approval needs "Accept Card Payment"; a refused PIN takes nothing.
TEST_F(PayAllTest, CardOverridesNeedThePermission) {
    store(customer("C-1", "Ana"));
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    struct Case {
        const char* name;
        bool terminalOn;
        bool pin;
        bool taken;
    } cases[] = {{"terminal off, PIN refused", false, false, false},
                 {"terminal off, PIN given", false, true, true},
                 {"no answer, accepted, PIN refused", true, false, false},
                 {"no answer, accepted, PIN given", true, true, true}};
    for (const Case& k : cases) {
        cardTerminalOn = k.terminalOn;
        host.answers[kLockRoute] = test::answerWith(Json(k.pin));
        host.answers["message"] = test::answerWith(Json(true));  // "Accept Payment"
        CardPaymentOutcome unknown;
        unknown.approved = false;
        unknown.outcomeKnown = false;
        unknown.status = PaymentStatus::NO_RESPONSE;
        cards.outcomes.push_back(unknown);
        const size_t before = recordsOf("C-1");
        test::LogCapture log;
        auto p = payAll({}, "C-1");
        AccountPayment::Outcome out = test::awaitTask(p->pay("10", "EFTPOS", true));
        cards.outcomes.clear();
        EXPECT_EQ(out.newCredit.has_value(), k.taken) << k.name;
        EXPECT_EQ(recordsOf("C-1"), before + (k.taken ? 1 : 0)) << k.name;
        EXPECT_TRUE(log.contains(QStringLiteral("without the terminal's approval"))) << k.name;
    }
}

// Money paid into the account against a ticket only the back office holds (30) and one stored here (20):
// the missing ticket is fetched first; when it cannot be, its share stays credit and both the operator
// and the receipt are told.
TEST_F(PayAllTest, ATicketOnlyTheBackOfficeHoldsIsFetchedOrItsShareStaysCredit) {
    struct Case {
        const char* name;
        bool fetchFails;
        const char* officeStatus;  // the fetched ticket's status after the payment ("" when not stored)
        double credit;
        bool told;
    } cases[] = {{"fetched and paid", false, "PAID", 0, false}, {"not fetched: its share stays credit", true, "", 30, true}};
    int n = 0;
    for (const Case& k : cases) {
        const std::string cid = "F-" + std::to_string(++n);
        store(customer(cid, "Rangi"));
        TicketsObject office = later(cid + "-A", cid, 30, 0, 2000), here = later(cid + "-B", cid, 20, 0, 1000);
        atOffice(office);
        lineAtOffice(office.ticketId, cid + "-O1", 30);
        storeLocally(here);
        if (k.fetchFails) failing(QStringLiteral("GET"), QStringLiteral("/api/ticketsreload"));
        auto p = payAll({office, here}, cid);
        AccountPayment::Outcome out = test::awaitTask(p->pay("50", "Cash", false));
        ASSERT_TRUE(out.newCredit) << k.name;
        EXPECT_DOUBLE_EQ(*out.newCredit, k.credit) << k.name;
        EXPECT_DOUBLE_EQ(data->customers().getCustomerById(cid)->credit, k.credit) << k.name;
        EXPECT_EQ(data->tickets().getTicketById(here.ticketId)->ticketStatus, "PAID") << k.name;
        auto fetched = data->tickets().getTicketById(office.ticketId);
        EXPECT_EQ(fetched ? fetched->ticketStatus.value_or("") : std::string(), k.officeStatus) << k.name;
        EXPECT_EQ(out.note.find(office.ticketId) != std::string::npos, k.told) << k.name << ": " << out.note;
        ASSERT_FALSE(printing.singles.empty());
        EXPECT_EQ(printing.notes.back().find("30.00") != std::string::npos, k.told) << k.name << ": " << printing.notes.back();
    }
}

// Money is typed in whole cents: a third decimal is refused with the reason, and sums stay exact.
TEST_F(PayAllTest, AmountsAreWholeCents) {
    CustomerObject c = customer("W-1", "Aroha");
    c.credit = 12.5;
    store(c);
    auto p = payAll({}, "W-1");
    AccountPayment::Outcome bad = test::awaitTask(p->pay("7.505", "Cash", false));
    EXPECT_FALSE(bad.newCredit);
    EXPECT_NE(bad.message.find("two decimals"), std::string::npos) << bad.message;
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("W-1")->credit, 12.5);
    EXPECT_EQ(recordsOf("W-1"), 0u);
    AccountPayment::Outcome ok = test::awaitTask(p->pay("7.51", "Cash", false));
    ASSERT_TRUE(ok.newCredit);
    EXPECT_EQ(toCents(*ok.newCredit), 2001);
    EXPECT_EQ(*ok.newCredit, fromCents(2001));  // exactly the cents' double, so it prints as 20.01
}

// Settling changes the stored credit by what was settled: a spend made here and not yet uploaded stays
// spent (the back office says 100, this terminal 60).
TEST_F(AccountTest, SettlingChangesTheCreditByTheSettledAmount) {
    CustomerObject c = customer("S-1", "Manaia", "", "", 100);
    atOffice(c);
    c.credit = 60;
    c.isSync = 0;
    store(c);
    TicketsObject t = later("S-1-T", "S-1", 30, 0, 1000);
    storeLocally(t);
    atOffice(t);
    auto acc = account("S-1");
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    CustomerAccount::Settled r = test::awaitTask(acc->settle());
    EXPECT_EQ(r.paid, 1);
    EXPECT_EQ(data->tickets().getTicketById("S-1-T")->ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("S-1")->credit, 30);
    EXPECT_EQ(data->customers().getCustomerById("S-1")->isSync, 0);
}

// The back office's copy says nothing was paid; this terminal took 10 that has not gone up yet. What is
// due comes from the stored ticket.
TEST_F(AccountTest, SettlingPaysWhatTheStoredTicketStillOwes) {
    CustomerObject c = store(customer("S-2", "Nikau", "", "", 30));
    atOffice(c);
    atOffice(later("S-2-T", "S-2", 30, 0, 1000));
    storeLocally(later("S-2-T", "S-2", 30, 10, 1000));
    auto acc = account("S-2");
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    test::awaitTask(acc->settle());
    auto stored = data->tickets().getTicketById("S-2-T");
    EXPECT_EQ(stored->ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(stored->paid, 30);
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("S-2")->credit, 10);
}
