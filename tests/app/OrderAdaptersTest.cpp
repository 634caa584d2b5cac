// The order session's way to the screens of other features.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/Pref.h"
#include "support/ShellFixture.h"
#include "session/AppServices.h"
#include "app/OrderAdapters.h"
#include "app/Program.h"
#include "core/Clock.h"
#include "fakes/RecordingRelay.h"
#include "order/OrderRoutes.h"
#include "terminals/PaymentTerminal.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "tables/TableRoutes.h"

using namespace vorn;

namespace {

// Keeps each request and declines it at once. outcomeKnown marks this as a definite refusal, as
// opposed to a payment whose end is uncertain.
class ScriptedTerminal : public PaymentTerminal {
public:
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest r) override {
        requests.push_back(r);
        CardPaymentOutcome o;
        o.status = PaymentStatus::TRANSACTION_DECLINED;
        o.outcomeKnown = true;
        co_return o;
    }
    std::vector<CardPaymentRequest> requests;
};

// Builds the real services over a store in a temporary folder, with only the screens and the card
// terminal scripted. The adapters take references from the started program, so they are created
// last.
class OrderAdaptersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto opened = store::Store::open(dir.path());
        ASSERT_TRUE(opened.ok());
        db = std::move(*opened);
        app = std::make_unique<AppServices>(*pref, *db, clock);
        host = std::make_unique<test::ScriptedHost>(app->nav);
        app->nav.setHost(host.get());
        Program::Options o;
        o.dataDir = dir.path();
        program = std::make_unique<Program>(*app, o);
        ASSERT_TRUE(program->start().ok());
        adapters =
            std::make_unique<OrderAdapters>(OrderAdapters::Services{*app, program->data(), program->printer(), terminal, displaySender});
    }
    void TearDown() override {
        // The adapters go before the program whose data and printer they were given, and both go
        // while app still exists.
        adapters.reset();
        program.reset();
        app->nav.setHost(nullptr);
    }

    // Members are destroyed in reverse order, so the folder outlives the store and the preferences
    // outlive the services using them.
    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    SystemClock clock;
    std::unique_ptr<store::Store> db;
    std::unique_ptr<AppServices> app;
    std::unique_ptr<test::ScriptedHost> host;
    std::unique_ptr<Program> program;
    ScriptedTerminal terminal;
    CustomerDisplaySender displaySender{*pref};
    std::unique_ptr<OrderAdapters> adapters;
};

TEST_F(OrderAdaptersTest, ScreensFollowTheRoutesOfTheirAreas) {
    OrderShell& shell = adapters->shell();
    Json delivery = OrderParams::newTicket("delivery", true).toArgs();
    shell.goToTable(delivery);
    // A delivery order is placed on top of the table screen, which gives leaveOrder a screen to
    // return to.
    EXPECT_EQ(app->nav.names(), (QStringList{routes::kTable, routes::kOrder}));
    app->nav.open(QStringLiteral("dialog:showAlert"));
    shell.leaveOrder();
    EXPECT_EQ(app->nav.names(), QStringList{routes::kTable}) << "the dialog goes with the order screen";
    shell.leaveOrder();
    EXPECT_EQ(app->nav.names(), QStringList{routes::kTable}) << "nothing but an order screen is left";
    // The retail type selects a different order route, and the new screen takes the place of the
    // table screen.
    shell.restartOrder(OrderParams::newTicket("retail", false).toArgs());
    EXPECT_EQ(app->nav.names(), QStringList{routes::kRetailOrder});
    // Payment replaces the order screen instead of covering it, and the ticket id travels as the
    // route's "ticketId" argument.
    shell.replaceWithPayment("T1");
    EXPECT_EQ(app->nav.names(), QStringList{QStringLiteral("/payment")});
    EXPECT_EQ(app->nav.entry(app->nav.currentId())->args, (Json{{"ticketId", "T1"}}));
}

}  // namespace
