#include "sync/SyncProgress.h"

#include <QCoroTask>
#include <algorithm>
#include <cmath>

#include "sync/Sync.h"
#include "sync/SyncEventBus.h"

namespace vorn {

SyncProgressState::SyncProgressState(Sync& sync, bool force, bool dropTables, QObject* parent)
    : QObject(parent), sync_(sync), force_(force), dropTables_(dropTables), alive_(std::make_shared<bool>(true)) {}

SyncProgressState::~SyncProgressState() { *alive_ = false; }

int SyncProgressState::percent() const { return static_cast<int>(std::floor(std::clamp(progress_, 0.0, 100.0))); }

void SyncProgressState::start() {
    if (started_) return;
    started_ = true;
    SyncEventBus& bus = sync_.syncEventBus();
    connect(&bus, &SyncEventBus::progress, this, [this](const ProgressEventSync& e) {
        if (ended_) return;
        label_ = e.name;
        progress_ = e.progress;
        Q_EMIT changed();
    });
    connect(&bus, &SyncEventBus::ended, this, [this](bool ran) { finish(ran); });
    if (sync_.fullSyncRunning()) return;  // that sync's events and end come through the bus
    [](Sync& sync, bool dropTables, bool force, std::shared_ptr<bool> alive, SyncProgressState* self) -> QCoro::Task<void> {
        const bool ran = co_await sync.sync(dropTables, force);
        // A sync that could not start (no terminal logged in) sends no end: the dialog must not wait for ever.
        if (*alive) self->finish(ran);
    }(sync_, dropTables_, force_, alive_, this);
}

void SyncProgressState::finish(bool ran) {
    if (ended_) return;
    ended_ = true;
    Q_EMIT finished(ran);
}

}  // namespace vorn
