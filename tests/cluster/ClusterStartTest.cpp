/*
 * Checks what starting a cluster does on the head and on a terminal that is not the head. Each
 * test builds a Node, which wires a database and a cluster over in-memory settings, then calls
 * startHead() and start() in that order. The endpoint is set between the two calls, because the
 * head's port is known only once it listens.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "cluster/Cluster.h"
#include "cluster/ClusterKey.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Member order matters: data is built from the other members and takes cluster->relay(), so it is
// declared last and destroyed first, while the cluster, settings, clock and directory still exist.
struct Node {
    std::unique_ptr<Pref> pref = Pref::inMemory();
    SystemClock clock;
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    QTemporaryDir dir;
    std::unique_ptr<Cluster> cluster;
    std::unique_ptr<DatabaseController> data;
    explicit Node(bool head) {
        pref->set(key::TERMINAL_ID, "1");
        pref->set(key::CLUSTER_HEAD, head);
        pref->set(key::LOCAL_SYNC, true);
        Cluster::Options o;
        o.head.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, so the head's test reads the real number back
        // from head().port().
        o.head.port = 0;
        o.linkStart = std::chrono::milliseconds(50);
        o.link.reconnect = std::chrono::milliseconds(100);
        cluster = std::make_unique<Cluster>(*pref, clock, o);
        DatabaseOptions d;
        d.directory = dir.path();
        d.fullSync = false;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, cluster->relay(), d);
        EXPECT_TRUE(data->initialiseDbs().ok());
        cluster->attach(*data);
    }
};

TEST(ClusterStartTest, TheHeadMakesItsKeyServesAndIsAClientOfItself) {
    Node head(true);
    ASSERT_TRUE(head.cluster->startHead());
    EXPECT_TRUE(ClusterKey::secret(*head.pref));
    ASSERT_TRUE(head.cluster->head().isListening());
    EXPECT_TRUE(head.cluster->startHead());  // a second start changes nothing
    head.pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(head.cluster->head().port()));
    head.cluster->start();
    EXPECT_TRUE(waitUntil([&]() { return head.cluster->link().isConnected() && head.cluster->head().clientCount() == 1; }));
}

TEST(ClusterStartTest, AnotherTerminalServesNothingAndMakesNoKey) {
    Node terminal(false);
    ASSERT_TRUE(terminal.cluster->startHead());
    EXPECT_FALSE(terminal.cluster->head().isListening());
    EXPECT_FALSE(ClusterKey::secret(*terminal.pref));
    // Naming an endpoint rules out a missing address as the reason the link stays down.
    terminal.pref->set(key::local_sync_endpoint, "ws://127.0.0.1:1");
    terminal.cluster->start();
    spin(200);
    EXPECT_FALSE(terminal.cluster->link().isConnected());  // and no key entered: the link stays off
}

}  // namespace
