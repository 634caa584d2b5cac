/*
 * Tests NetworkUtil against servers on loopback: a simulated back office for the ordinary cases,
 * and small raw servers for redirects, slow or endless replies and broken bodies. Requests are
 * coroutines that the tests run to their end before they check the result, what reached the server
 * and what was logged. Timeout, reply caps and error sender are set through static calls and
 * outlast a single client, so tests that change them depend on their being put back. The token and
 * other settings come from the shared Pref instance.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "BackofficeSim.h"
#include "base/Constants.h"
#include "base/ErrorReport.h"
#include "base/NetworkUtil.h"
#include "base/BaseSettings.h"
#include "support/BackOfficeSupport.h"
#include "core/NetGuard.h"
#include "fakes/RawHttpServer.h"
#include "support/HostilePeer.h"
#include "support/PeakMemory.h"
#include "support/TestSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

class NetworkUtilTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(office.port, 0); }
    // Both settings outlive the test. The sender has to go in particular: tests install lambdas
    // that hold references to their own local variables, and those are gone by the time this runs.
    void TearDown() override {
        NetworkUtil::setTimeout(std::chrono::milliseconds(30000));
        ErrorReport::setSender({});
    }
    QString api(const char* path) const { return Config::endPoint() + QLatin1String(path); }
    // Gives back an empty Request when none was recorded, so a call that never arrived shows up as
    // a failed comparison and not as a read from an empty list.
    Request last(const char* path) const {
        auto rs = sim.requestsTo(QStringLiteral("/api/") + QLatin1String(path));
        return rs.isEmpty() ? Request{} : rs.last();
    }
    // The handler copies status and body, because it runs when a request comes in, after this
    // function has returned.
    void reply(const char* method, const char* path, int status, QByteArray body) {
        sim.on(QLatin1String(method), QStringLiteral("/api/") + QLatin1String(path), [status, body](const Request&) {
            return Reply{status, body, "application/json", 0};
        });
    }

    // Must stay above sim: members are initialised in the order they are declared, and the
    // reference below binds to a part of this object.
    test::LocalBackOffice office;
    sim::BackofficeSim& sim = office.sim;
};

}  // namespace

// The token is read from the settings, not fixed at start-up: with none stored the header is left
// out altogether, and once one is set the next request carries it.
TEST_F(NetworkUtilTest, BearerTokenFollowsTheSetting) {
    ASSERT_TRUE(test::awaitTask(NetworkUtil(Pref::instance()).get(Constants::PING_ME())));
    Request r = last("ping_me");
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_TRUE(r.header("authorization").isEmpty());

    ASSERT_TRUE(Pref::instance().set(key::TOKEN, "tok123"));
    ASSERT_TRUE(test::awaitTask(NetworkUtil(Pref::instance()).post(Constants::ALL_TERMINAL(), Json{{"data", ""}})));
    r = last("getallterminal");
    EXPECT_EQ(r.header("authorization"), "Bearer tok123");
    EXPECT_EQ(r.json(), (Json{{"data", ""}}));
}

// Runs the same answer through get, getString and post, since the three report failure
// differently. On a 404 with a JSON body get has no value, getString gives an empty string that
// still counts as success, and post hands the body over.
TEST_F(NetworkUtilTest, FailuresMapToEachOperationsResult) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool getHasValue;
        std::string getString;  // "!" stands for an error result
        bool postHasValue;
    };
    // For post the status alone does not decide: JSON with a 4xx is a value, while HTML is none
    // even with 200. The expected strings lack the spaces of the bodies, so getString writes the
    // parsed JSON out again; 2.0 stays 2.0 and status stays in front of data.
    const std::vector<Case> cases = {
        {"ok", 200, R"({"status": true, "data": [1, 2.0]})", true, R"({"status":true,"data":[1,2.0]})", true},
        {"no status member", 200, R"({"data": {"a": 1}})", true, R"({"data":{"a":1}})", true},
        {"a list", 200, R"([1, 2])", true, "[1,2]", true},
        {"not found", 404, R"({"status": false, "message": "Not found"})", false, "", true},
        {"refused", 422, R"({"status": false, "message": "invalid"})", false, "", true},
        {"unauthorised", 401, R"({"message": "Unauthenticated."})", false, "", true},
        {"server error page", 500, "<html>oops</html>", false, "", false},
        {"html with 200", 200, "<html>hello</html>", false, "!", false},
    };
    int reports = 0;
    // Only a failed get is expected to report. The counter runs during getString and post as well,
    // so a report from either would push the total past the five failed gets of the table.
    ErrorReport::setSender([&](const QString&, const ErrorReport::Hints& h) {
        EXPECT_EQ(h.at("name"), "Get Request");
        ++reports;
    });
    int expectedReports = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply("GET", "thing", c.status, c.body);
        reply("POST", "thing", c.status, c.body);
        auto g = test::awaitTask(NetworkUtil(Pref::instance()).get(api("thing")));
        EXPECT_EQ(g.has_value(), c.getHasValue);
        if (!c.getHasValue) ++expectedReports;
        auto s = test::awaitTask(NetworkUtil(Pref::instance()).getString(api("thing")));
        if (c.getString == "!") EXPECT_FALSE(s);
        else {
            ASSERT_TRUE(s);
            EXPECT_EQ(*s, c.getString);
        }
        auto p = test::awaitTask(NetworkUtil(Pref::instance()).post(api("thing"), Json{{"x", 1}}));
        EXPECT_EQ(p.has_value(), c.postHasValue);
        if (p && c.status == 422) {
            EXPECT_EQ((*p)["message"], "invalid");  // the server's own refusal
        }
    }
    EXPECT_EQ(reports, expectedReports);

    // No server at all: every operation reports failure in its own way.
    const QString dead = QStringLiteral("http://127.0.0.1:1/api/x");
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(dead)));
    // Dereferencing is part of the check: an unreachable server gives getString an empty string,
    // not the error result that HTML with 200 gives.
    EXPECT_EQ(*test::awaitTask(NetworkUtil(Pref::instance()).getString(dead)), "");
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).post(dead)));
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).sendToDriver(dead, Json::object())));
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).deleteRequest(dead, Json::object())));
}

TEST_F(NetworkUtilTest, OtherRequestForms) {
    ASSERT_TRUE(Pref::instance().set(key::TOKEN, "tok123"));
    // A missing body goes out as JSON null.
    reply("POST", "echo", 200, R"({"status": true})");
    ASSERT_TRUE(test::awaitTask(NetworkUtil(Pref::instance()).post(api("echo"))));
    EXPECT_EQ(last("echo").body, "null");

    // Deletions carry the content type, the node service's access text and the bearer token.
    sim.on("DELETE", "/node/customer/deletecustomerdisplayim/", [](const Request&) { return Reply{200, "deleted", "text/plain", 0}; });
    auto del = test::awaitTask(NetworkUtil(Pref::instance()).deleteRequest(Constants::DElETE_UPLOADED_MAGE(), Json{{"id", 5}}));
    ASSERT_TRUE(del) << del.error().message;
    EXPECT_EQ(*del, "deleted");
    auto dr = sim.requestsTo("/node/customer/deletecustomerdisplayim/").last();
    EXPECT_EQ(dr.header("auth"), "plumb");
    EXPECT_EQ(dr.header("authorization"), "Bearer tok123");
    EXPECT_EQ(dr.json(), (Json{{"id", 5}}));
    // Until now the access text was the default one; a stored setting has to replace it from the
    // next request on.
    ASSERT_TRUE(Pref::instance().set(key::NODE_DELETE_AUTH, "other"));
    (void)test::awaitTask(NetworkUtil(Pref::instance()).deleteRequest(Constants::DElETE_UPLOADED_MAGE(), Json::object()));
    EXPECT_EQ(sim.requestsTo("/node/customer/deletecustomerdisplayim/").last().header("auth"), "other");

    // The payment driver gets the raw reply back, whatever its status.
    reply("POST", "driver", 409, "busy");
    auto raw = test::awaitTask(NetworkUtil(Pref::instance()).sendToDriver(api("driver"), Json{{"amount", 12.5}}));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->status, 409);
    EXPECT_EQ(raw->body, "busy");
    // It is a service on this machine over plain HTTP: the back office's token stays out of it.
    EXPECT_TRUE(last("driver").header("authorization").isEmpty());
    EXPECT_EQ(last("driver").header("content-type"), "application/json");

    // Form posts go to the payment check without the standard headers.
    sim.on("POST", "/api/checkPaymentComplete", [](const Request&) { return Reply::json(Json{{"paid", true}}); });
    auto form = test::awaitTask(NetworkUtil(Pref::instance()).postFormData({{"order_id", "A 1"}}));
    ASSERT_TRUE(form);
    EXPECT_EQ((*form)["paid"], true);
    auto fr = sim.requestsTo("/api/checkPaymentComplete").last();
    EXPECT_EQ(fr.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(fr.header("authorization").isEmpty());
    EXPECT_EQ(fr.body, "order_id=A%201");
}

TEST_F(NetworkUtilTest, StalledServerTimesOut) {
    // Two requests run into this limit one after the other, so about 600 ms pass. The 5 second
    // bound below leaves room for a slow machine but fails if either request falls back to the
    // usual 30 seconds.
    NetworkUtil::setTimeout(std::chrono::milliseconds(300));
    sim.on("GET", "/api/stall", [](const Request&) { return Reply{200, "{}", "application/json", -1}; });
    sim.on("POST", "/api/stall", [](const Request&) { return Reply{200, "{}", "application/json", -1}; });
    test::LogCapture log;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(api("stall"))));
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).post(api("stall"), Json::object())));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(log.contains("timed out"));
}

// Sends secrets by several routes that a log line might copy: request body, reply body, bearer
// header, refusal message and query string.
TEST_F(NetworkUtilTest, LogsCarryNoSecrets) {
    sim.on("POST", "/api/login", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{"token", "SECRET-TOKEN-9"}, {"id", 42}}}});
    });
    sim.on("POST", "/api/refuse", [](const Request&) { return Reply::json(Json{{"status", false}, {"message", "wrong pin 4321"}}, 422); });
    ASSERT_TRUE(Pref::instance().set(key::TOKEN, "STORED-TOKEN-7"));
    test::LogCapture log;
    auto r =
        test::awaitTask(NetworkUtil(Pref::instance()).post(Constants::LOGIN_API(), Json{{"email", "a@b.c"}, {"password", "hunter2pw"}}));
    ASSERT_TRUE(r);
    // The token is kept out of the log, not out of the result: the caller still gets it.
    EXPECT_EQ((*r)["data"]["token"], "SECRET-TOKEN-9");
    (void)test::awaitTask(NetworkUtil(Pref::instance()).post(api("refuse"), Json{{"pin", 4321}, {"key", "K-77"}}));
    (void)test::awaitTask(NetworkUtil(Pref::instance()).get(api("missing?user_id=1&token=QUERY-TOKEN")));
    // These checks give the search for secrets its meaning, since an empty log would hold none of
    // them either.
    EXPECT_TRUE(log.contains("API CALL"));
    EXPECT_TRUE(log.contains("/api/login"));
    EXPECT_TRUE(log.contains("status 422"));
    for (const char* secret : {"hunter2pw", "SECRET-TOKEN-9", "STORED-TOKEN-7", "4321", "K-77", "QUERY-TOKEN"})
        EXPECT_FALSE(log.contains(secret)) << secret << "\n" << log.all().toStdString();
}

TEST_F(NetworkUtilTest, OnlyLoopbackIsDialled) {
    // Asserted before anything is dialled, because with the guard off the requests below could go
    // out to a real network.
    ASSERT_TRUE(NetGuard::loopbackOnly());
    test::LogCapture log;
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(QStringLiteral("http://10.1.2.3/api/ping_me"))));
    EXPECT_EQ(*test::awaitTask(NetworkUtil(Pref::instance()).getString(QStringLiteral("http://10.1.2.3/api/ping_me"))), "");
}

namespace {

// A keep-alive HTTP/1.1 server on loopback that answers "{}" to every request and counts the connections.
class KeepAliveServer {
public:
    KeepAliveServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                // Each connection has its own buffer, owned by the lambda, because a request can
                // arrive in pieces over several readyRead signals. Qt drops the lambda with the
                // socket, and the buffer goes with it.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer] {
                    *buffer += s->readAll();
                    // Takes out all complete requests and leaves an incomplete one for the next
                    // signal. Without the loop, a second request already in the buffer would wait
                    // until more data came.
                    while (true) {
                        const qsizetype end = buffer->indexOf("\r\n\r\n");
                        if (end < 0) return;
                        // Stays 0 when the header is missing, as a GET usually has no body.
                        // Otherwise mid(15) skips the header name and its colon, and trimmed()
                        // removes the leading space and the carriage return that splitting at the
                        // newline leaves behind.
                        qsizetype length = 0;
                        for (const QByteArray& line : buffer->left(end).split('\n'))
                            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
                        // The 4 is the blank line that ends the head. With end at 100 and a body
                        // of 2 bytes, the buffer must hold 106 before the request counts as
                        // complete.
                        if (buffer->size() < end + 4 + length) return;
                        buffer->remove(0, end + 4 + length);
                        // The stated length lets the client find the end of the reply while the
                        // connection stays open, and only an open connection can be used again.
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
                    }
                });
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/x").arg(server_.serverPort()); }
    int connections = 0;

private:
    QTcpServer server_;
};

}  // namespace

// Callers keep their NetworkUtil on the coroutine's frame and drop it as soon as the reply is read, which
// happens inside the reply's finished signal; the managers must outlive it. A second request therefore
// finds the first one's connection still open.
TEST(NetworkUtilLifetime, ManagerOutlivesTheCallersClient) {
    using Call = std::function<QCoro::Task<bool>(QString)>;
    // The lambdas capture nothing and take the url by value, so what they need after a suspension
    // sits in the coroutine's own frame, next to net.
    const std::vector<std::pair<std::string, Call>> cases = {
        {"get",
         [](QString url) -> QCoro::Task<bool> {
             NetworkUtil net(Pref::instance());
             co_return (co_await net.get(url)).has_value();
         }},
        {"getString",
         [](QString url) -> QCoro::Task<bool> {
             NetworkUtil net(Pref::instance());
             co_return static_cast<bool>(co_await net.getString(url));
         }},
        {"post",
         [](QString url) -> QCoro::Task<bool> {
             NetworkUtil net(Pref::instance());
             Json body = Json::object();
             co_return (co_await net.post(url, std::move(body))).has_value();
         }},
        {"sendToDriver",
         [](QString url) -> QCoro::Task<bool> {
             NetworkUtil net(Pref::instance());
             Json body = Json::object();
             co_return static_cast<bool>(co_await net.sendToDriver(url, std::move(body)));
         }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        KeepAliveServer server;
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(test::awaitTask(call(server.url())));
        // One connection for two requests shows that the second client found the first one's
        // manager still alive; a manager that died with its client would have closed the socket,
        // and the count would be 2.
        EXPECT_EQ(server.connections, 1);
    }
}

namespace {

// A server whose every reply redirects to `location`.
std::unique_ptr<test::RawHttpServer> redirectingTo(QByteArray location) {
    auto s = std::make_unique<test::RawHttpServer>([location](const QByteArray&) {
        return std::vector<test::RawHttpServer::Chunk>{{0, test::RawHttpServer::reply(302, "", {"Location: " + location})}};
    });
    s->listen();
    return s;
}

}  // namespace

TEST_F(NetworkUtilTest, RedirectsPassTheGuardAndNeverCarryTheTokenToAnotherOrigin) {
    ASSERT_TRUE(Pref::instance().set(key::TOKEN, "tok-redirect"));
    test::LogCapture log;
    // Another origin: the request carries the bearer token, so the hop is refused and nothing arrives there.
    test::RawHttpServer other([](const QByteArray&) {
        return std::vector<test::RawHttpServer::Chunk>{{0, test::RawHttpServer::reply(200, "{}")}};
    });
    // This address is inside the loopback range, so the guard would let it through; only the rule
    // against changing origin can stop the hop.
    ASSERT_NE(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))), 0);
    auto cross = redirectingTo(other.url(QStringLiteral("/stolen")).toUtf8());
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(cross->url(QStringLiteral("/api/x")))));
    // Not a single head may arrive, so following the redirect with the token stripped would fail
    // here too.
    EXPECT_TRUE(other.heads.isEmpty());
    EXPECT_TRUE(log.contains("credentials never follow"));

    // Outside the loopback range: refused by the guard before any connection.
    auto outside = redirectingTo("http://10.0.0.1/");
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(outside->url(QStringLiteral("/api/x")))));
    EXPECT_TRUE(log.contains("10.0.0.1"));
    EXPECT_FALSE(log.contains("tok-redirect"));
}

TEST_F(NetworkUtilTest, SameOriginRedirectIsFollowedWithItsToken) {
    ASSERT_TRUE(Pref::instance().set(key::TOKEN, "tok-same"));
    test::RawHttpServer server([](const QByteArray& head) -> std::vector<test::RawHttpServer::Chunk> {
        // Only a followed redirect asks for /moved, so the JSON can reach the client no other way;
        // any other path is answered with another 302.
        if (head.startsWith("GET /moved")) return {{0, test::RawHttpServer::reply(200, "{\"status\":true}")}};
        return {{0, test::RawHttpServer::reply(302, "", {"Location: /moved"})}};
    });
    ASSERT_NE(server.listen(), 0);
    auto j = test::awaitTask(NetworkUtil(Pref::instance()).get(server.url(QStringLiteral("/api/x"))));
    ASSERT_TRUE(j);
    ASSERT_EQ(server.heads.size(), 2);
    EXPECT_TRUE(server.heads[1].contains("Authorization: Bearer tok-same")) << server.heads[1].toStdString();
}

TEST_F(NetworkUtilTest, ATricklingServerMeetsTheWholeRequestDeadline) {
    NetworkUtil::setTimeout(std::chrono::milliseconds(800));
    test::RawHttpServer trickle([](const QByteArray&) {
        std::vector<test::RawHttpServer::Chunk> out{{0, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"}};
        // The 40 bytes would take 10 seconds in all, and each gap of 250 ms is shorter than the
        // 800 ms limit. A limit that started anew with each byte would let this run on; only one
        // for the whole request ends it in time.
        for (int i = 0; i < 40; ++i) out.push_back({250, " "});  // one byte every quarter second: never idle
        return out;
    });
    ASSERT_NE(trickle.listen(), 0);
    QElapsedTimer t;
    t.start();
    test::LogCapture log;
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(trickle.url(QStringLiteral("/api/slow")))));
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(log.contains("timed out")) << log.all().toStdString();
}

namespace {

using Chunk = test::RawHttpServer::Chunk;

// A body of `total` bytes with no length, 64 KiB a millisecond: it ends only when the connection does.
std::vector<Chunk> endless(qint64 total) {
    // One piece serves all chunks, because QByteArray copies share their data. The server runs in
    // the process whose memory is measured, so 1536 separate pieces for 96 MiB would distort the
    // figure.
    const QByteArray piece(64 * 1024, ' ');
    std::vector<Chunk> out{{0, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n["}};
    for (qint64 sent = 0; sent < total; sent += piece.size()) out.push_back({1, piece});
    return out;
}

}  // namespace

// Replies larger than their kind may be are refused, whether they say so up front or keep sending; the
// client's memory stays near the cap. A download may be larger than any other answer.
TEST_F(NetworkUtilTest, RepliesPastTheirCapAreRefusedBeforeTheyAreGathered) {
    constexpr qint64 kMiB = 1024 * 1024;
    // Downloads may reach 2 MiB and other answers 256 KiB, so one body of about 1 MiB can test
    // both: it fits the first cap and passes the second.
    NetworkUtil::setReplyCaps({2 * kMiB, 256 * 1024});
    struct Case {
        const char* what;
        std::vector<Chunk> answer;
        bool download;
        bool fits;
    };
    const QByteArray fitsDownload = "[" + QByteArray(1 * kMiB, ' ') + "]";
    // In the declared case the next byte is held back for 3 seconds. A refusal within the 2.5
    // seconds allowed below must therefore come from the Content-Length, not from counting what
    // arrives.
    const std::vector<Case> cases = {
        {"endless download", endless(96 * kMiB), true, false},
        {"endless answer to a post", endless(96 * kMiB), false, false},
        {"ten gibibytes declared", {{0, "HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n["}, {3000, " "}}, true, false},
        {"a download of 1 MiB", {{0, test::RawHttpServer::reply(200, fitsDownload)}}, true, true},
        {"a post answer of 1 MiB", {{0, test::RawHttpServer::reply(200, fitsDownload)}}, false, false},
    };
    // Longer than the 2500 ms the loop allows, so a request that ends by timeout fails the time
    // check and cannot pass for a refusal.
    NetworkUtil::setTimeout(std::chrono::milliseconds(5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RawHttpServer server([&](const QByteArray&) { return c.answer; });
        ASSERT_NE(server.listen(), 0);
        test::LogCapture log;
        test::PeakMemory memory;
        QElapsedTimer t;
        t.start();
        const QString url = server.url(QStringLiteral("/api/big"));
        const bool read = c.download ? test::awaitTask(NetworkUtil(Pref::instance()).forDownloads().get(url)).has_value()
                                     : test::awaitTask(NetworkUtil(Pref::instance()).postWithReason(url, Json::object())).ok();
        EXPECT_EQ(read, c.fits);
        EXPECT_LT(t.elapsed(), 2500);  // refused when it passes the cap, not at the deadline
        if (!c.fits) {
            EXPECT_TRUE(log.contains("too large")) << log.all().toStdString();
            // The endless cases offer 96 MiB, twice the figure given here, so a client that
            // gathered the whole reply before refusing it would show.
            EXPECT_LT(memory.grown(), test::PeakMemory::bound(48 * kMiB));
        }
    }
    // A GET that is no download (a ping, a permission list) is a short answer: it cannot take a download's cap.
    {
        test::RawHttpServer server([&](const QByteArray&) {
            return std::vector<Chunk>{{0, test::RawHttpServer::reply(200, fitsDownload)}};
        });
        ASSERT_NE(server.listen(), 0);
        test::LogCapture log;
        EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(server.url(QStringLiteral("/api/ping_me")))));
        EXPECT_TRUE(log.contains("too large")) << log.all().toStdString();
    }
    NetworkUtil::setReplyCaps({});
}

// A server in another process sends a body of no stated length as fast as this one takes it: the cap is
// kept on what is buffered, so the client holds little more than the cap before it refuses the reply,
// at the program's own cap for short answers and at a download's.
TEST_F(NetworkUtilTest, AServerSendingWithoutEndIsCutOffNearTheCap) {
    constexpr qint64 kMiB = 1024 * 1024;
    // Only the download cap is set for the test; the other is taken from a default-built
    // ReplyCaps, so the program's own value is what gets tried.
    NetworkUtil::setReplyCaps({16 * kMiB, NetworkUtil::ReplyCaps{}.other});
    NetworkUtil::setTimeout(std::chrono::milliseconds(8000));
    for (const auto& [download, chunked] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(download ? "download" : "answer to a post") + (chunked ? " in chunks" : ""));
        const qint64 cap = download ? NetworkUtil::replyCaps().download : NetworkUtil::replyCaps().other;
        // The peer is told to send 1 GiB, so it is the client's cap, and not the end of the data,
        // that has to stop the transfer.
        QStringList args{QStringLiteral("--serve"), QStringLiteral("--mode"), QStringLiteral("http"),      QStringLiteral("--seconds"),
                         QStringLiteral("6"),       QStringLiteral("--send"), QString::number(1024 * kMiB)};
        if (chunked) args << QStringLiteral("--chunked");
        test::RawPeer server(args);
        const quint16 port = server.servingPort();
        ASSERT_NE(port, 0);
        const QString url = QStringLiteral("http://127.0.0.1:%1/api/big").arg(port);
        test::LogCapture log;
        // The callback stops the peer at the 600 MiB mark, so a client that has lost its cap fails
        // the test without taking in the whole 1 GiB.
        test::PeakMemory memory(600 * kMiB, [&] { server.stop(); });
        const bool read = download ? test::awaitTask(NetworkUtil(Pref::instance()).forDownloads().get(url)).has_value()
                                   : test::awaitTask(NetworkUtil(Pref::instance()).postWithReason(url, Json::object())).ok();
        EXPECT_FALSE(read);
        EXPECT_TRUE(log.contains("too large")) << log.all().toStdString();
        EXPECT_LT(memory.grown(), test::PeakMemory::bound(cap + 12 * kMiB));
        const Json r = server.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        // Asks the sending side as well: the peer must have seen its transfer cut. A report
        // without this member counts as a failure.
        EXPECT_TRUE(r.value("cut", false)) << rec::dumpJson(r);
    }
    NetworkUtil::setReplyCaps({});
}

// A body that does not decompress comes with the server's 200: it is a broken reply, not one that is not JSON.
TEST_F(NetworkUtilTest, ABodyThatDoesNotDecompressIsABrokenReply) {
    // The header promises gzip but the body is plain text, so decoding fails after a head that
    // looks successful.
    test::RawHttpServer server([](const QByteArray&) {
        return std::vector<Chunk>{{0, test::RawHttpServer::reply(200, "not gzip at all", {"Content-Encoding: gzip"})}};
    });
    ASSERT_NE(server.listen(), 0);
    test::LogCapture log;
    std::vector<QString> reports;
    ErrorReport::setSender([&](const QString& text, const ErrorReport::Hints&) { reports.push_back(text); });
    EXPECT_FALSE(test::awaitTask(NetworkUtil(Pref::instance()).get(server.url(QStringLiteral("/api/gz")))));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.front().contains("broken reply")) << reports.front().toStdString();
    auto posted = test::awaitTask(NetworkUtil(Pref::instance()).postWithReason(server.url(QStringLiteral("/api/gz")), Json::object()));
    ASSERT_FALSE(posted.ok());
    EXPECT_EQ(posted.error().code, Error::Code::Decode);
    EXPECT_NE(posted.error().message.find("cannot be read"), std::string::npos) << posted.error().message;
    EXPECT_FALSE(log.contains("not JSON")) << log.all().toStdString();
}

// The up-sync waits on `away` before it marks and reads: it must come once, as soon as the body is on the
// connection while the answer is still out, and also when a request never got that far.
TEST_F(NetworkUtilTest, TheBodyAwayCallComesOnceWhateverWayTheRequestEnds) {
    NetworkUtil::setTimeout(std::chrono::milliseconds(3000));
    // Holds the answer back for 1500 ms, which makes a stretch of time in which the body is away
    // and no reply has come.
    sim.on("POST", "/api/hold", [](const Request&) { return Reply{200, "{}", "application/json", 1500}; });
    // Listening and closing again yields a port that was free a moment ago, so a connection to it
    // should be refused at once and not left waiting.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedPort = QStringLiteral("http://127.0.0.1:%1/api/x").arg(closed.serverPort());
    closed.close();
    const QByteArray big(3 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QString url;
        QByteArray body;
        // True where the call has to come ahead of the answer. The other cases check only that it
        // comes once, since they have no body to send or no connection to send it on.
        bool awayBeforeTheAnswer;
    };
    const Case cases[] = {
        {"a large body to a server that answers late", api("hold"), big, true},
        {"an empty body", api("hold"), QByteArray(), false},
        {"a closed port", refusedPort, big, false},
        {"an address the guard refuses", QStringLiteral("http://10.1.2.3/api/x"), big, false},
        {"no address", QStringLiteral("nothing"), big, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        bool ended = false;
        // The captures live in the lambda object, not in the coroutine's frame, so post has to
        // outlive the running task. It is declared first in the same scope and is therefore
        // destroyed last.
        auto post = [&]() -> QCoro::Task<void> {
            (void)co_await NetworkUtil(Pref::instance()).postRawText(c.url, c.body, [&calls] { ++calls; });
            ended = true;
        };
        // A QCoro task starts when it is called and runs up to its first suspension. It is not
        // awaited here, so the test can look at calls while the request is still open.
        QCoro::Task<void> running = post();
        if (c.awayBeforeTheAnswer) {
            // The wait of 1200 ms is shorter than the server's 1500 ms, so a call that came only
            // with the answer would be too late.
            ASSERT_TRUE(test::waitUntil([&] { return calls > 0; }, 1200));
            EXPECT_FALSE(ended);
        }
        // Waits longer than the 3 second request timeout, so even a request that times out reaches
        // its end before the calls are counted.
        ASSERT_TRUE(test::waitUntil([&] { return ended; }, 5000));
        // Counted after the end, which catches a call that never came as well as a second one made
        // while the request was finishing.
        EXPECT_EQ(calls, 1);
    }
}
