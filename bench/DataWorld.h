#pragma once
// A terminal's data service on a database of its own in a temporary folder, for the benchmarks that
// measure reads over a filled database; and the relayed-change burst that the screens coalesce.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SilentRelay.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "sales/TicketsObject.h"

namespace vorn::bench {

struct DataWorld {
    // relayDelayMs: how long a changed ticket waits before it is relayed; the read benchmarks hold it off.
    // `link` (default: frames go nowhere) is where relayed records go; it must outlive the world.
    DataWorld(const char* terminalId, const char* fileName, std::optional<int64_t> relayDelayMs = std::nullopt, RelayPort* link = nullptr)
        : ids(clock), pref(Pref::inMemory()), dialogs(nav) {
        pref->set(key::TERMINAL_ID, terminalId);
        DatabaseOptions o;
        o.directory = dir.path();
        o.fileName = QString::fromLatin1(fileName);
        if (relayDelayMs) o.timing.ticketRelayDelayMs = *relayDelayMs;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, link ? *link : relay, o);
        if (!data->initialiseDbs()) std::exit(1);
    }

    SystemClock clock;
    IdSource ids;
    std::unique_ptr<Pref> pref;
    Navigator nav;
    Dialogs dialogs;
    SilentRelay relay;
    QTemporaryDir dir;
    std::unique_ptr<DatabaseController> data;
};

// 100 tickets changed on other terminals, one every 50 ms, each received and announced on the database bus;
// returns once the last has been sent and `pending` says the screen has nothing left to reload. The
// seconds it took.
inline double relayBurst(DatabaseController& data, const Clock& clock, const std::vector<TicketsObject>& open,
                         const std::function<bool()>& pending) {
    int sent = 0;
    QTimer pace;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&pace, &QTimer::timeout, [&]() {
        if (sent == 100) {
            pace.stop();
            return;
        }
        TicketsObject t = open[static_cast<size_t>(sent) % open.size()];
        t.subtotal += 1;
        t.updateAt = clock.nowMs();
        (void)data.received().updateTicketFromLocalSync(t);
        data.databaseEvents().fire(TableChangedEvent{});
        ++sent;
    });
    pace.start(50);
    while (sent < 100 || pending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return timer.elapsed() / 1000.0;
}

}  // namespace vorn::bench
