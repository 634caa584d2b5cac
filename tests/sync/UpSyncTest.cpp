// The sales up-sync against the simulator on loopback: what goes up, how it is marked, and what stays
// waiting when the back office is away, refuses, or the row changes while the upload is in flight.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SyncFixture.h"
#include "base/BaseSettings.h"
#include "data/RecordKinds.h"
#include "sync/UnSync.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

class RecordingPush : public SyncPushPort {
public:
    void fireEvent(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

struct UpSyncTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    QList<Request> uploads() const { return office.sim.requestsTo("/api/up-sync"); }
    void SetUp() override { pos.logIn(); }
};

int64_t waitingTickets(test::Terminal& t) { return static_cast<int64_t>(t.data->upSync().getUnSyncTickets()->size()); }

}  // namespace

// A sale made while the back office is away stays waiting; the timer's next upload after it comes back
// carries it, and the reply's transaction ids mark the ticket and its lines.
TEST_F(UpSyncTest, ASaleMadeOfflineGoesUpWhenTheBackOfficeReturns) {
    const auto upload = office.sim.handler("POST", "/api/up-sync");
    office.sim.on("POST", "/api/up-sync", [](const Request&) { return Reply::json(Json{{"message", "down"}}, 503); });
    RecordingPush push;
    pos.sync->setPush(&push);
    const std::string id = pos.openSale(2);
    pos.pay(id);
    pos.sync->initSync();
    ASSERT_TRUE(test::waitUntil([&] { return uploads().size() >= 2; }));
    EXPECT_GT(pos.waiting(), 0);
    EXPECT_TRUE(push.texts.empty());

    office.sim.on("POST", "/api/up-sync", upload);
    ASSERT_TRUE(test::waitUntil([&] { return pos.waiting() == 0; })) << pos.waiting();
    const auto t = pos.data->tickets().getTicketById(id).value();
    EXPECT_EQ(t.isSync, 1);
    for (const auto& l : pos.data->tickets().getOrdersByTicketId(id)) EXPECT_EQ(l.isSync, 1);

    // The back office holds the ticket as it was paid, with the transaction id it confirmed.
    const Json kept = office.sim.records("ticket");
    auto it = std::find_if(kept.begin(), kept.end(), [&](const Json& r) { return r["ticket_id"] == id; });
    ASSERT_NE(it, kept.end());
    EXPECT_EQ((*it)["ticket_status"], "PAID");
    EXPECT_EQ((*it)["trans_id"], t.transId);
    EXPECT_EQ(office.sim.records("paymentrecord").size(), 3u);  // two demo records and this one

    // One body, the kinds in their order and only those that hold records.
    const Json body = uploads().last().json();
    std::vector<std::string> members;
    for (auto m = body["data"].begin(); m != body["data"].end(); ++m) members.push_back(m.key());
    EXPECT_EQ(members, (std::vector<std::string>{"ticket", "payment_records", "orders", "order_modifier"}));
    ASSERT_TRUE(test::waitUntil([&] { return !push.texts.empty(); }));
    EXPECT_TRUE(push.texts.front().starts_with("7PREFIX")) << push.texts.front();
    const size_t sent = uploads().size();
    test::spin(150);
    EXPECT_EQ(uploads().size(), sent) << "nothing waits: the timer sends nothing";
}

// A ticket, a line's modifier and a payment record changed while their upload is in flight go up again:
// the ticket carries a new transaction id, the others no longer match the copy that was sent.
TEST_F(UpSyncTest, ARowEditedMidUploadStaysWaiting) {
    const std::string id = pos.openSale(2);
    // Part paid, so the ticket still takes the edits below.
    TicketPayment part;
    part.ticketId = id;
    part.amount = 5;
    part.paymentType = "Cash";
    ASSERT_TRUE(pos.data->payments().tender(part).ok());
    const auto upload = office.sim.handler("POST", "/api/up-sync");
    office.sim.on("POST", "/api/up-sync", [upload](const Request& r) {
        Reply reply = upload(r);
        reply.delayMs = 300;
        return reply;
    });
    auto result = pos.sync->upSync();
    ASSERT_TRUE(test::waitUntil([&] { return uploads().size() == 1; }));
    // Meanwhile, on the till:
    ASSERT_TRUE(pos.data->updates().adjustTicket(id, {10, std::string("staff"), 0, 0}).ok());
    auto modifiers = pos.data->upSync().getUnSyncOrderModifiers().value();
    ASSERT_EQ(modifiers.size(), 1u);
    ASSERT_TRUE(pos.data->updates().updateOrderModifier(modifiers[0].ordermodifierId, 1.2).ok());
    auto record = pos.data->payments().getPaymentRecordByTicket(id).at(0);
    record.amount += 1;
    ASSERT_TRUE(pos.db().putLocal(record).ok());

    ASSERT_TRUE(test::waitUntil([&] { return result.isReady(); }, 3000));
    EXPECT_EQ(test::awaitTask(std::move(result)), Sync::UpSync::Sent);
    EXPECT_EQ(pos.data->tickets().getTicketById(id)->isSync, 0);
    EXPECT_EQ(pos.data->upSync().getUnSyncOrderModifiers()->size(), 1u);
    EXPECT_EQ(pos.data->upSync().getUnSyncPaymentRecords()->size(), 1u);
    EXPECT_TRUE(pos.data->upSync().getUnSyncOrders()->empty()) << "the lines were not touched";

    office.sim.on("POST", "/api/up-sync", upload);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    EXPECT_EQ(pos.waiting(), 0);
    const Json kept = office.sim.records("paymentrecord");
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const Json& r) { return r["amount"] == record.amount; }));
}

// Replies that do not accept the upload mark nothing and answer false; the records go again next time. Only
// a 2xx reply can accept: an error page may carry any body.
TEST_F(UpSyncTest, OnlyAStatusOfTrueAcceptsTheUpload) {
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        {"status false", Reply::json(Json{{"status", false}, {"message", "no"}})},
        {"status as text", Reply::json(Json{{"status", "true"}, {"ticket_trans_ids", Json::array()}})},
        {"server error", Reply::json(Json{{"message", "boom"}}, 500)},
        {"accepting body under a server error", Reply::json(Json{{"status", true}}, 500)},
        {"accepting body under not found", Reply::json(Json{{"status", true}}, 404)},
        {"not JSON", Reply{200, "<html>", "text/html", 0}},
        {"no answer in time", Reply{200, "{}", "application/json", -1}},
    };
    NetworkUtil::setTimeout(std::chrono::milliseconds(300));
    pos.openSale(1);
    const int64_t before = pos.waiting();
    for (const Case& c : cases) {
        office.sim.on("POST", "/api/up-sync", [r = c.reply](const Request&) { return r; });
        EXPECT_FALSE(test::awaitTask(pos.controller->allUpsync())) << c.name;
        EXPECT_EQ(pos.waiting(), before) << c.name;
    }
    NetworkUtil::setTimeout(std::chrono::milliseconds(30000));
}

// Accepted without transaction ids: the tickets and lines wait; every other kind sent is marked.
TEST_F(UpSyncTest, AnAcceptedReplyWithoutTransactionIdsMarksTheOtherKinds) {
    const std::string id = pos.openSale(2);
    pos.pay(id);
    office.sim.on("POST", "/api/up-sync", [](const Request&) { return Reply::json(Json{{"status", true}}); });
    EXPECT_TRUE(test::awaitTask(pos.controller->allUpsync()));
    EXPECT_EQ(waitingTickets(pos), 1);
    EXPECT_EQ(pos.data->upSync().getUnSyncOrders()->size(), 2u);
    EXPECT_TRUE(pos.data->upSync().getUnSyncPaymentRecords()->empty());
    EXPECT_TRUE(pos.data->upSync().getUnSyncOrderModifiers()->empty());
}

// Nothing waiting: no request at all. Only bookings waiting: they go on their own path and the aggregate
// body is empty.
TEST_F(UpSyncTest, BookingsGoOnTheirOwnPath) {
    EXPECT_FALSE(test::awaitTask(pos.controller->allUpsync()));
    EXPECT_TRUE(uploads().isEmpty());

    Json j = office.sim.records("downsync_table_booking").at(0);
    TableBookingObject b = TableBookingObject::fromJson(j);
    b.isSync = 0;
    ASSERT_TRUE(pos.db().putLocal(b).ok());
    EXPECT_TRUE(test::awaitTask(pos.controller->allUpsync()));
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().last().json(), Json::parse(R"({"data": {}})"));
    ASSERT_EQ(office.sim.requestsTo("/api/upsync_table_booking").size(), 1);
    EXPECT_EQ(office.sim.requestsTo("/api/upsync_table_booking").last().json()["data"].size(), 1u);
    EXPECT_TRUE(pos.data->upSync().getUnSyncTableBookings()->empty());
}

// A booking answered on this terminal (the booking alert, the booking list) goes up with its answer, and once
// the back office took it waits no longer.
TEST_F(UpSyncTest, ABookingAnsweredHereGoesUpWithItsAnswer) {
    for (const char* answer : {"ACCEPT", "REJECT"}) {
        office.sim.clearRequests();
        TableBookingObject b = TableBookingObject::fromJson(office.sim.records("downsync_table_booking").at(1));
        b.isSync = 1;  // as downloaded
        b.reservationStatus = "PENDING";
        ASSERT_TRUE(pos.db().putLocal(b).ok());
        ASSERT_TRUE(pos.data->upSync().getUnSyncTableBookings()->empty());

        ASSERT_TRUE(test::awaitTask(pos.controller->acceptOrRejectTableBooking("RES-2", answer)).ok()) << answer;
        ASSERT_EQ(pos.data->upSync().getUnSyncTableBookings()->size(), 1u) << answer;
        EXPECT_TRUE(test::awaitTask(pos.controller->allUpsync())) << answer;
        const auto sent = office.sim.requestsTo("/api/upsync_table_booking");
        ASSERT_EQ(sent.size(), 1) << answer;
        const Json rows = sent.last().json()["data"];
        ASSERT_EQ(rows.size(), 1u) << answer;
        EXPECT_EQ(rows[0]["reservation_id"], "RES-2") << answer;
        EXPECT_EQ(rows[0]["reservation_status"], answer) << answer;
        EXPECT_TRUE(pos.data->upSync().getUnSyncTableBookings()->empty()) << answer;
    }
}

// A backlog larger than one request goes up in several; a ticket never travels without its lines, their
// modifiers and its payments, and every request is marked by its own reply.
TEST_F(UpSyncTest, ABacklogGoesUpInRequestsThatKeepATicketWhole) {
    test::Terminal small(8, SyncController::Options{.maxRecordsPerUpload = 7});
    small.logIn();
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(small.openSale(2));
        small.pay(ids.back());
    }
    EXPECT_TRUE(test::awaitTask(small.controller->allUpsync()));
    EXPECT_EQ(small.waiting(), 0);
    ASSERT_GE(uploads().size(), 3);
    EXPECT_EQ(small.controller->uploadRequests(), uploads().size());
    for (const Request& r : uploads()) {
        const Json data = r.json()["data"];
        std::set<std::string> tickets;
        for (const auto& t : data.value("ticket", Json::array())) tickets.insert(t["ticket_id"]);
        for (const auto& l : data.value("orders", Json::array())) EXPECT_TRUE(tickets.count(l["ticket_id"]));
        for (const auto& p : data.value("payment_records", Json::array())) EXPECT_TRUE(tickets.count(p["ticket_id"]));
    }
}

// What belongs to no waiting record (a line edited on a ticket already uploaded, and its modifier) follows
// the tickets, with its own modifier; across the requests every waiting row goes exactly once, and the run
// leaves nothing waiting.
TEST_F(UpSyncTest, RowsOfAnUploadedTicketFollowOnceWithTheirOwn) {
    test::Terminal small(8, SyncController::Options{.maxRecordsPerUpload = 4});
    small.logIn();
    const std::string first = small.openSale(2);
    small.pay(first);
    ASSERT_TRUE(test::awaitTask(small.controller->allUpsync()));
    ASSERT_EQ(small.waiting(), 0);
    const size_t before = uploads().size();

    OrderObject line = small.data->tickets().getOrdersByTicketId(first).at(0);
    line.isSync = 0;
    line.transId += "9";
    ASSERT_TRUE(small.db().putLocal(line).ok());
    OrderModifierObject modifier =
        small.db().query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, line.orderId)).findFirst().value();
    modifier.isSync = 0;
    ASSERT_TRUE(small.db().putLocal(modifier).ok());
    for (int i = 0; i < 3; ++i) small.pay(small.openSale(2));
    size_t waiting = 0;
    for (const store::Kind* k : data::recordKinds())
        if (k->upload && !k->upload->member.empty()) waiting += small.data->upSync().waiting(*k).value()->size();

    EXPECT_TRUE(test::awaitTask(small.controller->allUpsync()));
    EXPECT_EQ(small.waiting(), 0);
    std::map<std::string, int> sent;  // member and record key: how often it went
    size_t rows = 0;
    for (qsizetype r = static_cast<qsizetype>(before); r < uploads().size(); ++r) {
        const Json data = uploads()[r].json()["data"];
        std::set<std::string> tickets, lines;
        for (const auto& t : data.value("ticket", Json::array())) tickets.insert(t["ticket_id"]);
        for (const auto& l : data.value("orders", Json::array())) {
            lines.insert(l["order_id"]);
            if (l["ticket_id"] != first) {
                EXPECT_TRUE(tickets.count(l["ticket_id"])) << "a line went without its ticket";
            }
        }
        for (const auto& m : data.value("order_modifier", Json::array()))
            EXPECT_TRUE(lines.count(m["order_id"])) << "a modifier went without its line";
        for (auto member = data.begin(); member != data.end(); ++member)
            for (const auto& rec : *member) {
                ++rows;
                ++sent[member.key() + " " + rec.dump()];
            }
    }
    EXPECT_EQ(rows, waiting);
    for (const auto& [what, times] : sent) EXPECT_EQ(times, 1) << what;
    EXPECT_GE(uploads().size() - static_cast<qsizetype>(before), 4);
}

// A row stored before one of its columns existed holds null there and reads as the column's default;
// the upload that sent it so still marks it (else it would go up again with every upload).
TEST_F(UpSyncTest, ARowWithANullWhereItReadsADefaultIsMarked) {
    const std::string id = pos.openSale(1);
    pos.pay(id);
    const auto& t = PaymentRecordObject::schema();
    std::string column;
    for (const auto& c : t.columns)
        if (!c.nullable && !rec::isNull(c.storedDefault) && c.name != "isSync" && c.name != t.idColumn) column = c.name;
    ASSERT_FALSE(column.empty()) << "the payment record has a not-null column with a default";
    const std::string sql = "UPDATE \"" + t.name + "\" SET \"" + column + "\" = NULL";
    ASSERT_EQ(sqlite3_exec(pos.db().handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(pos.data->upSync().getUnSyncPaymentRecords()->size(), 1u);

    EXPECT_TRUE(test::awaitTask(pos.controller->allUpsync()));
    EXPECT_TRUE(pos.data->upSync().getUnSyncPaymentRecords()->empty()) << column;
}

// A second refusal stops the run; what was accepted before it stays marked.
TEST_F(UpSyncTest, AFailedRequestStopsTheRunAndKeepsWhatWasAccepted) {
    test::Terminal small(8, SyncController::Options{.maxRecordsPerUpload = 7});
    small.logIn();
    for (int i = 0; i < 4; ++i) small.pay(small.openSale(2));
    const auto upload = office.sim.handler("POST", "/api/up-sync");
    int calls = 0;
    office.sim.on("POST", "/api/up-sync", [&calls, upload](const Request& r) {
        return ++calls == 1 ? upload(r) : Reply::json(Json{{"status", false}}, 422);
    });
    EXPECT_TRUE(test::awaitTask(small.controller->allUpsync()));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(waitingTickets(small), 3);
}

// The guards: training mode, no login, the offline-sync switch; none of them sends anything.
TEST_F(UpSyncTest, GuardedUpSyncsSendNothing) {
    pos.openSale(1);
    pos.pref->set(key::TRAINING_MODE, true);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Skipped);
    pos.pref->set(key::TRAINING_MODE, false);
    pos.sync->lockSync = true;
    test::LogCapture log;
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Skipped);
    EXPECT_TRUE(log.contains("lockSync returned"));
    pos.sync->lockSync = false;
    pos.pref->set(key::TERMINAL_LOGGED, false);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::NotLoggedIn);
    test::spin(30);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_TRUE(office.sim.requestsTo("/api/pref").isEmpty());
}

// Up-syncs asked while one is in flight wait for it and then run once, reading what waits at that
// moment; none is lost and the queue does not grow with every tick.
TEST_F(UpSyncTest, UpSyncsAskedDuringASlowOneShareOneQueuedRun) {
    const auto upload = office.sim.handler("POST", "/api/up-sync");
    office.sim.on("POST", "/api/up-sync", [upload](const Request& r) {
        Reply reply = upload(r);
        reply.delayMs = 200;
        return reply;
    });
    pos.openSale(1);
    auto first = pos.sync->upSync();
    ASSERT_TRUE(test::waitUntil([&] { return uploads().size() == 1; }));
    const std::string late = pos.openSale(1);  // made while the first upload is away
    std::vector<QCoro::Task<Sync::UpSync>> more;
    for (int i = 0; i < 4; ++i) more.push_back(pos.sync->upSync());
    for (auto& t : more) EXPECT_EQ(test::awaitTask(std::move(t)), Sync::UpSync::Sent);
    EXPECT_EQ(test::awaitTask(std::move(first)), Sync::UpSync::Sent);
    EXPECT_EQ(uploads().size(), 2);
    EXPECT_EQ(pos.data->tickets().getTicketById(late)->isSync, 1);
}

// The separate uploads mark what they sent once accepted; a refusal leaves the rows waiting.
TEST_F(UpSyncTest, SeparateUploadsMarkOnlyWhenAccepted) {
    auto printers = office.sim.records("printer");
    ASSERT_FALSE(printers.empty());
    PrinterObject p = PrinterObject::fromJson(printers[0]);
    ASSERT_TRUE(pos.data->upSync().updatePrinter(p).ok());
    ASSERT_EQ(pos.data->upSync().getUnSyncPrinters()->size(), 1u);
    office.sim.on("POST", "/api/printer", [](const Request&) { return Reply::json(Json{{"status", false}}); });
    EXPECT_FALSE(test::awaitTask(pos.controller->printerUpSync(pos.data->upSync().getUnSyncPrinters().value())).ok());
    EXPECT_EQ(pos.data->upSync().getUnSyncPrinters()->size(), 1u);
    office.sim.on("POST", "/api/printer", [](const Request&) { return Reply::json(Json{{"status", true}}); });
    QCoro::waitFor(pos.sync->printerUpSync());
    EXPECT_TRUE(pos.data->upSync().getUnSyncPrinters()->empty());
}

// A stored row whose text is damaged (not UTF-8) holds nothing back: the other sales go up and are marked,
// the damaged one is neither sent in an altered form nor marked; it waits, named (kind and id) in the log
// and on the unsynced-data view, until it is mended.
TEST_F(UpSyncTest, ADamagedRowStaysWaitingAndTheOthersGoUp) {
    const std::string good = pos.openSale(1);
    pos.pay(good);
    const std::string bad = pos.openSale(2);
    auto damaged = pos.data->tickets().getTicketById(bad).value();
    damaged.discountReason = std::string("staff \xff\xfe meal");
    ASSERT_TRUE(pos.db().putLocal(damaged).ok());
    auto line = pos.data->tickets().getOrdersByTicketId(bad).front();
    line.kitchenNote = std::string("no \xc3");
    ASSERT_TRUE(pos.db().putLocal(line).ok());

    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    EXPECT_EQ(pos.data->tickets().getTicketById(good)->isSync, 1);
    for (const auto& l : pos.data->tickets().getOrdersByTicketId(good)) EXPECT_EQ(l.isSync, 1);
    EXPECT_EQ(pos.data->tickets().getTicketById(bad)->isSync, 0) << "a damaged row is kept as it is";
    const Json kept = office.sim.records("ticket");
    EXPECT_TRUE(std::none_of(kept.begin(), kept.end(), [&](const Json& r) { return r["ticket_id"] == bad; }));
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const Json& r) { return r["ticket_id"] == good; }));
    const Json lines = office.sim.records("orders");
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const Json& r) { return r["order_id"] == line.orderId; }));

    const auto& named = pos.controller->damagedRecords();
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].kind, "TicketsObject");
    EXPECT_EQ(named[0].id, bad);
    EXPECT_EQ(named[1].id, line.orderId);
    UnSync info({*pos.data, *pos.controller, *pos.sync, nullptr, {}});
    info.getData();
    EXPECT_NE(info.damagedText().find(bad), std::string::npos) << info.damagedText();

    // The next run still sends the others and keeps the damaged ones; once mended they go up too.
    const std::string later = pos.openSale(1);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    EXPECT_EQ(pos.data->tickets().getTicketById(later)->isSync, 1);
    damaged = pos.data->tickets().getTicketById(bad).value();
    damaged.discountReason = "staff meal";
    ASSERT_TRUE(pos.db().putLocal(damaged).ok());
    line = pos.data->tickets().getOrdersByTicketId(bad).front();
    line.kitchenNote = "no";
    ASSERT_TRUE(pos.db().putLocal(line).ok());
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    EXPECT_EQ(pos.waiting(), 0);
    EXPECT_TRUE(pos.controller->damagedRecords().empty());
}
