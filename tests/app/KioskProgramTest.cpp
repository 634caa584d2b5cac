#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "kiosk/KioskRoutes.h"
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
    p.portNum = std::to_string(receipt.port());
    p.copies = "1";
    p.font = "1";
    p.header = "Vorn Demo Bistro";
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
    ASSERT_TRUE(test::waitUntil([&] { return mainTerminal.isConnected(); }, 10000));

    kiosk.hostProductPage = [](ProductObject product, bool, std::optional<ComboGroupCart>) -> QCoro::Task<std::optional<ProductObject>> {
        product.count = 2;
        co_return product;
    };
    host.answers[routes::kKioskPaymentChoice] = test::answer(Json(2));
    host.answers[QStringLiteral("kioskOverlay")] = test::answer(std::nullopt);

    KioskMenuState menu(kiosk.menuServices(), KioskContext{kKioskTakeout, std::string("12"), std::nullopt});
    menu.loadData();
    QCoro::waitFor(menu.productTap(burger));
    ASSERT_EQ(menu.cart().lines.size(), 1u);
    KioskCartState cart(kiosk.cartServices(), menu.cart(), menu.context());
    cart.start();
    QCoro::waitFor(cart.pay());

    ASSERT_TRUE(test::waitUntil([&] { return host.count(routes::kKioskOrderPlaced) == 1; }, 8000));
    const auto tickets = program.data().store().query<TicketsObject>().findAll();
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].ticketType, kKioskTakeout);
    EXPECT_EQ(tickets[0].paymentType, "CASH");
    EXPECT_EQ(tickets[0].ticketStatus, "UNPAID");
    EXPECT_DOUBLE_EQ(tickets[0].subtotal, 16.00);
    EXPECT_EQ(tickets[0].pagerNo, "12");

    ASSERT_TRUE(test::waitUntil([&] { return !receipt.jobs().empty(); }, 8000));
    const QStringList bill = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[0]));
    EXPECT_TRUE(bill.contains(QStringLiteral("Invoice No : ") + QString::fromStdString(tickets[0].ticketId)))
        << bill.join('\n').toStdString();
    EXPECT_TRUE(bill.join('\n').contains(QStringLiteral("Burger"))) << bill.join('\n').toStdString();

    ASSERT_TRUE(test::waitUntil([&] { return !heard.empty(); }, 10000));
    EXPECT_EQ(heard[0], Json("NEW_ORDER"));
    mainTerminal.disconnect();
    app.nav.setHost(nullptr);
}
