/*
 * Sets up a small venue inside one process: a head server on the loopback address and terminals
 * with their own settings, database and link. ClusterTest starts the head in SetUp, a test adds
 * terminals with add(), and linkAll() then connects them and waits. This order matters, because a
 * terminal needs the head's real port and key when it is built. Terminals talk to the head over
 * real sockets and the system clock, so tests wait for conditions instead of stepping time.
 */
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "catalogue/ProductObject.h"
#include "cluster/ClusterExchange.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterLink.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/CartAmounts.h"
#include "data/DataFixture.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingTableViews.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"

namespace vorn::test {

// The quick timings of the loopback tests: the pace, the reconnect and the catch-up waits in milliseconds.
struct ClusterTimings {
    int pace = 5;
    int reconnect = 100;
    int resendAfter = 150;
    int shortIdTimeout = 1500;
};

// One terminal of the venue with its own settings, database and link to the head.
class Terminal : public TerminalDatabase<SystemClock> {
public:
    // The link is built before the settings below are written, which works because nothing
    // connects until linkAll starts it. An empty key leaves CLUSTER_KEY unset, for a terminal that
    // has none.
    Terminal(int64_t id, quint16 headPort, const std::string& clusterKey, ClusterTimings t = {}) : link(*pref, linkOptions(t)) {
        pref->set(key::LOCAL_SYNC, true);
        pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(headPort));
        if (!clusterKey.empty()) pref->set(key::CLUSTER_KEY, clusterKey);
        open(link, {id, 20, t.shortIdTimeout});
        ClusterExchange::Options x;
        x.resendAfter = std::chrono::milliseconds(t.resendAfter);
        // No delay before answering, so that tests do not have to wait for one.
        x.answerDelay = []() { return std::chrono::milliseconds(0); };
        // Has to follow open(), since it is built on *data; the destructor takes it down before
        // close() for the same reason.
        exchange = std::make_unique<ClusterExchange>(link, *data, *pref, clock, x);
        data->databaseEvents().listenTo<TableChangedEvent>(&context, [this]() { ++tableEvents; });
        // Every terminal gets the same two products under the same ids, so a ticket line means the
        // same thing on each of them.
        addProduct(1, "Flat white", 4.5);
        addProduct(2, "Croissant", 3.0);
        terminalId = id;
    }
    ~Terminal() {
        exchange.reset();
        close();
    }

    static ClusterLink::Options linkOptions(const ClusterTimings& t) {
        ClusterLink::Options o;
        o.pace = std::chrono::milliseconds(t.pace);
        o.reconnect = std::chrono::milliseconds(t.reconnect);
        o.authTimeout = std::chrono::milliseconds(2000);
        return o;
    }

    OrderModel line(int64_t productId, double count, std::vector<ModifierModel> mods = {}) {
        OrderModel l;
        // value() throws if the product is not in this terminal's database, so only products 1 and
        // 2 work unless a test adds more. The rate starts at the sale price: line(1, 2) is two at
        // 4.5.
        l.menu = db().get<ProductObject>(productId).value();
        l.count = count;
        l.tempRate = l.menu.salePrice;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        l.modifiers = std::move(mods);
        return l;
    }
    static ModifierModel modifier(int64_t id, const std::string& name, double price) {
        ModifierModel m;
        m.id = id;
        m.name = name;
        m.price = price;
        m.quantity = 1;
        return m;
    }
    // A takeout ticket made on this terminal; its id.
    std::string createTicket(std::vector<OrderModel> cart, std::string shortId = "#0") {
        NewTicket t;
        t.staffId = 3;
        // The cart is moved here, so the subtotal below has to be worked out from t.cart; the
        // parameter no longer holds the lines.
        t.cart = std::move(cart);
        t.terminalId = terminalId;
        t.type = "takeout";
        t.userId = 42;
        t.shortId = std::move(shortId);
        // As the order screen adds the cart up: its lines with their modifiers.
        t.subtotal = cartTotal(t.cart) - cartVoidTotal(t.cart);
        auto r = awaitTask(data->creation().createTicket(std::move(t), questions));
        // A failure is recorded but does not stop the test. The caller then gets an empty id, for
        // which hasTicket and linesOf should not be expected to find anything.
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : std::string();
    }
    bool hasTicket(const std::string& ticketId) { return data->tickets().getTicketById(ticketId).has_value(); }
    size_t linesOf(const std::string& ticketId) { return data->tickets().getOrdersByTicketId(ticketId).size(); }

    ClusterLink link;
    std::unique_ptr<ClusterExchange> exchange;
    // Receiver for the table listener, whose callback uses this terminal's counter.
    QObject context;
    int tableEvents = 0;
    int64_t terminalId = 0;
};

// A head on a free loopback port and the venue key its terminals are given.
class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        headPref->set(key::CLUSTER_HEAD, true);
        // Taken from the head's own settings, so that terminals created with the default key match
        // the head.
        key = *ClusterKey::ensure(*headPref);
        ClusterHeadServer::Options o;
        o.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free one, so parallel runs do not collide. The real number
        // is known only after initServer, which is why add() asks the head for it.
        o.port = 0;
        o.authTimeout = std::chrono::milliseconds(1500);
        // Called after the defaults and before the head is built, so a derived fixture can
        // override any of them.
        adjustHead(o);
        head = std::make_unique<ClusterHeadServer>(*headPref, clock, o);
        ASSERT_TRUE(head->initServer().ok());
    }
    virtual void adjustHead(ClusterHeadServer::Options&) {}
    void TearDown() override {
        spin(50);  // delayed relays fire while the terminals still exist
        // Terminals go before the head, so none of them is left trying to reconnect to a server
        // that has gone.
        terminals.clear();
        head.reset();
    }

    Terminal& add(int64_t id, ClusterTimings t = {}, std::optional<std::string> withKey = std::nullopt) {
        // Held by pointer so that the returned reference stays valid when later terminals make the
        // vector grow. Passing withKey gives one terminal a different key from the rest.
        terminals.push_back(std::make_unique<Terminal>(id, head->port(), withKey.value_or(key), t));
        return *terminals.back();
    }
    // Starts every terminal's link and waits until the head counts them all.
    bool linkAll() {
        for (auto& t : terminals) {
            t->link.loacSyncInit();
            t->link.tryConnectAgain();
        }
        // Both sides have to agree: each link reports a connection and the head counts exactly as
        // many clients as there are terminals. A terminal the head turns away therefore makes this
        // false once the wait runs out.
        return waitUntil([&]() {
            for (auto& t : terminals)
                if (!t->link.isConnected()) return false;
            return head->clientCount() == static_cast<int>(terminals.size());
        });
    }

    SystemClock clock;
    std::unique_ptr<Pref> headPref = Pref::inMemory();
    std::string key;
    std::unique_ptr<ClusterHeadServer> head;
    std::vector<std::unique_ptr<Terminal>> terminals;
};

}  // namespace vorn::test
