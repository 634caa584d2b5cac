/*
 * Checks how httpText() treats redirects and slow replies, using small HTTP servers inside the
 * test process. Each request goes through fetch(), which turns the coroutine into a blocking call.
 * The servers record the request heads they receive, so a test can prove that a request was never
 * sent as well as what came back.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include "core/HttpText.h"
#include "core/SharedNetwork.h"
#include "fakes/RawHttpServer.h"
#include "support/TestSupport.h"

using namespace vorn;
using Chunk = test::RawHttpServer::Chunk;

namespace {

// Blocks on a local event loop until the coroutine ends. The lambda has a name because a coroutine
// reaches its captures through the closure, which must outlive it; the optional holds the result
// until then.
Result<std::string> fetch(HttpTextRequest r) {
    std::optional<Result<std::string>> out;
    auto run = [&]() -> QCoro::Task<void> { out.emplace(co_await httpText(&sharedNetworkClient("guard tests"), std::move(r))); };
    QCoro::waitFor(run());
    return std::move(*out);
}

}  // namespace

TEST(HttpTextGuard, RedirectHopsAreCheckedAndCredentialsStayWithTheirOrigin) {
    test::RawHttpServer other([](const QByteArray&) { return std::vector<Chunk>{{0, test::RawHttpServer::reply(200, "other")}}; });
    ASSERT_NE(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))), 0);
    const QByteArray away = other.url(QStringLiteral("/x")).toUtf8();
    test::RawHttpServer first([away](const QByteArray& head) {
        if (head.startsWith("GET /same")) return std::vector<Chunk>{{0, test::RawHttpServer::reply(200, "same")}};
        if (head.startsWith("GET /local")) return std::vector<Chunk>{{0, test::RawHttpServer::reply(302, "", {"Location: /same"})}};
        if (head.startsWith("GET /outside"))
            return std::vector<Chunk>{{0, test::RawHttpServer::reply(302, "", {"Location: http://10.0.0.1/"})}};
        return std::vector<Chunk>{{0, test::RawHttpServer::reply(302, "", {"Location: " + away})}};
    });
    ASSERT_NE(first.listen(), 0);

    struct Case {
        const char* path;
        std::string bearer;
        std::optional<std::string> body;  // nothing: refused
        // A running total over the cases so far, not a count for each: only the second case
        // reaches the other server, so the value stays 1 afterwards.
        int otherHeads;
    };
    const std::vector<Case> cases = {
        {"/away", "secret-token", std::nullopt, 0},  // another origin with a token: never followed
        {"/away", "", "other", 1},                   // no credentials: another loopback origin is fine
        {"/local", "secret-token", "same", 1},       // same origin keeps its token
        {"/outside", "", std::nullopt, 1},           // outside loopback: the guard refuses the hop
    };
    for (const auto& c : cases) {
        HttpTextRequest r;
        r.url = first.url(QString::fromLatin1(c.path));
        r.bearer = c.bearer;
        r.timeoutMs = 3000;
        auto got = fetch(r);
        EXPECT_EQ(got.ok(), c.body.has_value()) << c.path << " " << c.bearer;
        if (got.ok() && c.body) {
            EXPECT_EQ(*got, *c.body) << c.path;
        }
        if (!got.ok()) {
            EXPECT_EQ(got.error().code, Error::Code::Refused) << c.path;
        }
        EXPECT_EQ(other.heads.size(), c.otherHeads) << c.path;
    }
    for (const auto& h : other.heads) EXPECT_FALSE(h.contains("secret-token"));
    // The first server did get this request, so the refusal came at the redirect and not before
    // the first hop.
    EXPECT_TRUE(first.heads.last().contains("GET /outside"));
}

TEST(HttpTextGuard, TricklingReplyEndsAtTheDeadline) {
    test::RawHttpServer trickle([](const QByteArray&) {
        // One byte every 200 ms keeps the connection active, so a limit on silence alone would not
        // trip at 700 ms. Forty such bytes take about 8 seconds and still fall short of the
        // promised 100.
        std::vector<Chunk> out{{0, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"}};
        for (int i = 0; i < 40; ++i) out.push_back({200, "x"});
        return out;
    });
    ASSERT_NE(trickle.listen(), 0);
    HttpTextRequest r;
    r.url = trickle.url(QStringLiteral("/slow"));
    r.timeoutMs = 700;
    QElapsedTimer t;
    t.start();
    auto got = fetch(r);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().code, Error::Code::Timeout);
    // Well under the 8 seconds of trickling, with slack for a slow machine.
    EXPECT_LT(t.elapsed(), 2500);
}
