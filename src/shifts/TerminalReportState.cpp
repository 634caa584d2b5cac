/*
 * Computes the terminal report for a period and turns it into rows for the screen or a job for the
 * receipt printer. load fetches, sorts and filters the terminals and then calls run, which reads
 * the records once through source_ and aggregates them into totals_ and blocks_. Changing a bound
 * calls run again, and a generation number decides which of several overlapping runs may store its
 * figures. The row methods only format what the last successful run stored. printReport reads the
 * period again for the terminal blocks but takes the venue figures from totals_.
 */
#include "shifts/TerminalReportState.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "printing/PrintDate.h"
#include "shifts/TerminalReportPrint.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("shifts");

std::string money(int64_t cents) { return shownMoney(fromCents(cents)).toStdString(); }
// For figures shown without their sign: -1250 cents is formatted as 1250 cents.
std::string absMoney(int64_t cents) { return money(cents < 0 ? -cents : cents); }
std::string plainMoney(int64_t cents) { return moneyText(fromCents(cents)); }

ReportRow heading(std::string text) { return {ReportRow::Kind::Heading, std::move(text), {}, false}; }
ReportRow title(std::string text) { return {ReportRow::Kind::Title, std::move(text), {}, true}; }
ReportRow line(std::string label, std::string value, bool bold = false) {
    return {ReportRow::Kind::Line, std::move(label), std::move(value), bold};
}
ReportRow divider() { return {ReportRow::Kind::Divider, {}, {}, false}; }

// Returns the number as it stands, with no change of unit, so it serves the terminal id as well as
// the bounds. A missing, null or non-numeric value gives nullopt, which leaves the caller's
// default in place. A fractional number is cut towards zero.
std::optional<int64_t> microsArg(const Json& args, const char* name) {
    if (!args.is_object()) return std::nullopt;
    auto it = args.find(name);
    if (it == args.end() || !it->is_number()) return std::nullopt;
    return it->is_number_integer() ? it->get<int64_t>() : static_cast<int64_t>(it->get<double>());
}

// Wraps a read that never suspends in a task, so that it fits Source. The arguments are taken by
// value and live in the coroutine's frame, independent of the lambda that made the call.
QCoro::Task<Result<ReportRows>> readLocal(DatabaseController* data, int64_t fromMs, int64_t toMs) {
    co_return Report::read(*data, fromMs, toMs);
}

// Aggregates the same rows once per terminal, keeping the order of the list. A terminal without
// records still gets a block.
std::vector<TerminalBlock> blocksOf(const ReportRows& rows, const std::vector<ReportTerminal>& terminals) {
    std::vector<TerminalBlock> out;
    out.reserve(terminals.size());
    for (const ReportTerminal& t : terminals) out.push_back({t, Report::aggregate(rows, t.id)});
    return out;
}

}  // namespace

TerminalReportState::TerminalReportState(ShiftServices services, const Json& args, QObject* parent)
    : TerminalReportState(std::move(services), args, Source(), parent) {}

TerminalReportState::TerminalReportState(ShiftServices services, const Json& args, Source source, QObject* parent)
    : QObject(parent), s_(std::move(services)), source_(std::move(source)) {
    if (!source_) source_ = [data = &s_.data](int64_t fromMs, int64_t toMs) { return readLocal(data, fromMs, toMs); };
    // Without a terminal argument the preference decides; text that is not a number gives id 0.
    if (auto t = microsArg(args, "terminal")) terminalId_ = *t;
    else terminalId_ = parseInteger(s_.pref.get(key::TERMINAL_ID)).value_or(0);
    // Midnight is taken in the clock's time zone. Adding a calendar day rather than 24 hours keeps
    // the end on the next midnight even on a day of 23 or 25 hours.
    const QDateTime midnight(s_.clock.now().date(), QTime(0, 0), s_.clock.timeZone());
    startMs_ = midnight.toMSecsSinceEpoch();
    endMs_ = midnight.addDays(1).toMSecsSinceEpoch();
    // The arguments are in microseconds, the members in milliseconds: 1700000000000000 becomes
    // 1700000000000. Each bound is replaced on its own, so one given alone is paired with today's
    // default for the other.
    if (auto start = microsArg(args, "start")) startMs_ = *start / 1000;
    if (auto end = microsArg(args, "end")) endMs_ = *end / 1000;
}

QCoro::Task<void> TerminalReportState::load() {
    if (loading_) co_return;
    QPointer<TerminalReportState> self(this);
    loading_ = true;
    Q_EMIT changed();
    std::vector<ReportTerminal> list;
    // Without a loader the list stays empty. The run below still happens, so the venue figures
    // appear without terminal blocks.
    if (s_.loadTerminals) {
        std::vector<ReportTerminal> fetched = co_await s_.loadTerminals();
        list = std::move(fetched);
    }
    if (!self) co_return;
    // Names compare byte by byte, so capitals sort before small letters: "Zone" comes before
    // "bar". Terminals with the same name keep the order they were fetched in.
    std::stable_sort(list.begin(), list.end(), [](const ReportTerminal& a, const ReportTerminal& b) { return a.name < b.name; });
    if (s_.excludedTerminals) {
        const std::vector<int64_t> excluded = s_.excludedTerminals();
        // An excluded terminal loses its block on screen and on paper. The read of the records is
        // not narrowed by this list.
        std::erase_if(list, [&](const ReportTerminal& t) { return std::find(excluded.begin(), excluded.end(), t.id) != excluded.end(); });
    }
    if (list.empty()) Log::warning(kArea, QStringLiteral("terminal report: no terminal list, the per-terminal blocks stay empty"));
    // Must be set before run, which builds its blocks from this list when its read ends. loading_
    // is cleared first as well, so from here on running() tells that work is under way.
    terminals_ = std::move(list);
    loading_ = false;
    Q_EMIT changed();
    co_await run();
}

std::string TerminalReportState::boundText(int64_t ms) const { return PrintDate::format(ms, s_.clock.timeZone(), "dd MMM yy hh:mm aa"); }

QCoro::Task<void> TerminalReportState::setStart(int64_t ms) {
    // Equal bounds are accepted. The check comes before the assignment, so a refused value leaves
    // the old period and its figures untouched.
    if (ms > endMs_) {
        s_.dialogs.toast("start date must be lower than end date", 3);
        co_return;
    }
    startMs_ = ms;
    Q_EMIT changed();
    co_await run();
}

QCoro::Task<void> TerminalReportState::setEnd(int64_t ms) {
    if (startMs_ > ms) {
        s_.dialogs.toast("start date must be lower than end date", 3);
        co_return;
    }
    endMs_ = ms;
    Q_EMIT changed();
    co_await run();
}

QCoro::Task<void> TerminalReportState::filterTicket() {
    if (startMs_ > endMs_) {
        s_.dialogs.toast("start date must be lower than end date", 3);
        co_return;
    }
    co_await run();
}

QCoro::Task<void> TerminalReportState::run() {
    QPointer<TerminalReportState> self(this);
    // Numbers this run. If run 5 starts while run 4 is waiting, run 4 finds 5 in generation_ when
    // it returns and drops its rows, whichever of the two ends first.
    const uint64_t mine = ++generation_;
    const int64_t from = startMs_, to = endMs_;
    // A counter, not a flag: when one of two overlapping runs ends, the count goes from 2 to 1 and
    // running() stays true.
    ++running_;
    Result<ReportRows> rows = co_await source_(from, to);
    if (!self) co_return;
    // Counted down before the generation check, since a dropped run has to be taken off too;
    // otherwise running() would stay true for good.
    --running_;
    // A later period change started its own run: only that one's figures match the dates on screen.
    if (mine != generation_) co_return;
    // The figures of the last good run stay in place, and results_ does not move. changed is still
    // emitted so that the screen can see the run has ended.
    if (!rows) {
        Log::warning(kArea, QString::fromStdString("terminal report: the records could not be read: " + rows.error().message));
        s_.dialogs.toast("The report could not be read from this terminal's records: " + rows.error().message, 3);
        Q_EMIT changed();
        co_return;
    }
    totals_ = Report::aggregate(*rows, terminalId_);
    blocks_ = blocksOf(*rows, terminals_);
    ++results_;
    Q_EMIT changed();
}

std::vector<ReportRow> TerminalReportState::headRows() const {
    const QTimeZone zone = s_.clock.timeZone();
    // The default end is the next midnight, so a report on the whole of the 16th shows the 17th as
    // its end date.
    return {heading("***Terminal Report***"),
            divider(),
            line("Terminal Name", ""),
            line("Start Date", PrintDate::format(startMs_, zone, "dd-MM-yyy")),
            line("End Date", PrintDate::format(endMs_, zone, "dd-MM-yyy")),
            divider()};
}

std::vector<ReportRow> TerminalReportState::venueRows() const {
    const ReportTotals& r = totals_;
    std::vector<ReportRow> out{heading("Total Sales ( All Terminal )"),
                               line("Gross Sales", money(r.grossSales)),
                               line("Discount", money(r.discountTotal)),
                               line("Combo Discount", money(r.comboDiscount)),
                               line("Total Unpaid", money(r.unpaidTotal)),
                               line("Total Paylater", money(r.payLaterTotal)),
                               line("Surcharge", money(r.surchargeTotal)),
                               line("Gratuity", money(r.gratuityTotal)),
                               line("Refunds", absMoney(r.refunds)),
                               line("Voids", absMoney(r.voidTotal)),
                               line("Cash In", plainMoney(r.cashInTotal)),
                               line("Cash Out", plainMoney(r.cashOutTotal)),
                               line("Net sales", absMoney(r.netSales)),
                               line("Voucher Sales", absMoney(r.voucherSales)),
                               heading("Total Payments"),
                               line("Cash", money(r.cash)),
                               line("EFTPOS", money(r.eftpos)),
                               line("EFTPOS Cash Out", money(r.eftposCashOut))};
    // One row for each further payment type, in the container's order; with none, the total
    // follows directly.
    for (const auto& [name, cents] : r.otherPayments) out.push_back(line(name, money(cents)));
    out.push_back(line("Total Payment Sum", absMoney(r.paymentSum)));
    // The difference keeps its sign: 50000 cents paid against 42000 gross gives 8000, and the
    // reverse gives -8000.
    out.push_back(line("Deffered Payments (Deffered Tickets)", money(r.paidGrossSales - r.grossSales)));
    out.push_back(divider());
    return out;
}

std::vector<ReportRow> TerminalReportState::terminalRows(const TerminalBlock& block) const {
    const ReportTotals& r = block.totals;
    std::vector<ReportRow> out{title(block.terminal.name), divider(), heading("Receivables"), line("Unpaid", money(r.terminalUnpaidTotal)),
                               heading("Account Tickets")};
    // Listed whatever the preference says that hides these tickets on the printed report. Each row
    // looks up its customer by id.
    for (const TicketsObject& t : r.terminalPayLaterTickets)
        out.push_back(line(customerName(t.customerId), money(toCents(t.subtotal)), true));
    out.push_back(divider());
    out.push_back(line("Pay Later Total", money(r.terminalPayLaterTotal)));
    out.push_back(heading("Payments"));
    out.push_back(line("Cash", money(r.terminalCash)));
    out.push_back(line("EFTPOS", money(r.terminalEftpos)));
    if (r.terminalEftposCashOut != 0) out.push_back(line("EFTPOS Cash Out", money(r.terminalEftposCashOut)));
    for (const auto& [name, cents] : r.terminalOtherPayments) out.push_back(line(name, money(cents)));
    out.push_back(divider());
    out.push_back(line("Total Income", money(r.terminalPaymentSum), true));
    out.push_back(divider());
    // The section brings its own closing divider, so leaving it out when empty does not put two
    // dividers in a row.
    if (!r.accountCredits.empty()) {
        out.push_back(title("Customer Account Credited Transaction"));
        for (const PaymentRecordObject& p : r.accountCredits) out.push_back(line(customerName(p.customerId), money(toCents(p.amount))));
        out.push_back(divider());
    }
    if (!r.accountPayments.empty()) {
        out.push_back(title("Customer Account Paid Transaction"));
        for (const PaymentRecordObject& p : r.accountPayments) out.push_back(line(customerName(p.customerId), money(toCents(p.amount))));
        out.push_back(divider());
    }
    return out;
}

std::vector<ReportRow> TerminalReportState::generalRows() const {
    const ReportTotals& r = totals_;
    return {heading("General"),
            line("Ticket Count", std::to_string(r.ticketCount)),
            line("Average Heads", averageHeads(r.terminalGuests, r.ticketCount)),
            line("Void Count", plainNumber(r.voidCount)),
            line("Void Totals", Config::currency() + plainMoney(r.terminalVoidTotal)),
            line("Refund count", "0"),
            line("Open Drawer Count", std::to_string(r.drawerOpenings.size())),
            divider(),
            heading("Powered by " + Config::poweredBy())};
}

std::string TerminalReportState::customerName(const std::optional<std::string>& customerId) const {
    // A missing or empty id is answered here without asking the database.
    if (!customerId || customerId->empty()) return {};
    const std::optional<CustomerObject> c = s_.data.customers().getCustomerById(customerId);
    return c ? c->name : std::string();
}

std::string TerminalReportState::plainNumber(double v) {
    if (!std::isfinite(v)) return "0.0";
    QString text = QString::number(v, 'g', 15);
    // Text with an exponent is left alone, since "1e+20" with ".0" after it would no longer be a
    // number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text.toStdString();
}

QCoro::Task<void> TerminalReportState::printReport() {
    QPointer<TerminalReportState> self(this);
    // A copy, so that the dialogs stay reachable after an await even if this object has gone by
    // then.
    ShiftServices s = s_;
    const std::vector<PrinterObject> printers = s.data.venue().loadPrinterByType("PRINTER_RECEIPT");
    if (printers.empty()) {
        s.dialogs.toast("No receipt printer is set up: the report was not printed.", 3);
        co_return;
    }
    // Without terminals nothing is printed, not even the venue figures; the person is only asked
    // to try again.
    if (terminals_.empty()) {
        std::string text = "Please try again";
        RouteResult answered = co_await s.dialogs.notify(std::move(text));
        (void)answered;
        co_return;
    }
    TerminalReportPrint::Input in;
    // Period, totals and terminals are copied before the read is awaited. A new run or load may
    // replace the members meanwhile, and the job keeps what was there when printing was asked for.
    in.startMs = startMs_;
    in.endMs = endMs_;
    in.nowMs = s.clock.nowMs();
    in.zone = s.clock.timeZone();
    in.venue = totals_;
    const std::vector<ReportTerminal> terminals = terminals_;
    // The terminal blocks say what each terminal holds now, read afresh over the period shown.
    Result<ReportRows> rows = co_await source_(in.startMs, in.endMs);
    if (!self) co_return;
    if (rows) {
        in.blocks = blocksOf(*rows, terminals);
    } else {
        // The job goes on with the venue and general figures; the person is told what is missing.
        std::string text = "The terminal blocks could not be read: " + rows.error().message;
        RouteResult answered = co_await s.dialogs.notify(std::move(text));
        (void)answered;
        if (!self) co_return;
    }
    // Capturing this is sound because build calls the function before it returns, with no await in
    // between, and the object was checked after the last one.
    in.customerName = [this](const std::optional<std::string>& id) { return customerName(id); };
    // front() relies on the check for an empty printer list at the top.
    const QByteArray job = TerminalReportPrint::build(s.pref, printers.front(), in);
    s.printing.printReport(job);
}

}  // namespace vorn
