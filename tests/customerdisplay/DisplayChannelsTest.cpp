// The terminal's screens and the display over loopback: the cart from a real order session over the venue
// link (at once, not at the link's relay pace) or the cloud event channel, the payment results, the Pay It
// Now QR and its close over the cloud; a display takes only what is addressed to it, and a peer that does
// not hold the venue key cannot reach it.
#include <QElapsedTimer>
#include <algorithm>
#include <QWebSocket>

#include "app/ShellPayments.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterSettings.h"
#include "order/OrderSettings.h"
#include "cluster/ClusterLink.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/DisplayId.h"
#include "customerdisplay/DisplayLinks.h"
#include "customerdisplay/DisplaySettings.h"
#include "customerdisplay/ProductScreenCustomerState.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "order/OrderDisplay.h"
#include "order/OrderFixture.h"
#include "shared/CustomerDisplaySender.h"

using namespace vorn;
using namespace vorn::test;
using customerdisplay::ProductScreenCustomerState;
using View = ProductScreenCustomerState::View;

namespace {

ClusterLink::Options linkOptions(int paceMs) {
    ClusterLink::Options o;
    o.pace = std::chrono::milliseconds(paceMs);
    o.reconnect = std::chrono::milliseconds(100);
    o.authTimeout = std::chrono::milliseconds(2000);
    return o;
}

// The back office pairing a display: a token that hears only that display's id. None: the display has none.
using Pairing = std::function<std::string(const std::string& displayId)>;

// One display with its own box, state and both channels.
struct Display {
    Display(const QUrl& eventServer, quint16 headPort, const std::string& venueKey, const Pairing& paired = {}) {
        id = customerdisplay::DisplayId::settle(*box, std::nullopt);
        state.setId(id);
        if (paired) box->set(customerdisplay::box::kToken, paired(id));
        customerdisplay::DisplayLinks::Options o;
        o.eventServer = eventServer;
        o.link = linkOptions(5);
        links = std::make_unique<customerdisplay::DisplayLinks>(*box, id, o);
        links->setHandler([this](const Json& m) {
            ++messages;
            received.push_back(m);
            state.customerDisplayEvent(m);
        });
        if (!venueKey.empty()) {
            EXPECT_TRUE(links->enterVenueKey(venueKey).ok());
        }
        links->start();
        const Status st = links->connectLocalLink("ws://127.0.0.1:" + std::to_string(headPort));
        linkRefused = !st.ok();
    }
    std::unique_ptr<Pref> box = Pref::inMemory();
    SystemClock clock;
    customerdisplay::Customer images;
    ProductScreenCustomerState state{*box, clock, images, ProductScreenCustomerState::Options{std::chrono::milliseconds(0), 1000}};
    std::string id;
    std::unique_ptr<customerdisplay::DisplayLinks> links;
    int messages = 0;
    std::vector<Json> received;
    bool linkRefused = false;
};

class DisplayChannelsTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        events.issue("terminal-token-3", "terminal");
        ASSERT_TRUE(events.start()) << events.errors().toStdString();
        headPref->set(key::CLUSTER_HEAD, true);
        venueKey = *ClusterKey::ensure(*headPref);
        ClusterHeadServer::Options ho;
        ho.address = QHostAddress::LocalHost;
        ho.port = 0;
        ho.authTimeout = std::chrono::milliseconds(1500);
        head = std::make_unique<ClusterHeadServer>(*headPref, clock, ho);
        ASSERT_TRUE(head->initServer().ok());

        // The terminal: its link at the real relay pace, its cloud socket and its one display sender.
        pref->set(key::LOCAL_SYNC, true);
        pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(head->port()));
        pref->set(key::CLUSTER_KEY, venueKey);
        posLink = std::make_unique<ClusterLink>(*pref, linkOptions(500));
        events::SocketIoClient::Options terminal;
        terminal.auth = [] { return Json{{"token", "terminal-token-3"}}; };
        posCloud = std::make_unique<events::SocketIoClient>(events.url(), terminal);
        sender.setLocal([this](const std::string& e, const Json& m) { return posLink->sendDirect(e, m); });
        sender.setCloud([this](const std::string& e, const Json& m) { return posCloud->emitEvent(e, m); });
        posLink->loacSyncInit();

        customer = std::make_unique<Display>(events.url(), head->port(), venueKey, pairing());
        pref->set(key::CUS_DIS_ID, customer->id);
        pref->set(key::CUSTOMER_DISPLAY, true);
        ASSERT_TRUE(waitUntil(
            [&] {
                return posLink->isConnected() && posCloud->isConnected() && customer->links->cloudConnected() &&
                       customer->links->localConnected() && head->clientCount() == 2;
            },
            15000));
    }
    void TearDown() override {
        session.reset();
        customer.reset();
        posLink.reset();
        posCloud.reset();
        head.reset();
        events.stop();
        OrderTest::TearDown();
    }
    OrderSession& openWithDisplay(OrderParams p = OrderParams::newTicket("takeout", false)) {
        session = std::make_unique<OrderSession>(OrderServices{*pref, clock, *data, dialogs, *gate, print, cards, orderDisplay, shell},
                                                 std::move(p));
        session->start();
        EXPECT_TRUE(waitUntil([&] { return session->loaded(); }));
        return *session;
    }
    Pairing pairing() {
        return [this](const std::string& displayId) {
            const std::string token = "display-token-" + displayId;
            events.issue(token, "display", displayId);
            return token;
        };
    }
    // Only ever awaited for what must come, so the bound costs a passing test nothing and leaves room for a
    // machine the whole suite loads.
    bool shows(const std::function<bool(const ProductScreenCustomerState&)>& what, int ms = 10000) {
        return waitUntil([&] { return what(customer->state); }, ms);
    }

    SocketIoServer events{SocketIoServer::Options{25, 20, true}};
    std::unique_ptr<Pref> headPref = Pref::inMemory();
    std::string venueKey;
    std::unique_ptr<ClusterHeadServer> head;
    std::unique_ptr<ClusterLink> posLink;
    std::unique_ptr<events::SocketIoClient> posCloud;
    CustomerDisplaySender sender{*pref};
    OrderDisplay orderDisplay{sender};
    std::unique_ptr<Display> customer;
};

TEST_F(DisplayChannelsTest, EverySenderReachesTheDisplayOverItsChannel) {
    OrderSession& s = openWithDisplay();
    // Cart add and line edit over the venue link.
    auto added = add(1);
    ASSERT_TRUE(added && added->id);
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 1 && st.lines()[0].menu.name == "Flat white"; }));
    run(s.incrementOrder(*added->id));
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 1 && st.lines()[0].count == 2; }));
    EXPECT_EQ(customer->state.sums().subTotal, "9.00");
    EXPECT_TRUE(customer->state.sums().fromTerminal);

    // The payment screens' results and notes, through the shell's feedback, over the cloud.
    ShellPaymentFeedback feedback(*pref, sender);
    feedback.customerDisplay("Payment failed", "Alert....", "EFTPOS");
    ASSERT_TRUE(shows([](auto& st) { return st.view() == View::PaymentResult && st.resultTitle() == "Transaction Failed"; }));
    feedback.customerDisplay("Change Due 5.00", "Change Due", "Cash");
    ASSERT_TRUE(shows([](auto& st) { return st.alert() == "Change Due 5.00" && st.paymentType() == "Cash"; }));

    sender.showPayItNowQr("payitnow:invoice=42&amount=9.00");
    ASSERT_TRUE(shows([](auto& st) { return st.view() == View::PaymentQr && st.qrText() == "payitnow:invoice=42&amount=9.00"; }));
    sender.closePayItNowQr();
    ASSERT_TRUE(shows([](auto& st) { return st.view() == View::Cart; }));

    // With the venue link off the cart goes through the cloud.
    pref->set(key::LOCAL_SYNC, false);
    ASSERT_TRUE(add(2));
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 2; }));
    feedback.clearCustomerDisplay();
    ASSERT_TRUE(shows([](auto& st) { return st.view() == View::Idle; }));
}

TEST_F(DisplayChannelsTest, TheCartOverTheVenueLinkDoesNotWaitForTheRelayPace) {
    openWithDisplay();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(add(1 + i % 3));
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 4; }));
    // At the link's 500 ms pace the fourth cart would arrive after 1.5 s.
    EXPECT_LT(t.elapsed(), 1000);
}

TEST_F(DisplayChannelsTest, AVoidedLineIsShownStruckAndNotCharged) {
    const std::string ticketId = storedTicket({line(1, 2, 4.5), line(2, 1, 3.0)});
    for (OrderObject o : linesOf(ticketId)) {
        if (o.productId != 2) continue;
        o.voidItem = 1;
        o.voidReason = "Customer changed mind";
        ASSERT_TRUE(data->updates().updateOrder(o).ok());
    }
    openWithDisplay(existing(ticketId));
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 2; }));
    int voids = 0;
    for (const auto& l : customer->state.lines()) voids += l.voided() ? 1 : 0;
    EXPECT_EQ(voids, 1);
    EXPECT_EQ(customer->state.sums().subTotal, "9.00");
}

TEST_F(DisplayChannelsTest, ADisplayTakesOnlyWhatIsAddressedToIt) {
    Display other(events.url(), head->port(), venueKey, pairing());
    ASSERT_TRUE(
        waitUntil([&] { return other.links->cloudConnected() && other.links->localConnected() && head->clientCount() == 3; }, 10000));
    openWithDisplay();
    ASSERT_TRUE(add(1));  // over the link, which the head hands to every member
    // The two channels keep no order between them: the link's carts (the empty one the session opened with
    // among them) are let in before the cloud's, or a late empty cart would end the payment view.
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 1; }));
    pref->set(key::LOCAL_SYNC, false);
    ASSERT_TRUE(add(2));  // over the cloud, under the first display's id
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 2; }));
    sender.sendPaymentDetailsToCustomerDisplay("Payment success", "Alert....", "EFTPOS");
    ASSERT_TRUE(shows([](auto& st) { return st.view() == View::PaymentResult; }));
    // Then one message to the second display over each channel, each behind what went to the first one
    // there: once both have come, so has anything of the first display's that would have reached it.
    pref->set(key::CUS_DIS_ID, other.id);
    sender.closePayItNowQr();  // over the cloud
    pref->set(key::LOCAL_SYNC, true);
    sender.clearCustomerDisplay();  // over the link
    ASSERT_TRUE(waitUntil([&] { return other.messages >= 2; }, 10000));
    const std::vector<Json> markers{Json{{"PAY_IT_NOW_QR_CLOSE", true}}, Json{{"orders", Json::array()}, {"display", other.id}}};
    std::vector<Json> got = other.received;
    std::sort(got.begin(), got.end(), [](const Json& a, const Json& b) { return a.contains("orders") < b.contains("orders"); });
    EXPECT_EQ(got, markers);
    EXPECT_EQ(customer->state.view(), View::PaymentResult);
}

TEST_F(DisplayChannelsTest, APeerWithoutTheVenueKeyCannotPushToTheDisplay) {
    openWithDisplay();
    ASSERT_TRUE(add(1));
    ASSERT_TRUE(shows([](auto& st) { return st.lines().size() == 1; }));
    const int before = customer->messages;
    const Json forged{{"orders", Json::array()}, {"display", customer->id}};

    // A member with another key is refused by the head and sends nothing.
    auto strangerPref = Pref::inMemory();
    strangerPref->set(key::LOCAL_SYNC, true);
    strangerPref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(head->port()));
    strangerPref->set(key::CLUSTER_KEY, ClusterKey::generate());
    ClusterLink stranger(*strangerPref, linkOptions(0));
    stranger.loacSyncInit();
    spin(800);
    EXPECT_FALSE(stranger.isConnected());
    EXPECT_FALSE(stranger.sendDirect("CUSTOMER_DISPLAY_REFRESH", forged));

    // A bare WebSocket that writes a plain frame is closed without it being relayed.
    QWebSocket raw;
    raw.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(head->port())));
    ASSERT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
    raw.sendTextMessage(QString::fromStdString(Json{{"event", "CUSTOMER_DISPLAY_REFRESH"}, {"data", forged}}.dump()));
    EXPECT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 4000));
    spin(200);
    EXPECT_EQ(customer->messages, before);
    EXPECT_EQ(customer->state.lines().size(), 1u);

    // And a display without the key does not join at all.
    Display keyless(events.url(), head->port(), "");
    EXPECT_TRUE(keyless.linkRefused);
    EXPECT_FALSE(keyless.links->localConnected());
}

// On the cloud the event service lets a display in only with the token it was given when paired, and that
// token hears nothing but its own id; nor may a display write to another one.
TEST_F(DisplayChannelsTest, ADisplayNeedsItsPairingTokenAndHearsOnlyItsOwnId) {
    Display unpaired(events.url(), head->port(), "");
    QStringList refusals;
    ASSERT_TRUE(unpaired.links->cloud());
    QObject::connect(unpaired.links->cloud(), &events::SocketIoClient::connectError, [&](const QString& m) { refusals << m; });
    ASSERT_TRUE(waitUntil([&] { return !refusals.isEmpty(); }, 10000));
    EXPECT_FALSE(unpaired.links->cloudConnected());

    // A display paired for another id listens under this display's id: nothing reaches it.
    Display eavesdropper(events.url(), head->port(), "", [this](const std::string&) {
        events.issue("display-token-elsewhere", "display", "0000elsewhere");
        return std::string("display-token-elsewhere");
    });
    ASSERT_TRUE(waitUntil([&] { return eavesdropper.links->cloudConnected(); }, 10000));
    int overheard = 0;
    eavesdropper.links->cloud()->on(customer->id, [&](const events::SioEvent&) { ++overheard; });
    sender.sendPaymentDetailsToCustomerDisplay("Payment success", "Alert....", "EFTPOS");
    ASSERT_TRUE(shows([](auto& st) { return st.view() == View::PaymentResult; }));

    // Nor can a display's socket write to this one.
    const int before = customer->messages;
    eavesdropper.links->cloud()->emitEvent(customer->id, Json{{"clear", true}});
    spin(500);
    EXPECT_EQ(overheard, 0);
    EXPECT_EQ(customer->messages, before);
}

}  // namespace
