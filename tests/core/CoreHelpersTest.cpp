#include <QCoroTimer>
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "core/SequentialQueue.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace std::chrono_literals;

TEST(IdSource, NeverRepeatsWithinOneMillisecond) {
    FakeClock clock(1700000000000);
    IdSource ids(clock);
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(seen.insert(ids.next(12)).second);
    EXPECT_EQ(*seen.begin(), "121700000000000");
    clock.set(1600000000000);  // the clock going back does not reuse a mark
    EXPECT_GT(ids.nextMs(), 1700000000049);
    auto batch = ids.nextBatch(3, 3, "kiosk");
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].substr(0, 6), "kiosk3");
    EXPECT_EQ(batch[2].back(), '2');
}

TEST(SequentialQueue, RunsOneAtATimeWithAPause) {
    SequentialQueue q(60ms);
    std::vector<std::pair<int, qint64>> log;
    QElapsedTimer t;
    t.start();
    int running = 0, maxRunning = 0;
    for (int i = 0; i < 3; ++i)
        q.enqueue([&, i]() -> QCoro::Task<void> {
            maxRunning = std::max(maxRunning, ++running);
            co_await QCoro::sleepFor(10ms);
            --running;
            if (i == 1) throw std::runtime_error("relay failed");  // the queue moves on
            log.push_back({i, t.elapsed()});
        });
    ASSERT_TRUE(test::waitUntil([&] { return log.size() == 2 && !q.running(); }, 3000));
    EXPECT_EQ(log[0].first, 0);
    EXPECT_EQ(log[1].first, 2);
    EXPECT_GE(log[1].second - log[0].second, 2 * 60);  // two pauses and a job between them
    EXPECT_EQ(maxRunning, 1);
}

TEST(AsyncLock, SecondEntryIsSkipped) {
    AsyncLock lock;
    int ran = 0;
    auto job = [&]() -> QCoro::Task<void> {
        ++ran;
        co_await QCoro::sleepFor(30ms);
    };
    auto first = lock.runExclusive(job);
    auto second = lock.runExclusive(job);
    EXPECT_TRUE(lock.locked());
    EXPECT_FALSE(QCoro::waitFor(second));
    EXPECT_TRUE(QCoro::waitFor(first));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(QCoro::waitFor(lock.runExclusive(job)));
    EXPECT_EQ(ran, 2);
}

TEST(NetGuard, OnlyLoopbackWhenAsked) {
    struct Case {
        const char* host;
        bool allowed;
    };
    const std::vector<Case> cases = {{"127.0.0.1", true}, {"127.1.2.3", true}, {"localhost", true}, {"::1", true},
                                     {"[::1]", true},     {"192.168.1.20", false}, {"10.0.0.1", false},
                                     {"example.com", false}, {"", false}};
    NetGuard::setLoopbackOnly(true);
    test::LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(NetGuard::allow(QString::fromLatin1(c.host)), c.allowed) << c.host;
    EXPECT_TRUE(log.contains("192.168.1.20"));
    NetGuard::setLoopbackOnly(false);
    EXPECT_TRUE(NetGuard::allow(QStringLiteral("192.168.1.20")));
    NetGuard::setLoopbackOnly(true);
}

TEST(Log, SecretsAreMasked) {
    struct Case {
        const char* in;
        const char* secret;
    };
    const std::vector<Case> cases = {
        {R"({"email":"a@b.c","password":"hunter2"})", "hunter2"},
        {R"({"pin": 4321, "name": "Ann"})", "4321"},
        {R"({"token" : "eyJabc.def"})", "eyJabc.def"},
        {"GET /voucher?code=1&voucher_code=GIFT-99&x=1", "GIFT-99"},
        {"Authorization: Bearer abc.def-ghi", "abc.def-ghi"},
        {R"({"api_key":"k-123"})", "k-123"},
    };
    test::LogCapture cap;
    for (const auto& c : cases) {
        QString out = redactSecrets(QString::fromLatin1(c.in));
        EXPECT_FALSE(out.contains(QString::fromLatin1(c.secret))) << out.toStdString();
        Log::info("t", QString::fromLatin1(c.in));
    }
    EXPECT_FALSE(cap.contains("hunter2"));
    EXPECT_TRUE(redactSecrets(QStringLiteral(R"({"name":"Flat White","code":"FW01"})")).contains("FW01"));
}
