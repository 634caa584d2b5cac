/*
 * Checks how events arriving over a Socket.IO channel turn into calls on the terminal's business
 * hooks. A local server carries the traffic: one client is the terminal under test, and a second
 * one plays the sender. The first fixture covers bookings, permissions, kitchen notes and online
 * orders, while the second sends print jobs between two terminals and looks at what reaches a test
 * printer. Hooks are set before listening starts, and both clients must be connected before
 * anything is sent. Because delivery is asynchronous, the tests wait for a count or a log line,
 * and spin a little longer where nothing more may arrive.
 */
#include <QElapsedTimer>

#include "app/ShellEvents.h"
#include "events/BusinessListeners.h"
#include "events/EventController.h"
#include "events/EventTestSupport.h"
#include "printing/PrintFixture.h"
#include "support/TerminalDatabase.h"
#include <qcoro/qcorotimer.h>

namespace vorn::test {
namespace {

using events::BusinessListeners;
using events::EventController;

// The names are put together from the stored account and terminal on each call, so a changed
// preference shows at once. The relayed order name takes just the digits of the terminal, so "A1"
// gives 1, while the print relay name keeps the terminal as it is.
TEST(BusinessEventNames, FollowTheAccountAndTerminal) {
    auto pref = Pref::inMemory();
    pref->setPref("USER_ID", "345");
    pref->setPref("TERMINAL_ID", "12");
    EXPECT_EQ(BusinessListeners::orderEvent(*pref), "345_12ORDER_EMITTED");
    EXPECT_EQ(BusinessListeners::bookingEvent(*pref), "345_12TABLE_RESERVED");
    EXPECT_EQ(BusinessListeners::permissionEvent(*pref), "345_PERMISSION_CHANGED");
    EXPECT_EQ(BusinessListeners::kitchenEvent(*pref), "345_kto_display");
    EXPECT_EQ(BusinessListeners::relayedOrderEvent(*pref), "345RO12");
    EXPECT_EQ(BusinessListeners::printRelayEvent(*pref), "print_terminal_12");
    pref->setPref("TERMINAL_ID", "A1");
    EXPECT_EQ(BusinessListeners::relayedOrderEvent(*pref), "345RO1");
    EXPECT_EQ(BusinessListeners::printRelayEvent(*pref), "print_terminal_A1");
    pref->setPref("USER_ID", "acct");
    EXPECT_EQ(BusinessListeners::relayedOrderEvent(*pref), "");  // no number: no such event
}

// One terminal listening; a second client speaks for the back office and the other terminals.
class BusinessListenersTest : public EventServerTest {
protected:
    // The base class comes first because it provides the server. The ids are stored before the
    // controller and the listeners read them, and they decide which event names are heard.
    void SetUp() override {
        EventServerTest::SetUp();
        Pref::instance().setPref("USER_ID", "345");
        Pref::instance().setPref("TERMINAL_ID", "12");
        nav.setHost(&host);
        owned = std::make_unique<EventController>(Pref::instance(), server->url());
        peer = connectedClient();
    }
    // Goes backwards through SetUp: both clients are dropped before the base class cleans up, and
    // the navigator lets go of the host it points to.
    void TearDown() override {
        peer.reset();
        owned.reset();
        nav.setHost(nullptr);
        EventServerTest::TearDown();
    }
    // Call it after the listeners and their hooks are in place. It waits for both ends, so a
    // send() straight afterwards has a connected sender and receiver. A failed ASSERT in here
    // returns from this helper alone.
    void start() {
        QCoro::waitFor(channel().startListing());
        ASSERT_TRUE(waitUntil([&] { return channel().socket().isConnected() && peer->isConnected(); }, 10000));
    }
    EventController& channel() { return *owned; }
    void send(const std::string& event, const Json& data) { peer->emitEvent(event, data); }

    std::unique_ptr<EventController> owned;
    std::unique_ptr<events::SocketIoClient> peer;
    Navigator nav;
    Dialogs dialogs{nav};
    AnsweringHost host{nav};
};

TEST_F(BusinessListenersTest, EachEventReachesItsHook) {
    // The first duration is the pause between online orders, kept short here because order timing
    // has a test of its own.
    BusinessListeners b(channel(), Pref::instance(), &dialogs, {std::chrono::milliseconds(10), std::chrono::milliseconds(50)});
    std::vector<std::string> heard;
    b.onTableReserved = [&](const Json& j) { heard.push_back("booking " + j.dump()); };
    b.onBookingDownload = [&]() { heard.push_back("bookings downloaded"); };
    b.onPermissionChanged = [&]() { heard.push_back("permissions"); };
    b.onKitchenCompleted = [&](const Json& j) { heard.push_back("kitchen " + j.dump()); };
    // The flag tells the two accepted types apart: PRINTER_KITCHEN gives true and PRINTER_RECEIPT
    // gives false.
    b.onRelayedOrderPrint = [&](TicketsObject t, bool kitchen) {
        heard.push_back(std::string(kitchen ? "kitchen " : "bill ") + t.ticketId);
    };
    b.onOnlineOrder = [&](Json j) -> QCoro::Task<void> {
        heard.push_back("order " + j.dump());
        co_return;
    };
    start();
    EXPECT_FALSE(channel().socket().hasListeners("print_terminal_12"));  // not the relay master

    send("345_12TABLE_RESERVED", Json{{"table", "T4"}});
    // One booking event makes two calls, first the hook with the payload and then the download,
    // and the comparison fixes that order.
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"booking {\"table\":\"T4\"}", "bookings downloaded"}));
    heard.clear();

    TicketsObject ticket;
    ticket.ticketId = "T-9";
    send("345_PERMISSION_CHANGED", Json(nullptr));  // whatever the payload
    send("345_kto_display", Json{{"ticket_id", "T-1"}});
    send("345_kto_display", Json("done"));  // not a map: nothing
    send("345RO12", Json{{"data", ticket.toJson()}, {"type", "PRINTER_KITCHEN"}});
    send("345RO12", Json{{"data", ticket.toJson()}, {"type", "PRINTER_RECEIPT"}});
    send("345RO12", Json{{"data", ticket.toJson()}, {"type", "PRINTER_LABEL"}});  // no such type
    send("345RO12", Json{{"data", Json::array()}, {"type", "PRINTER_RECEIPT"}});  // no ticket
    send("345RO12", Json("print"));
    send("345_12ORDER_EMITTED", Json{{"data", {{"online_order_id", "O-1"}}}});
    send("345_12ORDER_EMITTED", Json("ONLINE_ORDER_TAKEN"));  // another terminal's note, no order
    // Ten events were sent and five of them count: the permission change, the kitchen map, the
    // kitchen and receipt tickets, and the order.
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 5; }));
    // The wait above ends at the fifth entry. This gives a wrongly accepted event time to show up
    // as a sixth.
    spin(200);
    EXPECT_EQ(heard, (std::vector<std::string>{"permissions", "kitchen {\"ticket_id\":\"T-1\"}", "kitchen T-9", "bill T-9",
                                               "order {\"data\":{\"online_order_id\":\"O-1\"}}"}));
    // Events dropped for their payload are not recorded here either; the list is for events whose
    // hook is not set.
    EXPECT_TRUE(b.unhandled().empty());
}

TEST_F(BusinessListenersTest, OnlineOrdersRunOneAfterTheOtherWithAPause) {
    const auto pause = std::chrono::milliseconds(300);
    BusinessListeners b(channel(), Pref::instance(), &dialogs, {pause, std::chrono::milliseconds(50)});
    QElapsedTimer clock;
    clock.start();
    struct Run {
        std::string id;
        qint64 start, end;
    };
    std::vector<Run> runs;
    bool inside = false, overlapped = false;
    // The flag stays up across the 100 ms sleep, so a second order started meanwhile would find it
    // set. Without the sleep the body would run through in one go and an overlap could not be
    // seen.
    b.onOnlineOrder = [&](Json j) -> QCoro::Task<void> {
        overlapped = overlapped || inside;
        inside = true;
        Run r{j["data"]["online_order_id"].get<std::string>(), clock.elapsed(), 0};
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        r.end = clock.elapsed();
        // Added at the end of a run, so the order of the list is the order in which the orders
        // finished.
        runs.push_back(r);
        inside = false;
    };
    start();
    for (const char* id : {"O-1", "O-2", "O-3"}) send("345_12ORDER_EMITTED", Json{{"data", {{"online_order_id", id}}}});
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 3; }));
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(runs[0].id, "O-1");
    EXPECT_EQ(runs[1].id, "O-2");
    EXPECT_EQ(runs[2].id, "O-3");
    // Measures from the end of one order to the start of the next. 20 ms are allowed for timer and
    // rounding error, so with a pause of 300 the gap must be at least 280.
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_GE(runs[i].start - runs[i - 1].end, pause.count() - 20) << i;
}

TEST_F(BusinessListenersTest, AnEventNobodyTakesYetIsRecordedAndShown) {
    BusinessListeners b(channel(), Pref::instance(), &dialogs, {std::chrono::milliseconds(10), std::chrono::milliseconds(20)});
    int downloads = 0;
    // The booking hook is left unset on purpose, and the download must still happen.
    b.onBookingDownload = [&]() { ++downloads; };
    start();
    send("345_12TABLE_RESERVED", Json{{"table", "T4"}});
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
    // Checked directly after the download, so the event must have been recorded and shown by then.
    ASSERT_EQ(b.unhandled().size(), 1u);
    EXPECT_EQ(b.unhandled()[0].event, "345_12TABLE_RESERVED");
    EXPECT_EQ(b.unhandled()[0].payload, (Json{{"table", "T4"}}));
    ASSERT_EQ(host.shown, std::vector<std::string>{"snackbar"});
    EXPECT_TRUE(host.saw("A table was booked; see the table bookings"));
}

// The relay master prints what another terminal relays, but only on a printer of its own table.
class PrintRelayOverTheChannel : public PrintTest {
protected:
    // Two terminals in one process, so they need separate preferences: the relay master uses those
    // of PrintTest, the sender gets account 42 and terminal 8.
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_TRUE(server.start()) << server.errors().toStdString();
        master = std::make_unique<EventController>(*pref, server.url());
        listeners = std::make_unique<BusinessListeners>(*master, *pref, &dialogs);
        // Set before listening starts. Without it the print event gets no listener, as
        // EachEventReachesItsHook shows.
        listeners->relayMaster = [] { return true; };
        // The job is passed on unchecked; deciding whether the printer belongs to this terminal is
        // left to the print controller.
        listeners->onPrintRelay = [this](const Json& job) { ctl->sentPrintFromEvent(job); };
        QCoro::waitFor(master->startListing());
        slavePref->setPref("USER_ID", "42");
        slavePref->setPref("TERMINAL_ID", "8");
        slave = std::make_unique<EventController>(*slavePref, server.url());
        ASSERT_TRUE(waitUntil([&] { return master->socket().isConnected() && slave->socket().isConnected(); }, 10000));
    }
    // The listeners hold a reference to the master channel and so must go before it. The server
    // stops after both clients are gone.
    void TearDown() override {
        slave.reset();
        listeners.reset();
        master.reset();
        server.stop();
        PrintTest::TearDown();
    }
    // Sends the bytes as a JSON array of numbers from 0 to 255. The cast through unsigned char
    // matters where char is signed: byte 0xE9 would otherwise be sent as -23 instead of 233.
    static Json job(const std::string& host, const std::string& port, const QByteArray& bytes) {
        Json list = Json::array();
        for (char c : bytes) list.push_back(static_cast<int>(static_cast<unsigned char>(c)));
        return Json{{"PRINTER_ID", host}, {"PRINTER_PORT", port}, {"BYTES", list}};
    }

    SocketIoServer server;
    std::unique_ptr<EventController> master, slave;
    std::unique_ptr<BusinessListeners> listeners;
    std::unique_ptr<Pref> slavePref = Pref::inMemory();
};

TEST_F(PrintRelayOverTheChannel, OnlyThisTerminalsOwnPrintersTakeARelayedJob) {
    printsink::PrinterSink& bar = sink("bar");
    addPrinter("Bar", &bar);
    // Takes a function instead of a pointer, so the channel is looked up when a job is fired.
    ChannelPrintRelay relay([this]() { return slave.get(); });
    const std::string event = "print_terminal_7";
    LogCapture log;

    const QByteArray text("Table 4\n2 x Flat white\n");
    // The spaces round the host are deliberate: the job must still match the printer stored
    // without them.
    ASSERT_TRUE(relay.firePrintEvent(event, job(" 127.0.0.1 ", std::to_string(bar.port()), text)).ok());
    ASSERT_TRUE(waitUntil([&] { return bar.jobs().size() == 1; }));
    // Compares the end alone, as other bytes may come before the text.
    EXPECT_TRUE(bar.jobs()[0].endsWith(text));

    struct Case {
        const char* what;
        Json job;
        const char* logged;
    };
    // Two of these have a valid address that no printer here uses, one has no address at all, and
    // the last has a port above 65535. The real port with a foreign host shows that a matching
    // port is not enough.
    const Case refused[] = {
        {"a port no printer here has", job("127.0.0.1", "9", text), "no printer of this terminal"},
        {"a host elsewhere", job("10.20.30.40", std::to_string(bar.port()), text), "no printer of this terminal"},
        {"no printer at all", job("", "", text), "without a printer"},
        {"a port that is none", job("127.0.0.1", "99999", text), "names the port"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Marks where this case's log lines begin. The first two cases expect the same words, so
        // without the mark the second would pass on the line left by the first.
        const int before = log.lines.size();
        // Succeeds even for a job that will be refused: the sender learns that the channel took
        // it, and the refusal shows in the log on the receiving side.
        ASSERT_TRUE(relay.firePrintEvent(event, c.job).ok());
        ASSERT_TRUE(waitUntil([&] { return log.lines.mid(before).join('\n').contains(QString::fromLatin1(c.logged)); }));
    }
    spin(300);
    // Still the one job from the start, so none of the four refused ones was printed.
    EXPECT_EQ(bar.jobs().size(), 1);

    // A channel that is down refuses the job, so the sender's print service offers its choices.
    server.stop();
    // The client notices the stop with a delay, and a job fired before that could still be
    // accepted.
    ASSERT_TRUE(waitUntil([&] { return !slave->socket().isConnected(); }));
    Status down = relay.firePrintEvent(event, job("127.0.0.1", std::to_string(bar.port()), text));
    ASSERT_FALSE(down.ok());
    EXPECT_EQ(down.error().code, Error::Code::Network);
    EXPECT_FALSE(relay.firePrintEvent("NONE", Json::object()).ok());
}

}  // namespace
}  // namespace vorn::test
