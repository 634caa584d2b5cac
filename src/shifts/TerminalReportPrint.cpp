/*
 * Lays out the terminal report as a byte sequence for a receipt printer. build sets up the page,
 * then writes the period, the venue totals, one block per terminal and the general counts, in that
 * order. Job is a thin layer over the builder that fixes the look of lines, headings and rules,
 * and block uses it for a terminal's part. Nothing is read from the records here: the figures
 * arrive ready in Input, in cents, apart from single tickets and payments, which are converted as
 * they are printed.
 */
#include "shifts/TerminalReportPrint.h"

#include <QString>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Pref.h"
#include "core/Money.h"
#include "printing/EscPosBuilder.h"
#include "printing/PrintDate.h"
#include "printing/PrintingSettings.h"
#include "printing/RasterCache.h"
#include "printing/ReceiptFrame.h"
#include "shifts/ShiftSettings.h"

namespace vorn {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string amount(int64_t cents) { return moneyText(fromCents(cents)); }
// Drops the sign: -1250 cents is formatted as 1250 cents.
std::string absolute(int64_t cents) { return amount(cents < 0 ? -cents : cents); }

class Job {
public:
    // Keeps a reference to the builder, which must outlive the job. Lines written through the job
    // and calls made on the builder directly land in the same bytes, in call order.
    Job(EscPosBuilder& b, int ruleLength) : b_(b), rule_(ruleLength) {}
    void line(const std::string& label, const std::string& value, bool bold = false) {
        // size takes the height first, then the width, so (1, 2) is normal height and double
        // width. Label and value get six columns each, the value set to the right.
        const PosStyle wide = PosStyle{}.size(1, 2).b(bold);
        b_.row({{q(label), 6, wide}, {q(value), 6, PosStyle(wide).at(PosAlign::Right)}});
    }
    void heading(const std::string& text, int height, int width, bool bold) {
        b_.text(q(text), PosStyle::centred().size(height, width).b(bold));
    }
    // The argument's type picks the overload: a character sets what the rule is drawn with, an int
    // sets its length. '*' held in an int would be 42 and give a rule 42 long. A call without
    // arguments lands here.
    void rule(char ch = '-') { b_.rule(rule_, ch); }
    void rule(int length) { b_.rule(length); }
    void blank(int n = 1) { b_.emptyLines(n); }

private:
    EscPosBuilder& b_;
    int rule_;
};

void block(Job& job, const Pref& pref, const TerminalBlock& t, const TerminalReportPrint::Input& in) {
    const ReportTotals& r = t.totals;
    // The lookup is optional; without it the lines keep their amounts and have an empty label.
    auto name = [&](const std::optional<std::string>& id) { return in.customerName ? in.customerName(id) : std::string(); };
    job.heading("Terminal Name " + t.terminal.name + " ", 2, 2, false);
    job.rule();
    job.heading("Receivables", 1, 1, true);
    job.line("Unpaid", amount(r.terminalUnpaidTotal));
    job.rule();
    // The preference hides the heading and the single tickets. The pay later total below is
    // printed either way.
    if (pref.get(key::PaylaterTicketsVisibilityInTerminalReport)) {
        job.heading("Pay Later Tickets", 1, 2, false);
        for (const TicketsObject& ticket : r.terminalPayLaterTickets) job.line(name(ticket.customerId), amount(toCents(ticket.subtotal)));
    }
    job.rule();
    job.line("Pay later Total", amount(r.terminalPayLaterTotal));
    job.rule();
    job.heading("Payments", 1, 1, true);
    job.line("Cash", amount(r.terminalCash));
    job.line("Eftpos", amount(r.terminalEftpos));
    // Left out at zero here, whereas the venue section prints its cashout line even at zero.
    if (r.terminalEftposCashOut != 0) job.line("Eftpos cashout", amount(r.terminalEftposCashOut));
    for (const auto& [payment, cents] : r.terminalOtherPayments) job.line(payment, amount(cents));
    job.rule();
    job.line("Total Income", amount(r.terminalPaymentSum), true);
    if (!r.accountCredits.empty()) {
        job.rule();
        job.heading("Customer Credited Transactions", 1, 2, false);
        job.blank();
        for (const PaymentRecordObject& p : r.accountCredits) job.line(name(p.customerId), amount(toCents(p.amount)));
    }
    if (!r.accountPayments.empty() && pref.get(key::CustomerPaylaterPaidTransactionVisibility)) {
        // This rule takes its length from the HR_LENGTH preference, parsed with the 80 mm line
        // length at hand; the other rules use the length the job was built with.
        job.rule(ReceiptFrame::parseRuleLength(pref.get(key::HR_LENGTH), PosPaper::mm80().fullLineChars));
        job.heading("Customer Paylater Paid Transactions", 1, 2, false);
        job.blank();
        for (const PaymentRecordObject& p : r.accountPayments) job.line(name(p.customerId), amount(toCents(p.amount)));
    }
    job.rule('*');
}

}  // namespace

QByteArray TerminalReportPrint::build(const Pref& pref, const PrinterObject& printer, const Input& in) {
    RasterCache noLogos(1);
    const ReceiptFrame frame(pref, noLogos, QString());
    // A printer record whose options cannot be read still prints the report, on the default page.
    const Result<ReceiptPage> setUp = frame.pageSetup(printer);
    const ReceiptPage page = setUp ? *setUp : ReceiptPage{};
    EscPosBuilder b = frame.begin(page);
    Job job(b, page.ruleLength);
    const ReportTotals& v = in.venue;
    // Times are shown in the zone given in the input, not in the machine's own.
    auto when = [&](int64_t ms, const char* pattern) { return PrintDate::format(ms, in.zone, pattern); };

    job.heading("Terminal Report", 2, 2, false);
    job.blank();
    b.reset().font(PosFont::A);
    job.rule();
    job.line("Start Time", when(in.startMs, "dd MM, yyyy"));
    // The empty label puts the time in the value column, right under its date.
    job.line("", when(in.startMs, "hh:mm aa"));
    job.line("End Time", when(in.endMs, "dd MM, yyyy"));
    job.line("", when(in.endMs, "hh:mm aa"));
    job.line("Printed at", when(in.nowMs, "hh:mm aa"));
    job.line("Printed on", pref.get(key::termoinal_name));
    job.rule();
    job.blank(2);

    job.heading("Total Sales Current ( All Terminal )", 1, 1, true);
    job.line("Gross sales", amount(v.grossSales));
    job.line("Discount", amount(v.discountTotal));
    job.line("Combo Discount", amount(v.comboDiscount));
    job.line("Surcharge", amount(v.surchargeTotal));
    job.line("Gratuity", amount(v.gratuityTotal));
    job.line("Refunds", amount(v.refunds));
    job.line("Voids", amount(v.voidTotal));
    // Appended, not joined: GCC 12 reads a bound past the end into joining two temporary strings.
    std::string voucherSales = Config::currency();
    voucherSales += absolute(v.voucherSales);
    job.line("Vpucher Sales", voucherSales);
    job.line("Total Unpaid", amount(v.unpaidTotal));
    job.line("Total Paylater", amount(v.payLaterTotal));
    job.line("Net Sales", amount(v.netSales));
    job.blank();
    job.heading("Total payments", 1, 1, true);
    job.line("Cash", amount(v.cash));
    job.line("Eftpos", amount(v.eftpos));
    job.line("Eftpos cashout", amount(v.eftposCashOut));
    for (const auto& [payment, cents] : v.otherPayments) job.line(payment, amount(cents));
    job.line("Total Payments Sum", amount(v.paymentSum));
    job.rule();

    // Blocks come out in the order given. An empty list is fine: the venue and general parts still
    // print, which the caller relies on when the terminal rows cannot be read.
    for (const TerminalBlock& t : in.blocks) block(job, pref, t, in);

    job.rule();
    job.heading("General", 1, 1, true);
    job.line("Tickets Count", std::to_string(v.ticketCount));
    job.line("Average Heads", Report::averageHeads(v.terminalGuests, v.ticketCount));
    job.line("Refund Count", "0");
    job.line("Void Count", std::to_string(v.terminalVoidTickets.size()));
    job.line("Void Totals", amount(v.terminalVoidTotal));
    job.line("Cash In", amount(v.cashInTotal));
    job.line("Cash Out", amount(v.cashOutTotal));
    job.line("Open Drawer Count", std::to_string(v.drawerOpenings.size()));
    job.rule();
    job.heading("Powered by " + Config::poweredBy(), 1, 1, true);
    // The paper must be fed before the cut, since the cutter sits beyond the print head and would
    // otherwise cut through the last lines. The reset after it leaves the printer in its default
    // style for the next job.
    b.feed(2);
    b.cut(PosCut::Full);
    b.reset();
    return b.bytes();
}

}  // namespace vorn
