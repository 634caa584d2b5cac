// The cloud sync's maintenance tools against the simulator on loopback: the full sync's end and its
// failures, the paginated sales history, "Sync Info" and its database copy, the re-upload in slices and the
// other single calls.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "SyncFixture.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "catalogue/CatalogueSettings.h"
#include "catalogue/KioskImages.h"
#include "sync/DatabaseCopy.h"
#include "sync/LoopedController.h"
#include "sync/ReuploadState.h"
#include "sync/SyncProgress.h"
#include "sync/SyncSettings.h"
#include "sync/UnSync.h"
#include "venue/TableBookingObject.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

struct MaintenanceTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    void SetUp() override { pos.logIn(); }
    int count(const QString& path) const { return office.sim.requestsTo(path).size(); }
    std::vector<std::string> snackbars() const {
        std::vector<std::string> out;
        for (const auto& f : pos.host.forms)
            if (f.kind == "snackbar") out.push_back(f.text);
        return out;
    }
    // Order lines at the back office, n of them, made from the demo's first line.
    Json lines(int n) const {
        const Json demo = office.sim.records("orders").at(0);
        Json out = Json::array();
        for (int i = 0; i < n; ++i) {
            Json l = demo;
            l.erase("id");
            l["order_id"] = "9" + std::to_string(100000 + i);
            l["trans_id"] = "t" + std::to_string(i);
            out.push_back(std::move(l));
        }
        return out;
    }
    int64_t storedLines() { return pos.data->tickets().getAllOrdersCount(); }
};

}  // namespace

// The mark the aggregate down-sync continues from moves only when every sales kind came down; a failed
// master-data kind is named in the closing message and the others are stored.
TEST_F(MaintenanceTest, AFailedKindIsNamedAndTheOthersStored) {
    struct Case {
        const char* path;
        const char* member;
        bool markMoves;
    };
    for (const Case& c : {Case{"/api/category", "categoryDownSync", true}, Case{"/api/orders", "orderDownSync", false}}) {
        SCOPED_TRACE(c.member);
        pos.pref->set(key::ALL_DOWN_SYNC_TIME, "17");
        pos.host.forms.clear();
        const auto kept = office.sim.handler("GET", c.path);
        office.sim.on("GET", c.path, [](const Request&) { return Reply::json(Json{{"message", "down for maintenance"}}, 503); });
        ASSERT_TRUE(test::awaitTask(pos.sync->sync()));
        office.sim.on("GET", c.path, kept);
        EXPECT_EQ(pos.sync->lastFailedKinds(), std::vector<std::string>{c.member});
        EXPECT_GT(pos.db().query<ProductObject>().count(), 10) << "the kinds after it were stored";
        ASSERT_EQ(snackbars().size(), 1u);
        EXPECT_NE(snackbars()[0].find(c.member), std::string::npos) << snackbars()[0];
        EXPECT_EQ(snackbars()[0].find("Sync Finished"), std::string::npos);
        EXPECT_EQ(pos.pref->get(key::ALL_DOWN_SYNC_TIME), c.markMoves ? std::to_string(office.sim.stamp()) : "17");
    }
    pos.host.forms.clear();
    ASSERT_TRUE(test::awaitTask(pos.sync->sync()));
    EXPECT_EQ(snackbars(), std::vector<std::string>{"Sync Finished"});

    // A back office that is away fails every kind: the message stays a message.
    const std::vector<std::string> all(44, "categoryDownSync");
    EXPECT_NE(Sync::finishedMessage(all).find("44 downloads failed"), std::string::npos);
    EXPECT_LT(Sync::finishedMessage(all).size(), 300u);
}

// One full sync at a time: a second asked while one runs sends nothing of its own, and a progress dialog
// opened meanwhile follows the running one to its end, not to the event that says done at 82 %.
TEST_F(MaintenanceTest, OneFullSyncAtATimeAndTheDialogWaitsForItsEnd) {
    auto first = pos.sync->sync();
    ASSERT_TRUE(pos.sync->fullSyncRunning());
    EXPECT_FALSE(test::awaitTask(pos.sync->sync()));
    SyncProgressState dialog(*pos.sync, false, false);
    bool endedAtDone = false;
    QObject::connect(&pos.sync->syncEventBus(), &SyncEventBus::progress, &dialog, [&](const ProgressEventSync& e) {
        if (e.done && e.progress < 100) endedAtDone = dialog.ended();
    });
    int finished = 0;
    QObject::connect(&dialog, &SyncProgressState::finished, [&](bool ran) { finished += ran ? 1 : 100; });
    dialog.start();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.ended(); }, 20000));
    EXPECT_FALSE(endedAtDone);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dialog.percent(), 100);
    EXPECT_EQ(dialog.label(), "Complete..");
    EXPECT_FALSE(pos.sync->fullSyncRunning());
    EXPECT_EQ(count("/api/product"), 1);
    EXPECT_TRUE(test::awaitTask(std::move(first)));
}

// A dialog opened while no terminal is logged in closes at once, answering that nothing ran.
TEST_F(MaintenanceTest, TheDialogOfASyncThatCannotStartCloses) {
    pos.pref->set(key::USER_LOGGED, false);
    SyncProgressState dialog(*pos.sync, true, true);
    std::optional<bool> answer;
    QObject::connect(&dialog, &SyncProgressState::finished, [&](bool ran) { answer = ran; });
    dialog.start();
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

// The history walks every list page by page; each page is stored before the next is asked for, whether
// the back office answers slower than the store or at once. A list without records moves on.
TEST_F(MaintenanceTest, TheHistoryWalksEveryPageStoringEachBeforeTheNext) {
    for (int delayMs : {0, 40}) {
        SCOPED_TRACE(delayMs);
        test::Terminal till(9);
        till.logIn();
        office.sim.setKind("orders", lines(250));
        office.sim.setKind("paymentrecord", Json::array());
        office.sim.setKind("ordermodifier", Json::array());
        office.sim.clearRequests();
        std::vector<int64_t> storedWhenAsked;
        const auto pages = office.sim.handler("POST", "/api/orderPaginated");
        office.sim.on("POST", "/api/orderPaginated", [&, pages, delayMs](const Request& r) {
            storedWhenAsked.push_back(till.data->tickets().getAllOrdersCount());
            Reply reply = pages(r);
            reply.delayMs = delayMs;
            return reply;
        });
        LoopedController history({*till.pref, till.clock, *till.data, *till.controller});
        std::vector<int> percents;
        QObject::connect(&history, &LoopedController::changed, [&] {
            if (history.stage() == "ORDERS" && history.pagesStored() > 0) percents.push_back(history.percent());
        });
        history.start();
        history.start();  // ignored: the walk that runs carries on
        ASSERT_TRUE(test::waitUntil([&] { return !history.running(); }, 20000));
        EXPECT_TRUE(history.stopReason().isEmpty()) << history.stopReason().toStdString();
        EXPECT_EQ(history.stage(), "COMPLETED");
        EXPECT_EQ(storedWhenAsked, (std::vector<int64_t>{0, 100, 200}));
        EXPECT_EQ(till.data->tickets().getAllOrdersCount(), 250);
        EXPECT_EQ(history.currentPage(), 3);
        EXPECT_EQ(history.total(), 250);
        ASSERT_GE(percents.size(), 3u);
        EXPECT_EQ(percents[percents.size() - 1], 120) << "the last page of 100 over 250";
        EXPECT_EQ(count("/api/PaymentRecordPaginated"), 1) << "an empty list is one page";
        EXPECT_EQ(count("/api/orderModifierPaginated"), 1);
        EXPECT_TRUE(till.pref->get(key::COMPLETE_DATA_DOWNSYNC));
        office.sim.on("POST", "/api/orderPaginated", pages);
    }
}

// The bearer token goes only to the back office's own host: a next page elsewhere ends the walk; so does a
// page without its counts. Pages stored stay stored, and the stage stays where it stopped.
TEST_F(MaintenanceTest, TheHistoryStopsAtAPageItMustNotFollow) {
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    const Case cases[] = {
        {"another host", [](Json& j) { j["next_page_url"] = "http://127.0.0.2:1/api/orderPaginated?page=2"; }},
        {"another port",
         [this](Json& j) {
             j["next_page_url"] = QStringLiteral("http://127.0.0.1:%1/api/orderPaginated?page=2").arg(office.port + 1).toStdString();
         }},
        {"no total", [](Json& j) { j.erase("total"); }},
    };
    office.sim.setKind("orders", lines(150));
    const auto pages = office.sim.handler("POST", "/api/orderPaginated");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        office.sim.on("POST", "/api/orderPaginated", [pages, &c](const Request& r) {
            Json j = Json::parse(pages(r).body.toStdString());
            c.spoil(j);
            return Reply::json(j);
        });
        office.sim.clearRequests();
        LoopedController history({*pos.pref, pos.clock, *pos.data, *pos.controller});
        history.start();
        ASSERT_TRUE(test::waitUntil([&] { return !history.running(); }));
        EXPECT_FALSE(history.stopReason().isEmpty());
        EXPECT_EQ(history.stage(), "ORDERS");
        EXPECT_EQ(count("/api/orderPaginated"), 1);
    }
    office.sim.on("POST", "/api/orderPaginated", pages);
    EXPECT_EQ(storedLines(), 100) << "the first page was stored before the next was refused";
    EXPECT_FALSE(pos.pref->get(key::COMPLETE_DATA_DOWNSYNC));
}

// "Sync Info": the counts, a push of each waiting ticket with its own outcome (one refused by the back
// office keeps waiting and says why), the counts after, and the switch that pauses the periodic upload.
TEST_F(MaintenanceTest, SyncInfoPushesEachWaitingTicketAndShowsHowItWent) {
    const std::string refused = pos.openSale(2);
    const std::string taken = pos.openSale(1);
    UnSync info({*pos.data, *pos.controller, *pos.sync, &pos.dialogs, QString()});
    info.getData();
    EXPECT_EQ(info.counts().tickets, 2);
    EXPECT_EQ(info.counts().unsyncedTickets, 2);
    EXPECT_EQ(info.counts().orders, 3);
    EXPECT_EQ(info.counts().unsyncedOrders, 3);

    const auto one = office.sim.handler("POST", "/api/ticket_one");
    office.sim.on("POST", "/api/ticket_one", [one, refused](const Request& r) {
        if (r.json()["data"][0]["ticket_id"] == refused) return Reply::json(Json{{"status", false}, {"message", "ticket is locked"}});
        return one(r);
    });
    QCoro::waitFor(info.managedTicketSync());
    ASSERT_EQ(info.outcomes().size(), 2u);
    EXPECT_FALSE(info.outcomes()[0].sent);
    EXPECT_NE(info.outcomes()[0].detail.find("ticket is locked"), std::string::npos) << info.outcomes()[0].detail;
    EXPECT_TRUE(info.outcomes()[1].sent);
    EXPECT_EQ(info.counts().unsyncedTickets, 1);
    EXPECT_EQ(pos.data->tickets().getTicketById(taken)->isSync, 1);
    EXPECT_EQ(count("/api/ticket_one"), 2);
    EXPECT_NE(pos.host.forms.back().text.find("1 sent, 1 still waiting"), std::string::npos) << pos.host.forms.back().text;

    QCoro::waitFor(info.managedOrderSync());
    EXPECT_EQ(info.counts().unsyncedOrders, 0);
    EXPECT_EQ(count("/api/orders"), 3) << "one line per request";

    info.syncToggle(true);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Skipped);
    info.syncToggle(false);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
}

// The database copy is written in steps while the event loop runs, appears only when complete, is the
// owner's alone, opens, and passes SQLite's integrity check with every ticket in it.
TEST_F(MaintenanceTest, TheDatabaseCopyIsCompleteAndTheLoopStaysLive) {
    for (int i = 0; i < 30; ++i) pos.openSale(3);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.db"));
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(0);
    auto copying = copyDatabaseInSteps(pos.db(), target, 1);
    EXPECT_FALSE(QFile::exists(target)) << "not under its name before it is complete";
    const Status st = test::awaitTask(std::move(copying));
    beat.stop();
    ASSERT_TRUE(st.ok()) << st.error().message;
    EXPECT_GT(ticks, 3) << "the loop ran between the steps";
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(target.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto one = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(one("SELECT COUNT(*) FROM \"TicketsObject\""), "30");
    sqlite3_close(db);

    // Through "Sync Info": the path is answered at once, the end is said.
    UnSync info({*pos.data, *pos.controller, *pos.sync, &pos.dialogs, dir.path()});
    std::optional<bool> ended;
    QObject::connect(&info, &UnSync::exportEnded, [&](bool ok, const QString&) { ended = ok; });
    const QString path = info.exportDatabase();
    EXPECT_TRUE(path.startsWith(dir.path()));
    ASSERT_TRUE(test::waitUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(QFile::exists(path));
}

// The re-upload sends every chosen record again in slices of 50, whatever its flag, one request at a
// time, each with its own progress line.
TEST_F(MaintenanceTest, TheReuploadSendsSlicesOfFifty) {
    for (int i = 0; i < 120; ++i) pos.openSale(1);
    ReuploadState page({*pos.data, *pos.controller, pos.clock, &pos.dialogs});
    page.load();
    EXPECT_EQ(page.counts().tickets, 120u);
    EXPECT_EQ(page.dayText(), "Select date");
    QCoro::waitFor(page.upload());
    const auto sent = office.sim.requestsTo("/api/ticket");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].json()["data"].size(), 50u);
    EXPECT_EQ(sent[2].json()["data"].size(), 20u);
    EXPECT_TRUE(pos.host.saw("Uploading Tickets 100 -- 150"));
    EXPECT_EQ(page.slicesFailed(), 0);
    EXPECT_EQ(pos.waiting(), 0) << "their lines and modifiers went too";
    EXPECT_EQ(pos.data->upSync().getUnSyncTickets()->size(), 0u);

    // A day in the future chooses nothing.
    page.chooseDay(pos.clock.now().date().addDays(1));
    EXPECT_EQ(page.counts().tickets, 0u);
    page.chooseDay(std::nullopt);
    EXPECT_EQ(page.counts().tickets, 120u);
}

// Training sales are practice: "Sync Info" neither counts them as unsynced nor pushes them, the re-upload
// leaves them out, and an upload call handed one sends it nowhere.
TEST_F(MaintenanceTest, TrainingSalesNeverLeaveThroughTheMaintenanceTools) {
    const std::string real = pos.openSale(1);
    pos.pref->set(key::TRAINING_MODE, true);
    const std::string practice = pos.openSale(2);
    pos.pay(practice);
    pos.pref->set(key::TRAINING_MODE, false);
    ASSERT_TRUE(pos.data->tickets().getTicketById(practice)->trainingMode);

    UnSync info({*pos.data, *pos.controller, *pos.sync, &pos.dialogs, QString()});
    info.getData();
    EXPECT_EQ(info.counts().tickets, 2);
    EXPECT_EQ(info.counts().unsyncedTickets, 1);
    EXPECT_EQ(info.counts().unsyncedOrders, 1);
    QCoro::waitFor(info.managedTicketSync());
    QCoro::waitFor(info.managedOrderSync());
    ReuploadState page({*pos.data, *pos.controller, pos.clock, &pos.dialogs});
    page.load();
    EXPECT_EQ(page.counts().tickets, 1u);
    QCoro::waitFor(page.upload());
    const auto training = test::awaitTask(pos.controller->ticketUpSync({*pos.data->tickets().getTicketById(practice)}));
    (void)training;

    int realSent = 0;
    for (const char* path : {"/api/ticket_one", "/api/ticket", "/api/orders", "/api/paymentrecord", "/api/ordermodifier"}) {
        for (const auto& r : office.sim.requestsTo(QLatin1String(path))) {
            const Json body = r.json();
            for (const Json& record : body.value("data", Json::array())) {
                SCOPED_TRACE(path);
                EXPECT_NE(record.value("trainingMode", Json(false)), Json(true)) << record.dump();
                EXPECT_NE(record.value("ticket_id", Json()), Json(practice)) << record.dump();
                if (record.value("ticket_id", Json()) == Json(real)) ++realSent;
            }
        }
    }
    EXPECT_GT(realSent, 0) << "the real sale went";
    EXPECT_EQ(pos.data->tickets().getTicketById(practice)->isSync, 0) << "never marked as sent either";
}

// A booking takes the decision only once the back office confirmed it; a refused or lost answer leaves it
// pending and says so.
TEST_F(MaintenanceTest, ABookingDecisionThatFailsLeavesItPending) {
    TableBookingObject b;
    b.reservationId = "R-7&status=ACCEPT";  // an id with the query's own characters travels whole
    b.reservationStatus = "PENDING";
    ASSERT_TRUE(pos.db().putLocal(b).ok());
    office.sim.upsert("downsync_table_booking",
                      Json::array({Json{{"id", 1}, {"reservation_id", *b.reservationId}, {"reservation_status", "PENDING"}}}),
                      "reservation_id");
    auto stored = [&] { return pos.db().query<TableBookingObject>().findFirst()->reservationStatus.value_or(""); };
    const auto decide = office.sim.handler("POST", "/api/acceptOrRejectTableBooking");
    office.sim.on("POST", "/api/acceptOrRejectTableBooking", [](const Request&) { return Reply::json(Json{{"message", "busy"}}, 500); });
    Status st = test::awaitTask(pos.controller->acceptOrRejectTableBooking(*b.reservationId, "ACCEPT"));
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(stored(), "PENDING");
    office.sim.on("POST", "/api/acceptOrRejectTableBooking", decide);
    st = test::awaitTask(pos.controller->acceptOrRejectTableBooking(*b.reservationId, "ACCEPT"));
    ASSERT_TRUE(st.ok()) << st.error().message;
    EXPECT_EQ(stored(), "ACCEPT");
    st = test::awaitTask(pos.controller->acceptOrRejectTableBooking("R-unknown", "REJECT"));
    EXPECT_FALSE(st.ok()) << "the back office has no such booking";

    auto list = test::awaitTask(pos.controller->getTableBookings("ACCEPT"));
    ASSERT_TRUE(list.has_value());
    const Json& accepted = (*list)["data"];
    EXPECT_TRUE(std::any_of(accepted.begin(), accepted.end(), [&](const Json& r) { return r["reservation_id"] == *b.reservationId; }));
    EXPECT_EQ(office.sim.requestsTo("/api/getTableBookings").last().query.queryItemValue("status"), "ACCEPT");
}

// The single calls: the opening hours asked once per run, the kiosk pictures' kept copy surviving a
// failure, one ticket fetched by an id that carries query characters, and the all-terminals sync.
TEST_F(MaintenanceTest, TheSingleCallsKeepWhatTheyShould) {
    auto hours = test::awaitTask(pos.controller->getOpeningHours());
    ASSERT_TRUE(hours.has_value());
    EXPECT_EQ(hours->opening.size(), 7u);
    office.sim.setKind("service_hours", Json::array());
    hours = test::awaitTask(pos.controller->getOpeningHours());
    EXPECT_EQ(hours->opening.size(), 7u);
    EXPECT_EQ(count("/api/get_service_hours_to_pos"), 1);

    office.sim.setKind("kiosk_images", Json::array({Json{{"id", 3}, {"path", "kiosk/one.png"}}}));
    ASSERT_TRUE(test::awaitTask(pos.controller->kioskImages()).has_value());
    const std::string kept = pos.pref->get(key::KIOSK_IMAGES);
    office.sim.on("GET", "/api/kiosk_images", [](const Request&) { return Reply::json(Json{{"message", "down"}}, 502); });
    EXPECT_FALSE(test::awaitTask(pos.controller->kioskImages()).has_value());
    EXPECT_EQ(pos.pref->get(key::KIOSK_IMAGES), kept);

    Status st = test::awaitTask(pos.controller->getSingleTicket("1&ticket_id=2"));
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(office.sim.requestsTo("/api/ticket_one").last().query.queryItemValue("ticket_id", QUrl::FullyDecoded), "1&ticket_id=2");

    EXPECT_TRUE(test::awaitTask(pos.controller->syncRefresh()).ok());
    EXPECT_EQ(office.sim.requestsTo("/api/forcepush").last().json(), Json({{"data", "FORCEPUSH"}}));

    Json mail = Json::object();
    mail["data"] = Json{{"ticket_id", "1"}, {"customer_email", "not an address"}};
    EXPECT_FALSE(test::awaitTask(pos.controller->shareTicketsToEmail(mail)).ok()) << "a refused e-mail is not reported as sent";
}
