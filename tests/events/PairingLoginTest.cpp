/*
 * Follows a pairing login from the reply to the stored settings. The LoginReply tests parse and
 * store replies without a network, and TokenCheckTest runs the token check against the back office
 * simulator. PairingLoginTest joins all parts: the page draws a code, fetches a pairing token for
 * it and listens on the event server under that code; a second device sends a login reply; the
 * page has the reply's token confirmed, stores the settings and emits loggedIn. Replies it turns
 * down are reported through dropped and leave the settings alone.
 */
#include "BackofficeSim.h"
#include "events/EventTestSupport.h"
#include "events/PairingLogin.h"
#include "base/BaseSettings.h"

#include <set>

namespace vorn::test {
namespace {

using events::Login;
using events::PairingLogin;
using events::SocketIoClient;
using sim::BackofficeSim;

// Builds a complete account for cases to damage. The main terminal is taken as Json so that a case
// can pass null or text as well as a number.
Json account(int64_t id = 1234, Json mainTerminal = 2) {
    return {{"id", id},
            {"name", "Corner Cafe"},
            {"email", "owner@cafe.test"},
            {"main_terminal", mainTerminal},
            {"mobile", "0400"},
            {"address", "1 Main St"},
            {"role", "admin"},
            {"created_at", "2024-01-02 10:00:00"},
            {"updated_at", "2024-01-03 10:00:00"}};
}
// Members of extra are merged in last and at the top level, so they can replace status or token or
// add a new member such as "terminal".
Json reply(Json user = account(), Json extra = Json::object()) {
    Json r = {{"status", true}, {"user", std::move(user)}, {"token", "tok-5f1e9a"}};
    r.update(extra);
    return r;
}

// Reading checks form, not consent: status must be a boolean, yet false still reads, and refusing
// such a reply is left to the pairing page. The main terminal may be null but not text, while a
// null role is turned down.
TEST(LoginReply, ReadsOnlyCompleteReplies) {
    struct Case {
        const char* what;
        Json reply;
        bool ok;
    };
    // Removes a member of the user object, not of the reply around it.
    auto without = [](const char* key) {
        Json u = account();
        u.erase(key);
        return reply(u);
    };
    auto with = [](const char* key, Json v) {
        Json u = account();
        u[key] = std::move(v);
        return reply(u);
    };
    Json noToken = reply();
    noToken.erase("token");
    Json textStatus = reply();
    textStatus["status"] = "true";
    const Case cases[] = {
        {"complete", reply(), true},
        {"no main terminal", with("main_terminal", nullptr), true},
        {"status false still reads", reply(account(), {{"status", false}}), true},
        {"status as text", textStatus, false},
        {"no token", noToken, false},
        {"user not an object", reply(Json("x")), false},
        {"no mobile", without("mobile"), false},
        {"no address", without("address"), false},
        {"null role", with("role", nullptr), false},
        {"id as text", with("id", "12"), false},
        {"main terminal as text", with("main_terminal", "2"), false},
        {"no created_at", without("created_at"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto l = Login::fromMap(c.reply);
        // The error is asked for only when reading failed, as a successful result has none.
        EXPECT_EQ(l.ok(), c.ok) << (l.ok() ? "" : l.error().message);
    }
}

// The short code is the last digit of the account id: 1234 gives 4, 7 gives 7 and 1230 gives 0. A
// missing main terminal is stored as the text "null", not left out.
TEST(LoginReply, StoresTheSettingsOfALogin) {
    struct Case {
        int64_t id;
        Json mainTerminal;
        const char* shortCode;
        const char* mainText;
    };
    const Case cases[] = {{1234, 2, "4", "2"}, {7, 3, "7", "3"}, {1230, nullptr, "0", "null"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A store of its own per row, apart from the shared instance, so the key list below holds
        // only what this login wrote.
        auto pref = Pref::inMemory();
        auto l = Login::fromMap(reply(account(c.id, c.mainTerminal)));
        ASSERT_TRUE(l.ok());
        ASSERT_TRUE(l->store(*pref).ok());
        // Compares the whole list including its order, so a setting added to or dropped from
        // store() has to be changed here too.
        EXPECT_EQ(pref->keys(), (std::vector<std::string>{"USER_LOGGED", "USER_DATA", "MAIN_TERMINAL", "USER_NAME", "USER_ID", "TOKEN",
                                                          "COMPLETE_DATA_DOWNSYNC", "terminal_short_code", "FIRST_LOGIN"}));
        EXPECT_TRUE(pref->getPrefBool("USER_LOGGED", false));
        EXPECT_EQ(pref->get(key::MAIN_TERMINAL), c.mainText);
        EXPECT_EQ(pref->getPrefDef("USER_NAME", ""), "Corner Cafe");
        EXPECT_EQ(pref->get(key::USER_ID), std::to_string(c.id));
        EXPECT_EQ(pref->getPrefDef("TOKEN", ""), "tok-5f1e9a");
        EXPECT_EQ(pref->getPrefDef("terminal_short_code", ""), c.shortCode);
        EXPECT_TRUE(pref->getPrefBool("COMPLETE_DATA_DOWNSYNC", false));
        EXPECT_TRUE(pref->getPrefBool("FIRST_LOGIN", false));
        const Json data = Json::parse(pref->getPrefDef("USER_DATA", "{}"));
        // USER_DATA keeps only these three members; email, mobile, address and the rest of the
        // account are not stored.
        EXPECT_EQ(data, Json({{"id", c.id}, {"name", "Corner Cafe"}, {"main_terminal", c.mainTerminal}}));
    }
}

// The back office's token check, as the simulator answers it.
class TokenCheckTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port; a result of 0 means that listening failed.
    void SetUp() override { ASSERT_NE(sim.listen(0), 0); }
    QString checkUrl() const { return sim.baseUrl() + QStringLiteral("/api/verify_token"); }
    BackofficeSim sim;
};

TEST_F(TokenCheckTest, AcceptsOnlyWhatTheBackOfficeConfirms) {
    struct Case {
        const char* what;
        BackofficeSim::Reply answer;
        bool valid;
    };
    // A 200 with an empty body counts as confirmation, but a 200 whose body says status false does
    // not. Error codes and a missing answer count as not valid, so a back office that can't be
    // reached lets nobody in.
    const Case cases[] = {
        {"confirmed", BackofficeSim::Reply::json({{"status", true}}), true},
        {"plain 200", BackofficeSim::Reply{200, "", "text/plain", 0}, true},
        {"refused with 401", BackofficeSim::Reply::json({{"status", false}}, 401), false},
        {"200 saying no", BackofficeSim::Reply::json({{"status", false}}), false},
        {"server error", BackofficeSim::Reply{500, "", "text/plain", 0}, false},
        {"never answers", BackofficeSim::Reply{200, "", "text/plain", -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler refers to the current row, so it is registered anew in each pass.
        sim.on("GET", "/api/verify_token", [&](const BackofficeSim::Request&) { return c.answer; });
        sim.clearRequests();
        // The limit of 500 ms is what ends the row that never answers; without one the test would
        // hang there.
        auto check = events::backOfficeTokenCheck(checkUrl(), std::chrono::milliseconds(500));
        EXPECT_EQ(QCoro::waitFor(check("tok-5f1e9a")), c.valid);
        // One request per check, even after an error or a timeout: the check does not retry.
        ASSERT_EQ(sim.requestsTo("/api/verify_token").size(), 1);
        EXPECT_EQ(sim.requestsTo("/api/verify_token").front().header("Authorization"), "Bearer tok-5f1e9a");
    }
}

// The event service lets in only tokens the back office issued: the pairing page gets one for its code,
// the other device shows its own.
class PairingLoginTest : public EventServerTest {
protected:
    // The last value makes the server demand a token from each client.
    SocketIoServer::Options serverOptions() const override { return {25, 20, true}; }
    void SetUp() override {
        EventServerTest::SetUp();
        ASSERT_NE(sim.listen(0), 0);
        // Plays the back office's part in pairing: code 4821 yields the token "pairing-4821", made
        // known to the event server together with its code. A code in refusedCodes gets a 409
        // instead.
        sim.on("POST", "/api/pairing_token", [this](const BackofficeSim::Request& r) {
            const Json body = r.json();
            // A body that is not an object counts as an empty code, because value() would throw on
            // it.
            const std::string code = body.is_object() ? body.value("code", "") : "";
            if (refusedCodes.count(code)) return BackofficeSim::Reply::json({{"status", false}, {"message", "in use"}}, 409);
            const std::string token = "pairing-" + code;
            // Issued before the answer goes out, since the page may connect with the token as soon
            // as it has it.
            server->issue(token, "pairing", code);
            return BackofficeSim::Reply::json({{"status", true}, {"token", token}});
        });
        // The device connects further down with this token, so the server has to know it by then.
        server->issue("device-token", "terminal");
        // Confirms only the token held in issued when the request arrives; the comparison covers
        // the whole header, and everything else gets a 401.
        sim.on("GET", "/api/verify_token", [this](const BackofficeSim::Request& r) {
            return r.header("Authorization") == "Bearer " + QByteArray::fromStdString(issued)
                       ? BackofficeSim::Reply::json({{"status", true}})
                       : BackofficeSim::Reply::json({{"status", false}, {"message", "Unauthenticated"}}, 401);
        });
        // Both peers reached the way the program finds them: the back office through VORN_SERVER and
        // the endpoint table, the event service as given.
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        login = std::make_unique<PairingLogin>(Pref::instance(), server->url());
        // Replaces the page's own drawing of codes with a fixed sequence: 4821, then 7310, then
        // 4821 again through the remainder.
        login->drawCode = [this] { return codes.at(drawn++ % codes.size()); };
        QObject::connect(login.get(), &PairingLogin::loggedIn, [this](const Json& t) { handedOver.push_back(t); });
        QObject::connect(login.get(), &PairingLogin::dropped, [this](const QString& w) { dropped << w; });
        SocketIoClient::Options o;
        o.auth = [] { return Json{{"token", "device-token"}}; };
        device = std::make_unique<SocketIoClient>(server->url(), o);
        ASSERT_TRUE(waitUntil([&] { return device->isConnected(); }, 10000));
    }
    void TearDown() override {
        // Removed for the whole process, so later tests don't look for this simulator.
        qunsetenv("VORN_SERVER");
        EventServerTest::TearDown();
    }
    // Another device sends a login reply under the code on the screen.
    void send(const QString& code, const Json& payload) {
        // The page has no connection until its pairing token has arrived, so connection() is
        // tested for null first. A reply sent earlier would find nobody listening under the code.
        ASSERT_TRUE(waitUntil([&] { return login->connection() && login->connection()->isConnected(); }, 10000));
        ASSERT_TRUE(device->emitEvent(code.toStdString(), payload));
    }

    BackofficeSim sim;
    // The same token that reply() carries, so an unchanged reply is confirmed.
    std::string issued = "tok-5f1e9a";
    std::vector<int> codes{4821, 7310};
    size_t drawn = 0;
    std::unique_ptr<PairingLogin> login;
    std::unique_ptr<SocketIoClient> device;
    std::vector<Json> handedOver;
    QStringList dropped;
    // Codes put in here before they are drawn get no pairing token.
    std::set<std::string> refusedCodes;
};

// The full path of a good login: one token check, the settings stored, the reply's "terminal"
// member handed over through loggedIn, and the code and connection gone afterwards. The log is
// captured from the start, so the token must not show up in it at any step.
TEST_F(PairingLoginTest, AReplyUnderTheCodeLogsInAfterTheTokenIsConfirmed) {
    LogCapture log;
    login->open();
    EXPECT_EQ(login->pairingCode(), QStringLiteral("4821"));
    EXPECT_EQ(login->secondsLeft(), PairingLogin::kCountdownSeconds);
    send(login->pairingCode(), reply(account(), {{"terminal", "Till 2"}}));
    ASSERT_TRUE(waitUntil([&] { return !handedOver.empty(); }));
    EXPECT_EQ(handedOver, std::vector<Json>{"Till 2"});
    EXPECT_EQ(Pref::instance().getPrefDef("TOKEN", ""), "tok-5f1e9a");
    EXPECT_EQ(Pref::instance().get(key::USER_ID), "1234");
    EXPECT_TRUE(Pref::instance().getPrefBool("USER_LOGGED", false));
    EXPECT_EQ(sim.requestsTo("/api/verify_token").size(), 1);
    EXPECT_EQ(login->connection(), nullptr);  // logging in closes the pairing connection
    EXPECT_TRUE(login->pairingCode().isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("tok-5f1e9a")));
}

TEST_F(PairingLoginTest, RepliesThatAreRefusedOrUnreadableStoreNothing) {
    Json noRole = account();
    noRole.erase("role");
    struct Case {
        const char* what;
        Json payload;
        bool asksBackOffice;
    };
    // The first three are dropped from their content alone, before the back office is asked. The
    // last is well formed and is turned down only because its token differs from the issued one.
    const Case cases[] = {
        {"status false", reply(account(), {{"status", false}}), false},
        {"text payload", Json("hello"), false},
        {"unreadable account", reply(noRole), false},
        {"token the back office never issued", reply(account(), {{"token", "forged"}}), true},
    };
    // The page is opened once for all rows, so each row also shows that it still listens after the
    // drop before it.
    login->open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clearRequests();
        // Drops pile up over the rows, so each row waits for one more than it found.
        const int before = static_cast<int>(dropped.size());
        send(login->pairingCode(), c.payload);
        ASSERT_TRUE(waitUntil([&] { return dropped.size() > before; }));
        EXPECT_EQ(sim.requestsTo("/api/verify_token").size(), c.asksBackOffice ? 1 : 0);
        // The store was empty at the start, so even a single key would mean that a refused reply
        // left something behind.
        EXPECT_TRUE(Pref::instance().keys().empty());
        EXPECT_TRUE(handedOver.empty());
        EXPECT_EQ(login->pairingCode(), QStringLiteral("4821"));  // the page stays as it was
    }
}

TEST_F(PairingLoginTest, ANewCodeStopsListeningForTheOldOne) {
    login->open();
    const QString first = login->pairingCode();
    ASSERT_TRUE(waitUntil([&] { return login->connection() && login->connection()->isConnected(); }, 10000));
    login->generateUniqueId();  // what the end of the countdown does
    const QString second = login->pairingCode();
    EXPECT_EQ(second, QStringLiteral("7310"));
    // Each step stands on the one before: a send that never went out must end the test here, not leave it
    // reading a hand-over that never came.
    ASSERT_NO_FATAL_FAILURE(send(first, reply()));
    // Half a second for a reply under the old code to come through, if the page still listened for
    // it.
    spin(500);
    EXPECT_TRUE(handedOver.empty());
    ASSERT_NO_FATAL_FAILURE(send(second, reply()));
    ASSERT_TRUE(waitUntil([&] { return handedOver.size() == 1; }));
    EXPECT_TRUE(handedOver.front().is_null());  // no "terminal" member: none handed over
}

TEST_F(PairingLoginTest, AnAccountWithoutMainTerminalIsToldThenLoggedIn) {
    QStringList notices;
    // Stands in for the message on screen and finishes at once, so the login goes on without
    // anyone having to dismiss it.
    login->showNotice = [&](QString text) -> QCoro::Task<> {
        notices << text;
        co_return;
    };
    login->open();
    send(login->pairingCode(), reply(account(1230, nullptr)));
    ASSERT_TRUE(waitUntil([&] { return handedOver.size() == 1; }));
    // The notice does not stop the login: the hand-over has already been seen, and the main
    // terminal is stored as the text "null".
    EXPECT_EQ(notices, QStringList{QStringLiteral("Set main terminal and login again..!")});
    EXPECT_EQ(Pref::instance().get(key::MAIN_TERMINAL), "null");
}

// The pairing connection hears its own code only: a reply sent under another code (another page's, or one a
// stranger guessed) never reaches it, and the page itself may send nothing on the channel.
TEST_F(PairingLoginTest, ThePairingTokenHearsOnlyItsCodeAndSendsNothing) {
    login->open();
    ASSERT_TRUE(waitUntil([&] { return login->connection() && login->connection()->isConnected(); }, 10000));
    EXPECT_EQ(sim.requestsTo("/api/pairing_token").size(), 1);
    EXPECT_EQ(sim.requestsTo("/api/pairing_token").front().json(), (Json{{"code", "4821"}}));
    // The page's own client asks for a code its token was not issued for. The listener is there,
    // so only the server can keep the event from it.
    int overheard = 0;
    login->connection()->on("9999", [&](const events::SioEvent&) { ++overheard; });
    ASSERT_TRUE(device->emitEvent("9999", reply()));
    std::optional<Json> echoed;
    // The device listens under the page's code, so anything the page managed to send would show up
    // here.
    device->on("4821", [&](const events::SioEvent& e) { echoed = e.data(); });
    login->connection()->emitEvent("4821", Json("from the page"));
    // Both directions are expected to stay silent, so the test pauses before it looks.
    spin(500);
    EXPECT_EQ(overheard, 0);
    EXPECT_FALSE(echoed.has_value());
    EXPECT_TRUE(handedOver.empty());
}

// A code the back office will not give a token for (on show elsewhere) is never listened to; the next
// code is.
TEST_F(PairingLoginTest, ACodeWithoutATokenIsNotListenedTo) {
    // Must come before open(), which draws 4821 and asks for its token.
    refusedCodes.insert("4821");
    login->open();
    ASSERT_TRUE(waitUntil([&] { return dropped.contains(QStringLiteral("no pairing token")); }));
    EXPECT_EQ(login->connection(), nullptr);
    login->generateUniqueId();
    // 7310 is the second code in the sequence, so the refusal did not draw a new one by itself.
    EXPECT_EQ(login->pairingCode(), QStringLiteral("7310"));
    ASSERT_NO_FATAL_FAILURE(send(login->pairingCode(), reply()));
    EXPECT_TRUE(waitUntil([&] { return handedOver.size() == 1; }));
}

// Nothing is waited for after open(), so the token request may still be under way when the view
// changes; the code and the connection must be gone at once all the same.
TEST_F(PairingLoginTest, ThePasswordViewHasNoCodeAndNoConnection) {
    login->open();
    login->usePassword();
    EXPECT_TRUE(login->pairingCode().isEmpty());
    EXPECT_EQ(login->connection(), nullptr);
}

}  // namespace
}  // namespace vorn::test
