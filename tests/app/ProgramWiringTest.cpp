#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "customers/CustomerServices.h"
#include "support/ReceiptPrinter.h"
#include "support/ShellFixture.h"
#include "session/AppServices.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/ShellRoutes.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "shared/VoucherController.h"
#include "shared/VoucherSettings.h"
#include "shifts/ShiftServices.h"
#include "store/Store.h"
#include "support/BackOfficeSupport.h"
#include "support/TestSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

// The start-up path of the entry point, piece for piece: the shell's services, the program's services on
// the same database, the global state made by the program, then its start-up duties. A back office that
// keeps the terminal locked must meet the lock page after a restart.
TEST(ProgramWiring, ARestartedTerminalMeetsTheBackOfficesLock) {
    test::LocalBackOffice office;
    office.sim.on("GET", "/node/permissionRoute/get", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{"LOCK", true}}}});
    });
    Pref& pref = Pref::instance();
    ASSERT_TRUE(pref.set(key::USER_ID, "42"));
    ASSERT_TRUE(pref.set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref.set(key::USER_LOGGED, true));
    ASSERT_TRUE(pref.set(key::TERMINAL_LOGGED, true));

    test::ShellOnStore shell(pref);
    AppServices& app = shell.app;
    const QTemporaryDir& dir = shell.dir;
    Program::Options o;
    o.dataDir = dir.path();
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    EXPECT_TRUE(program.data().isReady());
    auto global = program.makeGlobalState();
    EXPECT_EQ(app.duties, global.get());
    global->onInit();

    ASSERT_TRUE(test::waitUntil([&] { return global->serverLocked(); }, 5000));
    EXPECT_TRUE(test::waitUntil([&] { return app.nav.currentName() == QString::fromLatin1(kLockerRoute); }, 2000))
        << app.nav.currentName().toStdString();
    EXPECT_GE(office.sim.requestsTo("/node/permissionRoute/get").size(), 1);
    app.nav.setHost(nullptr);
}

// The shift page follows the server's time-sheet switch for this terminal; a voucher prints the account's
// terms; a paid voucher the back office has not created yet is sent again by the periodic exchange, not
// only at the next start.
TEST(ProgramWiring, TimeSheetSwitchVoucherTermsAndWaitingVouchers) {
    test::LocalBackOffice office;
    office.sim.on("GET", "/node/permissionRoute/get", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{"ENABLE_TIMESHEET", false}}}});
    });
    Pref& pref = Pref::instance();
    ASSERT_TRUE(pref.set(key::USER_ID, "42"));
    ASSERT_TRUE(pref.set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref.set(key::USER_LOGGED, true));
    ASSERT_TRUE(pref.set(key::TERMINAL_LOGGED, true));

    test::ShellOnStore shell(pref);
    AppServices& app = shell.app;
    const QTemporaryDir& dir = shell.dir;
    printsink::PrinterSink receipt(QStringLiteral("receipt"));
    ASSERT_TRUE(receipt.listen());
    Program::Options o;
    o.dataDir = dir.path();
    o.sync.otherDataPeriod = std::chrono::milliseconds(100);
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    auto global = program.makeGlobalState();
    ASSERT_TRUE(program.shiftServices()->timesheetModule);
    EXPECT_TRUE(program.shiftServices()->timesheetModule()) << "no switch from the server yet: on";
    global->onInit();
    ASSERT_TRUE(test::waitUntil([&] { return global->serverPermissions().contains("ENABLE_TIMESHEET"); }, 5000));
    EXPECT_FALSE(program.shiftServices()->timesheetModule());

    PrinterObject p = test::receiptPrinterAt(receipt.port());
    ASSERT_TRUE(program.data().store().putLocal(p).ok());
    ASSERT_TRUE(test::waitUntil([&] { return global->accountConfiguration().contains("voucher_terms"); }, 5000));
    Voucher v;
    v.voucherCode = "03600029145";
    v.value = 25;
    v.createdAt = "2026-11-03T08:00:00.000Z";
    program.customerServices()->printing.printVoucher(v);
    ASSERT_TRUE(test::waitUntil([&] { return !receipt.jobs().empty(); }, 8000));
    const QStringList printed = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[0]));
    EXPECT_TRUE(printed.contains(QStringLiteral("Valid for 12 months."))) << printed.join('\n').toStdString();

    // Kept after the start-up retry ran: only the periodic exchange can send it now.
    const PendingVoucher waiting{"42200000042", 15, "", "VA-periodic", "Cash"};
    ASSERT_TRUE(pref.set(key::VOUCHER_PENDING_CREATIONS, Json::array({waiting.toJson()}).dump()));
    EXPECT_TRUE(test::waitUntil([&] { return program.vouchers()->pendingCreations().empty(); }, 5000));
    EXPECT_GE(office.sim.requestsTo("/api/vouchers/create").size(), 1);
    app.nav.setHost(nullptr);
}
