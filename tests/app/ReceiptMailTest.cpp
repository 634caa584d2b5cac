// The receipt e-mail over the simulator: a ticket without a customer asks for one first, and "Skip" sends
// nothing; a stored customer is written in without asking; a refusal is said on screen.
#include <gtest/gtest.h>

#include "BackofficeSim.h"
#include "app/ReceiptMail.h"
#include "data/CustomerOperations.h"
#include "data/DataFixture.h"
#include "shared/SharedRoutes.h"
#include "sync/SyncController.h"

namespace vorn::test {
namespace {

// Each test gets its own simulated back office, with the mailer and its sync controller built on
// the base fixture's data, navigation and dialogs. The tests judge a send from two sides: the
// requests the simulator received and the routes, dialogs and forms the host recorded.
class ReceiptMailTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Clock::install(nullptr);  // network time-outs run on the real clock
        // The simulator has to be listening before its address goes into VORN_SERVER, and both
        // come before the controller is built, so nothing made here can pick up the earlier server
        // address.
        ASSERT_NE(sim.listen(0), 0);
        saved_ = qgetenv("VORN_SERVER");
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        sync = std::make_unique<SyncController>(*pref, clock, *data);
        mail = std::make_unique<ReceiptMail>(*data, *sync, nav, dialogs);
    }
    void TearDown() override {
        // Reverse order of construction: the mailer was given references to the sync controller
        // and the data, so it goes first, and both go before the base fixture is torn down.
        mail.reset();
        sync.reset();
        DataTest::TearDown();
        qputenv("VORN_SERVER", saved_);
    }
    // Counts requests that arrived, whatever the reply, so a refused send counts too.
    size_t sent() { return sim.requestsTo(QStringLiteral("/api/email_invoice")).size(); }
    // The host's list runs through the whole test and also holds dialog names such as
    // "showLoadingDialog", hence the match on the route name.
    int asked() const { return static_cast<int>(std::count(host.shown.begin(), host.shown.end(), routes::kCustomerDetails.toStdString())); }

    sim::BackofficeSim sim;
    std::unique_ptr<SyncController> sync;
    std::unique_ptr<ReceiptMail> mail;
    QByteArray saved_;
};

TEST_F(ReceiptMailTest, WithoutACustomerSkipSendsNothingAndShareSendsTheAnswer) {
    TicketsObject t;
    t.ticketId = "7-100";
    // The mailer and ticket are parameters, not captures, because a coroutine keeps its parameters
    // in its own frame. The ticket is passed by copy, so the move inside leaves the outer one
    // intact for the second send.
    awaitTask([](ReceiptMail* m, TicketsObject t) -> QCoro::Task<bool> {
        co_await m->send(std::move(t));
        co_return true;
    }(mail.get(), t));
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(sent(), 0u) << "skipped: nothing goes out";
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), "showLoadingDialog"), 0);

    // Scripted only now: the first send found no answer for this route, which stands for "Skip".
    host.answers[routes::kCustomerDetails.toStdString()] = [](const Json&) {
        return RouteResult(Json{{"name", "Ana Tane"}, {"email", "ana@example.nz"}});
    };
    awaitTask([](ReceiptMail* m, TicketsObject t) -> QCoro::Task<bool> {
        co_await m->send(std::move(t));
        co_return true;
    }(mail.get(), t));
    ASSERT_EQ(sent(), 1u);
    // The count covers both sends: none for the skipped one, one for this.
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), "showLoadingDialog"), 1);
    const Json d = sim.requestsTo(QStringLiteral("/api/email_invoice"))[0].json()["data"];
    EXPECT_EQ(d["customer_name"], "Ana Tane");
    EXPECT_EQ(d["customer_email"], "ana@example.nz");
    // The key must match the request's spelling, three d's included. The answer gave no address,
    // and an empty string is expected.
    EXPECT_EQ(d["customer_adddress"], "");
    EXPECT_TRUE(d["payment_records"].is_array());
}

TEST_F(ReceiptMailTest, AStoredCustomerIsWrittenInWithoutAsking) {
    CustomerObject c;
    c.customerId = "C-9";
    c.name = "Mere";
    c.email = "mere@example.nz";
    c.addressLine1 = "12 Harbour St";
    ASSERT_TRUE(data->customers().addCustomer(c));
    TicketsObject t;
    t.ticketId = "7-101";
    // This id alone ties the ticket to the stored customer; no answer is scripted for the details
    // page.
    t.customerId = "C-9";
    awaitTask([](ReceiptMail* m, TicketsObject t) -> QCoro::Task<bool> {
        co_await m->send(std::move(t));
        co_return true;
    }(mail.get(), t));
    EXPECT_EQ(asked(), 0);
    ASSERT_EQ(sent(), 1u);
    const Json d = sim.requestsTo(QStringLiteral("/api/email_invoice"))[0].json()["data"];
    EXPECT_EQ(d["customer_email"], "mere@example.nz");
    EXPECT_EQ(d["customer_adddress"], "12 Harbour St");
}

TEST_F(ReceiptMailTest, ARefusedSendIsExplainedOnScreen) {
    CustomerObject c;
    c.customerId = "C-10";
    c.name = "Rua";
    c.email = "rua@example.nz";
    ASSERT_TRUE(data->customers().addCustomer(c));
    // Replaces the simulator's own reply: the refusal is the false status in the body, and its
    // message must reach the screen.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/email_invoice"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}, {"message", "mail server down"}});
    });
    TicketsObject t;
    t.ticketId = "7-102";
    t.customerId = "C-10";
    awaitTask([](ReceiptMail* m, TicketsObject t) -> QCoro::Task<bool> {
        co_await m->send(std::move(t));
        co_return true;
    }(mail.get(), t));
    ASSERT_EQ(sent(), 1u);
    // One form must hold both the fixed wording and the server's reason; finding them in separate
    // forms would not pass.
    const auto said = std::find_if(host.forms.begin(), host.forms.end(), [](const DialogForm& f) {
        return f.text.find("was not e-mailed") != std::string::npos && f.text.find("mail server down") != std::string::npos;
    });
    EXPECT_NE(said, host.forms.end()) << "the refusal reaches the screen, not just the log";
}

}  // namespace
}  // namespace vorn::test
