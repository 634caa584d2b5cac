/*
 * Feeds the terminal report with hand-made rows and checks its figures on screen and in the
 * decoded print job. The source function given to the state returns one evening's tickets,
 * payments, drawer openings and cash moves whatever period is asked for, so the sums are known in
 * advance; tests that need a slow, failing or empty read pass another source. load() must finish
 * before the rows are read, and printReport() before the recorded jobs are. Printed bytes go
 * through a decoder into plain lines, where a helper finds a label and its value even if the label
 * wraps.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QCoroTask>
#include <qcoro/qcorotimer.h>

#include "EscPosDecoder.h"
#include "ShiftFixture.h"
#include "base/BaseSettings.h"
#include "shifts/ShiftSettings.h"
#include "shifts/TerminalReportPrint.h"
#include "shifts/TerminalReportState.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"

namespace vorn::test {
namespace {

constexpr int64_t kFront = 7, kBar = 8;

TicketsObject ticket(const char* id, int64_t terminal, const char* status, double subtotal, double paid, std::optional<int64_t> guest,
                     std::optional<std::string> customer = std::nullopt) {
    TicketsObject t;
    t.ticketId = id;
    t.terminalId = terminal;
    t.ticketStatus = status;
    t.subtotal = subtotal;
    t.paid = paid;
    // Fixed times will do: the sources used in these tests ignore the period, so whether a ticket
    // counts depends on the list it is put in.
    t.createAt = 1100;
    t.payAt = 1200;
    t.guest = guest;
    t.customerId = std::move(customer);
    return t;
}

PaymentRecordObject pay(const char* recordId, const char* name, double amount, int64_t terminal, std::optional<std::string> ticketId,
                        int64_t refund = 0) {
    PaymentRecordObject p;
    p.recordId = recordId;
    p.name = name;
    p.amount = amount;
    p.terminalId = terminal;
    p.ticketId = std::move(ticketId);
    p.refund = refund;
    p.date = 1500;
    return p;
}

// An evening worked by hand, terminal 7 (Front Counter) and 8 (Bar):
//   T1 (7, PAID) 20.00 with a voided line of 2 x 2.50, 3 guests; T2 (8, LATER) 30.00, 10.00 paid, for Mere;
//   T3 (7, PAID) 10.00 with 5.00 of it refunded in cash.
//   Cash 20 (7), Uber Eats 10 (8), the cash refund -5 (7), Gift 10 (7), 12 taken from an account whose
//   customer is gone (7); 50 put in and 20 taken out of the drawer; two drawer openings.
// Venue: gross 60 + voids 5 = 65; refunds -5; net 60 - 5 = 55; payments 20 + 10 - 5 + 10 = 35; paid gross 60.
ReportRows evening() {
    ReportRows r;
    const auto T1 = ticket("T1", kFront, "PAID", 20, 20, 3);
    const auto T2 = ticket("T2", kBar, "LATER", 30, 10, 2, "C1");
    const auto T3 = ticket("T3", kFront, "PAID", 10, 10, std::nullopt);
    r.paidInPeriod = {T1, T2, T3};
    r.createdInPeriod = {T1, T2, T3};
    OrderObject voided;
    voided.ticketId = "T1";
    voided.tempRate = 2.5;
    voided.productCount = 2;
    voided.voidItem = 1;
    r.lines["T1"] = {voided};
    auto fromAccount = pay("P5", "Customer", -12, kFront, std::nullopt);
    // No test here stores a customer C9, so the report finds no name and the row's label is empty.
    // The amount is negative here and shown as 12.00.
    fromAccount.customerId = "C9";
    r.payments = {pay("P1", "Cash", 20, kFront, "T1"), pay("P2", "Uber Eats", 10, kBar, "T2"), pay("P3", "Cash", -5, kFront, "T3", 1),
                  pay("P4", "Gift", 10, kFront, "T3"), fromAccount};
    r.drawers = {DrawerObject{}, DrawerObject{}};
    r.cashMoves = {pay("32341", "CashIn", 50, kFront, std::nullopt), pay("32342", "CashOut", -20, kFront, std::nullopt)};
    return r;
}

QCoro::Task<std::vector<ReportTerminal>> listed(std::vector<ReportTerminal> list) { co_return list; }
// The rows are taken by value so that the coroutine frame owns them while it sleeps; a reference
// to the caller's temporary could be gone by the time it resumes.
QCoro::Task<Result<ReportRows>> rowsAfter(ReportRows rows, int ms) {
    if (ms > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_return rows;
}
QCoro::Task<Result<ReportRows>> failing() { co_return fail("disk I/O error", Error::Code::Failed); }

std::string valueOf(const std::vector<ReportRow>& rows, const std::string& label) {
    for (const ReportRow& r : rows)
        if (r.kind == ReportRow::Kind::Line && r.label == label) return r.value;
    // A missing row gives a text that no amount can equal, so the failure names the label; a test
    // can also compare with it to show that a row is absent.
    return "<no row " + label + ">";
}

std::vector<std::string> labels(const std::vector<ReportRow>& rows) {
    std::vector<std::string> out;
    for (const ReportRow& r : rows)
        if (r.kind != ReportRow::Kind::Divider) out.push_back(r.label);
    return out;
}

class TerminalReportTest : public ShiftTest {
protected:
    void SetUp() override {
        // The base sets up the till, so it goes first. Only C1 gets a customer row: the pay-later
        // ticket T2 is shown under that name.
        ShiftTest::SetUp();
        pos.pref->set(key::TERMINAL_ID, "7");
        CustomerObject mere;
        mere.customerId = "C1";
        mere.name = "Mere Tamihana";
        ASSERT_TRUE(pos.db().putLocal(mere).ok());
    }
    ShiftServices reportServices(std::vector<ReportTerminal> list, std::vector<int64_t> excluded = {}) {
        ShiftServices s = services();
        s.loadTerminals = [list]() { return listed(list); };
        s.excludedTerminals = [excluded]() { return excluded; };
        return s;
    }
    std::unique_ptr<TerminalReportState> report(const Json& args = Json::object(), TerminalReportState::Source source = {},
                                                std::vector<ReportTerminal> list = {{kBar, "Bar"}, {kFront, "Front Counter"}}) {
        // An empty source stands for the evening, which lets a test vary the arguments or the
        // terminal list alone. In the default list Bar sorts first, so it is blocks()[0] and the
        // front counter blocks()[1].
        if (!source) source = [](int64_t, int64_t) { return rowsAfter(evening(), 0); };
        return std::make_unique<TerminalReportState>(reportServices(std::move(list)), args, std::move(source));
    }
    void addReceiptPrinter(std::optional<std::string> meta = std::nullopt) {
        PrinterObject p;
        p.printerName = "Receipt";
        p.printerType = "PRINTER_RECEIPT";
        p.ipAddress = "127.0.0.1";
        p.meta_data = std::move(meta);
        ASSERT_TRUE(pos.db().putLocal(p).ok());
    }
    int64_t midnight(int days = 0) const {
        // The days are added to the date and midnight is then taken in the clock's time zone, so
        // the result holds on days of 23 or 25 hours, where adding 24 hours would miss.
        return QDateTime(pos.clock.now().date().addDays(days), QTime(0, 0), pos.clock.timeZone()).toMSecsSinceEpoch();
    }
};

TEST_F(TerminalReportTest, ThePeriodAndTerminalComeFromTheArgumentsOrToday) {
    struct Case {
        const char* name;
        Json args;
        int64_t start, end, terminal;
    };
    const int64_t now = pos.clock.nowMs();
    // Arguments carry microseconds and the state keeps milliseconds, hence the * 1000 on the way
    // in. A null start falls back to today's midnight while the end that was given is kept; with
    // neither, the period runs from today's midnight to the next.
    const std::vector<Case> cases = {
        {"from a menu", Json::object(), midnight(), midnight(1), 7},
        {"from the shift page", Json{{"start", (now - 3600000) * 1000}, {"end", now * 1000}}, now - 3600000, now, 7},
        {"a shift start not known", Json{{"start", nullptr}, {"end", now * 1000}}, midnight(), now, 7},
        {"another terminal", Json{{"terminal", 8}}, midnight(), midnight(1), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = report(c.args);
        EXPECT_EQ(s->startMs(), c.start);
        EXPECT_EQ(s->endMs(), c.end);
        EXPECT_EQ(s->terminalId(), c.terminal);
    }
}

TEST_F(TerminalReportTest, TheScreenShowsTheVenueTheTerminalsAndTheGeneralFigures) {
    std::vector<ReportTerminal> list = {{9, "Zulu Patio"}, {kFront, "Front Counter"}, {10, "Kitchen"}, {kBar, "Bar"}};
    // Id 10 is in the excluded list, so three of the four terminals remain, and their blocks
    // follow the sorted order: 0 Bar, 1 Front Counter, 2 Zulu Patio.
    TerminalReportState s(reportServices(list, {10}), Json::object(), [](int64_t, int64_t) { return rowsAfter(evening(), 0); });
    QCoro::waitFor(s.load());
    // results() counts the runs whose figures were taken over; later tests use it to tell a
    // dropped or failed run from a finished one.
    ASSERT_EQ(s.results(), 1);
    // Sorted by name, the excluded kitchen left out.
    ASSERT_EQ(s.terminals().size(), 3u);
    EXPECT_EQ(s.terminals()[0].name, "Bar");
    EXPECT_EQ(s.terminals()[1].name, "Front Counter");
    EXPECT_EQ(s.terminals()[2].name, "Zulu Patio");

    const auto venue = s.venueRows();
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"Gross Sales", "$65.00"},
        {"Total Paylater", "$20.00"},
        {"Refunds", "$5.00"},  // -5, shown without its sign
        {"Voids", "$5.00"},
        {"Cash In", "50.00"},
        {"Cash Out", "20.00"},
        {"Net sales", "$55.00"},
        {"Cash", "$15.00"},
        {"Uber Eats", "$10.00"},
        {"Gift", "$10.00"},
        {"Total Payment Sum", "$35.00"},                     // the refund counted once
        {"Deffered Payments (Deffered Tickets)", "-$5.00"},  // paid gross 60 - gross 65, with its sign
    };
    for (const auto& [label, value] : shown) EXPECT_EQ(valueOf(venue, label), value) << label;
    // Other payments in the order they were first taken, then the sum.
    const auto names = labels(venue);
    // The fixed payment rows end with EFTPOS Cash Out, so the next three labels are the other
    // kinds and the sum. The venue lists this row even though the evening has no cash-out.
    const auto eftposCashOut = std::find(names.begin(), names.end(), "EFTPOS Cash Out");
    ASSERT_NE(eftposCashOut, names.end());
    EXPECT_EQ(std::vector<std::string>(eftposCashOut + 1, eftposCashOut + 4),
              (std::vector<std::string>{"Uber Eats", "Gift", "Total Payment Sum"}));

    const auto general = s.generalRows();
    EXPECT_EQ(valueOf(general, "Ticket Count"), "3");
    EXPECT_EQ(valueOf(general, "Average Heads"), "1.3");  // 3 + 1 guests (none counts 1) over 3 tickets
    EXPECT_EQ(valueOf(general, "Void Count"), "2.0");
    EXPECT_EQ(valueOf(general, "Void Totals"), "$5.00");
    EXPECT_EQ(valueOf(general, "Refund count"), "0");
    EXPECT_EQ(valueOf(general, "Open Drawer Count"), "2");

    ASSERT_EQ(s.blocks().size(), 3u);
    const auto bar = s.terminalRows(s.blocks()[0]);
    EXPECT_EQ(bar.front().label, "Bar");
    EXPECT_EQ(valueOf(bar, "Mere Tamihana"), "$30.00");  // the pay-later ticket's subtotal
    // Pay Later Total is what is still owed, 30 - 10 = 20, while the customer's own row gives the
    // full subtotal.
    EXPECT_EQ(valueOf(bar, "Pay Later Total"), "$20.00");
    EXPECT_EQ(valueOf(bar, "Uber Eats"), "$10.00");
    EXPECT_EQ(valueOf(bar, "Total Income"), "$10.00");
    const auto front = s.terminalRows(s.blocks()[1]);
    EXPECT_EQ(valueOf(front, "Cash"), "$15.00");
    EXPECT_EQ(valueOf(front, "Gift"), "$10.00");
    // Cash 20 - 5 = 15 plus Gift 10. The 12.00 taken on the customer account has its own row and
    // is not part of this income.
    EXPECT_EQ(valueOf(front, "Total Income"), "$25.00");
    // The account payment shows as a positive amount; its customer is gone, so the row has no name.
    const auto frontLabels = labels(front);
    EXPECT_NE(std::find(frontLabels.begin(), frontLabels.end(), "Customer Account Paid Transaction"), frontLabels.end());
    EXPECT_EQ(valueOf(front, ""), "$12.00");
    // A terminal with nothing in the period: zeros with two decimals, no ticket or account rows.
    const auto patio = s.terminalRows(s.blocks()[2]);
    EXPECT_EQ(valueOf(patio, "Unpaid"), "$0.00");
    EXPECT_EQ(valueOf(patio, "Total Income"), "$0.00");
    // Unlike the venue section, a terminal block leaves out EFTPOS Cash Out when there was none,
    // so the full list shows which rows stand without any data.
    EXPECT_EQ(labels(patio), (std::vector<std::string>{"Zulu Patio", "Receivables", "Unpaid", "Account Tickets", "Pay Later Total",
                                                       "Payments", "Cash", "EFTPOS", "Total Income"}));
}

TEST_F(TerminalReportTest, WithNoTicketTheAverageHeadsIsZeroAndNoTerminalListLeavesTheVenueFigures) {
    auto s = report(Json::object(), [](int64_t, int64_t) { return rowsAfter(ReportRows{}, 0); }, {});
    QCoro::waitFor(s->load());
    EXPECT_TRUE(s->blocks().empty());
    // With zero tickets there is nothing to divide by, and the average is a plain "0".
    // averageHeads takes guests first and tickets second, so 5 over 2 is 2.5, while plainNumber
    // keeps one decimal even for zero.
    EXPECT_EQ(valueOf(s->generalRows(), "Average Heads"), "0");
    EXPECT_EQ(valueOf(s->venueRows(), "Gross Sales"), "$0.00");
    EXPECT_EQ(TerminalReportState::averageHeads(5, 2), "2.5");
    EXPECT_EQ(TerminalReportState::plainNumber(1.5), "1.5");
    EXPECT_EQ(TerminalReportState::plainNumber(0), "0.0");
}

// Two period changes in a row: the first run is slower and ends last; its figures, for dates no longer on
// screen, must not replace those of the second.
TEST_F(TerminalReportTest, AnOvertakenRunIsDropped) {
    ReportRows second = evening();
    // The extra 100 tells the runs apart: the first gives Cash 15.00, the second 115.00, which
    // totals() holds in cents as 11500.
    second.payments.push_back(pay("P9", "Cash", 100, kFront, "T1"));
    int calls = 0;
    // The first call takes 150 ms and later ones 10 ms, so the older run ends after the newer.
    auto s = report(Json::object(), [&](int64_t, int64_t) { return ++calls == 1 ? rowsAfter(evening(), 150) : rowsAfter(second, 10); });
    s->load();  // the slow run
    // The slow run must have made its call before setStart begins the next one, or the two would
    // swap their delays.
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    QCoro::waitFor(s->setStart(s->startMs() - 3600000));
    ASSERT_TRUE(waitUntil([&] { return !s->running(); }, 2000));
    // Longer than the 150 ms of the first run, so its late result has arrived by now; without the
    // wait the checks below could pass before it had a chance to overwrite anything.
    spin(200);
    EXPECT_EQ(s->results(), 1);
    EXPECT_EQ(valueOf(s->venueRows(), "Cash"), "$115.00");
    EXPECT_EQ(s->totals().cash, 11500);
}

TEST_F(TerminalReportTest, AStartAfterTheEndIsRefusedAndAFailedReadKeepsTheFigures) {
    bool broken = false;
    auto s = report(Json::object(), [&](int64_t, int64_t) { return broken ? failing() : rowsAfter(evening(), 0); });
    QCoro::waitFor(s->load());
    const int64_t start = s->startMs();
    QCoro::waitFor(s->setStart(s->endMs() + 60000));
    EXPECT_EQ(s->startMs(), start);
    ASSERT_NE(host.form("toast"), nullptr);
    EXPECT_EQ(host.form("toast")->text, "start date must be lower than end date");
    // The same rule from the other side: an end one minute before the start is refused and the old
    // end stays. results() is still 1 afterwards, so a refused change loads nothing.
    QCoro::waitFor(s->setEnd(start - 60000));
    EXPECT_EQ(s->endMs(), midnight(1));
    EXPECT_EQ(s->results(), 1);

    broken = true;
    QCoro::waitFor(s->setStart(start + 60000));
    // The new start is kept although the read failed, so the state holds the new period with the
    // figures of the last good read, and the error goes into the last form opened.
    EXPECT_EQ(s->startMs(), start + 60000);
    EXPECT_EQ(s->results(), 1);
    EXPECT_EQ(valueOf(s->venueRows(), "Gross Sales"), "$65.00");
    EXPECT_NE(host.forms.back().text.find("disk I/O error"), std::string::npos);
}

QStringList printed(const QByteArray& job) {
    QStringList out;
    // simplified() turns the padding between a label and its right-hand value into one space,
    // which gives the form "label value" that the tests and rowAt compare with.
    for (const QString& l : printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job))) out << l.simplified();
    return out;
}

TEST_F(TerminalReportTest, NothingPrintsWithoutAReceiptPrinterOrATerminalList) {
    auto none = report();
    QCoro::waitFor(none->load());
    QCoro::waitFor(none->printReport());
    EXPECT_TRUE(printing.reports.empty());

    addReceiptPrinter();
    host.answers["notify"] = reply(Json(true));
    // A receipt printer exists now, so this run gets as far as the terminal list; with the list
    // empty the user is told to try again and no job is made.
    auto empty = report(Json::object(), {}, {});
    QCoro::waitFor(empty->load());
    QCoro::waitFor(empty->printReport());
    EXPECT_TRUE(printing.reports.empty());
    ASSERT_NE(host.form("notify"), nullptr);
    EXPECT_EQ(host.form("notify")->text, "Please try again");
}

// Where a report line prints at or after `from`: its value ends the first printed line, and a label too
// long for its half of a double-width line goes on over the lines below it.
int rowAt(const QStringList& lines, const QString& label, const QString& value, int from = 0) {
    // A negative start, such as the -1 of an indexOf that found nothing, searches from the top.
    for (int i = std::max(from, 0); i < lines.size(); ++i) {
        const QString& l = lines[i];
        // The space before the value keeps 5.00 from matching a line that ends in 15.00; a line
        // equal to the value is the case of an empty label.
        if (l != value && !l.endsWith(QLatin1Char(' ') + value)) continue;
        // Cuts off the value and the space before it: "Gift 10.00" loses 6 characters and leaves
        // "Gift". A line that is just the value is one character shorter than that cut, and min
        // keeps it within the line's length.
        QString text = l.chopped(std::min<qsizetype>(l.size(), value.size() + 1));
        // Adds following lines until the text is as long as the label: "Tickets 3" and then
        // "Count" would become "Tickets Count". If the result differs, the search goes on from the
        // next line.
        for (int j = i + 1; text.size() < label.size() && j < lines.size(); ++j) text += QLatin1Char(' ') + lines[j];
        if (text == label) return i;
    }
    return -1;
}

TEST_F(TerminalReportTest, ThePrintHasTheVenueTotalsABlockPerTerminalAndTheGeneralCounts) {
    addReceiptPrinter("{\"hr\": \"30\"}");
    pos.pref->set(key::termoinal_name, std::string("Till 1"));
    struct Case {
        const char* name;
        bool payLaterTickets, accountPayments;
    };
    using Line = std::pair<const char*, const char*>;
    for (const Case& c : {Case{"both lists off (the default)", false, false}, Case{"both lists on", true, true}}) {
        SCOPED_TRACE(c.name);
        pos.pref->set(key::PaylaterTicketsVisibilityInTerminalReport, c.payLaterTickets);
        pos.pref->set(key::CustomerPaylaterPaidTransactionVisibility, c.accountPayments);
        printing.reports.clear();
        auto s = report();
        QCoro::waitFor(s->load());
        QCoro::waitFor(s->printReport());
        ASSERT_EQ(printing.reports.size(), 1u);
        const QStringList lines = printed(printing.reports.front());
        const std::string all = lines.join(QLatin1Char('\n')).toStdString();
        auto row = [&](const char* label, const char* value, int from = 0) {
            return rowAt(lines, QString::fromUtf8(label), QString::fromUtf8(value), from);
        };
        EXPECT_EQ(lines.value(0), QStringLiteral("Terminal Report"));
        EXPECT_GE(row("Printed on", "Till 1"), 0) << all;
        // The venue's totals, refunds and net with their sign, only the voucher sales with the currency sign.
        for (const auto& [label, value] :
             {Line{"Gross sales", "65.00"}, Line{"Refunds", "-5.00"}, Line{"Voids", "5.00"}, Line{"Vpucher Sales", "$0.00"},
              Line{"Total Paylater", "20.00"}, Line{"Net Sales", "55.00"}, Line{"Cash", "15.00"}, Line{"Uber Eats", "10.00"},
              Line{"Gift", "10.00"}, Line{"Total Payments Sum", "35.00"}})
            EXPECT_GE(row(label, value), 0) << label << "\n" << all;
        // One block per terminal, in the list's order, between the venue and the general section.
        const int bar = lines.indexOf(QStringLiteral("Terminal Name Bar"));
        const int front = lines.indexOf(QStringLiteral("Terminal Name Front Counter"));
        const int general = lines.indexOf(QStringLiteral("General"));
        ASSERT_GE(bar, 0) << all;
        EXPECT_GT(front, bar);
        EXPECT_GT(general, front);
        EXPECT_EQ(lines.value(front + 2), QStringLiteral("Receivables"));
        EXPECT_EQ(lines.value(front + 3), QStringLiteral("Unpaid 0.00"));
        // Searching from the block's own heading keeps a row of the bar from being taken for one
        // of the front counter.
        EXPECT_GT(row("Total Income", "25.00", front), front);
        EXPECT_GT(row("Uber Eats", "10.00", bar), bar);
        EXPECT_EQ(lines.contains(QStringLiteral("Pay Later Tickets")), c.payLaterTickets);
        // With the list off rowAt gives -1, which is not greater than bar, so one comparison
        // covers both the row being there and being absent.
        EXPECT_EQ(row("Mere Tamihana", "30.00", bar) > bar, c.payLaterTickets);
        EXPECT_EQ(lines.contains(QStringLiteral("Customer Paylater Paid Transactions")), c.accountPayments);
        EXPECT_EQ(row("", "12.00", front) > front, c.accountPayments) << "no customer matches: an empty label";
        EXPECT_GT(lines.indexOf(QString(30, QLatin1Char('*')), front), front) << "the block ends in a rule of *";
        // The rules follow the printer's "hr".
        EXPECT_TRUE(lines.contains(QString(30, QLatin1Char('-'))));
        for (const auto& [label, value] :
             {Line{"Tickets Count", "3"}, Line{"Average Heads", "1.3"}, Line{"Refund Count", "0"}, Line{"Void Count", "0"},
              Line{"Void Totals", "5.00"}, Line{"Cash In", "50.00"}, Line{"Cash Out", "20.00"}, Line{"Open Drawer Count", "2"}})
            EXPECT_GT(row(label, value, general), general) << label << "\n" << all;
        EXPECT_GT(lines.indexOf(QStringLiteral("Powered by Vorn"), general), general);
        EXPECT_TRUE(
            printsink::EscPosDecoder::commands(printsink::EscPosDecoder::decode(printing.reports.front())).join(' ').contains("CUT"));
    }
}

// A card cash-out on its own is an EFTPOS record of 0 with its cash-out: the terminal's block lists the
// cash-outs on their own line, on screen and on paper, and no blank account credit of $0.00.
TEST_F(TerminalReportTest, CardCashOutsHaveTheirOwnLineInTheTerminalBlock) {
    addReceiptPrinter();
    auto source = [](int64_t, int64_t) {
        ReportRows r = evening();
        // A cash-out without a sale: amount 0, credit set and no ticket, so by those fields alone
        // it could pass for a customer account credit of $0.00.
        auto alone = pay("P6", "EFTPOS", 0, kFront, std::nullopt);
        alone.cashOut = 20;
        alone.credit = 1;
        auto withSale = pay("P7", "EFTPOS", 30, kFront, "T1");
        withSale.cashOut = 10;
        r.payments.push_back(alone);
        r.payments.push_back(withSale);
        return rowsAfter(r, 0);
    };
    auto s = report(Json::object(), source);
    QCoro::waitFor(s->load());
    ASSERT_EQ(s->blocks().size(), 2u);
    const auto front = s->terminalRows(s->blocks()[1]);
    // Amounts and cash-outs add up apart: 0 + 30 = 30 of payments and 20 + 10 = 30 of cash-outs.
    EXPECT_EQ(valueOf(front, "EFTPOS"), "$30.00");
    EXPECT_EQ(valueOf(front, "EFTPOS Cash Out"), "$30.00");
    const auto frontLabels = labels(front);
    EXPECT_EQ(std::find(frontLabels.begin(), frontLabels.end(), "Customer Account Credited Transaction"), frontLabels.end());
    EXPECT_EQ(valueOf(s->terminalRows(s->blocks()[0]), "EFTPOS Cash Out"), "<no row EFTPOS Cash Out>") << "none at the bar";
    QCoro::waitFor(s->printReport());
    ASSERT_EQ(printing.reports.size(), 1u);
    const QStringList lines = printed(printing.reports.front());
    const int block = lines.indexOf(QStringLiteral("Terminal Name Front Counter"));
    ASSERT_GE(block, 0);
    EXPECT_GT(rowAt(lines, QStringLiteral("Eftpos cashout"), QStringLiteral("30.00"), block), block) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Customer Credited Transactions")));
}

TEST_F(TerminalReportTest, UnreadablePrinterOptionsPrintOnTheDefaultPage) {
    addReceiptPrinter("not json at all");
    auto s = report();
    QCoro::waitFor(s->load());
    QCoro::waitFor(s->printReport());
    ASSERT_EQ(printing.reports.size(), 1u);
    // The rule of 48 dashes shows the default width in use, where a readable "hr" of 30 gives 30.
    EXPECT_TRUE(printed(printing.reports.front()).contains(QString(48, QLatin1Char('-'))));
}

}  // namespace
}  // namespace vorn::test
