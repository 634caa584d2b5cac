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
#include "data/DataFixture.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingTableViews.h"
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
class Terminal {
public:
    Terminal(int64_t id, quint16 headPort, const std::string& clusterKey, ClusterTimings t = {})
        : link(*pref, linkOptions(t)) {
        EXPECT_TRUE(dir.isValid());
        pref->set(key::TERMINAL_ID, std::to_string(id));
        pref->set(key::USER_ID, "42");
        pref->set(key::LOCAL_SYNC, true);
        pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(headPort));
        if (!clusterKey.empty()) pref->set(key::CLUSTER_KEY, clusterKey);
        nav.setHost(&host);
        DatabaseOptions o;
        o.directory = dir.path();
        o.fileName = QStringLiteral("pos.db");
        o.fullSync = false;
        o.timing.ticketRelayDelayMs = 20;
        o.timing.shortIdTimeoutMs = t.shortIdTimeout;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, link, o);
        EXPECT_TRUE(data->initialiseDbs().ok());
        data->setTableViews(&tables);
        ClusterExchange::Options x;
        x.resendAfter = std::chrono::milliseconds(t.resendAfter);
        x.answerDelay = []() { return std::chrono::milliseconds(0); };
        exchange = std::make_unique<ClusterExchange>(link, *data, *pref, clock, x);
        data->databaseEvents().listenTo<TableChangedEvent>(&context, [this]() { ++tableEvents; });
        addProduct(1, "Flat white", 4.5);
        addProduct(2, "Croissant", 3.0);
        terminalId = id;
    }
    ~Terminal() { nav.setHost(nullptr); }

    static ClusterLink::Options linkOptions(const ClusterTimings& t) {
        ClusterLink::Options o;
        o.pace = std::chrono::milliseconds(t.pace);
        o.reconnect = std::chrono::milliseconds(t.reconnect);
        o.authTimeout = std::chrono::milliseconds(2000);
        return o;
    }

    store::Store& db() { return data->store(); }
    void addProduct(int64_t id, const std::string& name, double price) {
        Json j = Json::parse(R"({"category_id": 1, "subcategory_id": null, "user_id": 42, "short_name": null,
            "description": null, "photo": null, "color": null, "vat_id": null, "code": null, "tags": null,
            "banner": null, "show_only": 0, "askprice": 0, "askqty": 0, "kitchennote": 0, "weight": 0,
            "discountable": 1, "cost": 0.0, "is_delete": 0, "created_at": "2025-10-01T09:00:00.000Z",
            "updated_at": "2025-10-01T09:00:00.000Z", "is_inventory": 0, "position": 0, "is_inactive": 0,
            "is_hidden": 0, "is_sync": 1, "inactive_reason": ""})");
        j["id"] = id;
        j["name"] = name;
        j["sale_price"] = price;
        ProductObject p = ProductObject::fromJson(j);
        ASSERT_TRUE(db().putLocal(p).ok());
    }
    OrderModel line(int64_t productId, double count, std::vector<ModifierModel> mods = {}) {
        OrderModel l;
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
        t.cart = std::move(cart);
        t.terminalId = terminalId;
        t.type = "takeout";
        t.userId = 42;
        t.shortId = std::move(shortId);
        for (const auto& l : t.cart) t.subtotal += l.get();
        auto r = awaitTask(data->createTicket(std::move(t)));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : std::string();
    }
    bool hasTicket(const std::string& ticketId) { return data->getTicketById(ticketId).has_value(); }
    size_t linesOf(const std::string& ticketId) { return data->getOrdersByTicketId(ticketId).size(); }

    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    SystemClock clock;
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    AnsweringHost host{nav};
    ClusterLink link;
    RecordingTableViews tables;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<ClusterExchange> exchange;
    QObject context;
    int tableEvents = 0;
    int64_t terminalId = 0;
};

// A head on a free loopback port and the venue key its terminals are given.
class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        headPref->set(key::CLUSTER_HEAD, true);
        key = *ClusterKey::ensure(*headPref);
        ClusterHeadServer::Options o;
        o.address = QHostAddress::LocalHost;
        o.port = 0;
        o.authTimeout = std::chrono::milliseconds(1500);
        head = std::make_unique<ClusterHeadServer>(*headPref, clock, o);
        ASSERT_TRUE(head->initServer().ok());
    }
    void TearDown() override {
        spin(50);  // delayed relays fire while the terminals still exist
        terminals.clear();
        head.reset();
    }

    Terminal& add(int64_t id, ClusterTimings t = {}, std::optional<std::string> withKey = std::nullopt) {
        terminals.push_back(std::make_unique<Terminal>(id, head->port(), withKey.value_or(key), t));
        return *terminals.back();
    }
    // Starts every terminal's link and waits until the head counts them all.
    bool linkAll() {
        for (auto& t : terminals) {
            t->link.loacSyncInit();
            t->link.tryConnectAgain();
        }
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
