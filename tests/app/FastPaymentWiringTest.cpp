// The order screen's fast payments as the running program wires them: the alert sounds reach the
// terminal's sound player, and closing the post-payment dialog ends the sale on the customer display.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "app/AlertNotification.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "fakes/VerifoneTerminal.h"
#include "fakes/WindcaveService.h"
#include "order/OrderSession.h"
#include "order/OrderSettings.h"
#include "session/AppServices.h"
#include "support/ShellFixture.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;

namespace {

// Stands in for the speaker: what was played, in order.
class RecordingPlayer : public SoundPlayer {
public:
    explicit RecordingPlayer(std::vector<QString>& played) : played_(played) {}
    void play(const QString& source, bool) override { played_.push_back(source); }
    void stop() override {}

private:
    std::vector<QString>& played_;
};

// A till started as the entry point starts it, with its sounds on a recording player and one 8.00 burger
// in the catalogue; every payment message is answered at once.
class FastPaymentWiring : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pref->set(key::USER_ID, "42"));
        ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
        ASSERT_TRUE(pref->set(key::STAFF_ID, "3"));
        Program::Options o;
        o.dataDir = shell.dir.path();
        o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        program = std::make_unique<Program>(shell.app, o);
        ASSERT_TRUE(program->start().ok());
        shell.app.program = program.get();
        program->setAlertSounds(&alerts);
        ProductObject burger = test::backOfficeProduct(1, "Burger", 8.00);
        ASSERT_TRUE(program->data().store().putLocal(burger).ok());
        for (const char* kind : {"paymentAlertWithoutConfirm", "showAlert", "paymentDone"})
            shell.host.answers[QString::fromLatin1(kind)] = test::answer(Json(false));
    }
    void TearDown() override {
        if (program) shell.app.program = nullptr;
        program.reset();
    }

    // A new take-out ticket of `burgers` burgers on the order screen, paid with the fast key `name`. (Each
    // ticket of a test has its own total: a second ticket of the same total at once is taken for a double tap.)
    void payFast(const std::string& name, int burgers, std::optional<double> note = std::nullopt) {
        OrderSession session(program->orderServices(), OrderParams::newTicket("takeout", false));
        session.start();
        ASSERT_TRUE(test::waitUntil([&] { return session.loaded(); }));
        auto burger = program->data().store().get<ProductObject>(1);
        ASSERT_TRUE(burger.has_value());
        for (int i = 0; i < burgers; ++i) {
            std::optional<OrderModel> added = test::awaitTask(session.addToUnorderedList(*burger));
            ASSERT_TRUE(added.has_value());
        }
        QCoro::waitFor(session.makePayment(name, note));
    }

    std::unique_ptr<Pref> pref = Pref::inMemory();
    test::ShellOnStore shell{*pref};
    std::vector<QString> played;
    AlertNotification alerts{std::make_unique<RecordingPlayer>(played)};
    std::unique_ptr<Program> program;
};

}  // namespace

// A card the Verifone terminal declines at the fast-payment key plays the error sound when the venue asks
// for it, and nothing when it does not.
TEST_F(FastPaymentWiring, ADeclinedCardPlaysTheErrorSoundWhenAsked) {
    test::VerifoneTerminal terminal;
    ASSERT_NE(terminal.listen(), 0);
    terminal.setScript([](const test::VerifoneTerminal::Received& r) -> std::vector<test::VerifoneTerminal::Action> {
        if (r.command != "RS?") return {};
        return {test::VerifoneTerminal::reply(test::VerifoneTerminal::answer(r, "55"))};
    });
    ASSERT_TRUE(pref->set(key::PAYMENT_TYPE, "EFTPOS"));
    ASSERT_TRUE(pref->set(key::IP, "127.0.0.1"));
    ASSERT_TRUE(pref->set(key::PORT, std::to_string(terminal.port())));
    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        played.clear();
        ASSERT_TRUE(pref->set(key::ALERT_ON_DECLINED_PAYMENTS, wanted));
        payFast("EFTPOS", wanted ? 2 : 1);
        EXPECT_EQ(played, wanted ? std::vector<QString>{AlertNotification::kError} : std::vector<QString>{});
    }
}

// The Windcave terminal's own sounds: the success sound on an approval, the error sound when its lines
// tell of a failure (the venue's declined-payment alert off, so the sound is the terminal's).
TEST_F(FastPaymentWiring, WindcavePlaysItsSuccessAndErrorSounds) {
    test::WindcaveService service;
    ASSERT_NE(service.listen(), 0);
    ASSERT_TRUE(pref->set(key::PAYMENT_TYPE, "WINCAVE"));
    ASSERT_TRUE(pref->set(key::WINDCAVE_URL, service.baseUrl().toStdString()));
    ASSERT_TRUE(pref->set(key::USER, "alice"));
    ASSERT_TRUE(pref->set(key::KEY, "s3cret-key"));
    ASSERT_TRUE(pref->set(key::STATION, "st1"));
    ASSERT_TRUE(pref->set(key::DEVICE_ID, "dev1"));
    struct Case {
        const char* what;
        test::WindcaveService::Reply reply;
        QString sound;
    };
    int burgers = 0;
    for (const Case& c : {Case{"approved", test::WindcaveService::approved(), AlertNotification::kSuccess},
                          Case{"declined", test::WindcaveService::declined(), AlertNotification::kError}}) {
        SCOPED_TRACE(c.what);
        played.clear();
        service.setStatusReplies({c.reply});
        payFast("EFTPOS", ++burgers);
        EXPECT_EQ(played, std::vector<QString>{c.sound});
    }
    EXPECT_TRUE(service.problems.empty()) << service.problems.front();
}

// "Close" on the dialog after a fast cash payment leaves the customer display with no order.
TEST_F(FastPaymentWiring, CloseAfterAFastPaymentClearsTheCustomerDisplay) {
    std::vector<Json> shown;
    program->displaySender().setCloud([&shown](const std::string&, const Json& message) {
        shown.push_back(message);
        return true;
    });
    ASSERT_TRUE(pref->set(key::CUS_DIS_ID, "display-7"));
    payFast("Cash", 1, 20.0);
    const auto& dialogs = shell.host.dialogs;
    ASSERT_EQ(std::count_if(dialogs.begin(), dialogs.end(), [](const DialogForm& f) { return f.kind == "paymentDone"; }), 1);
    auto lastCart = [&shown]() {
        Json cart;
        for (const Json& m : shown)
            if (m.contains("orders")) cart = m["orders"];
        return cart;
    };
    ASSERT_TRUE(test::waitUntil([&] { return lastCart() == Json::array(); }, 3000)) << Json(shown).dump();
}
