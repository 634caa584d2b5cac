// The sync engine's timers, guards and sign-out, and the network watcher, against the simulator with
// periods of milliseconds.
#include <gtest/gtest.h>

#include "SyncFixture.h"
#include "platform/Connectivity.h"
#include "sync/KindDownloads.h"
#include "sync/NetworkController.h"
#include "app/DeviceAdapters.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"
#include "sync/SyncSettings.h"
#include "printing/PrintingSettings.h"
#include "sync/SyncSettings.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

struct SyncEngineTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    void SetUp() override { pos.logIn(); }
    int count(const char* path) const { return office.sim.requestsTo(QLatin1String(path)).size(); }
};

class RecordingPush : public SyncPushPort {
public:
    void fireEvent(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class ScriptedConnectivity : public Connectivity {
public:
    QString current() const override { return now; }
    void become(const QString& kind) {
        now = kind;
        Q_EMIT changed(kind);
    }
    QString now = QStringLiteral("wifi");
};

}  // namespace

// The timers: the 5-s up-sync exists only off the local link; the periodic down-sync reaches the back
// office only on the cluster head; the 30-min job uploads the settings and the printers.
TEST_F(SyncEngineTest, TheTimersRunTheirWork) {
    pos.pref->set(key::SYNC_DURATION, "2");
    pos.sync->initSync();
    ASSERT_NE(pos.sync->upSyncTimer(), nullptr);
    EXPECT_EQ(pos.sync->upSyncTimer()->interval(), 40);
    EXPECT_EQ(pos.sync->downSyncTimer()->interval(), 60);  // two "minutes" of 30 ms
    pos.openSale(1);
    ASSERT_TRUE(test::waitUntil([&] { return pos.waiting() == 0; }));
    test::spin(200);
    EXPECT_EQ(count("/api/down-sync"), 0) << "not the cluster head";
    pos.pref->set(key::CLUSTER_HEAD, true);
    EXPECT_TRUE(test::waitUntil([&] { return count("/api/down-sync") > 0; }));
    // The settings go up once a copy came down, on the long timer too.
    pos.pref->set(key::PREFDOWN, true);
    pos.pref->set(key::TAX_PERCENT, "15");
    EXPECT_TRUE(test::waitUntil([&] { return count("/api/pref") > 0; }));

    test::Terminal linked(8);
    linked.logIn();
    linked.pref->set(key::LOCAL_SYNC, true);
    linked.sync->initSync();
    EXPECT_EQ(linked.sync->upSyncTimer(), nullptr);
    EXPECT_NE(linked.sync->otherDataTimer(), nullptr);
}

// A terminal of the local link takes its data from the cluster head: its down-sync reaches the back
// office only when forced. A logged-out terminal reaches it not at all.
TEST_F(SyncEngineTest, TheGuardedDownSyncRespectsTheLocalLinkAndTheLogin) {
    pos.pref->set(key::LOCAL_SYNC, true);
    EXPECT_TRUE(test::awaitTask(pos.sync->downSync()));
    EXPECT_EQ(count("/api/down-sync"), 0);
    EXPECT_TRUE(test::awaitTask(pos.sync->downSync(true)));
    EXPECT_EQ(count("/api/down-sync"), 1);
    pos.pref->set(key::USER_LOGGED, false);
    EXPECT_FALSE(test::awaitTask(pos.sync->downSync(true)));
    EXPECT_EQ(count("/api/down-sync"), 1);
}

// Catalogue records edited here go up on their own paths; the other terminals are told after any attempt.
TEST_F(SyncEngineTest, CatalogueEditsGoUpAndAreMarked) {
    RecordingPush push;
    pos.sync->setPush(&push);
    pos.addProduct(5, "Muffin", 3.5);
    auto p = pos.db().get<ProductObject>(5).value();
    p.is_sync = 0;
    ASSERT_TRUE(pos.db().putLocal(p).ok());
    office.sim.on("POST", "/api/product_insert", [](const Request&) { return Reply::json(Json{{"status", false}}); });
    (void)QCoro::waitFor(pos.sync->upSyncOtherDataChanges());
    EXPECT_EQ(pos.data->upSync().unSyncProducts()->size(), 1u);
    EXPECT_EQ(push.texts.size(), 1u) << "a refused attempt is told too";
    office.sim.on("POST", "/api/product_insert", [](const Request&) { return Reply::json(Json{{"status", true}}); });
    (void)QCoro::waitFor(pos.sync->upSyncOtherDataChanges());
    EXPECT_TRUE(pos.data->upSync().unSyncProducts()->empty());
    EXPECT_EQ(count("/api/category_insert"), 0) << "nothing of that kind waited";
}

// A card payment whose outcome is not known yet holds a sign-out back: erasing the settings would erase
// its recovery record, and the local data the ticket it settles.
TEST_F(SyncEngineTest, SignOutRefusesWhileACardPaymentHasNoOutcome) {
    const std::string id = pos.openSale(2);
    pos.pref->set(key::INVOICE_NO, id);
    pos.pref->set(key::PAYMENT_STATUS, "INCOMPLETE");
    Status out = test::awaitTask(pos.sync->logout());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, Error::Code::Refused);
    EXPECT_NE(out.error().message.find("card payment on ticket " + id), std::string::npos) << out.error().message;
    EXPECT_NE(out.error().message.find("Nothing was erased"), std::string::npos);
    // The check-now path settles it; no restart is asked for.
    EXPECT_NE(out.error().message.find("Settings, Payment Terminal, \"Check open card payment\""), std::string::npos)
        << out.error().message;
    EXPECT_EQ(out.error().message.find("Restart"), std::string::npos) << out.error().message;
    EXPECT_EQ(pos.pref->get(key::PAYMENT_STATUS), "INCOMPLETE");
    EXPECT_TRUE(pos.pref->get(key::USER_LOGGED));
    EXPECT_TRUE(pos.data->tickets().getTicketById(id).has_value());
}

// Signing out while sales wait: they go up first; while any are still waiting nothing is erased and the
// refusal says why. Once they are up, the settings and the data are erased and the marks start over.
TEST_F(SyncEngineTest, SignOutUploadsFirstAndRefusesWhileSalesWait) {
    const std::string id = pos.openSale(2);
    pos.pay(id);
    const auto upload = office.sim.handler("POST", "/api/up-sync");
    office.sim.on("POST", "/api/up-sync", [](const Request&) { return Reply::json(Json{{"message", "down"}}, 503); });
    Status out = test::awaitTask(pos.sync->logout());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, Error::Code::Refused);
    EXPECT_NE(out.error().message.find("sales records have not reached the back office"), std::string::npos) << out.error().message;
    EXPECT_NE(out.error().message.find("Nothing was erased"), std::string::npos);
    EXPECT_TRUE(pos.pref->get(key::USER_LOGGED));
    EXPECT_TRUE(pos.data->tickets().getTicketById(id).has_value());
    EXPECT_EQ(count("/api/up-sync"), 1);

    // Once the back office is back the sales go up. Training-mode sales are not the venue's: they never
    // hold a sign-out back (and training mode uploads nothing).
    office.sim.on("POST", "/api/up-sync", upload);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    pos.pref->set(key::TRAINING_MODE, true);
    const std::string practice = pos.openSale(1);
    EXPECT_EQ(pos.data->tickets().getTicketById(practice)->isSync, 0);
    pos.pref->setPref(key::PRODUCT_TIME.key, "99");
    pos.pref->setPref(key::QUIKNOTE_TIME.key, "98");
    ASSERT_TRUE(test::awaitTask(pos.sync->logout()).ok());
    EXPECT_FALSE(pos.pref->get(key::USER_LOGGED));
    EXPECT_FALSE(pos.data->tickets().getTicketById(id).has_value());
    EXPECT_EQ(pos.pref->get(key::PRODUCT_TIME), "0");
    EXPECT_EQ(pos.pref->get(key::PREF_TIME), "0");
    EXPECT_FALSE(pos.pref->contains(key::QUIKNOTE_TIME.key));
    EXPECT_EQ(pos.pref->raw(key::laterSynced.key), Pref::Stored(false));
    const Json kept = office.sim.records("ticket");
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const Json& r) { return r["ticket_id"] == id; }));
}

// What is edited here and waits for upload is not only sales: a product edit goes up before a sign-out or a
// forced refresh erases it, and while it cannot, nothing is erased and the refusal names it.
TEST_F(SyncEngineTest, ErasingWaitsForEveryKindThatWaitsForUpload) {
    pos.addProduct(5, "Muffin", 3.5);
    auto p = pos.db().get<ProductObject>(5).value();
    p.is_sync = 0;
    ASSERT_TRUE(pos.db().putLocal(p).ok());
    ASSERT_EQ(pos.waiting(), 0) << "no sale waits";
    office.sim.on("POST", "/api/product_insert", [](const Request&) { return Reply::json(Json{{"status", false}}); });
    Status out = test::awaitTask(pos.sync->logout());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, Error::Code::Refused);
    EXPECT_NE(out.error().message.find("1 product edit has not reached the back office"), std::string::npos) << out.error().message;
    EXPECT_TRUE(pos.pref->get(key::USER_LOGGED));
    EXPECT_FALSE(test::awaitTask(pos.sync->sync(true, true)));
    EXPECT_EQ(pos.db().get<ProductObject>(5)->is_sync, 0) << "the edit is still here";
    EXPECT_GE(count("/api/product_insert"), 2) << "each erase tried to send it first";

    office.sim.on("POST", "/api/product_insert", [](const Request&) { return Reply::json(Json{{"status", true}}); });
    ASSERT_TRUE(test::awaitTask(pos.sync->logout()).ok());
    EXPECT_FALSE(pos.pref->get(key::USER_LOGGED));
}

// A forced refresh that may not drop the data changes nothing: the last-sync times stay, the refusal says
// what really holds the upload back, and its alert keeps no later sync waiting while nobody reads it.
TEST_F(SyncEngineTest, ARefusedForcedRefreshResetsNothingAndNamesItsCause) {
    struct Case {
        const char* what;
        std::function<void()> hold;
        std::string cause;
    };
    const Case cases[] = {
        {"the offline Sync switch", [&] { pos.sync->lockSync = true; }, "The \"offline Sync\" switch in Sync Info pauses uploads"},
        {"training mode", [&] { pos.pref->set(key::TRAINING_MODE, true); }, "Training mode is on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pos.sync->lockSync = false;
        pos.pref->set(key::TRAINING_MODE, false);
        const std::string id = pos.openSale(1);  // a real sale, made before uploads were held back
        c.hold();
        pos.pref->setPref(key::PRODUCT_TIME.key, "99");
        pos.host.forms.clear();
        std::optional<bool> runningWhileShown;
        pos.host.answers["showAlert"] = [&](const Json&) -> RouteResult {
            runningWhileShown = pos.sync->fullSyncRunning();
            return RouteResult{};
        };
        EXPECT_FALSE(test::awaitTask(pos.sync->sync(true, true)));
        EXPECT_EQ(pos.pref->get(key::PRODUCT_TIME), "99") << "no last-sync time was reset";
        EXPECT_TRUE(pos.data->tickets().getTicketById(id).has_value());
        ASSERT_TRUE(test::waitUntil([&] { return runningWhileShown.has_value(); }));
        EXPECT_FALSE(*runningWhileShown) << "the alert held the full sync";
        const auto said = std::find_if(pos.host.forms.begin(), pos.host.forms.end(),
                                       [](const DialogForm& f) { return f.text.find("cannot erase its local data") != std::string::npos; });
        ASSERT_NE(said, pos.host.forms.end());
        EXPECT_NE(said->text.find(c.cause), std::string::npos) << said->text;
        EXPECT_EQ(said->text.find("network"), std::string::npos) << said->text;
    }
    pos.host.answers.erase("showAlert");
}

// A full sync asked to drop the local data does not while sales wait; it closes its progress and says so,
// with the back office's reason for refusing the upload.
TEST_F(SyncEngineTest, AFullSyncDoesNotDropDataThatWaits) {
    const std::string id = pos.openSale(1);
    office.sim.on("POST", "/api/up-sync", [](const Request&) {
        return Reply::json(Json{{"status", false}, {"message", "terminal 7 is suspended"}});
    });
    std::vector<ProgressEventSync> events;
    QObject context;
    QObject::connect(&pos.sync->syncEventBus(), &SyncEventBus::progress, &context,
                     [&](const ProgressEventSync& e) { events.push_back(e); });
    EXPECT_FALSE(test::awaitTask(pos.sync->sync(true, false)));
    EXPECT_TRUE(pos.data->tickets().getTicketById(id).has_value());
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back().done);
    EXPECT_TRUE(pos.host.saw(Sync::pendingMessage(1 + 1 + 1, "erase its local data") +
                             " The upload failed: the back office refused: terminal 7 is suspended."))
        << "the ticket, its line, its modifier";
    EXPECT_EQ(count("/api/product"), 0);
}

// The reset of the last-sync times: every per-kind key to "0" but the four that stay, the settings' too.
TEST_F(SyncEngineTest, TheTimeResetLeavesTheIncrementalKindsAlone) {
    for (const KindDownload& k : kindDownloads())
        if (!k.timeKey.empty()) pos.pref->setPref(k.timeKey, "5");
    pos.pref->set(key::ALL_DOWN_SYNC_TIME, "5");
    pos.pref->set(key::laterSynced, true);
    QCoro::waitFor(pos.sync->resetTime());
    for (const KindDownload& k : kindDownloads()) {
        if (k.timeKey.empty()) continue;
        const bool kept = k.timeKey == "QUIKNOTE_TIME" || k.timeKey == "PRODUCT_TAG_TIME" || k.timeKey == "DATA_EXCLUSION_TIME" ||
                          k.timeKey == "WALLET_POINT_TIME";
        EXPECT_EQ(pos.pref->getPrefDef(k.timeKey, ""), kept ? "5" : "0") << k.timeKey;
    }
    EXPECT_EQ(pos.pref->get(key::ALL_DOWN_SYNC_TIME), "5");
    EXPECT_EQ(pos.pref->get(key::PREF_TIME), "0");
    EXPECT_EQ(pos.pref->raw(key::laterSynced.key), Pref::Stored(false));
}

// The network watcher: losing every network shows the notice once; anything else runs a down-sync and
// takes the notice away.
TEST_F(SyncEngineTest, TheNetworkWatcherShowsTheNoticeAndSyncsWhenTheNetworkReturns) {
    ScriptedConnectivity net;
    // The notice stays until closed by the watcher; other dialogs close at once.
    pos.nav.setHost(nullptr);
    NetworkController watcher(*pos.sync, net, &pos.dialogs);
    watcher.onInit();
    watcher.onInit();

    net.become("ethernet");
    ASSERT_TRUE(test::waitUntil([&] { return count("/api/down-sync") == 1; }));
    EXPECT_FALSE(watcher.offlineNoticeShown());

    net.become("none");
    EXPECT_TRUE(watcher.offlineNoticeShown());
    ASSERT_EQ(pos.nav.depth(), 1);
    EXPECT_EQ(pos.nav.entry(pos.nav.currentId())->args.value("text", ""), NetworkController::kNoticeText);

    net.become("wifi");
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.offlineNoticeShown(); }));
    EXPECT_EQ(pos.nav.depth(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return count("/api/down-sync") == 2; }));

    // A second "none" while the notice shows closes it and syncs, as a returning network does.
    net.become("none");
    net.become("none");
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.offlineNoticeShown(); }));
    EXPECT_EQ(pos.nav.depth(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return count("/api/down-sync") == 3; }));

    // Without a screen there is no notice at all.
    NetworkController headless(*pos.sync, net, nullptr);
    QCoro::waitFor(headless.updateConnectionStatus("none"));
    EXPECT_FALSE(headless.offlineNoticeShown());
}

// The push after an upload names this terminal, so the others can tell it is not their own.
TEST_F(SyncEngineTest, ThePushNamesThisTerminal) {
    RecordingPush push;
    pos.sync->setPush(&push);
    pos.openSale(1);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    ASSERT_EQ(push.texts.size(), 1u);
    EXPECT_TRUE(push.texts[0].starts_with("7PREFIX")) << push.texts[0];
    EXPECT_EQ(push.texts[0].size(), std::string("7PREFIX2025-11-01 12:26:41.500000").size()) << push.texts[0];
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::NothingSent);
    EXPECT_EQ(push.texts.size(), 1u);
}

// The product list's Sync: the catalogue edits go up first and the other terminals are asked to sync
// either way; an upload that failed is said, with the edits kept to be sent again, never as success.
TEST_F(SyncEngineTest, TheProductListsSyncSaysWhenTheEditsDidNotGoUp) {
    pos.addProduct(5, "Muffin", 3.5);
    auto p = pos.db().get<ProductObject>(5).value();
    p.is_sync = 0;
    ASSERT_TRUE(pos.db().putLocal(p).ok());
    office.sim.on("POST", "/api/product_insert", [](const Request&) { return Reply::json(Json{{"message", "boom"}}, 500); });
    ShellSyncRefresh refresh([this]() { return pos.sync.get(); }, [this]() { return pos.controller.get(); });
    Status out = test::awaitTask(refresh.syncRefresh());
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().message.find("did not reach the back office"), std::string::npos) << out.error().message;
    EXPECT_NE(out.error().message.find("product edits"), std::string::npos) << out.error().message;
    EXPECT_NE(out.error().message.find("sent again"), std::string::npos) << out.error().message;
    EXPECT_EQ(count("/api/forcepush"), 1) << "the push still goes out";
    EXPECT_EQ(pos.db().get<ProductObject>(5)->is_sync, 0);

    office.sim.on("POST", "/api/product_insert", [](const Request&) { return Reply::json(Json{{"status", true}}); });
    EXPECT_TRUE(test::awaitTask(refresh.syncRefresh()).ok());
    EXPECT_EQ(pos.db().get<ProductObject>(5)->is_sync, 1);
}
