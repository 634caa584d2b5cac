#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "customers/AccountPayment.h"
#include "data/DatabaseController.h"
#include "shared/VoucherController.h"
#include "shifts/CashUpState.h"
#include "shifts/ShiftServices.h"
#include "shifts/TerminalReportState.h"
#include "store/Store.h"
#include "support/BackOfficeSupport.h"
#include "support/CardCashOut.h"
#include "support/ReceiptPrinter.h"
#include "support/ShellFixture.h"
#include "support/TestSupport.h"

using namespace vorn;
using Request = sim::BackofficeSim::Request;

namespace {

constexpr int64_t kBar = 2;  // this terminal: "Bar" in the simulator's terminal list

// The value printed beside `label` on a report line, searched from `from`; empty when there is none. A
// double-width label longer than its half of the line goes on under the value ("Eftpos 30.00" / "cashout").
QString printedValue(const QStringList& lines, const QString& label, int from = 0) {
    auto endsInAmount = [](const QStringList& parts) { return parts.size() >= 2 && parts.last().contains(QRegularExpression("[0-9]")); };
    for (int i = std::max(0, from); i < lines.size(); ++i) {
        const QStringList parts = lines[i].simplified().split(QLatin1Char(' '));
        if (!endsInAmount(parts)) continue;
        QString name = parts.mid(0, parts.size() - 1).join(QLatin1Char(' '));
        for (int j = i + 1; j < lines.size(); ++j) {
            const QString next = lines[j].simplified();
            if (!next.contains(QRegularExpression("^[A-Za-z]+$"))) break;  // a rule, a blank or another line
            name += QLatin1Char(' ') + next;
        }
        if (name == label) return parts.last();
    }
    return {};
}

std::string shownValue(const std::vector<ReportRow>& rows, const std::string& label) {
    for (const ReportRow& r : rows)
        if (r.kind == ReportRow::Kind::Line && r.label == label) return r.value;
    return {};
}

}  // namespace

// A shift on the Bar terminal over the simulator: a cash sale of 50.00, a card sale of 30.00 with 10.00
// cash out, a card cash-out of 20.00 on its own, 25.00 paid into a customer's account in cash and a
// voucher of 40.00 sold for cash. The cash-up's expected cash, the terminal report on screen and on paper
// (decoded from the printer's bytes) all say what the stored records add up to, to the cent.
TEST(ShiftMoney, CashUpAndTerminalReportAgreeWithTheStoredRecords) {
    test::LocalBackOffice office;
    Pref& pref = Pref::instance();
    ASSERT_TRUE(pref.set(key::USER_ID, "42"));
    ASSERT_TRUE(pref.set(key::TERMINAL_ID, std::to_string(kBar)));
    ASSERT_TRUE(pref.set(key::STAFF_ID, "3"));
    ASSERT_TRUE(pref.set(key::USER_LOGGED, true));
    ASSERT_TRUE(pref.set(key::TERMINAL_LOGGED, true));

    test::ShellOnStore shell(pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    const QTemporaryDir& dir = shell.dir;
    SystemClock& clock = shell.clock;
    host.answers["cashUpDone"] = test::answer(std::nullopt);
    printsink::PrinterSink receipt(QStringLiteral("receipt"));
    ASSERT_TRUE(receipt.listen());
    Program::Options o;
    o.dataDir = dir.path();
    o.print.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    auto global = program.makeGlobalState();
    DatabaseController& data = program.data();

    PrinterObject printer = test::receiptPrinterAt(receipt.port());
    ASSERT_TRUE(data.store().putLocal(printer).ok());
    CustomerObject aroha;
    aroha.customerId = "C-AROHA";
    aroha.name = "Aroha Ngata";
    aroha.credit = 5;
    aroha.isSync = 1;
    ASSERT_TRUE(data.customers().addCustomer(aroha).ok());

    const int64_t start = clock.nowMs() - 60'000;
    auto ticket = [&](const std::string& id, double subtotal) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = "UNPAID";
        t.ticketType = "takeout";
        t.terminalId = kBar;
        t.subtotal = subtotal;
        t.createAt = clock.nowMs();
        t.updateAt = t.createAt;
        EXPECT_TRUE(data.store().putLocal(t).ok());
    };
    auto tender = [&](const std::string& id, double subtotal, const std::string& type, std::optional<double> cashOut) {
        TenderBooking b;
        b.payment.ticketId = id;
        b.payment.amount = subtotal;
        b.payment.paymentType = type;
        b.payment.cashOut = cashOut;
        return data.payments().bookTender(b);
    };
    ticket("E2E-CASH", 50);
    ASSERT_TRUE(tender("E2E-CASH", 50, "Cash", std::nullopt));
    ticket("E2E-CARD", 30);
    ASSERT_TRUE(tender("E2E-CARD", 30, "EFTPOS", 10.0));
    // A card cash-out on its own, as the table screen's "Cash out" stores it.
    ASSERT_TRUE(data.payments().insertPaymentRecord(test::cardCashOut(data.payments().newRecordId(kBar), kBar, 20, clock.nowMs())));
    // Money paid into the account, and a voucher sold, both in cash.
    auto topUp = std::make_shared<AccountPayment>(*program.customerServices(), std::vector<TicketsObject>{}, "C-AROHA");
    AccountPayment::Outcome paidIn = test::awaitTask(topUp->pay("25", "Cash", false));
    ASSERT_TRUE(paidIn.newCredit) << paidIn.message;
    EXPECT_EQ(toCents(*paidIn.newCredit), 3000);
    VoucherController::SaleResult sold = test::awaitTask(program.vouchers()->addVoucherIntoDB(std::string("C-AROHA"), 40, "Cash"));
    ASSERT_TRUE(sold.created);
    const int64_t end = clock.nowMs() + 1;

    // What the stored records say the drawer took, worked out from them alone.
    int64_t cash = 0, cardCashOuts = 0, card = 0;
    for (const PaymentRecordObject& r : data.drawer().filterPaymentsByDate(end, start)) {
        if (r.terminalId != kBar) continue;
        if (r.name == "Cash") cash += toCents(r.amount);
        if (r.name == "EFTPOS") {
            card += toCents(r.amount);
            cardCashOuts += toCents(r.cashOut.value_or(0));
        }
    }
    ASSERT_EQ(cash, 11500);
    ASSERT_EQ(cardCashOuts, 3000);
    ASSERT_EQ(card, 3000);
    const int64_t drawer = cash - cardCashOuts;

    // The cash-up of the Bar's drawer: exactly what the records say, so no variance and no question.
    CashUpState page(*program.shiftServices(), {kBar, "Bar"}, {start * 1000, end * 1000, 9}, false, []() {});
    page.start();
    ASSERT_TRUE(test::waitUntil([&] { return page.reportIn() && page.paymentTypesIn(); }, 5000));
    EXPECT_EQ(page.expectedCents(), drawer);
    for (const auto& [row, pieces] : std::vector<std::pair<int, const char*>>{{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}})
        for (const char* k : {"Clear", pieces}) {
            page.tap(row);
            page.key(k);
        }
    ASSERT_EQ(page.countedCents(), 8500);  // 50 + 20 + 10 + 5
    EXPECT_EQ(page.varianceCents(), 0);
    page.key("Save");
    ASSERT_TRUE(test::waitUntil([&] { return !office.sim.requestsTo(QStringLiteral("/api/add_cash_up")).isEmpty(); }, 5000));
    const Json posted = office.sim.requestsTo(QStringLiteral("/api/add_cash_up")).back().json()["data"];
    EXPECT_EQ(toCents(posted["ExpctedCash"].get<double>()), drawer);
    EXPECT_EQ(toCents(posted["Variance"].get<double>()), 0);
    EXPECT_EQ(toCents(posted["OtherPaymentTypes"]["EFTPOS"]["actual"].get<double>()), card);

    // The terminal report over the same period: the Bar's block on screen.
    TerminalReportState report(*program.shiftServices(), Json{{"terminal", kBar}, {"start", start * 1000}, {"end", end * 1000}});
    QCoro::waitFor(report.load());
    ASSERT_EQ(report.results(), 1);
    const TerminalBlock* bar = nullptr;
    for (const TerminalBlock& b : report.blocks())
        if (b.terminal.id == kBar) bar = &b;
    ASSERT_TRUE(bar) << "the simulator lists the Bar";
    const auto rows = report.terminalRows(*bar);
    auto money = [](int64_t cents) { return "$" + moneyText(fromCents(cents)); };
    EXPECT_EQ(shownValue(rows, "Cash"), money(cash));
    EXPECT_EQ(shownValue(rows, "EFTPOS"), money(card));
    EXPECT_EQ(shownValue(rows, "EFTPOS Cash Out"), money(cardCashOuts));
    EXPECT_EQ(shownValue(rows, "Aroha Ngata"), money(2500)) << "the account credit, under its customer";
    EXPECT_EQ(shownValue(rows, ""), "") << "no blank-named line";
    EXPECT_EQ(shownValue(report.venueRows(), "Voucher Sales"), money(4000));
    EXPECT_EQ(shownValue(report.venueRows(), "EFTPOS Cash Out"), money(cardCashOuts));

    // And on paper, decoded from the bytes the printer received.
    QCoro::waitFor(report.printReport());
    QStringList lines;
    auto reportPrinted = [&]() {
        for (const QByteArray& job : receipt.jobs()) {
            const QStringList l = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job));
            if (l.value(0) == QStringLiteral("Terminal Report")) lines = l;
        }
        return !lines.isEmpty();
    };
    ASSERT_TRUE(test::waitUntil(reportPrinted, 8000));
    const std::string all = lines.join(QLatin1Char('\n')).toStdString();
    int block = -1;
    for (int i = 0; i < lines.size() && block < 0; ++i)
        if (lines[i].simplified() == QStringLiteral("Terminal Name Bar")) block = i;
    ASSERT_GE(block, 0) << all;
    auto plain = [](int64_t cents) { return QString::fromStdString(moneyText(fromCents(cents))); };
    EXPECT_EQ(printedValue(lines, QStringLiteral("Cash"), block), plain(cash)) << all;
    EXPECT_EQ(printedValue(lines, QStringLiteral("Eftpos"), block), plain(card)) << all;
    EXPECT_EQ(printedValue(lines, QStringLiteral("Eftpos cashout"), block), plain(cardCashOuts)) << all;
    EXPECT_EQ(printedValue(lines, QStringLiteral("Aroha Ngata"), block), plain(2500)) << all;
    EXPECT_EQ(printedValue(lines, QStringLiteral("Vpucher Sales")), QStringLiteral("$") + plain(4000)) << all;
    EXPECT_EQ(printedValue(lines, QStringLiteral("Eftpos cashout")), plain(cardCashOuts)) << "the venue's line" << all;
    app.nav.setHost(nullptr);
}
