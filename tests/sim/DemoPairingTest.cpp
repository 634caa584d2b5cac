#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include "BackofficeSim.h"
#include "DemoPairing.h"
#include "base/Pref.h"
#include "events/EventController.h"
#include "events/PairingLogin.h"
#include "fakes/SocketIoServer.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {

QCoro::Task<int> post(QNetworkAccessManager& nam, QString url, QByteArray body) {
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    req.setTransferTimeout(5000);
    auto* reply = co_await nam.post(req, body);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    co_return status;
}

}  // namespace

// The demo's way to finish the pairing page: the code on the screen, posted to the simulator, logs in;
// a code no page shows, or one past its time, does not.
// The event server requires the tokens the simulator issues, as ./run starts it.
TEST(DemoPairing, APostedCodeLogsTheLoginPageIn) {
    Pref::install(Pref::inMemory());
    test::SocketIoServer events({25, 20, true});
    ASSERT_TRUE(events.start()) << events.errors().toStdString();
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(), 0);
    sim::DemoPairing pairing(sim, events.url(), sim::EventTokens(events.tokensFile()));
    auto now = std::chrono::steady_clock::now();
    pairing.now = [&now] { return now; };
    qputenv("VORN_SERVER", sim.baseUrl().toUtf8());

    events::PairingLogin login(Pref::instance(), events.url());
    std::vector<Json> handedOver;
    QObject::connect(&login, &events::PairingLogin::loggedIn, [&](const Json& t) { handedOver.push_back(t); });
    login.open();
    ASSERT_TRUE(test::waitUntil([&] { return pairing.connected() && login.connection() && login.connection()->isConnected(); }, 10000));

    QNetworkAccessManager nam;
    EXPECT_EQ(QCoro::waitFor(post(nam, sim.baseUrl() + "/demo/pair", R"({"code": "no"})")), 422);
    // A code no login page shows logs nothing in.
    const QByteArray other = login.pairingCode() == "1111" ? "2222" : "1111";
    EXPECT_EQ(QCoro::waitFor(post(nam, sim.baseUrl() + "/demo/pair", R"({"code": ")" + other + "\"}")), 404);
    const QByteArray body = QByteArray(R"({"code": ")") + login.pairingCode().toUtf8() + "\"}";
    EXPECT_EQ(QCoro::waitFor(post(nam, sim.baseUrl() + "/demo/pair", body)), 200);
    EXPECT_TRUE(test::waitUntil([&] { return !handedOver.empty(); }, 10000));
    EXPECT_EQ(Pref::instance().getPref("TOKEN", ""), "sim-demo-token-7f3c2a");
    // A code stays on the login page for 30 seconds; after that the page shows another, and the old one
    // logs nothing in.
    now += std::chrono::seconds(31);
    EXPECT_EQ(QCoro::waitFor(post(nam, sim.baseUrl() + "/demo/pair", body)), 410);

    // The token the demo account's terminal then shows is one the event server lets in; a display token
    // comes from pairing the display.
    events::EventController terminal(Pref::instance(), events.url());
    EXPECT_TRUE(test::waitUntil([&] { return terminal.socket().isConnected(); }, 10000));
    EXPECT_EQ(QCoro::waitFor(post(nam, sim.baseUrl() + "/demo/display", R"({"display": "a b"})")), 422);
    EXPECT_EQ(QCoro::waitFor(post(nam, sim.baseUrl() + "/demo/display", R"({"display": "5c0ffee"})")), 200);
    qunsetenv("VORN_SERVER");
    events.stop();
    Pref::install(nullptr);
}
