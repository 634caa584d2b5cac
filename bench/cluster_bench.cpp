// The cluster link on loopback: a ticket frame relayed through the head from one terminal's link to
// another's, with the pace set to 0 (the ticket record written as a terminal relays it, and read back into
// the ticket record at the other end as its exchange does before storing it), against a bare WebSocket echo server in the same run (the same two
// hops, without the handshake, the seals and the head's reading of each frame) and against a bare server
// that forwards each message to its other client (the head's topology); and, with the real 500 ms
// pace and the real 1 s ticket relay delay, how long a 20-line ticket with modifiers takes to be complete
// on the other terminal, and how many kitchen-display reloads it costs there. Beside the relay's ratio to the
// bare forwarding server stands the best ratio the seals leave room for: the bare server's time for a frame
// against that time with the four HMACs of a relayed frame's two seals added, timed alone in the same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "InTurns.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "catalogue/ProductObject.h"
#include "cluster/ClusterExchange.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterLink.h"
#include "cluster/FrameMac.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "app/KitchenReloads.h"
#include "data/DatabaseController.h"
#include "data/TicketQuestions.h"
#include "record/JsonQuickCheck.h"
#include "sales/OrderModifierObject.h"
#include "sales/TicketsObject.h"

using namespace vorn;

namespace {

constexpr int kBatch = 2000;

// Runs the event loop until `done` holds; false when it did not within the time.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TicketsObject sampleTicket() {
    TicketsObject t;
    t.id = 812;
    t.ticketId = "31762000000123";
    t.tableId = 12;
    t.guest = 4;
    t.userId = 42;
    t.terminalId = 3;
    t.customerId = "CU-1762000000001";
    t.ticketType = "dining";
    t.ticketStatus = "UNPAID";
    t.subtotal = 84.5;
    t.createBy = 3;
    t.isSync = 0;
    t.shortId = "#42";
    t.createAt = t.updateAt = 1762000000123;
    t.transId = "1762000000123417";
    t.editedTerminal = 3;
    t.co_ref_note = "Window table, birthday";
    return t;
}

// The ticket's text as a terminal writes it to relay it: without building its JSON value.
std::string ticketText(const TicketsObject& t) {
    bool replaced = false;
    std::string out;
    rec::appendJsonText(t, out, replaced);
    return out;
}

// --- the bare echo server ---
struct Echo {
    QWebSocketServer server{QStringLiteral("echo"), QWebSocketServer::NonSecureMode};
    QWebSocket client;
    int64_t received = 0;
    Echo() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, [this]() {
            QWebSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QWebSocket::textMessageReceived, s, [s](const QString& m) { s->sendTextMessage(m); });
        });
        QObject::connect(&client, &QWebSocket::textMessageReceived, [this](const QString&) { ++received; });
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())));
        runUntil([this]() { return client.state() == QAbstractSocket::ConnectedState; });
    }
};
Echo* gEcho = nullptr;

// --- a bare forwarding server: the head's topology without its handshake, seals or reading ---
struct Forward {
    QWebSocketServer server{QStringLiteral("forward"), QWebSocketServer::NonSecureMode};
    std::vector<QWebSocket*> peers;
    QWebSocket from;
    QWebSocket to;
    int64_t received = 0;
    Forward() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, [this]() {
            QWebSocket* s = server.nextPendingConnection();
            peers.push_back(s);
            QObject::connect(s, &QWebSocket::textMessageReceived, s, [this, s](const QString& m) {
                for (QWebSocket* p : peers)
                    if (p != s) p->sendTextMessage(m);
            });
        });
        QObject::connect(&to, &QWebSocket::textMessageReceived, [this](const QString&) { ++received; });
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()));
        from.open(url);
        to.open(url);
        runUntil([this]() {
            return from.state() == QAbstractSocket::ConnectedState && to.state() == QAbstractSocket::ConnectedState && peers.size() == 2;
        });
    }
};
Forward* gForward = nullptr;
const std::string* gFrameText = nullptr;

// --- two bare links and a head ---
struct Relay {
    SystemClock clock;
    std::unique_ptr<Pref> headPref = Pref::inMemory();
    std::unique_ptr<Pref> aPref = Pref::inMemory();
    std::unique_ptr<Pref> bPref = Pref::inMemory();
    std::unique_ptr<ClusterHeadServer> head;
    std::unique_ptr<ClusterLink> a;
    std::unique_ptr<ClusterLink> b;
    int64_t received = 0;
    Relay() {
        headPref->set(key::CLUSTER_HEAD, true);
        const std::string k = *ClusterKey::ensure(*headPref);
        ClusterHeadServer::Options ho;
        ho.address = QHostAddress::LocalHost;
        ho.port = 0;
        head = std::make_unique<ClusterHeadServer>(*headPref, clock, ho);
        head->initServer();
        ClusterLink::Options lo;
        lo.pace = std::chrono::milliseconds(0);
        lo.maxHeld = 1000000;
        for (Pref* p : {aPref.get(), bPref.get()}) {
            p->set(key::LOCAL_SYNC, true);
            p->set(key::CLUSTER_KEY, k);
            p->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(head->port()));
        }
        a = std::make_unique<ClusterLink>(*aPref, lo);
        b = std::make_unique<ClusterLink>(*bPref, lo);
        // Decoded into the ticket record, as a terminal's exchange reads it before storing it.
        b->setRecordHandler<TicketsObject>(
            "TICKET",
            [this](TicketsObject) -> Status {
                ++received;
                return {};
            },
            true);
        a->loacSyncInit();
        b->loacSyncInit();
        runUntil([this]() { return a->isConnected() && b->isConnected(); });
    }
};
Relay* gRelay = nullptr;

// --- the head alone between two bare clients: the bare forwarding server's topology with the head in its
// place. The clients do what the bare server's do: the sender's frames are made before the burst, as the
// bare sender's text is, and the receiver counts what arrives. Each client proves the key first, as the
// head asks, and the sender's frames carry its seal, which the head checks; the head reads each frame
// through and seals it again for the receiver. ---
struct BareMember {
    QWebSocket socket;
    std::unique_ptr<ClusterSession> session;
    bool proved = false;
    int64_t received = 0;
    BareMember(quint16 port, const QByteArray& key) {
        session = std::make_unique<ClusterSession>(ClusterSession::Side::Terminal, key);
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            if (proved) {
                ++received;
                return;
            }
            const std::string s = text.toStdString();
            if (auto answer = session->answer(s)) socket.sendTextMessage(QString::fromStdString(*answer));
            else proved = !!session->confirm(s);
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    }
};
struct HeadAlone {
    SystemClock clock;
    std::unique_ptr<Pref> headPref = Pref::inMemory();
    std::unique_ptr<ClusterHeadServer> head;
    std::unique_ptr<BareMember> from, to;
    HeadAlone() {
        headPref->set(key::CLUSTER_HEAD, true);
        ClusterKey::ensure(*headPref);
        const QByteArray k = *ClusterKey::secret(*headPref);
        ClusterHeadServer::Options ho;
        ho.address = QHostAddress::LocalHost;
        ho.port = 0;
        head = std::make_unique<ClusterHeadServer>(*headPref, clock, ho);
        head->initServer();
        from = std::make_unique<BareMember>(head->port(), k);
        to = std::make_unique<BareMember>(head->port(), k);
        runUntil([this]() { return from->proved && to->proved && head->clientIds().size() == 2; });
    }
};
HeadAlone* gHeadAlone = nullptr;
const TicketsObject* gTicket = nullptr;
std::map<std::string, double> gRate;

void BM_EchoRate(benchmark::State& state) {
    const QString text = QString::fromStdString(*gFrameText);
    for (auto _ : state) {
        const int64_t target = gEcho->received + kBatch;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) gEcho->client.sendTextMessage(text);
        if (!runUntil([&]() { return gEcho->received >= target; })) state.SkipWithError("echo lost frames");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["frames/s"] = benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate);
}

// One burst through the bare forwarding server and one through the head: the seconds until the last frame
// arrived, or a negative figure when frames were lost.
double forwardBurst() {
    static const QString text = QString::fromStdString(*gFrameText);
    const int64_t target = gForward->received + kBatch;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) gForward->from.sendTextMessage(text);
    if (!runUntil([&]() { return gForward->received >= target; })) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double relayBurst() {
    const int64_t target = gRelay->received + kBatch;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) gRelay->a->emitSocketTextForSlaves("TICKET", ticketText(*gTicket));
    if (!runUntil([&]() { return gRelay->received >= target; })) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double headAloneBurst() {
    std::vector<QString> frames;
    frames.reserve(kBatch);
    const std::string body = ClusterSession::textBody("TICKET", ticketText(*gTicket));
    for (int i = 0; i < kBatch; ++i) frames.push_back(gHeadAlone->from->session->sealText(body));
    const int64_t target = gHeadAlone->to->received + kBatch;
    auto t0 = std::chrono::steady_clock::now();
    for (const QString& f : frames) gHeadAlone->from->socket.sendTextMessage(f);
    if (!runUntil([&]() { return gHeadAlone->to->received >= target; })) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void timeBursts(benchmark::State& state, double (*burst)(), const char* lost) {
    for (auto _ : state) {
        const double s = burst();
        if (s < 0) {
            state.SkipWithError(lost);
            break;
        }
        state.SetIterationTime(s);
    }
    state.counters["frames/s"] = benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ForwardRate(benchmark::State& state) { timeBursts(state, forwardBurst, "forward lost frames"); }
void BM_RelayRate(benchmark::State& state) { timeBursts(state, relayBurst, "relay lost frames"); }
void BM_HeadAloneRate(benchmark::State& state) { timeBursts(state, headAloneBurst, "the head lost frames"); }

// The bare server's rate swings by half between runs: the two are also timed in turns, burst for burst, the
// order swapped every round, so that a slow stretch of the machine falls on both.
bench::InTurns gRelayBesideForward;
bench::InTurns gHeadBesideForward;
bool gBurstLost = false;
// `ours` and the bare forwarding server in turns, a burst each.
void burstsInTurns(benchmark::State& state, bench::InTurns& out, double (*ours)()) {
    auto timed = [](double (*burst)()) {
        const double s = burst();
        if (s < 0) gBurstLost = true;
        return std::max(s, 0.0);
    };
    bench::timeInTurns(
        state, out, [&] { return timed(ours); }, [&] { return timed(forwardBurst); });
    if (gBurstLost) state.SkipWithError("frames were lost");
}
void BM_RelayBesideForward(benchmark::State& state) { burstsInTurns(state, gRelayBesideForward, relayBurst); }
void BM_HeadBesideForward(benchmark::State& state) { burstsInTurns(state, gHeadBesideForward, headAloneBurst); }

// What the seals alone cost a relayed frame: each of its two seals is made by its sender and checked by
// its receiver, four HMACs over the text after the MAC, which no relay that keeps the seals can leave out.
void BM_SealsOfARelayedFrame(benchmark::State& state) {
    FrameMac mac(QByteArray(32, '\x5a'));
    const std::string sealed = "\"event\":\"TICKET\",\"data\":" + ticketText(*gTicket) + ",\"seq\":123456}";
    for (auto _ : state)
        for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(mac.mac(sealed));
    state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// The head's reading of a relayed frame's text, the quick check that passes most frames and the full
// reader that checks the rest, each alone.
std::string sealedShape() {
    return "{\"mac\":\"" + std::string(64, 'a') + "\",\"event\":\"TICKET\",\"data\":" + ticketText(*gTicket) + ",\"seq\":123456}";
}
void BM_QuickCheckOfAFrame(benchmark::State& state) {
    const std::string text = sealedShape();
    size_t members = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rec::quickCheckObject(text, [&](std::string_view, std::string_view) { ++members; }));
    benchmark::DoNotOptimize(members);
}
void BM_FullCheckOfAFrame(benchmark::State& state) {
    const std::string text = sealedShape();
    for (auto _ : state) benchmark::DoNotOptimize(rec::checkJsonText(text));
}

void BM_EchoLatency(benchmark::State& state) {
    const QString text = QString::fromStdString(*gFrameText);
    for (auto _ : state) {
        const int64_t target = gEcho->received + 1;
        auto t0 = std::chrono::steady_clock::now();
        gEcho->client.sendTextMessage(text);
        runUntil([&]() { return gEcho->received >= target; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_RelayLatency(benchmark::State& state) {
    for (auto _ : state) {
        const int64_t target = gRelay->received + 1;
        auto t0 = std::chrono::steady_clock::now();
        gRelay->a->emitSocketTextForSlaves("TICKET", ticketText(*gTicket));
        runUntil([&]() { return gRelay->received >= target; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// --- two whole terminals at the real pace ---
struct Terminal {
    QTemporaryDir dir;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    SystemClock clock;
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    std::unique_ptr<ClusterLink> link;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<ClusterExchange> exchange;
    Terminal(int64_t id, quint16 port, const std::string& k) {
        pref->set(key::TERMINAL_ID, std::to_string(id));
        pref->set(key::LOCAL_SYNC, true);
        pref->set(key::CLUSTER_KEY, k);
        pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(port));
        link = std::make_unique<ClusterLink>(*pref);  // the real 500 ms pace
        DatabaseOptions o;
        o.directory = dir.path();
        o.fullSync = false;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, *link, o);
        data->initialiseDbs();
        exchange = std::make_unique<ClusterExchange>(*link, *data, *pref, clock, ClusterExchange::Options{});
        Json j = Json::parse(R"({"id": 1, "name": "Flat white", "sale_price": 4.5, "category_id": 1, "user_id": 42,
            "show_only": 0, "askprice": 0, "askqty": 0, "kitchennote": 0, "weight": 0, "discountable": 1,
            "cost": 0.0, "is_delete": 0, "is_inventory": 0, "position": 0, "is_inactive": 0, "is_hidden": 0,
            "is_sync": 1, "subcategory_id": null, "short_name": null, "description": null, "photo": null,
            "color": null, "vat_id": null, "code": null, "tags": null, "banner": null,
            "created_at": "2025-10-01T09:00:00.000Z", "updated_at": "2025-10-01T09:00:00.000Z",
            "inactive_reason": ""})");
        ProductObject p = ProductObject::fromJson(j);
        data->store().putLocal(p);
        link->loacSyncInit();
    }
};

void BM_TwentyLineTicketAtThePace(benchmark::State& state) {
    SystemClock clock;
    auto headPref = Pref::inMemory();
    headPref->set(key::CLUSTER_HEAD, true);
    const std::string k = *ClusterKey::ensure(*headPref);
    ClusterHeadServer::Options ho;
    ho.address = QHostAddress::LocalHost;
    ho.port = 0;
    ClusterHeadServer head(*headPref, clock, ho);
    head.initServer();
    Terminal a(1, head.port(), k);
    Terminal b(2, head.port(), k);
    // The other terminal is a kitchen display: what the relayed ticket costs it in reloads.
    KitchenReloads::Options ko;
    ko.shows = []() { return true; };
    KitchenReloads kitchen([]() {}, ko);
    b.exchange->setKitchenDisplay(&kitchen);
    runUntil([&]() { return a.link->isConnected() && b.link->isConnected(); });
    auto product = a.data->store().get<ProductObject>(1).value();
    for (auto _ : state) {
        NewTicket t;
        t.staffId = 3;
        t.terminalId = 1;
        t.type = "takeout";
        t.userId = 42;
        t.shortId = "#1";
        for (int i = 0; i < 20; ++i) {
            OrderModel l;
            l.menu = product;
            l.count = 1;
            l.tempRate = 4.5;
            l.notePrice = 0;
            l.rateOfDiscount = 0;
            for (int m = 0; m < 2; ++m) {
                ModifierModel mod;
                mod.id = 10 + m;
                mod.name = m == 0 ? "Oat milk" : "Extra shot";
                mod.price = 0.5;
                mod.quantity = 1;
                l.modifiers.push_back(mod);
            }
            t.cart.push_back(l);
            t.subtotal += l.get();
        }
        const int reloadsBefore = kitchen.reloads();
        auto t0 = std::chrono::steady_clock::now();
        std::optional<Result<std::string>> made;
        TicketQuestions nobody;
        auto run = [&]() -> QCoro::Task<void> { made.emplace(co_await a.data->creation().createTicket(std::move(t), nobody)); };
        run();
        runUntil([&]() { return made.has_value(); });
        const std::string id = made && *made ? **made : std::string();
        const bool complete = runUntil([&]() {
            return b.data->tickets().getTicketById(id) && b.data->tickets().getOrdersByTicketId(id).size() == 20 &&
                   b.data->store().query<OrderModifierObject>().count() == 40;
        });
        if (!complete) state.SkipWithError("the ticket did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        runUntil([&]() { return a.link->queued() == 0; });
        runUntil([&]() { return false; }, 1500);  // the quiet time after the last frame
        state.counters["kitchen reloads"] = kitchen.reloads() - reloadsBefore;
    }
    b.exchange->setKitchenDisplay(nullptr);
}

class Collecting : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            auto it = r.counters.find("frames/s");
            if (!r.error_occurred && it != r.counters.end()) gRate[r.benchmark_name()] = it->second;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Log::setEchoToStderr(false);
    const TicketsObject ticket = sampleTicket();
    gTicket = &ticket;
    const std::string frame = rec::dumpJson(Json{{"event", "TICKET"}, {"data", ticket.toJson()}});
    gFrameText = &frame;
    Echo echo;
    gEcho = &echo;
    Forward forward;
    gForward = &forward;
    Relay relay;
    gRelay = &relay;
    HeadAlone headAlone;
    gHeadAlone = &headAlone;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("echo, bare WebSocket server: rate", BM_EchoRate)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare forwarding server, two clients: rate", BM_ForwardRate)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("relay through the head, pace 0: rate", BM_RelayRate)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("the two seals of a relayed frame alone: rate", BM_SealsOfARelayedFrame)->UseRealTime();
    benchmark::RegisterBenchmark("a relayed frame's text read through by the quick check", BM_QuickCheckOfAFrame);
    benchmark::RegisterBenchmark("a relayed frame's text read through by the full reader", BM_FullCheckOfAFrame);
    benchmark::RegisterBenchmark("the head alone between two bare clients: rate", BM_HeadAloneRate)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("the head alone and bare forwarding server in turns, a burst each", BM_HeadBesideForward)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("relay and bare forwarding server in turns, a burst each", BM_RelayBesideForward)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("echo, bare WebSocket server: one frame", BM_EchoLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("relay through the head: one frame", BM_RelayLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("20-line ticket with 40 modifiers at the 500 ms pace", BM_TwentyLineTicketAtThePace)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto echoRate = gRate.find("echo, bare WebSocket server: rate/manual_time");
    const auto relayRate = gRate.find("relay through the head, pace 0: rate/manual_time");
    const auto forwardRate = gRate.find("bare forwarding server, two clients: rate/manual_time");
    if (echoRate != gRate.end() && relayRate != gRate.end())
        std::printf("frame rate, relay / echo: %.2f (frame of %zu bytes)\n", relayRate->second / echoRate->second, frame.size());
    if (forwardRate != gRate.end() && relayRate != gRate.end())
        std::printf("frame rate of the relay beside the bare forwarding server, ratio (ours/bare) %.2f\n",
                    relayRate->second / forwardRate->second);
    auto printInTurns = [](const char* ours, const bench::InTurns& turns) {
        if (!turns.rounds || gBurstLost) return;
        std::printf(
            "frame rates in turns (median of %zu rounds): %s %.0f frames/s, bare forwarding %.0f frames/s, ratio (ours/bare) %.2f\n",
            turns.rounds, ours, kBatch / (turns.oursMs / 1e3), kBatch / (turns.bareMs / 1e3), turns.ratio);
    };
    printInTurns("relay", gRelayBesideForward);
    printInTurns("the head alone", gHeadBesideForward);
    // The bare server's time for a frame, and that time with the seals' time added: the best a relay that
    // seals each frame both ways, and does nothing else beside the bare server, could do.
    const auto sealsRate = gRate.find("the two seals of a relayed frame alone: rate/real_time");
    if (forwardRate != gRate.end() && sealsRate != gRate.end()) {
        const double bare = 1 / forwardRate->second;
        const double seals = 1 / sealsRate->second;
        std::printf("ratio (ours/bare) the two seals of a relayed frame allow at best: %.2f (the seals %.2f us, a bare frame %.2f us)\n",
                    bare / (bare + seals), seals * 1e6, bare * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
