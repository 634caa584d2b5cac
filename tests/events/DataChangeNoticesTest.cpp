/*
 * Checks what each text notice from the event server means and which back office downloads it
 * causes. The first test hands strings straight to meaningOf. The others send them from a second
 * client through the server to an EventController, which passes them to DataChangeNotices and on
 * to ShellNoticeDownloads, and then look at the requests that reached the simulator. Delivery and
 * downloads are asynchronous, so exact counts are mostly read only after a first effect was seen
 * and the traffic has settled.
 */
#include "app/ShellEvents.h"
#include "events/DataChangeNotices.h"
#include "events/EventController.h"
#include "fakes/SocketIoServer.h"
#include "sales/OrderObject.h"
#include "sync/KindDownloads.h"
#include "sync/SyncFixture.h"

namespace vorn::test {
namespace {

using events::DataChangeNotices;
using events::EventController;
using events::meaningOf;
using events::NoticeMeaning;
using A = NoticeMeaning::Action;

// For a ticket reload the detail is the text between the first TICKETUPDATE and the next one or
// the end, so TICKETUPDATEabcTICKETUPDATE gives abc. For an upload it is what stands before the
// first PREFIX, so 7PREFIXaPREFIXb gives 7. The other actions carry an empty detail.
TEST(NoticeMeaning, TheFirstWordInOrderDecides) {
    struct Case {
        std::string notice;
        A action;
        std::string detail;
    };
    const Case cases[] = {
        {"TICKETUPDATE1762-7", A::TicketReload, "1762-7"},
        {"TICKETUPDATE", A::TicketReload, ""},
        {"TICKETUPDATEabcTICKETUPDATE", A::TicketReload, "abc"},
        {"TICKETUPDATE TICKETS ORDERS", A::TicketReload, " TICKETS ORDERS"},  // the reload never reaches the TICKETS rule
        {"FORCEPUSH", A::FullSync, ""},
        {"TICKETS ORDERS", A::Tickets, ""},  // rule 3 before rule 4
        {"ORDERS", A::Orders, ""},
        {"MODIFIERS CUSTOMERS", A::Modifiers, ""},
        {"CUSTOMERS", A::Customers, ""},
        {"PAYMENTS", A::Payments, ""},
        {"ATTENDANCE", A::Attendance, ""},
        {"7PREFIX2026-12-16 10:00:00", A::Upload, "7"},
        {"PREFIX", A::Upload, ""},
        {"7PREFIXaPREFIXb", A::Upload, "7"},
        {"tickets", A::Ignored, ""},  // case as written
        {"hello", A::Ignored, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        const NoticeMeaning m = meaningOf(c.notice);
        EXPECT_EQ(m.action, c.action);
        EXPECT_EQ(m.detail, c.detail);
    }
}

// A terminal of account 42 listening on the event server, its notices run against the simulator; a second
// client speaks for the back office and the other terminals.
class NoticeDownloadsTest : public ::testing::Test {
protected:
    // The order matters: the login comes first because the event names are built from stored
    // settings, and the channel gets a plain pointer to notices, which must exist by then.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.errors().toStdString();
        t.logIn();
        downloads = std::make_unique<ShellNoticeDownloads>(*t.sync, *t.controller);
        notices = std::make_unique<DataChangeNotices>(DataChangeNotices::Services{*t.pref, *t.data, *downloads});
        channel = std::make_unique<EventController>(*t.pref, server.url());
        channel->setNotices(notices.get());
        QCoro::waitFor(channel->startListing());
        peer = std::make_unique<events::SocketIoClient>(server.url());
        // Both ends must be connected before a test emits anything, or a notice could go out while
        // nobody listens.
        ASSERT_TRUE(waitUntil([&] { return channel->socket().isConnected() && peer->isConnected(); }, 10000));
        // Drops what login and setup asked for, so each test counts from zero.
        office.sim.clearRequests();
    }
    // The channel goes first because it still points at notices; the server stops once both
    // clients are gone.
    void TearDown() override {
        channel.reset();
        peer.reset();
        server.stop();
    }
    // Counts the simulator's requests for one kind by looking up its path in the kind table. An
    // unknown member fails the test and counts as 0 instead of dereferencing null.
    int requestsTo(const std::string& member) {
        const KindDownload* k = kindDownload(member);
        EXPECT_NE(k, nullptr) << member;
        return k ? static_cast<int>(office.sim.requestsTo(QStringLiteral("/api/") + QString::fromStdString(k->path)).size()) : 0;
    }
    // The event name is the account number, and the text travels as a JSON string.
    void notice(const std::string& text) { peer->emitEvent("42", Json(text)); }
    // Waits until the notices stop asking: nothing new for a while.
    void settle() {
        // Starting at -1 forces at least one pause even when nothing was requested: -1 differs
        // from 0, the loop spins 150 ms, then 0 equals 0 and it ends. After 100 rounds, about 15
        // seconds, it gives up without failing.
        int last = -1;
        for (int i = 0; i < 100 && last != office.sim.requests().size(); ++i) {
            last = static_cast<int>(office.sim.requests().size());
            spin(150);
        }
    }

    SimOnLoopback office;
    SocketIoServer server;
    Terminal t{3};
    // Members are destroyed in reverse order, so the channel goes before the notices it points at,
    // and the notices before the downloads they use.
    std::unique_ptr<ShellNoticeDownloads> downloads;
    std::unique_ptr<DataChangeNotices> notices;
    std::unique_ptr<EventController> channel;
    std::unique_ptr<events::SocketIoClient> peer;
};

TEST_F(NoticeDownloadsTest, EachNoticeRunsItsDownload) {
    struct Case {
        std::string notice;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"TICKETS", {"ticketDownSync", "ticketDownSyncLater"}},
        {"ORDERS", {"orderDownSync"}},
        {"MODIFIERS", {"orderModifierDownSync"}},
        {"CUSTOMERS", {"customerDownSync"}},
        {"PAYMENTS", {"paymentRecordDownSync"}},
        {"ATTENDANCE", {"attendanceDownSync"}},
    };
    // Every kind is checked for every notice, so a notice that also starts a neighbour's download
    // fails.
    const std::vector<std::string> all = {"ticketDownSync",   "ticketDownSyncLater",   "orderDownSync",     "orderModifierDownSync",
                                          "customerDownSync", "paymentRecordDownSync", "attendanceDownSync"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        office.sim.clearRequests();
        notice(c.notice);
        // Waits for the last member listed; for TICKETS that is ticketDownSyncLater, so the second
        // of its two downloads has been asked for as well.
        ASSERT_TRUE(waitUntil([&] { return requestsTo(c.members.back()) == 1; }));
        settle();
        for (const auto& m : all) {
            const bool asked = std::find(c.members.begin(), c.members.end(), m) != c.members.end();
            EXPECT_EQ(requestsTo(m), asked ? 1 : 0) << m;
        }
        // A notice for one kind must not set off the general down-sync too.
        EXPECT_TRUE(office.sim.requestsTo(QStringLiteral("/api/down-sync")).isEmpty());
    }
}

TEST_F(NoticeDownloadsTest, TicketReloadAsksForThatTicketAlone) {
    const std::string id = "11762000000000";
    notice("TICKETUPDATE" + id);
    // Waiting for the two orders in the local data shows that the reply was stored, not merely
    // requested.
    ASSERT_TRUE(waitUntil([&] { return t.data->tickets().getOrdersByTicketId(id).size() == 2; }));
    settle();
    const auto asked = office.sim.requestsTo(QStringLiteral("/api/ticketsreload"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query.query(QUrl::FullyDecoded), QString::fromStdString("ticket_id=" + id));
    EXPECT_EQ(asked[0].header("Authorization"), QByteArray("Bearer sim-demo-token-7f3c2a"));
    EXPECT_EQ(office.sim.requests().size(), 1);  // nothing else was downloaded

    // An id that needs encoding reaches the back office as it was sent, as one query value.
    office.sim.clearRequests();
    notice("TICKETUPDATEa&b=c d#e");
    ASSERT_TRUE(waitUntil([&] { return !office.sim.requestsTo(QStringLiteral("/api/ticketsreload")).isEmpty(); }));
    const auto odd = office.sim.requestsTo(QStringLiteral("/api/ticketsreload"))[0];
    // Sent unencoded, the & would split off a second query item b and the # would begin a
    // fragment, leaving only a as the ticket id.
    EXPECT_EQ(odd.query.queryItemValue(QStringLiteral("ticket_id"), QUrl::FullyDecoded), QStringLiteral("a&b=c d#e"));
    EXPECT_EQ(odd.query.queryItems().size(), 1);
}

TEST_F(NoticeDownloadsTest, UploadNoticesOfOtherTerminalsRunTheDownSync) {
    notice("3PREFIX2026-12-16 10:00:00");  // this terminal's own, back from the event service
    notice("hello");                       // no rule, no "PREFIX"
    // Silence can't be waited for, so the test allows 600 ms for a wrong request to show up.
    spin(600);
    EXPECT_TRUE(office.sim.requests().isEmpty());

    notice("5PREFIX2026-12-16 10:00:01");
    ASSERT_TRUE(waitUntil([&] { return !office.sim.requestsTo(QStringLiteral("/api/down-sync")).isEmpty(); }));
    settle();
    EXPECT_EQ(office.sim.requestsTo(QStringLiteral("/api/down-sync")).size(), 1);
}

TEST_F(NoticeDownloadsTest, ForcePushRunsTheFullSync) {
    notice("FORCEPUSH");
    // The attendance download serves as the sign that the full sync has come far enough; it gets
    // 20 seconds because other downloads run as well.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("attendanceDownSync") == 1; }, 20000));
    settle();
    EXPECT_EQ(requestsTo("syncProducts"), 1);
    EXPECT_EQ(notices->runs().at("FORCEPUSH"), 1);
}

// Sends 200 notices, 50 of each sort. The lower bound shows that a burst is not lost, the upper
// bound that it is merged, with room for one further run. The upload notices all differ, from
// 5PREFIX0 to 5PREFIX49, so merging can't depend on equal text.
TEST_F(NoticeDownloadsTest, ABurstOfNoticesRunsEachDownloadOnceOrTwice) {
    for (int i = 0; i < 50; ++i) {
        notice("ORDERS");
        notice("CUSTOMERS");
        notice("5PREFIX" + std::to_string(i));
        notice("TICKETUPDATE11762000000000");
    }
    ASSERT_TRUE(waitUntil([&] { return requestsTo("orderDownSync") >= 1 && requestsTo("customerDownSync") >= 1; }));
    settle();
    for (const char* m : {"orderDownSync", "customerDownSync"}) {
        EXPECT_GE(requestsTo(m), 1) << m;
        EXPECT_LE(requestsTo(m), 2) << m;
    }
    const int downSyncs = static_cast<int>(office.sim.requestsTo(QStringLiteral("/api/down-sync")).size());
    EXPECT_GE(downSyncs, 1);
    EXPECT_LE(downSyncs, 2);
    const int reloads = static_cast<int>(office.sim.requestsTo(QStringLiteral("/api/ticketsreload")).size());
    EXPECT_GE(reloads, 1);
    EXPECT_LE(reloads, 2);

    // Once the burst is over, the next notice runs again.
    office.sim.clearRequests();
    notice("ORDERS");
    ASSERT_TRUE(waitUntil([&] { return requestsTo("orderDownSync") == 1; }));
}

}  // namespace
}  // namespace vorn::test
