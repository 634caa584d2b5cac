#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BackofficeSim.h"
#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "support/ShellFixture.h"
#include "session/AppServices.h"
#include "fakes/VerifoneTerminal.h"
#include "sales/PaymentRecordObject.h"
#include "session/HomeCheck.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "customers/AccountPayment.h"
#include "customers/CustomerRoutes.h"
#include "payments/PaymentScreenState.h"
#include "shared/TicketDialogs.h"
#include "store/Store.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"

using namespace vorn;

namespace {

// The ticket a card payment is interrupted on: two flat whites, 9.50.
Result<std::string> twoFlatWhites(Program& program) {
    OrderModel line;
    line.menu.id = 1;
    line.menu.name = "Flat white";
    line.count = 2;
    line.tempRate = 4.75;
    NewTicket t;
    t.staffId = 3;
    t.cart = {line};
    t.terminalId = 2;
    t.type = "takeout";
    t.userId = 42;
    t.subtotal = 9.5;
    t.shortId = "#1";
    TicketQuestions nobody;  // a whole ticket: nothing to ask
    return test::awaitTask(program.data().creation().createTicket(std::move(t), nobody));
}

// Two starts after a card payment the program never booked: the first one's home check asks once and "Ok"
// books it with the terminal; after each start `booked` checks what the data holds.
void startTwice(AppServices& app, test::ScriptedHost& host, const std::function<void()>& booked) {
    host.answers[QStringLiteral("queryLastPrintStatus")] = [](const Json&) -> RouteResult { return Json(true); };
    host.answers[QStringLiteral("paymentAlertWithoutConfirm")] = [](const Json&) -> RouteResult { return std::nullopt; };
    const QString lock = QString::fromLatin1(kLockRoute);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        HomeCheck home(app);
        app.nav.replaceAll(routes::kHome);
        home.checkTerminal();
        ASSERT_TRUE(test::waitUntil([&] { return host.count(lock) == start; }, 8000));
        EXPECT_EQ(app.pref.get(key::PAYMENT_STATUS), "COMPLETE");
        EXPECT_EQ(
            std::count_if(host.dialogs.begin(), host.dialogs.end(), [](const DialogForm& f) { return f.kind == "queryLastPrintStatus"; }),
            1)
            << "asked once, at the first start";
        booked();
    }
}

// The ticket is paid 9.50 by one EFTPOS record.
void startTwiceAndExpectPaidOnce(AppServices& app, test::ScriptedHost& host, Program& program, const std::string& id) {
    startTwice(app, host, [&]() {
        const auto stored = program.data().tickets().getTicketById(id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->ticketStatus, "PAID");
        EXPECT_DOUBLE_EQ(stored->paid, 9.5);
        const auto records = program.data().store().query<PaymentRecordObject>().findAll();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, "EFTPOS");
        EXPECT_DOUBLE_EQ(records[0].amount, 9.5);
    });
}

// A till over the settings file and the database in `folder`, started as the program starts; none when
// either cannot be opened.
struct Till {
    static std::unique_ptr<Till> at(const QString& folder) {
        auto pref = Pref::open(QDir(folder).filePath(QStringLiteral("settings.json")));
        auto db = store::Store::open(folder);
        if (!pref || !db.ok()) return nullptr;
        auto t = std::make_unique<Till>();
        t->pref = std::move(*pref);
        t->db = std::move(*db);
        t->app = std::make_unique<AppServices>(*t->pref, *t->db, t->clock);
        t->host = std::make_unique<test::ScriptedHost>(t->app->nav);
        t->app->nav.setHost(t->host.get());
        Program::Options o;
        o.dataDir = folder;
        t->program = std::make_unique<Program>(*t->app, o);
        if (!t->program->start().ok()) return nullptr;
        t->app->program = t->program.get();
        return t;
    }
    ~Till() {
        if (app) app->nav.setHost(nullptr);
    }
    std::unique_ptr<Pref> pref;
    std::unique_ptr<store::Store> db;
    SystemClock clock;
    std::unique_ptr<AppServices> app;
    std::unique_ptr<test::ScriptedHost> host;
    std::unique_ptr<Program> program;
};

// Runs this program's test `childTest` as a child till over `dir` (named by the variable `dirVar`); the
// terminal takes its purchase and kills it there, and afterwards tells anyone who asks that its last payment
// was approved. The child's output.
void killAtThePurchase(test::VerifoneTerminal& terminal, const QString& dir, const char* dirVar, const QString& childTest, QString& out) {
    QProcess child;
    int purchases = 0;
    terminal.setScript([&](const test::VerifoneTerminal::Received& r) -> std::vector<test::VerifoneTerminal::Action> {
        if (r.command == "PR") {
            ++purchases;
            child.kill();
            return {};
        }
        return {test::VerifoneTerminal::reply(test::VerifoneTerminal::answer(r, "00"))};
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(dirVar), dir);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PaymentProgram.") + childTest});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 30000))
        << child.readAllStandardOutput().toStdString();
    out = QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << out.toStdString();
    ASSERT_EQ(purchases, 1) << out.toStdString();
}

}  // namespace

// The demo's road through the program's own services: a dining ticket paid in cash on the payment screen,
// the drawer pulsed once, "Print Receipt" in the closing dialog prints the bill on the receipt printer,
// and the ticket leaves the open tickets for the table screen.
TEST(PaymentProgram, ACashPaymentPrintsTheBillAndClosesTheTicket) {
    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref->set(key::STAFF_ID, "3"));
    test::ShellOnStore shell(*pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    const QTemporaryDir& dir = shell.dir;
    SystemClock& clock = shell.clock;
    printsink::PrinterSink receipt(QStringLiteral("receipt"));
    ASSERT_TRUE(receipt.listen());

    Program::Options o;
    o.dataDir = dir.path();
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    ASSERT_NE(program.payments(), nullptr);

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

    NewTicket t = test::newTicketOf("Flat white", 2, 4.5, "dining");
    t.tableId = 5;
    t.guests = 2;
    TicketDialogs ask(app.dialogs);
    auto id = test::awaitTask(program.data().creation().createTicket(std::move(t), ask));
    ASSERT_TRUE(id.ok());

    // The closing dialog: "Print Receipt" once, then "Close".
    int shownDone = 0;
    host.answers[QStringLiteral("paymentDone")] = [&shownDone](const Json&) -> RouteResult {
        return ++shownDone == 1 ? RouteResult(Json{{"action", "print"}}) : RouteResult(Json(false));
    };
    PaymentProgram& pay = *program.payments();
    auto st = PaymentScreenState::create(
        PaymentScreenState::Services{*pref, clock, app.nav, app.dialogs, app.gate, pay.data, pay.terminals, pay.printing, pay.feedback, {}},
        *id, false);
    QCoro::waitFor(st->loadData());
    st->chooseCash();
    EXPECT_EQ(st->payAmount(), "9.00");
    QCoro::waitFor(st->keypadOk());

    EXPECT_EQ(program.data().tickets().getTicketById(*id)->ticketStatus, "PAID");
    EXPECT_EQ(host.count(QStringLiteral("/table")), 1);
    ASSERT_TRUE(test::waitUntil([&] { return receipt.jobs().size() == 2; }, 8000)) << receipt.jobs().size();
    const QString pulse = printsink::EscPosDecoder::render(receipt.jobs()[0]);
    EXPECT_TRUE(pulse.contains(QStringLiteral("PULSE"))) << pulse.toStdString();
    const QStringList bill = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[1]));
    EXPECT_TRUE(bill.contains(QStringLiteral("Invoice No : ") + QString::fromStdString(*id))) << bill.join('\n').toStdString();
    EXPECT_TRUE(bill.contains(QStringLiteral("Cash : $9.00")));
    EXPECT_TRUE(bill.contains(QStringLiteral("Total : $9.00")));
    for (const auto& l : bill) EXPECT_FALSE(l.startsWith(QStringLiteral("Remaining")));
    test::spin(100);
    EXPECT_EQ(receipt.jobs().size(), 2) << "one drawer pulse for the cash tender";
    app.nav.setHost(nullptr);
}

// A voucher of the demo (25.00) pays part of a 30.00 ticket at the back office of the simulator, cash pays
// the rest, and the bill on the receipt printer names both tenders.
TEST(PaymentProgram, AVoucherThenCashOnOneBill) {
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(0), 0);
    const QByteArray savedServer = qgetenv("VORN_SERVER");
    qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref->set(key::STAFF_ID, "3"));
    ASSERT_TRUE(pref->set(key::TOKEN, "sim-demo-token-7f3c2a"));
    test::ShellOnStore shell(*pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    const QTemporaryDir& dir = shell.dir;
    SystemClock& clock = shell.clock;
    printsink::PrinterSink receipt(QStringLiteral("receipt"));
    ASSERT_TRUE(receipt.listen());
    Program::Options o;
    o.dataDir = dir.path();
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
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
    OrderModel line;
    line.menu.id = 1;
    line.menu.name = "Flat white";
    line.count = 2;
    line.tempRate = 15;
    NewTicket t;
    t.staffId = 3;
    t.cart = {line};
    t.terminalId = 2;
    t.type = "takeout";
    t.userId = 42;
    t.subtotal = 30;
    TicketDialogs ask(app.dialogs);
    auto id = test::awaitTask(program.data().creation().createTicket(std::move(t), ask));
    ASSERT_TRUE(id.ok());

    host.answers[routes::kVoucherCode] = test::answer(Json("40000000017"));
    host.answers[QStringLiteral("message")] = test::answer(Json(true));       // "yes" to the voucher
    host.answers[QStringLiteral("alertAlert")] = test::answer(std::nullopt);  // "Voucher claimed"
    host.answers[QStringLiteral("showLoadingDialog")] = test::answer(std::nullopt);
    int shownDone = 0;
    host.answers[QStringLiteral("paymentDone")] = [&shownDone](const Json&) -> RouteResult {
        return ++shownDone == 1 ? RouteResult(Json{{"action", "print"}}) : RouteResult(Json(false));
    };
    PaymentProgram& pay = *program.payments();
    ASSERT_NE(pay.vouchers, nullptr);
    auto st = PaymentScreenState::create(
        PaymentScreenState::Services{
            *pref, clock, app.nav, app.dialogs, app.gate, pay.data, pay.terminals, pay.printing, pay.feedback, {}, pay.vouchers},
        *id, false);
    QCoro::waitFor(st->loadData());
    QCoro::waitFor(st->pressPanelKey("voucher"));
    ASSERT_EQ(program.data().tickets().getTicketById(*id)->ticketStatus, "UNPAID");
    EXPECT_DOUBLE_EQ(program.data().tickets().getTicketById(*id)->paid, 25);
    st->chooseCash();
    EXPECT_EQ(st->payAmount(), "5.00");
    QCoro::waitFor(st->keypadOk());
    EXPECT_EQ(program.data().tickets().getTicketById(*id)->ticketStatus, "PAID");

    const auto billJob = [&]() -> int {
        for (int i = 0; i < receipt.jobs().size(); ++i)
            if (printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[i]))
                    .contains(QStringLiteral("Total : $30.00")))
                return i;
        return -1;
    };
    ASSERT_TRUE(test::waitUntil([&] { return billJob() >= 0; }, 8000));
    const QStringList bill = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(receipt.jobs()[billJob()]));
    EXPECT_TRUE(bill.contains(QStringLiteral("VOUCHER : $25.00"))) << bill.join('\n').toStdString();
    EXPECT_TRUE(bill.contains(QStringLiteral("Cash : $5.00"))) << bill.join('\n').toStdString();
    app.nav.setHost(nullptr);
    app.program = nullptr;
    qputenv("VORN_SERVER", savedServer);
}

// A stop during a card payment: the terminal approved it, the program never booked it. The next start's
// home check asks, "Ok" runs the recovery against the terminal, the ticket is paid once, and a second
// start finds nothing left to settle.
TEST(PaymentProgram, AStartAfterAnInterruptedCardPaymentSettlesTheTicketOnce) {
    test::VerifoneTerminal terminal;
    ASSERT_NE(terminal.listen(), 0);
    terminal.setScript([](const test::VerifoneTerminal::Received& r) -> std::vector<test::VerifoneTerminal::Action> {
        return {test::VerifoneTerminal::reply(test::VerifoneTerminal::answer(r, "00"))};
    });
    auto pref = Pref::inMemory();
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref->set(key::STAFF_ID, "3"));
    ASSERT_TRUE(pref->set(key::TERMINAL_LOGGED, true));
    ASSERT_TRUE(pref->set(key::IP, "127.0.0.1"));
    ASSERT_TRUE(pref->set(key::PORT, std::to_string(terminal.port())));
    test::ShellOnStore shell(*pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    const QTemporaryDir& dir = shell.dir;
    Program::Options o;
    o.dataDir = dir.path();
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;

    auto id = twoFlatWhites(program);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(PaymentRecoveryRecord::write(*pref, {"EFTPOS", "4567890", *id, 9.5, 9.5, 0}));

    ASSERT_NO_FATAL_FAILURE(startTwiceAndExpectPaidOnce(app, host, program, *id));
    EXPECT_EQ(terminal.statusRequests(), 1);
    app.nav.setHost(nullptr);
}

// The till the next test kills: it tenders a ticket by card on the payment screen, against the terminal
// its settings name, and is killed while the terminal has the request. Run by itself it has nothing to do.
TEST(PaymentProgram, ChildTendersByCardUntilKilled) {
    const QString folder = qEnvironmentVariable("VORN_CARD_CHILD_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "the till that AKillDuringACardPaymentIsBookedOnceAtTheNextStart kills";
    auto till = Till::at(folder);
    ASSERT_TRUE(till);
    Program& program = *till->program;
    AppServices& app = *till->app;
    auto id = twoFlatWhites(program);
    ASSERT_TRUE(id.ok());
    std::printf("TICKET %s\n", id->c_str());
    std::fflush(stdout);
    PaymentProgram& pay = *program.payments();
    auto st = PaymentScreenState::create(
        PaymentScreenState::Services{
            *till->pref, till->clock, app.nav, app.dialogs, app.gate, pay.data, pay.terminals, pay.printing, pay.feedback, {}},
        *id, false);
    QCoro::waitFor(st->loadData());
    st->chooseEftpos();
    QCoro::waitFor(st->keypadOk());
    ADD_FAILURE() << "the payment ended before the till was killed";
}

// A till killed while the card terminal approves a payment: the terminal has the money, the ticket is not
// booked. The next start's home check asks, "Ok" asks the terminal how its last payment ended and books
// it, and a start after that finds nothing left to settle: the ticket is paid once.
TEST(PaymentProgram, AKillDuringACardPaymentIsBookedOnceAtTheNextStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = QDir(dir.path()).filePath(QStringLiteral("settings.json"));
    test::VerifoneTerminal terminal;
    ASSERT_NE(terminal.listen(), 0);
    {
        auto pref = Pref::open(settings);
        ASSERT_TRUE(pref);
        Pref& p = **pref;
        ASSERT_TRUE(p.set(key::USER_ID, "42") && p.set(key::TERMINAL_ID, "2") && p.set(key::STAFF_ID, "3") && p.set(key::IP, "127.0.0.1") &&
                    p.set(key::PORT, std::to_string(terminal.port())) && p.set(key::PAYMENT_TYPE, "EFTPOS") &&
                    p.set(key::TERMINAL_LOGGED, true));
    }
    QString out;
    ASSERT_NO_FATAL_FAILURE(
        killAtThePurchase(terminal, dir.path(), "VORN_CARD_CHILD_DIR", QStringLiteral("ChildTendersByCardUntilKilled"), out));
    const qsizetype at = out.indexOf(QStringLiteral("TICKET "));
    ASSERT_GE(at, 0) << out.toStdString();
    const std::string id = out.mid(at + 7, out.indexOf(QLatin1Char('\n'), at) - at - 7).trimmed().toStdString();

    auto till = Till::at(dir.path());
    ASSERT_TRUE(till);
    EXPECT_EQ(till->pref->get(key::PAYMENT_STATUS), "INCOMPLETE") << "the record was on disk before the charge";
    EXPECT_EQ(till->program->data().tickets().getTicketById(id)->ticketStatus, "UNPAID");

    ASSERT_NO_FATAL_FAILURE(startTwiceAndExpectPaidOnce(*till->app, *till->host, *till->program, id));
    std::string asked;
    for (const auto& r : terminal.received) asked += r.command + " ";
    // The purchase goes with its status question; the first start asks once more, the second not at all.
    EXPECT_EQ(asked, "PR RS? RS? ");
}

namespace {

const char* kAccountChildDir = "VORN_ACCOUNT_CARD_CHILD_DIR";

// Customer c-9's account holds the card payment of 25.00 once: one EFTPOS credit record, and the credit.
void startTwiceAndExpectCreditedOnce(AppServices& app, test::ScriptedHost& host, Program& program, double credit) {
    startTwice(app, host, [&]() {
        const auto customer = program.data().customers().getCustomerById(std::string("c-9"));
        ASSERT_TRUE(customer.has_value());
        EXPECT_DOUBLE_EQ(customer->credit, credit);
        const auto records = program.data().store().query<PaymentRecordObject>().findAll();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, "EFTPOS");
        EXPECT_EQ(records[0].credit, 1);
        EXPECT_EQ(records[0].customerId.value_or(""), "c-9");
        EXPECT_DOUBLE_EQ(records[0].amount, 25);
    });
}

}  // namespace

// The till the next test kills: it takes 25.00 by card into customer c-9's account, against the terminal its
// settings name, and is killed while the terminal has the request. Run by itself it has nothing to do.
TEST(PaymentProgram, ChildPaysIntoAnAccountByCardUntilKilled) {
    const QString folder = qEnvironmentVariable(kAccountChildDir);
    if (folder.isEmpty()) GTEST_SKIP() << "the till that AKillDuringAnAccountCardPaymentIsBookedOnceAtTheNextStart kills";
    auto till = Till::at(folder);
    ASSERT_TRUE(till);
    CustomerObject c;
    c.customerId = "c-9";
    c.name = "Ana Lee";
    c.isDelete = 0;
    ASSERT_TRUE(till->program->data().store().put(c).ok());
    std::printf("CUSTOMER c-9\n");
    std::fflush(stdout);
    ASSERT_NE(till->program->customerServices(), nullptr);
    auto payment = std::make_shared<AccountPayment>(*till->program->customerServices(), std::vector<TicketsObject>{}, "c-9");
    const AccountPayment::Outcome out = QCoro::waitFor(payment->pay("25", "EFTPOS", true));
    ADD_FAILURE() << "the payment ended before the till was killed: " << out.message;
}

// A till killed while the card terminal approves a payment into a customer's account: the terminal has the
// money, the account has not. The next start's home check asks, "Ok" learns from the terminal that it was
// approved and books it as the customer's credit, and a start after that books nothing more.
TEST(PaymentProgram, AKillDuringAnAccountCardPaymentIsBookedOnceAtTheNextStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::VerifoneTerminal terminal;
    ASSERT_NE(terminal.listen(), 0);
    {
        auto pref = Pref::open(QDir(dir.path()).filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(pref);
        Pref& p = **pref;
        ASSERT_TRUE(p.set(key::USER_ID, "42") && p.set(key::TERMINAL_ID, "2") && p.set(key::STAFF_ID, "3") && p.set(key::IP, "127.0.0.1") &&
                    p.set(key::PORT, std::to_string(terminal.port())) && p.set(key::PAYMENT_TYPE, "EFTPOS") &&
                    p.set(key::TERMINAL_LOGGED, true));
    }
    QString out;
    ASSERT_NO_FATAL_FAILURE(
        killAtThePurchase(terminal, dir.path(), kAccountChildDir, QStringLiteral("ChildPaysIntoAnAccountByCardUntilKilled"), out));
    ASSERT_TRUE(out.contains(QStringLiteral("CUSTOMER c-9"))) << out.toStdString();

    auto till = Till::at(dir.path());
    ASSERT_TRUE(till);
    EXPECT_EQ(till->pref->get(key::PAYMENT_STATUS), "INCOMPLETE") << "the record was on disk before the charge";
    EXPECT_EQ(till->pref->get(key::INVOICE_NO), "ACCOUNT:c-9");
    EXPECT_DOUBLE_EQ(till->program->data().customers().getCustomerById(std::string("c-9"))->credit, 0);

    ASSERT_NO_FATAL_FAILURE(startTwiceAndExpectCreditedOnce(*till->app, *till->host, *till->program, 25));
    std::string asked;
    for (const auto& r : terminal.received) asked += r.command + " ";
    EXPECT_EQ(asked, "PR RS? RS? ");
}
