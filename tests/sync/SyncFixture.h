#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "BackofficeSim.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/NetworkUtil.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DataFixture.h"
#include "data/DatabaseController.h"
#include "fakes/RecordingRelay.h"
#include "fakes/RecordingTableViews.h"
#include "store/Store.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "sync/Sync.h"
#include "sync/SyncController.h"

namespace vorn::test {

// Timers in milliseconds, so a test sees several ticks at once.
inline Sync::Options fastTimers() {
    Sync::Options o;
    o.upSyncPeriod = std::chrono::milliseconds(40);
    o.otherDataPeriod = std::chrono::milliseconds(60);
    o.minute = std::chrono::milliseconds(30);
    o.prefPeriod = std::chrono::milliseconds(80);
    o.forcePause = std::chrono::milliseconds(5);
    return o;
}

// The simulator on loopback with every server base of the program pointed at it.
struct SimOnLoopback {
    SimOnLoopback() {
        port = sim.listen(0);
        saved = qgetenv("VORN_SERVER");
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
    }
    ~SimOnLoopback() { qputenv("VORN_SERVER", saved); }
    sim::BackofficeSim sim;
    quint16 port = 0;
    QByteArray saved;
};

// One terminal of the demo account (42): its settings, its database file, its data service and its
// cloud sync. The clock stands still until a test moves it.
struct Terminal : TerminalDatabase<FakeClock> {
    static constexpr int64_t kNow = 1762000000000;

    explicit Terminal(int64_t terminalId, SyncController::Options upload = {}, Sync::Options timers = fastTimers())
        : TerminalDatabase<FakeClock>(kNow), id(terminalId) {
        open(relay, {id, 5, 0});
        controller = std::make_unique<SyncController>(*pref, clock, *data, upload);
        sync = std::make_unique<Sync>(Sync::Services{*pref, clock, *data, *controller, &dialogs}, timers);
    }
    ~Terminal() {
        spin(20);  // delayed relays fire while the service still exists
        sync.reset();
        controller.reset();
        close();
    }

    void logIn() {
        pref->set(key::USER_LOGGED, true);
        pref->set(key::TERMINAL_LOGGED, true);
        pref->set(key::TOKEN, "sim-demo-token-7f3c2a");
    }
    // A takeout sale of `lines` lines (one modifier on the first), unpaid.
    std::string openSale(int lines = 2) {
        if (!db().get<ProductObject>(1)) addProduct(1, "Flat white", 4.5);
        NewTicket t;
        t.agreedDeliveryTime = clock.nowMs();
        t.staffId = 3;
        t.terminalId = id;
        t.type = "takeout";
        t.userId = 42;
        t.shortId = "#1";
        for (int i = 0; i < lines; ++i) {
            OrderModel l;
            l.menu = db().get<ProductObject>(1).value();
            l.count = 1;
            l.tempRate = 4.5;
            l.notePrice = 0;
            l.rateOfDiscount = 0;
            if (i == 0) {
                ModifierModel m;
                m.id = 9;
                m.name = "Oat milk";
                m.price = 0.8;
                m.quantity = 1;
                l.modifiers.push_back(m);
            }
            t.subtotal += l.get();
            t.cart.push_back(std::move(l));
        }
        auto made = awaitTask(data->creation().createTicket(std::move(t), questions));
        EXPECT_TRUE(made.ok()) << (made.ok() ? std::string() : made.error().message);
        clock.advance(1500);  // the next sale is not the same cart sent twice
        return made.ok() ? *made : std::string();
    }
    // Pays the whole ticket in cash.
    void pay(const std::string& ticketId) {
        payInCash(ticketId);
        clock.advance(10);
    }
    int64_t waiting() { return controller->pendingSales().value(); }

    int64_t id;
    RecordingRelay relay;
    std::unique_ptr<SyncController> controller;
    std::unique_ptr<Sync> sync;
};

}  // namespace vorn::test
