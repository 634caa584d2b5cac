// What one hostile peer makes this program hold: for each peer of the hostile-peer tests (a cluster head
// that floods a terminal, members that flood the head or stop reading, strangers that hold its places, a back
// office and a card service that send bodies without end), the process's peak resident memory above its
// idle while that peer works on it, beside the aim of 64 MiB. Each peer runs in a process of its own (the
// tests' Python peer) and talks to this one over loopback; one run each, a few seconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "base/BaseSettings.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterLink.h"
#include "cluster/ClusterSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "terminals/TerminalHttp.h"

using namespace vorn;

namespace {

// The 64-bit type matters: 2048 * kMiB is 2,147,483,648, one more than a 32-bit int can hold.
constexpr qint64 kMiB = 1024 * 1024;
// Reported beside the measured peak for comparison; going over it does not fail the run.
constexpr double kAimMiB = 64;

// Polls done() while dispatching this process's events, which is what keeps the head and the link
// under test working. The condition is tested before the clock, so one that already holds returns
// true whatever the timeout; false means the time ran out.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Here the caller passes the field with its colon. "VmHWM:   20480 kB" is cut after the colon,
// trimmed and split at the space, giving 20480. An unreadable file or an absent field gives 0.
qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The peak of this process's resident memory above what it held when the watch began.
class Peak {
public:
    // Construct this once the idle set-up is done and before the load begins: whatever is resident
    // at this point is left out of the result.
    Peak() {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly)) refs.write("5");  // resets the high-water mark
        start_ = statusKb("VmRSS:");
    }
    // The kernel's mark does not fall when memory is freed, so a reading taken after the peer has
    // gone still gives the peak.
    double mib() const { return static_cast<double>(statusKb("VmHWM:") - start_) / 1024.0; }

private:
    qint64 start_ = 0;
};

// The tests' hostile peer, in a process of its own.
class Peer {
public:
    explicit Peer(QStringList args) {
        proc_.setProgram(QStringLiteral("/usr/bin/python3"));
        proc_.setArguments(QStringList{QStringLiteral(VORN_SOURCE_DIR "/tests/fakes/hostile_ws_peer.py")} + args);
        proc_.start();
    }
    // A peer that has already ended by itself is left alone; otherwise it is killed and given up
    // to 3 seconds to go, so that it does not run on into the next benchmark.
    ~Peer() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    // Does not wait, so it suits a runUntil condition. It shares out_ with port(), since reading
    // drains the pipe and text taken by one must remain visible to the other.
    bool ready() {
        out_ += proc_.readAllStandardOutput();
        return out_.contains("READY");
    }
    // Waits up to 10 seconds for the peer to print its port; 0 means that it did not.
    quint16 port() {
        quint16 port = 0;
        runUntil(
            [&]() {
                out_ += proc_.readAllStandardOutput();
                const int at = out_.indexOf("PORT ");
                if (at < 0) return false;
                // For "PORT 40123" and a newline, at is 0 and the newline is at 10, so 10 - 0 - 5
                // = 5 characters are taken from position 5: 40123.
                port = static_cast<quint16>(out_.mid(at + 5, out_.indexOf('\n', at) - at - 5).trimmed().toUInt());
                return true;
            },
            10000);
        return port;
    }
    // Waits for the peer to end by its own --seconds, with 30 seconds as the ceiling. Events are
    // dispatched meanwhile, so in several benchmarks this wait is where the measured work happens.
    void finish() {
        runUntil([&]() { return proc_.state() == QProcess::NotRunning; }, 30000);
    }

private:
    QProcess proc_;
    QByteArray out_;
};

// The wrapper moves the result into an optional, so T needs no default constructor. The coroutine
// refers to task, out and the lambda itself by reference; they stay valid because this function
// does not return before waitFor does.
template <class T>
T await(QCoro::Task<T> task) {
    std::optional<T> out;
    auto run = [&]() -> QCoro::Task<void> { out = co_await std::move(task); };
    QCoro::waitFor(run());
    return std::move(*out);
}

void report(benchmark::State& state, double mib) {
    state.counters["peakAboveIdleMiB"] = mib;
    state.counters["aimMiB"] = kAimMiB;
}

// A head on a free port with one member of its own, the hostile peer's companion in the venue.
struct Venue {
    // Each pref is declared before the object built on it, so the link and the head are destroyed
    // before their settings.
    std::unique_ptr<Pref> headPref = Pref::inMemory();
    std::string key;
    SystemClock clock;
    std::unique_ptr<ClusterHeadServer> head;
    std::unique_ptr<Pref> memberPref = Pref::inMemory();
    std::unique_ptr<ClusterLink> member;
    Venue() {
        // The key is made in the head's settings and copied to the member's below, so that both
        // sides hold the same one.
        key = *ClusterKey::ensure(*headPref);
        ClusterHeadServer::Options o;
        o.address = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free port; head->port() is therefore read only after
        // initServer().
        o.port = 0;
        head = std::make_unique<ClusterHeadServer>(*headPref, clock, o);
        (void)head->initServer();
        memberPref->set(key::LOCAL_SYNC, true);
        memberPref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(head->port()));
        memberPref->set(key::CLUSTER_KEY, key);
        ClusterLink::Options lo;
        lo.pace = std::chrono::milliseconds(0);
        member = std::make_unique<ClusterLink>(*memberPref, lo);
        member->loacSyncInit();
        // The member joins before a hostile peer is started, which is why a client count of 2
        // later on means this member plus the peer.
        runUntil([&]() { return member->isConnected(); }, 10000);
    }
    QStringList args(const char* mode, bool withKey, double seconds) const {
        QStringList out{QStringLiteral("--port"),  QString::number(head->port()), QStringLiteral("--mode"),
                        QString::fromLatin1(mode), QStringLiteral("--seconds"),   QString::number(seconds)};
        // Without the key the peer is a stranger to the cluster; with it, the peer can present
        // itself as a member.
        if (withKey) out << QStringLiteral("--key") << QString::fromStdString(key);
        return out;
    }
};

// A terminal whose head address leads to a hostile server.
void memberUnder(benchmark::State& state, const char* mode, qint64 send) {
    // The roles are reversed here: the Python peer listens and this process connects to it as a
    // terminal.
    for (auto _ : state) {
        Peer peer({QStringLiteral("--serve"), QStringLiteral("--mode"), QString::fromLatin1(mode), QStringLiteral("--seconds"),
                   QStringLiteral("6"), QStringLiteral("--length"), QString::number(1LL << 30), QStringLiteral("--send"),
                   QString::number(send)});
        const quint16 port = peer.port();
        auto pref = Pref::inMemory();
        (void)ClusterKey::ensure(*pref);
        pref->set(key::LOCAL_SYNC, true);
        pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(port));
        ClusterLink::Options o;
        // Both times are far longer than the peer's 6 seconds, so neither an authentication
        // timeout nor a reconnect cuts into the measurement.
        o.authTimeout = std::chrono::seconds(60);
        o.reconnect = std::chrono::seconds(60);
        // Started before the link is built, so the link's own buffers count towards the peak.
        Peak peak;
        ClusterLink link(*pref, o);
        link.loacSyncInit();
        peer.finish();
        report(state, peak.mib());
    }
}

// 512 MiB is eight times the aim and 192 MiB three times, so a link that kept everything it was
// sent would stand out clearly in the counter.
void BM_MemberUnderAHeadsPingFlood(benchmark::State& state) { memberUnder(state, "pings", 512 * kMiB); }
void BM_MemberUnderAHeadsFramePastTheLimit(benchmark::State& state) { memberUnder(state, "bigframe", 192 * kMiB); }

void BM_HeadWithAMemberThatStopsReading(benchmark::State& state) {
    for (auto _ : state) {
        Venue v;
        Peer mute(v.args("mute", true, 10.0));
        // Waits until the peer has reported itself ready and the head counts it, since the loop
        // below runs only while the count is 2.
        runUntil([&]() { return mute.ready() && v.head->clientCount() == 2; }, 10000);
        Peak peak;
        const Json big{{"text", std::string(512 * 1024, 'x')}};
        // Offers at most 2000 messages of 512 KiB, about 1000 MiB in all. The loop ends early once
        // the head drops a client, as the count is then no longer 2.
        for (int i = 0; i < 2000 && v.head->clientCount() == 2; ++i) {
            v.member->sendDirect("CUSTOMER_DISPLAY_REFRESH", big);
            // The condition is never true, so this simply gives the sockets about 2 ms of event
            // handling between messages; without it the sends would pile up in this process.
            runUntil([] { return false; }, 2);
        }
        report(state, peak.mib());
        mute.finish();
    }
}

void BM_HeadReadingAFrameAtTheLimit(benchmark::State& state) {
    for (auto _ : state) {
        Venue v;
        QStringList a = v.args("frame", true, 3.0);
        a << QStringLiteral("--body") << QStringLiteral(R"("event":"CUSTOMER_DISPLAY_REFRESH","data":{"text":"PAD"})")
          << QStringLiteral("--pad") << QString::number(ClusterHeadServer::Options{}.maxMessageBytes - 4096) << QStringLiteral("--ask");
        // The watch begins before the peer exists, so the whole exchange falls inside it.
        Peak peak;
        Peer peer(a);
        peer.finish();
        report(state, peak.mib());
    }
}

void BM_HeadWithStrangersHoldingItsPlaces(benchmark::State& state) {
    for (auto _ : state) {
        Venue v;
        QStringList a = v.args("hold", false, 5.0);
        a << QStringLiteral("--count") << QStringLiteral("80") << QStringLiteral("--spread") << QStringLiteral("40");
        Peak peak;
        Peer peer(a);
        peer.finish();
        report(state, peak.mib());
    }
}

// A back office, or a card service, whose answer never ends.
void endless(benchmark::State& state, bool chunked, const std::function<void(const QString& url)>& ask) {
    for (auto _ : state) {
        QStringList a{QStringLiteral("--serve"), QStringLiteral("--mode"), QStringLiteral("http"),      QStringLiteral("--seconds"),
                      QStringLiteral("8"),       QStringLiteral("--send"), QString::number(2048 * kMiB)};
        // A chunked HTTP answer states no total length, so the client can judge its size only from
        // the bytes as they arrive.
        if (chunked) a << QStringLiteral("--chunked");
        Peer server(a);
        const quint16 port = server.port();
        Peak peak;
        ask(QStringLiteral("http://127.0.0.1:%1/api/ping_me").arg(port));
        report(state, peak.mib());
        server.finish();
    }
}

void BM_BackOfficeEndlessAnswerToAPing(benchmark::State& state) {
    auto pref = Pref::inMemory();
    // The temporary NetworkUtil lives until the end of the full expression, and so until await has
    // returned; splitting the statement could destroy it while the request is still running.
    endless(state, false, [&](const QString& url) { (void)await(NetworkUtil(*pref).get(url)); });
}
void BM_BackOfficeEndlessDownload(benchmark::State& state) {
    auto pref = Pref::inMemory();
    endless(state, false, [&](const QString& url) { (void)await(NetworkUtil(*pref).forDownloads().getString(url)); });
}
void BM_BackOfficeEndlessChunkedAnswerToAPost(benchmark::State& state) {
    auto pref = Pref::inMemory();
    endless(state, true, [&](const QString& url) { (void)await(NetworkUtil(*pref).postWithReason(url, Json::object())); });
}
void BM_CardServiceEndlessReply(benchmark::State& state) {
    // Kept outside the callback so that the manager outlives the request made through it.
    QNetworkAccessManager nam;
    endless(state, true, [&](const QString& url) {
        TerminalHttpRequest r;
        r.url = QUrl(url);
        r.body = "<Scr/>";
        r.what = QStringLiteral("card service");
        (void)await(terminalHttp(nam, std::move(r)));
    });
}

// One iteration each: the times mostly reflect how long the peers are told to run, and the figures
// of interest are the counters.
BENCHMARK(BM_MemberUnderAHeadsPingFlood)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberUnderAHeadsFramePastTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadWithAMemberThatStopsReading)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadReadingAFrameAtTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadWithStrangersHoldingItsPlaces)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackOfficeEndlessAnswerToAPing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackOfficeEndlessDownload)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackOfficeEndlessChunkedAnswerToAPost)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardServiceEndlessReply)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set before any benchmark opens a connection; all the peers here are on loopback.
    NetGuard::setLoopbackOnly(true);
    Log::setLevel(Log::Level::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
