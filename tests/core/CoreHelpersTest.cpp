/*
 * Checks the core helpers for ids, queued jobs, locking, host checks and log masking. The id test
 * steers time with a fake clock, while the queue and lock tests need real timers and a running
 * event loop, which waitUntil() and QCoro::waitFor() provide. The loopback setting and the log
 * level are process-wide, so the tests that change them set them again before they end, or later
 * tests would inherit the change.
 */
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
    // The clock stands still, so the source must move its own mark forward: fifty calls use up the
    // marks 1700000000000 to 1700000000049, each written after the prefix 12.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(seen.insert(ids.next(12)).second);
    // The ids have equal length, so the set's text order is also their number order and begin() is
    // the first one made.
    EXPECT_EQ(*seen.begin(), "121700000000000");
    clock.set(1600000000000);  // the clock going back does not reuse a mark
    // 1700000000049 was the last mark given out, so the next must lie above it although the clock
    // now reads far less.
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
    // i is captured by value because later jobs run after the loop has ended; the rest can be
    // references, since the test waits for the queue before its locals go.
    for (int i = 0; i < 3; ++i)
        q.enqueue([&, i]() -> QCoro::Task<void> {
            // Counted before the first suspension, so a job started while another sleeps would
            // push maxRunning to 2.
            maxRunning = std::max(maxRunning, ++running);
            co_await QCoro::sleepFor(10ms);
            // Lowered before the throw below, or the failing job would stay counted and the next
            // one would look like an overlap.
            --running;
            if (i == 1) throw std::runtime_error("relay failed");  // the queue moves on
            log.push_back({i, t.elapsed()});
        });
    // Two entries are the full log: job 1 throws before it reaches push_back, so only jobs 0 and 2
    // are recorded.
    ASSERT_TRUE(test::waitUntil([&] { return log.size() == 2 && !q.running(); }, 3000));
    EXPECT_EQ(log[0].first, 0);
    EXPECT_EQ(log[1].first, 2);
    // Job 0 logs at its end, then come a pause of 60 ms, job 1 for 10, another pause and job 2 for
    // 10: about 140 ms, against a bound of 120 that leaves room for timer jitter.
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
    // A QCoro task starts running when it is called, so the first job is already in its sleep,
    // holding the lock, when the second call is made.
    auto first = lock.runExclusive(job);
    auto second = lock.runExclusive(job);
    EXPECT_TRUE(lock.locked());
    // The second entry does not queue up behind the first: it yields false and its job never runs,
    // which is why ran is still 1 below.
    EXPECT_FALSE(QCoro::waitFor(second));
    EXPECT_TRUE(QCoro::waitFor(first));
    EXPECT_EQ(ran, 1);
    // Once the first job has finished the lock is free again, so a later call runs normally.
    EXPECT_TRUE(QCoro::waitFor(lock.runExclusive(job)));
    EXPECT_EQ(ran, 2);
}

TEST(NetGuard, OnlyLoopbackWhenAsked) {
    struct Case {
        const char* host;
        bool allowed;
    };
    // The whole 127 range counts as loopback, as does ::1 with or without the brackets a URL puts
    // round it. An empty host is refused.
    const std::vector<Case> cases = {{"127.0.0.1", true},     {"127.1.2.3", true}, {"localhost", true},    {"::1", true}, {"[::1]", true},
                                     {"192.168.1.20", false}, {"10.0.0.1", false}, {"example.com", false}, {"", false}};
    NetGuard::setLoopbackOnly(true);
    test::LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(NetGuard::allow(QString::fromLatin1(c.host)), c.allowed) << c.host;
    // A refusal also leaves a log line naming the host, so a blocked connection can be traced.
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
    // Some needles are chosen with care. "true}" matches only the token's value, as the harmless
    // flag is followed by a comma. "inside" is left over if masking stops at an escaped quote, and
    // "2222" if only the first element of an array is masked.
    const std::vector<Case> cases = {
        // JSON members, any spelling of a secret-looking name
        {R"({"email":"a@b.c","password":"hunter2"})", "hunter2"},
        {R"({"pin": 4321, "name": "Ann"})", "4321"},
        {R"({"token" : "eyJabc.def"})", "eyJabc.def"},
        {R"({"api_key":"k-123"})", "k-123"},
        {R"({"accessToken":"at-777"})", "at-777"},
        {R"({"refreshToken":"rt-888"})", "rt-888"},
        {R"({"access_token":"at-999"})", "at-999"},
        {R"({"staffPin":"5678"})", "5678"},
        {R"({"pinCode":2468})", "2468"},
        {R"({"STAFF_PIN":"1357"})", "1357"},
        {R"({"userPassword":"s3cret!"})", "s3cret!"},
        {R"({"PASSWORD":"UPPER1"})", "UPPER1"},
        {R"({"clientSecret":"cs-1"})", "cs-1"},
        {R"({"privateKey":"pk-2"})", "pk-2"},
        {R"({"secretKey":"sk-3"})", "sk-3"},
        {R"({"Auth":"plumb"})", "plumb"},
        {R"({"voucherCode":"GIFT-11"})", "GIFT-11"},
        {R"({"voucher_code":"GIFT-12"})", "GIFT-12"},
        {R"({"otp":"909090"})", "909090"},
        {R"({"pins":[1111,2222]})", "2222"},
        {R"({"token":{"value":"nested-1"}})", "nested-1"},
        {R"({"outer":{"inner":{"password":"deep-1"}}})", "deep-1"},
        {R"({"password":"with \"quote\" inside"})", "inside"},
        {R"({"flag":true,"token":true})", "true}"},
        // escaped JSON held in a text, single quotes
        {R"({"body":"{\"password\":\"esc-1\"}"})", "esc-1"},
        {R"({"body":"{\"pin\":4455}"})", "4455"},
        {"{'password': 'single-1'}", "single-1"},
        {"{'token':'single-2', 'x': 1}", "single-2"},
        // query strings, forms, plain text
        {"GET /voucher?code=1&voucher_code=GIFT-99&x=1", "GIFT-99"},
        {"POST /login email=a@b.c&password=pw-form", "pw-form"},
        {"/api/check?accessToken=q-tok", "q-tok"},
        {"pin=3141 entered", "3141"},
        // header forms
        {"Authorization: Bearer abc.def-ghi", "abc.def-ghi"},
        {"Authorization: Basic dXNlcjpwYXNz", "dXNlcjpwYXNz"},
        {"Auth: plumb-header", "plumb-header"},
        {"X-Api-Key: key-live-42", "key-live-42"},
        {"headers Authorization:Bearer tok-no-space", "tok-no-space"},
        // the card terminals' credentials: the Windcave key as a setting, a form field and in the service's XML
        {R"({"KEY":"wc-key-7","STATION":"ST1"})", "wc-key-7"},
        {"KEY=wc-key-8&STATION=ST1", "wc-key-8"},
        {"<Scr><Key>wc-key-9</Key><Station>ST1</Station></Scr>", "wc-key-9"},
        {R"(<Scr user="wc" key="wc-key-10" />)", "wc-key-10"},
    };
    test::LogCapture cap;
    for (const auto& c : cases) {
        QString out = redactSecrets(QString::fromLatin1(c.in));
        EXPECT_FALSE(out.contains(QString::fromLatin1(c.secret))) << c.in << " -> " << out.toStdString();
        // Sends the same text through the log as well, to show that the sinks get the masked form
        // and not just callers of redactSecrets().
        Log::info("t", QString::fromLatin1(c.in));
    }
    EXPECT_FALSE(cap.contains("hunter2"));
    // What is not secret stays readable.
    struct Kept {
        // Near misses that a plain substring search would mask: "Turkey" and "keyboard" contain
        // "key", "shipping" and "mapping" contain "pin". Others show that masking ends with the
        // secret's own value and spares the field beside it.
        const char* in;
        const char* kept;
    };
    for (const auto& k : std::vector<Kept>{{R"({"name":"Flat White","code":"FW01"})", "FW01"},
                                           {R"({"name":"Turkey sandwich","keyboard":"us"})", "Turkey sandwich"},
                                           {R"({"keyboard":"us"})", "us"},
                                           {R"({"shipping":"fast","mapping":"m1"})", "m1"},
                                           {"GET /api/products?timestamp=12&page=2", "timestamp=12"},
                                           {"query Item: no such column", "no such column"},
                                           {"<Scr><Key>k</Key><Station>ST1</Station></Scr>", "<Station>ST1</Station>"},
                                           {R"(<Txn amount="12.50" key="k" />)", R"(amount="12.50")"},
                                           {R"({"password":"x","name":"Ann"})", "Ann"}})
        EXPECT_TRUE(redactSecrets(QString::fromLatin1(k.in)).contains(QString::fromLatin1(k.kept))) << k.in;
}

// Below the log's level a line reaches no sink and its text is never made; at or above it, it is written
// as before. A release build starts at info.
TEST(Log, LinesBelowTheLevelCostNothing) {
    const Log::Level before = Log::level();
    test::LogCapture cap;
    int made = 0;
    // Passed as a callable, so made tells whether the log asked for the text at all; a filtered
    // line must not pay for building it.
    auto text = [&]() {
        ++made;
        return QStringLiteral("made pin=4321");
    };
    struct Case {
        Log::Level level;
        bool debugKept, infoKept;
    };
    for (const Case& c :
         {Case{Log::Level::Debug, true, true}, Case{Log::Level::Info, false, true}, Case{Log::Level::Error, false, false}}) {
        Log::setLevel(c.level);
        // Cleared for each level, or lines kept in the Debug round would still be found in the
        // Info and Error rounds.
        cap.lines.clear();
        made = 0;
        Log::debug(QStringLiteral("t"), text);
        EXPECT_EQ(made, c.debugKept ? 1 : 0);
        Log::debug(QStringLiteral("t"), QStringLiteral("plain debug"));
        Log::info(QStringLiteral("t"), QStringLiteral("plain info"));
        // Text made by a callable is masked too: the pin's digits become three asterisks.
        EXPECT_EQ(cap.contains("made pin=***"), c.debugKept) << cap.all().toStdString();
        EXPECT_EQ(cap.contains("plain debug"), c.debugKept);
        EXPECT_EQ(cap.contains("plain info"), c.infoKept);
        EXPECT_FALSE(cap.contains("4321"));
    }
    Log::setLevel(before);
#ifdef NDEBUG
    // Compares the level found on entry, so an earlier test in the same process that left the
    // level changed would fail this.
    EXPECT_EQ(before, Log::Level::Info);
#endif
}
