/*
 * Runs a Python WebSocket client as a separate process against the head that two linked terminals
 * use, and checks what it can see and change with the venue key, without it and with a wrong one.
 * A test starts a Peer with a mode and a key, then reads its report, a JSON object on the last
 * line of its output. The report is only the peer's side, so the tests also look at the head's
 * client count or at what the terminals stored.
 */
#include "ClusterFixture.h"

#include <QProcess>

#include "record/JsonParse.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// tests/fakes/cluster_peer.py, run by Debian's python3 with python3-websockets.
class Peer {
public:
    explicit Peer(QStringList args) {
        proc_.setProgram(QStringLiteral("/usr/bin/python3"));
        proc_.setArguments(QStringList{QStringLiteral(VORN_SOURCE_DIR "/tests/fakes/cluster_peer.py")} + args);
        proc_.start();
    }
    // A failed ASSERT can leave a test before report() is called, with the script still running;
    // it is ended here so that it does not outlive the test.
    ~Peer() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    // Made to be polled: each call adds what the script has printed since the last one, so a READY
    // split over two reads is still found.
    bool ready() {
        out_ += proc_.readAllStandardOutput();
        return out_.contains("READY");
    }
    // The script's report, once it has ended (the head keeps serving meanwhile).
    Json report(int timeoutMs = 60000) {
        // QProcess::waitForFinished would block the event loop that the head in this process
        // needs, and the script would wait for answers that cannot come.
        waitUntil([&]() { return proc_.state() == QProcess::NotRunning; }, timeoutMs);
        out_ += proc_.readAllStandardOutput();
        const QByteArray err = proc_.readAllStandardError();
        // Fails the test without ending it, so the caller still gets the report to print.
        if (!err.isEmpty()) ADD_FAILURE() << err.toStdString();
        const QList<QByteArray> lines = out_.trimmed().split('\n');
        // With no output at all the split still gives one empty line, so last() has an element to
        // return.
        return rec::parseJsonText(lines.last().toStdString());
    }

private:
    QProcess proc_;
    // Shared by ready() and report(): reading takes the output out of the process, so text read
    // while polling has to be kept.
    QByteArray out_;
};

// Starts each test with two linked terminals, so a head count of 2 means that the peer is not
// linked and 3 that it is.
class ClusterPeerTest : public ClusterTest {
protected:
    void SetUp() override {
        ClusterTest::SetUp();
        a = &add(1);
        b = &add(2);
        ASSERT_TRUE(linkAll());
    }
    QStringList args(const char* mode, const std::string& withKey, double seconds = 1.0) {
        return {QStringLiteral("--url"),     QStringLiteral("ws://127.0.0.1:%1").arg(head->port()),
                QStringLiteral("--mode"),    QString::fromLatin1(mode),
                QStringLiteral("--key"),     QString::fromStdString(withKey),
                QStringLiteral("--seconds"), QString::number(seconds)};
    }
    // A complete ticket as a terminal would relay it, for a peer to try to slip in.
    static std::string injectedTicket() {
        TicketsObject t;
        t.ticketId = "INJECTED-1";
        t.ticketType = "takeout";
        t.ticketStatus = "PAID";
        t.updateAt = 1;
        return rec::dumpJson(t.toJson());
    }
    Terminal* a = nullptr;
    Terminal* b = nullptr;
};

// Shows that the script does receive relays when it holds the key; without this, the empty results
// in the tests below would prove little.
TEST_F(ClusterPeerTest, APeerHoldingTheKeySeesTheRelaysItsPositiveControl) {
    Peer peer(args("listen", key, 2.0));
    ASSERT_TRUE(waitUntil([&]() { return peer.ready(); }, 10000));
    // READY alone is not enough: the ticket must be made after the head counts the peer as a
    // client, or its relay could go out too early.
    ASSERT_TRUE(waitUntil([&]() { return head->clientCount() == 3; }));
    const std::string id = a->createTicket({a->line(1, 1)});
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    // A report without this member reads as -1 and fails, so a missing count is not taken for
    // zero.
    EXPECT_EQ(r.value("bad", -1), 0);
    const Json& events = r["events"];
    EXPECT_NE(std::find(events.begin(), events.end(), "TICKET"), events.end()) << rec::dumpJson(r);
    EXPECT_NE(std::find(events.begin(), events.end(), "ORDER"), events.end()) << rec::dumpJson(r);
}

TEST_F(ClusterPeerTest, WithoutTheKeyAPeerReceivesNothingAndInjectsNothing) {
    QStringList withTicket = args("nokey", "", 1.0);
    withTicket << QStringLiteral("--ticket") << QString::fromStdString(injectedTicket());
    Peer peer(withTicket);
    // Connected but without proof of the key, the peer counts as pending and not as a client.
    ASSERT_TRUE(waitUntil([&]() { return peer.ready() && head->pendingCount() == 1; }, 10000));
    // Relays happen while it listens.
    const std::string id = a->createTicket({a->line(1, 2)});
    ASSERT_TRUE(waitUntil([&]() { return b->hasTicket(id); }));
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    EXPECT_EQ(r["events"], Json::array({"AUTH_CHALLENGE"}));
    // 1008 is the WebSocket close code for a policy violation.
    EXPECT_EQ(r["closed"], 1008);
    spin(100);
    EXPECT_FALSE(b->hasTicket("INJECTED-1"));
    EXPECT_FALSE(a->hasTicket("INJECTED-1"));
    EXPECT_EQ(head->clientCount(), 2);
    EXPECT_EQ(awaitTask(a->data->relay().getShortId()), "#1");  // its short-number request took none
}

TEST_F(ClusterPeerTest, WithAWrongKeyAPeerIsClosedBeforeAnyRecord) {
    // A generated key has the form of a real one, so the refusal rests on the failed proof and not
    // on how the key looks.
    QStringList withTicket = args("wrongkey", ClusterKey::generate(), 1.0);
    withTicket << QStringLiteral("--ticket") << QString::fromStdString(injectedTicket());
    Peer peer(withTicket);
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    EXPECT_EQ(r["events"], Json::array({"AUTH_CHALLENGE"}));
    EXPECT_EQ(r["closed"], 1008);
    spin(100);
    EXPECT_FALSE(b->hasTicket("INJECTED-1"));
    EXPECT_EQ(head->clientCount(), 2);
}

// Split parts rewrite what a ticket still owes: a peer without the key, or with a wrong one, changes none.
TEST_F(ClusterPeerTest, SplitPartsFromAPeerWithoutTheKeyAreRefused) {
    const std::string id = a->createTicket({a->line(1, 2)});
    ASSERT_TRUE(waitUntil([&]() { return b->hasTicket(id); }));
    // Two unpaid halves of 4.5 from a total of 9, stored on B as the state the peer tries to
    // change.
    PaymentSplitModel part;
    part.ticket_id = id;
    part.total_value = 9;
    part.splitted_value = 4.5;
    part.split_count = 2;
    ASSERT_TRUE(b->data->payments().updatepaymentSplitIntoDb({part, part}).ok());
    Json forged = Json::array();
    // Claims a single paid part of 9 in place of the two halves. Had it been applied, B would hold
    // one part or a paid one, and the checks below look for both.
    PaymentSplitModel paid = part;
    paid.paid = true;
    paid.splitted_value = 9;
    paid.split_count = 1;
    forged.push_back(paid.toJson());
    const std::string frame = rec::dumpJson(Json{{"data", forged}});
    for (const char* mode : {"nokey", "wrongkey"}) {
        QStringList withSplit = args(mode, std::string(mode) == "wrongkey" ? ClusterKey::generate() : std::string(), 1.0);
        withSplit << QStringLiteral("--ticket") << QString::fromStdString(frame) << QStringLiteral("--event")
                  << QStringLiteral("PAYMENT_SPLIT");
        Peer peer(withSplit);
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_EQ(r["closed"], 1008) << mode;
        spin(100);
        const auto parts = b->data->payments().getSplitPaymentRecords(id);
        ASSERT_EQ(parts.size(), 2u) << mode;
        EXPECT_FALSE(parts[0].paid || parts[1].paid) << mode;
    }
}

TEST_F(ClusterPeerTest, AReplayedFrameIsRefusedOnItsOwnConnectionAndOnAnother) {
    PaymentRecordObject p;
    p.recordId = "PY-PAY-1";
    p.name = "Cash";
    p.ticketId = "t-1";
    QStringList withPayment = args("replay", key, 1.0);
    withPayment << QStringLiteral("--payment") << QString::fromStdString(rec::dumpJson(p.toJson()));
    Peer peer(withPayment);
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    // The replay is tried on the connection that first carried the frame and then on another,
    // where it has to fail as well.
    EXPECT_EQ(r["closed"], 1008);
    EXPECT_EQ(r["closedAgain"], 1008);
    spin(100);
    // The two genuine frames arrived; the replay of the first did not bring its amount back.
    auto stored = PaymentRecordObjectByIndex::getByRecordIdSync(b->db(), "PY-PAY-1");
    ASSERT_TRUE(stored);
    // The record built above sets no amount; 7.0 belongs to the second genuine frame, so another
    // value would mean that the replay was stored.
    EXPECT_DOUBLE_EQ(stored->amount, 7.0);
    EXPECT_EQ(head->clientCount(), 2);
}

TEST_F(ClusterPeerTest, BadJsonClosesOnlyThatConnection) {
    // The peer holds the right key, so the malformed text is what closes it and not a failed
    // handshake.
    Peer peer(args("badjson", key, 1.0));
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    EXPECT_EQ(r["closed"], 1008);
    EXPECT_EQ(head->clientCount(), 2);
    // A ticket relayed after the closure shows that the head still serves the other connections.
    const std::string id = a->createTicket({a->line(1, 1)});
    EXPECT_TRUE(waitUntil([&]() { return b->hasTicket(id); }));
}

}  // namespace
