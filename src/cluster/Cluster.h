#pragma once
#include <QObject>
#include <QCoroTask>
#include <chrono>
#include <memory>

#include "cluster/ClusterExchange.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterLink.h"
#include "core/Result.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;
class RelayPort;

// The terminal's part in the venue's cluster, as an entry point sets it up:
//
//   Cluster cluster(pref, clock);
//   DatabaseController data(pref, clock, ids, dialogs, cluster.relay());  // relays go over the link
//   cluster.attach(data);                                                 // frames from others land here
//   cluster.start();                                                      // at start-up, not awaited
//
// The head serves the other terminals and, with its own link on, is a client of itself like any other.
class Cluster : public QObject {
    Q_OBJECT
public:
    struct Options {
        ClusterHeadServer::Options head;
        ClusterLink::Options link;
        ClusterExchange::Options exchange;
        std::chrono::milliseconds linkStart{5000};  // after start-up (and the head's server), the first attempt
    };

    Cluster(Pref& pref, const Clock& clock, Options options, QObject* parent = nullptr);
    Cluster(Pref& pref, const Clock& clock, QObject* parent = nullptr) : Cluster(pref, clock, Options{}, parent) {}
    ~Cluster() override;

    // The data service's relay port.
    RelayPort& relay() { return link_; }
    // Received records are stored through `data`; call once, before start.
    void attach(DatabaseController& data);

    // Start-up: on the head ("CLUSTER_HEAD" on) the server, then after `linkStart` the link's first attempt
    // and its reconnect timer.
    QCoro::Task<void> start();
    // The head's server, when "CLUSTER_HEAD" is on; the venue key is made the first time. What the
    // "Make Cluster Head" switch runs once it has stored the setting on.
    Status startHead();

    ClusterHeadServer& head() { return head_; }
    ClusterLink& link() { return link_; }
    ClusterExchange* exchange() { return exchange_.get(); }

private:
    Pref& pref_;
    const Clock& clock_;
    Options opt_;
    ClusterHeadServer head_;
    ClusterLink link_;
    std::unique_ptr<ClusterExchange> exchange_;
};

}  // namespace vorn
