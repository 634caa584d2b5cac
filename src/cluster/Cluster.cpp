/*
 * Brings the head server, the link and the record exchange up in order: the head's server first,
 * the link after a delay. attach has to run before the link delivers frames, because the
 * constructor of the exchange is what installs the handlers for them.
 */
#include "cluster/Cluster.h"

#include <QCoroTimer>
#include <QPointer>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterKey.h"
#include "core/Log.h"

namespace vorn {

Cluster::Cluster(Pref& pref, const Clock& clock, Options options, QObject* parent)
    : QObject(parent), pref_(pref), clock_(clock), opt_(options), head_(pref, clock, options.head), link_(pref, options.link) {}

Cluster::~Cluster() = default;

void Cluster::attach(DatabaseController& data) { exchange_ = std::make_unique<ClusterExchange>(link_, data, pref_, clock_, opt_.exchange); }

Status Cluster::startHead() {
    if (!pref_.get(key::CLUSTER_HEAD)) return {};
    if (head_.isListening()) return {};
    auto key = ClusterKey::ensure(pref_);
    if (!key) {
        Log::error(QStringLiteral("cluster"), QString::fromStdString("no venue key for the cluster head: " + key.error().message));
        return key.error();
    }
    return head_.initServer();
}

QCoro::Task<void> Cluster::start() {
    QPointer<Cluster> self(this);
    startHead();
    const auto wait = opt_.linkStart;
    co_await QCoro::sleepFor(wait);
    // The object may be destroyed during the wait, so no member may be touched before this check.
    if (!self) co_return;
    link_.loacSyncInit();
    link_.tryConnectAgain();
}

}  // namespace vorn
