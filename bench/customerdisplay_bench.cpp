// A change of a 100-line cart on the order screen, until the customer display's state holds it: the order
// session's cart JSON with its figures, the venue link's frame (sealed at the terminal, checked and sealed
// again at the head, checked at the display), the display's reading of the 100 lines and its redraw
// signal. All on loopback; the terminal's link keeps its real 500 ms relay pace, which the cart skips.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "OrderWorld.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterSettings.h"
#include "order/OrderSettings.h"
#include "cluster/ClusterLink.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/DisplayLinks.h"
#include "customerdisplay/ProductScreenCustomerState.h"
#include "order/OrderDisplay.h"
#include "shared/CustomerDisplaySender.h"

using namespace vorn;

namespace {

// Holds pointers to objects in main's frame, plus the counter that main's connection to the
// changed signal raises. A benchmark function gets nothing but its State, so it reaches these
// through gSetup, which main has to set before the benchmarks run.
struct Setup {
    bench::World* world = nullptr;
    OrderSession* session = nullptr;
    customerdisplay::ProductScreenCustomerState* state = nullptr;
    int redraws = 0;
};
Setup* gSetup = nullptr;

// Runs the event loop until done() holds, or returns false once timeoutMs has passed. done() is
// tested before the clock, so a condition that is already met returns at once without handling an
// event. processEvents does not sleep when nothing is pending, so the loop polls and adds hardly
// any delay of its own to the measured time.
bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_CartChangeToDisplay(benchmark::State& state) {
    Setup& s = *gSetup;
    const std::string lineId = *s.session->unorderedList().front().id;
    for (auto _ : state) {
        // Taken before the increment, because waitFor runs the event loop itself and the display
        // may already redraw during that call.
        const int before = s.redraws;
        const double count = s.session->unorderedList().front().count + 1;
        QCoro::waitFor(s.session->incrementOrder(lineId));
        // A redraw alone is not enough, since it could belong to an earlier cart. The first line
        // must also show the new count: if it stood at 1, the wait ends at 2. The empty check
        // protects front().
        if (!spinUntil([&] { return s.redraws > before && !s.state->lines().empty() && s.state->lines().front().count == count; }, 5000)) {
            state.SkipWithError("the display did not receive the cart");
            return;
        }
    }
    state.counters["lines"] = static_cast<double>(s.state->lines().size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::World w;
    if (!w.open(QStringLiteral("display-bench.db"))) return 1;
    bench::fill(w.data->store(), w.clock.nowMs(), 1000);

    // The head and the terminal's link at the real pace.
    auto headPref = Pref::inMemory();
    headPref->set(key::CLUSTER_HEAD, true);
    const std::string venueKey = *ClusterKey::ensure(*headPref);
    SystemClock clock;
    ClusterHeadServer::Options ho;
    ho.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port, so the URL can only be built after initServer, from
    // head.port().
    ho.port = 0;
    ClusterHeadServer head(*headPref, clock, ho);
    if (!head.initServer()) return 1;
    const std::string url = "ws://127.0.0.1:" + std::to_string(head.port());
    // The terminal's link and the sender are built on these settings, so they are filled in before
    // either exists.
    w.pref->set(key::LOCAL_SYNC, true);
    w.pref->set(key::local_sync_endpoint, url);
    w.pref->set(key::CLUSTER_KEY, venueKey);
    w.pref->set(key::CUSTOMER_DISPLAY, true);
    ClusterLink posLink(*w.pref);
    posLink.loacSyncInit();
    CustomerDisplaySender sender(*w.pref);
    sender.setLocal([&](const std::string& e, const Json& m) { return posLink.sendDirect(e, m); });
    OrderDisplay orderDisplay(sender);

    // The display, on the venue link only.
    auto box = Pref::inMemory();
    const std::string id = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    // The terminal is given the same id that the display state and its links use below.
    w.pref->set(key::CUS_DIS_ID, id);
    customerdisplay::Customer images;
    customerdisplay::ProductScreenCustomerState display(*box, clock, images);
    display.setId(id);
    customerdisplay::DisplayLinks::Options lo;
    customerdisplay::DisplayLinks links(*box, id, lo);
    links.setHandler([&](const Json& m) { display.customerDisplayEvent(m); });
    if (!links.enterVenueKey(venueKey) || !links.connectLocalLink(url)) return 1;
    Setup s;
    s.world = &w;
    s.state = &display;
    QObject::connect(&display, &customerdisplay::ProductScreenCustomerState::changed, [&s]() { ++s.redraws; });
    // Both ends must be up before the cart is built, so that connecting is not part of any
    // measured change.
    if (!spinUntil([&] { return posLink.isConnected() && links.localConnected(); }, 10000)) {
        std::fprintf(stderr, "the links did not come up\n");
        return 1;
    }

    // A 100-line cart with a modifier on every line.
    OrderServices services{*w.pref, w.clock, *w.data, w.dialogs, *w.gate, w.print, w.cards, orderDisplay, w.shell};
    auto session = std::make_unique<OrderSession>(services, OrderParams::newTicket("takeout", false));
    session->start();
    ModifiersObject mod;
    mod.id = 301;
    mod.modifiersName = "Oat milk";
    mod.price = 0.5;
    for (int i = 0; i < 100; ++i) {
        // Takes products 1 to 100, which bench::fill must have stored; value() throws on a missing
        // one.
        ProductObject p = w.data->store().get<ProductObject>(1 + i).value();
        QCoro::waitFor(session->addNewOrder(p));
        session->onOrderSelect(*session->unorderedList().back().id);
        session->addModifier(mod);
        session->onOrderSelect(*session->unorderedList().back().id);
    }
    s.session = session.get();
    // The measured loop must start from a display that already holds the full cart.
    if (!spinUntil([&] { return display.lines().size() == 100; }, 10000)) {
        std::fprintf(stderr, "the 100-line cart did not reach the display\n");
        return 1;
    }
    gSetup = &s;
    // Real time is used because a change spends part of its time waiting on sockets, which CPU
    // time would leave out.
    benchmark::RegisterBenchmark("cart change of 100 lines, order session to display state, venue link", BM_CartChangeToDisplay)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ends the session while the display sender and the links beneath it still exist.
    session.reset();
    return 0;
}
