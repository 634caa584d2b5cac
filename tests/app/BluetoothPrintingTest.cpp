// Bluetooth receipt printers as the running program drives them: the bill of a ticket reaches a classic
// printer at its address over the serial-port profile and a Bluetooth LE printer, found by its name, in
// five writes to its print characteristic; a printer out of reach opens the print-failure dialog.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "EscPosDecoder.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "fakes/FakeBluetooth.h"
#include "session/AppServices.h"
#include "shared/TicketDialogs.h"
#include "support/ShellFixture.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;

namespace {

PrinterObject bluetoothPrinter(int64_t id, const std::string& name, const std::string& mech, const std::string& address) {
    PrinterObject p;
    p.printerId = id;
    p.printerName = name;
    p.printerType = "PRINTER_RECEIPT";
    p.printerMech = mech;
    p.ipAddress = address;
    p.copies = "1";
    p.font = "1";
    p.header = "Vorn Demo Bistro";
    p.invoiceNumberVisibility = true;
    p.meta_data = "{}";
    return p;
}

QString decoded(const QByteArray& job) { return printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job)).join('\n'); }

}  // namespace

TEST(BluetoothPrinting, TheBillReachesClassicAndLowEnergyPrinters) {
    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    test::ShellOnStore shell(*pref);
    auto radio = std::make_shared<test::FakeBluetooth>();
    Program::Options o;
    o.dataDir = shell.dir.path();
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    o.print.connections.bluetooth = radio;
    Program program(shell.app, o);
    ASSERT_TRUE(program.start().ok());
    shell.app.program = &program;
    // A failed job's print-failure dialog is closed at once.
    shell.host.answers[QStringLiteral("printAlert")] = test::answer(std::nullopt);
    PrinterObject classicPrinter = bluetoothPrinter(1, "Counter", "BLUETOOTH", " 00:11:22:AA:BB:CC ");
    PrinterObject lowEnergyPrinter = bluetoothPrinter(2, "BlueTooth Printer", "BLUETOOTH_LE", "");
    ASSERT_TRUE(program.data().store().putLocal(classicPrinter).ok());
    ASSERT_TRUE(program.data().store().putLocal(lowEnergyPrinter).ok());

    NewTicket t = test::newTicketOf("Flat white", 2, 4.5, "takeout");
    TicketDialogs ask(shell.app.dialogs);
    auto id = test::awaitTask(program.data().creation().createTicket(std::move(t), ask));
    ASSERT_TRUE(id.ok());
    const TicketsObject ticket = *program.data().tickets().getTicketById(*id);

    QCoro::waitFor(program.printer().printToPrinter(ticket));
    ASSERT_EQ(radio->writes.size(), 2u);
    const test::FakeBluetooth::Write* classic = nullptr;
    const test::FakeBluetooth::Write* le = nullptr;
    for (const auto& w : radio->writes) (w.kind == QStringLiteral("serial") ? classic : le) = &w;
    ASSERT_TRUE(classic && le);
    EXPECT_EQ(classic->target, QStringLiteral("00:11:22:AA:BB:CC"));
    ASSERT_EQ(classic->chunks.size(), 1u);
    EXPECT_TRUE(decoded(classic->chunks[0]).contains(QStringLiteral("Invoice No : ") + QString::fromStdString(*id)))
        << decoded(classic->chunks[0]).toStdString();
    EXPECT_EQ(le->target, QStringLiteral("BlueTooth Printer"));
    EXPECT_EQ(le->service, QStringLiteral("0000ff00-0000-1000-8000-00805f9b34fb"));
    EXPECT_EQ(le->characteristic, QStringLiteral("0000ff02-0000-1000-8000-00805f9b34fb"));
    ASSERT_EQ(le->chunks.size(), 5u);
    QByteArray job;
    for (const QByteArray& c : le->chunks) job += c;
    EXPECT_TRUE(decoded(job).contains(QStringLiteral("Total : $9.00"))) << decoded(job).toStdString();

    // Out of reach: the job fails and the print-failure dialog says so, so a backup printer can take it.
    radio->inReach = false;
    radio->writes.clear();
    QCoro::waitFor(program.printer().printToPrinter(ticket, bluetoothPrinter(1, "Counter", "BLUETOOTH", "00:11:22:AA:BB:CC")));
    EXPECT_TRUE(radio->writes.empty());
    const auto& dialogs = shell.host.dialogs;
    EXPECT_EQ(std::count_if(dialogs.begin(), dialogs.end(), [](const DialogForm& f) { return f.kind == "printAlert"; }), 1);
    shell.app.nav.setHost(nullptr);
}
