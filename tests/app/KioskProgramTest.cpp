/*
 * Runs a whole Program on a scripted screen host and checks what a kiosk does to the outside
 * world. Two tests take an order from product tap through cart to payment, then look at the stored
 * ticket, and the first also at the printed bill and the event sent to the main terminal. The
 * third starts and destroys a cluster head to watch the root view's notice follow the link.
 * Servers and printers are local fakes on loopback ports, and since their effects arrive
 * asynchronously, the tests poll for them with a time limit.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTemporaryDir>

#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/RootViewState.h"
#include "cluster/ClusterHeadServer.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterSettings.h"
#include "session/SessionSettings.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "data/DataSettings.h"
#include "kiosk/KioskCheckout.h"
#include "kiosk/KioskRoutes.h"
#include "payments/PaymentRoutes.h"
#include "record/JsonParse.h"
#include "kiosk/KioskSettings.h"
#include "sales/TicketsObject.h"
#include "session/AppServices.h"
#include "store/Store.h"
#include "support/ShellFixture.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;

// A kiosk order through the program's own kiosk ports: paid at the counter, the ticket stored, the
// receipt printed on the receipt printer and the main terminal told on the cloud event channel.
TEST(KioskProgram, ACounterOrderIsStoredPrintedAndAnnounced) {
    test::SocketIoServer events;
    ASSERT_TRUE(events.start()) << events.errors().toStdString();
    // The back office nowhere (its coupon and buffer-time requests fail at once), the event service here.
    struct Servers {
        // The destructor clears the variables even when a failed ASSERT leaves the test early, so
        // later tests in the process don't inherit these addresses.
        ~Servers() {
            qunsetenv("VORN_EVENT_SERVER");
            qunsetenv("VORN_SERVER");
        }
    } servers;
    qputenv("VORN_SERVER", "http://127.0.0.1:9");
    qputenv("VORN_EVENT_SERVER", events.url().toString().toUtf8());
    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    // User 42 and main terminal 3 together form the event name "42_3KIOSK_ORDER" that the listener
    // below subscribes to.
    ASSERT_TRUE(pref->set(key::MAIN_TERMINAL, "3"));
    ASSERT_TRUE(pref->set(key::NEW_ORDER_ON_KIOSK_NOTIFICATION, true));
    test::ShellOnStore shell(*pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    const QTemporaryDir& dir = shell.dir;
    printsink::PrinterSink receipt(QStringLiteral("receipt"));
    ASSERT_TRUE(receipt.listen());

    Program::Options o;
    o.dataDir = dir.path();
    // Replaces the pauses in printing with a task that finishes at once, so the test doesn't sit
    // through them.
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    ASSERT_NE(program.selfkiosk(), nullptr);
    KioskAdapters& kiosk = *program.kiosk();

    PrinterObject p;
    p.printerId = 2;
    p.printerName = "Receipt";
    p.printerType = "PRINTER_RECEIPT";
    p.printerMech = "IP";
    p.ipAddress = "127.0.0.1";
    // The sink listens on a port known only at run time, and the printer record holds its port as
    // text.
    p.portNum = std::to_string(receipt.port());
    p.copies = "1";
    p.font = "1";
    p.header = "Vorn Demo Bistro";
    // Needed for the bill check below, which looks for the invoice number line.
    p.invoiceNumberVisibility = true;
    p.meta_data = "{}";
    ASSERT_TRUE(program.data().store().putLocal(p).ok());
    ProductObject burger = test::backOfficeProduct(1, "Burger", 8.00);
    ASSERT_TRUE(program.data().store().putLocal(burger).ok());

    // The main terminal's side of the channel.
    events::SocketIoClient mainTerminal(events.url());
    std::vector<Json> heard;
    mainTerminal.on("42_3KIOSK_ORDER", [&heard](const events::SioEvent& e) { heard.push_back(e.data()); });
    mainTerminal.connect();
    // The main terminal must be on the channel before the order is paid, or the announcement could
    // go out with nobody listening.
    ASSERT_TRUE(test::waitUntil([&] { return mainTerminal.isConnected(); }, 10000));

    // Takes the place of the product page and returns the product with a count of 2. Two burgers
    // at 8.00 give the 16.00 subtotal expected on the ticket.
    kiosk.hostProductPage = [](ProductObject product, bool, std::optional<ComboGroupCart>) -> QCoro::Task<std::optional<ProductObject>> {
        product.count = 2;
        co_return product;
    };
    // The payment choice is scripted by number. Here 2 leads to the "CASH" ticket that is still
    // "UNPAID".
    host.answers[routes::kKioskPaymentChoice] = test::answer(Json(2));
    host.answers[QStringLiteral("kioskOverlay")] = test::answer(std::nullopt);

    // The "12" passed in the context is the pager number and must come out again in the stored
    // ticket's pagerNo.
    KioskMenuState menu(kiosk.menuServices(), KioskContext{kKioskTakeout, std::string("12"), std::nullopt});
    menu.loadData();
    QCoro::waitFor(menu.productTap(burger));
    ASSERT_EQ(menu.cart().lines.size(), 1u);
    // The cart works on what the menu collected and in the same context, so it is built only after
    // the product tap.
    KioskCartState cart(kiosk.cartServices(), menu.cart(), menu.context());
    cart.start();
    QCoro::waitFor(cart.pay());

    ASSERT_TRUE(test::waitUntil([&] { return host.count(routes::kKioskOrderPlaced) == 1; }, 8000));
    const auto tickets = program.data().store().query<TicketsObject>().findAll();
    // A fatal check, because the lines after it read tickets[0].
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].ticketType, kKioskTakeout);
    EXPECT_EQ(tickets[0].paymentType, "CASH");
    EXPECT_EQ(tickets[0].ticketStatus, "UNPAID");
    EXPECT_DOUBLE_EQ(tickets[0].subtotal, 16.00);
    EXPECT_EQ(tickets[0].pagerNo, "12");

    // The bill is waited for separately, since the order-placed screen doesn't show that the
    // printer has received its job.
    ASSERT_TRUE(test::waitUntil([&] { return !receipt.jobs().empty(); }, 8000));
    const QStringList bill = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[0]));
    // contains() on the list needs a whole line to match, so the invoice line may hold nothing
    // else. The burger check searches the joined text instead, because its line also carries other
    // columns.
    EXPECT_TRUE(bill.contains(QStringLiteral("Invoice No : ") + QString::fromStdString(tickets[0].ticketId)))
        << bill.join('\n').toStdString();
    EXPECT_TRUE(bill.join('\n').contains(QStringLiteral("Burger"))) << bill.join('\n').toStdString();

    ASSERT_TRUE(test::waitUntil([&] { return !heard.empty(); }, 10000));
    EXPECT_EQ(heard[0], Json("NEW_ORDER"));
    mainTerminal.disconnect();
    // Takes the scripted host off the navigator before the test's objects are torn down.
    app.nav.setHost(nullptr);
}

// "Pay with crypto" on a kiosk whose "PIN_ENABLE" is on: the choice is offered, and taking it runs the Pay
// It Now payment of the default merchant "1" with its QR dialog. Closed, nothing is stored; once the
// service reports the payment, the order is stored paid as "CRYPTO" and placed.
TEST(KioskProgram, PayWithCryptoRunsThePayItNowQrPayment) {
    sim::BackofficeSim sim;
    // Asking for port 0 lets the system pick a free one; a result of 0 means that listening
    // failed.
    ASSERT_NE(sim.listen(0), 0);
    struct Server {
        ~Server() { qunsetenv("VORN_SERVER"); }
    } server;
    qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref->set(key::PIN_ENABLE, true));
    test::ShellOnStore shell(*pref);
    test::ScriptedHost& host = shell.host;
    Program::Options o;
    o.dataDir = shell.dir.path();
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    Program program(shell.app, o);
    ASSERT_TRUE(program.start().ok());
    shell.app.program = &program;
    KioskAdapters& kiosk = *program.kiosk();
    ProductObject burger = test::backOfficeProduct(1, "Burger", 8.00);
    ASSERT_TRUE(program.data().store().putLocal(burger).ok());
    kiosk.hostProductPage = [](ProductObject product, bool, std::optional<ComboGroupCart>) -> QCoro::Task<std::optional<ProductObject>> {
        product.count = 1;
        co_return product;
    };

    using C = KioskCheckout::Choice;
    // The list is compared in order as well as content, and it depends on the PIN_ENABLE
    // preference set above.
    EXPECT_EQ(KioskCheckout::offered(*pref), (std::vector<C>{C::Qr, C::Card, C::Cancel}));
    host.answers[routes::kKioskPaymentChoice] = test::answer(Json(3));
    host.answers[QStringLiteral("kioskOverlay")] = test::answer(std::nullopt);
    Json qr;
    // Keeps the dialog's arguments for the checks below. qr is captured by reference and therefore
    // has to outlive this answer.
    host.answers[routes::kPayItNowQr] = [&qr](const Json& args) -> RouteResult {
        qr = args;
        return std::nullopt;  // the close icon
    };
    KioskMenuState menu(kiosk.menuServices(), KioskContext{kKioskTakeout, std::nullopt, std::nullopt});
    menu.loadData();
    QCoro::waitFor(menu.productTap(burger));
    KioskCartState cart(kiosk.cartServices(), menu.cart(), menu.context());
    cart.start();
    QCoro::waitFor(cart.pay());
    ASSERT_EQ(host.count(routes::kPayItNowQr), 1);
    // The QR dialog's "text" is itself JSON in a string, so it is parsed a second time to reach
    // the address and the amount. One burger at 8.00 appears there as the text "8.0".
    const Json text = rec::parseJsonText(qr.value("text", ""));
    ASSERT_TRUE(text.is_object()) << qr.dump();
    EXPECT_EQ(text.value("address", ""), "1");
    EXPECT_EQ(text.value("amount", ""), "8.0");
    EXPECT_TRUE(host.sawDialog("Payment failed"));
    EXPECT_TRUE(program.data().store().query<TicketsObject>().findAll().empty());

    // Paid this time: the service's next check reports it.
    host.answers.erase(routes::kPayItNowQr);
    sim::BackofficeSim::Request paid;
    paid.body = QByteArray::fromStdString(Json{{"status", "paid"}, {"message", "Waiting"}}.dump());
    // Calls the simulator's own status handler directly, without a network request, to set what
    // the payment's later status checks will be told.
    ASSERT_EQ(sim.handler(QStringLiteral("POST"), QStringLiteral("/demo/payitnow/status"))(paid).status, 200);
    // Pays with the same cart again, which shows that the closed dialog left the order intact and
    // payable.
    QCoro::waitFor(cart.pay());
    // The host's count covers both attempts: the dialog that was closed and this one.
    ASSERT_EQ(host.count(routes::kPayItNowQr), 2);
    ASSERT_TRUE(test::waitUntil([&] { return host.count(routes::kKioskOrderPlaced) == 1; }, 8000));
    const auto tickets = program.data().store().query<TicketsObject>().findAll();
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].paymentType, "CRYPTO");
    EXPECT_EQ(tickets[0].ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(tickets[0].subtotal, 8.00);
    shell.app.nav.setHost(nullptr);
}

// A kiosk of the local cluster whose link to the head drops: the root view blocks the customer with the
// lost-connection notice until staff long-press it, then shows only "Local Sync Disconnected"; with the
// link back both go, and the next drop brings the blocking notice back.
TEST(KioskProgram, ALostLinkBlocksTheKioskUntilStaffPutTheNoticeAside) {
    SystemClock clock;
    auto headPref = Pref::inMemory();
    // The head and the kiosk are given the same key through their separate preferences.
    const std::string clusterKey = ClusterKey::generate();
    ASSERT_TRUE(headPref->set(key::CLUSTER_KEY, clusterKey));
    ClusterHeadServer::Options ho;
    ho.address = QHostAddress::LocalHost;
    ho.port = 0;
    auto head = std::make_unique<ClusterHeadServer>(*headPref, clock, ho);
    ASSERT_TRUE(head->initServer().ok());
    // The first head takes any free port. Keeping the real number makes the later head listen on
    // the same one, which is the address stored in the kiosk's endpoint.
    ho.port = head->port();

    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref->set(key::IS_SELF_KIOS, true));
    ASSERT_TRUE(pref->set(key::LOCAL_SYNC, true));
    ASSERT_TRUE(pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(ho.port)));
    ASSERT_TRUE(pref->set(key::CLUSTER_KEY, clusterKey));
    test::ShellOnStore shell(*pref);
    Program::Options o;
    o.dataDir = shell.dir.path();
    // The link starts without delay and retries every 100 ms, so each drop and return fits well
    // inside the 8 second limit used below.
    o.cluster.linkStart = std::chrono::milliseconds(0);
    o.cluster.link.reconnect = std::chrono::milliseconds(100);
    o.cluster.link.pace = std::chrono::milliseconds(5);
    Program program(shell.app, o);
    ASSERT_TRUE(program.start().ok());
    shell.app.program = &program;
    std::unique_ptr<GlobalStateController> global = program.makeGlobalState();
    RootViewState root(shell.app.nav, *pref);
    root.watchLink(global.get());
    // Link changes reach the root view asynchronously, so each expected notice is polled for
    // rather than read once.
    auto shows = [&root](LinkNotice n) { return test::waitUntil([&] { return root.linkNotice() == n; }, 8000); };

    ASSERT_TRUE(shows(LinkNotice::None)) << "the link to the head comes up";
    // Destroying the head is how the test drops the link.
    head.reset();
    ASSERT_TRUE(shows(LinkNotice::Blocking));
    EXPECT_FALSE(global->localLinkConnected());
    // Takes effect at once, so the next checks need no waiting. The dismissal is kept in the
    // global state as well as shown by the root view.
    root.dismissLinkNotice();
    EXPECT_EQ(root.linkNotice(), LinkNotice::Text);
    EXPECT_TRUE(global->disconnectNoticeDismissed());

    // Uses the same preferences and options, hence the same key and port, so the kiosk can
    // reconnect without any change of its own.
    head = std::make_unique<ClusterHeadServer>(*headPref, clock, ho);
    ASSERT_TRUE(head->initServer().ok());
    ASSERT_TRUE(shows(LinkNotice::None));
    head.reset();
    ASSERT_TRUE(shows(LinkNotice::Blocking)) << "a new drop blocks again";
    // The link's return has cleared the earlier dismissal. If it had stayed set, this second drop
    // would show only the text and leave the kiosk usable.
    EXPECT_FALSE(global->disconnectNoticeDismissed());
    shell.app.nav.setHost(nullptr);
}
