/*
 * Composes complete small jobs as bytes and leaves the sending to the caller. Each job starts a
 * fresh builder, takes its text size from the printer record and its rule length from the
 * settings, and looks up customers or staff as it goes. A record that is not found only drops its
 * lines. The voucher can fail, because its barcode must be printable; the other jobs return their
 * bytes directly.
 */
#include "printing/SmallPrints.h"

#include <QDateTime>
#include <charconv>
#include <cmath>

#include "base/Pref.h"
#include "printing/PrintingSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "printing/BillAmounts.h"
#include "printing/FontSize.h"
#include "printing/PrintDate.h"
#include "printing/PrintRecords.h"
#include "printing/ReceiptFrame.h"
#include "printing/ReceiptText.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("print");

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool present(const std::optional<std::string>& s) { return s && !s->empty(); }

std::string fixed2(double v) { return QString::number(v, 'f', 2).toStdString(); }

// The back office writes dates as ISO 8601 texts; one without an offset is the venue's local time.
std::optional<int64_t> parseDateTime(const std::string& text, const QTimeZone& zone) {
    QString t = QString::fromStdString(text).trimmed();
    // A blank between date and time sits at index 10, right after the ten characters of
    // yyyy-MM-dd; it becomes the "T" of the ISO form.
    if (t.size() > 10 && t[10] == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) return std::nullopt;
    // Text without an offset is parsed as the machine's local time. The same date and clock time
    // are therefore placed in the venue's zone, which may differ from the machine's; text with an
    // offset already names its instant and is left alone.
    if (d.timeSpec() == Qt::LocalTime) d = QDateTime(d.date(), d.time(), zone);
    return d.toMSecsSinceEpoch();
}

// Paper and column gap stay at the builder's defaults; only the GBK choice varies.
EscPosBuilder builder(bool gbk) {
    EscPosBuilder::Options o;
    o.gbk = gbk;
    return EscPosBuilder(o);
}

}  // namespace

SmallPrints::Sizes SmallPrints::sizes(const PrinterObject& printer) const {
    const int n = FontSize::getSize(printer.font);
    Sizes s;
    s.printer = PosStyle{}.size(n, n);
    // Built as a copy of the printer style, so both always share one size and only the weight and
    // alignment differ.
    s.header = PosStyle(s.printer).b().at(PosAlign::Center);
    return s;
}

int SmallPrints::ruleLength() const {
    // A missing or unusable "HR_LENGTH" ends up as the full line of 80 mm paper.
    return ReceiptFrame::parseRuleLength(frame_.pref().get(key::HR_LENGTH), PosPaper::mm80().fullLineChars);
}

// to_chars gives the shortest digits that read back as the same double, at most a couple of dozen
// characters, so the buffer cannot run out. 30 comes out as "30" and gains ".0"; 0.1 has its point
// already, and 1e+30 is recognised by its "e" and stays as it is.
std::string SmallPrints::plainNumber(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, r.ptr);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

Result<QByteArray> SmallPrints::voucher(const PrinterObject& printer, const Voucher& v, const std::optional<std::string>& terms) const {
    const Sizes z = sizes(printer);
    const int hr = ruleLength();
    EscPosBuilder b = builder(frame_.containsChinese());
    b.reset().font(PosFont::A);
    b.text(qs(printer.header), z.header);
    b.rule(hr);
    b.text(QStringLiteral("Voucher"), PosStyle{}.b().at(PosAlign::Center).size(2, 2));
    // The closing rule belongs to this block, so an unknown customer leaves no second rule
    // directly under the title.
    if (auto c = records_.getCustomerById(v.cusId)) {
        b.text(qs(c->name), z.header);
        if (present(c->addressLine1)) b.text(qs(*c->addressLine1), z.header);
        if (present(c->addressLine2)) b.text(qs(*c->addressLine2), z.header);
        b.text(qs(c->tel), z.header);
        b.rule(hr);
    }
    // The shares 6, 2 and 4 are repeated in the value row below, and must stay equal there for the
    // columns to line up.
    b.row({{QStringLiteral("Code"), 6, {}}, {QStringLiteral("Value"), 2, {}}, {QStringLiteral("Date"), 4, {}}});
    std::string date;
    // A date that cannot be read leaves its cell empty; it does not stop the voucher.
    if (auto ms = parseDateTime(v.createdAt, clock_.timeZone())) date = PrintDate::format(*ms, clock_.timeZone(), "dd/MM/yyyy");
    else Log::debug(kArea, QStringLiteral("voucher %1: its creation date is no date; none printed").arg(v.id));
    b.row({{qs(v.voucherCode), 6, {}}, {qs(fixed2(v.value)), 2, {}}, {qs(date), 4, {}}});
    // The barcode is tried in the middle of the job, but nothing has left the builder yet:
    // returning here discards the header and rows already composed, so no partial voucher reaches
    // the caller.
    if (Status s = b.upcA(qs(v.voucherCode), PosBarcode{5, 255, true, PosAlign::Center}); !s)
        return fail("voucher " + std::to_string(v.id) + " cannot be printed: " + s.error().message, Error::Code::Invalid);
    if (terms) b.text(qs(*terms), z.printer);
    b.rule(hr);
    b.text(qs(printer.footer), z.header);
    b.feed(2);
    b.cut(PosCut::Full);
    return b.finish();
}

// The ticket, date, staff and customer lines each appear only when their value or record exists,
// while the table row is printed regardless, with empty cells for a missing date or ticket.
QByteArray SmallPrints::accountPayment(const PrinterObject& printer, const PaymentRecordObject& r, double creditBalance,
                                       const std::string& note) const {
    const Sizes z = sizes(printer);
    const int hr = ruleLength();
    const QTimeZone zone = clock_.timeZone();
    const PosStyle boldLeft = PosStyle(z.printer).b();
    const PosStyle bold = PosStyle{}.b();
    EscPosBuilder b = builder(frame_.containsChinese());
    b.font(PosFont::A);
    b.text(qs(printer.header), z.header);
    b.rule(hr);
    if (present(r.ticketId)) b.text(qs("Ticket No : " + *r.ticketId), boldLeft);
    if (r.date) b.text(qs("Date : " + PrintDate::format(*r.date, zone, "dd-MM-yyyy hh:mm aa")), boldLeft);
    if (r.staffId)
        if (auto staff = records_.getStaffById(r.staffId)) b.text(qs("Created By : " + staff->name), boldLeft);
    b.rule(hr);
    b.emptyLines(1);
    if (auto c = records_.getCustomerById(r.customerId)) b.text(qs("Customer  " + c->name + " (#" + c->customerId + ")"), bold);
    b.emptyLines(1);
    // The balance uses plainNumber() and the amounts use two decimals, so the same 30 shows as
    // "30.0" here and "30.00" in the table.
    b.text(qs("Total Credits " + plainNumber(creditBalance)), bold);
    b.row({{QStringLiteral("Date"), 3, {}},
           {QStringLiteral("Amount"), 3, {}},
           {QStringLiteral("Ticket Id"), 3, {}},
           {QStringLiteral("Type"), 3, {}}});
    const std::string day = r.date ? PrintDate::format(*r.date, zone, "dd-MM-yyyy") : std::string();
    b.row({{qs(day), 3, {}}, {qs(fixed2(r.amount)), 3, {}}, {qs(r.ticketId.value_or("")), 3, {}}, {qs(r.name), 3, {}}});
    b.emptyLines(1);
    b.text(QStringLiteral("Customer Payment Received"), bold);
    if (!note.empty()) b.text(qs(note), PosStyle{});
    b.emptyLines(1);
    b.rule(hr);
    // Subtotal, the payment line and the total all show r.amount. The GST line is worked out from
    // that same amount and is not added to the total.
    b.text(qs("Subtotal : " + ReceiptText::moneyText(r.amount)), bold);
    b.text(qs("GST      : " + ReceiptText::moneyText(BillAmounts::taxIn(frame_.pref(), r.amount))), bold);
    b.emptyLines(1);
    b.text(qs(r.name + " : " + ReceiptText::moneyText(r.amount)), bold);
    b.emptyLines(1);
    b.text(qs("Total : " + ReceiptText::moneyText(r.amount)), PosStyle{}.b().size(1, 2));
    b.rule(hr);
    b.text(qs(printer.footer), PosStyle(z.printer).at(PosAlign::Center));
    b.feed(5);
    b.cut(PosCut::Full);
    return b.bytes();
}

// The printer's header follows the GBK setting, but the message is always written as Latin text,
// whatever that setting says.
QByteArray SmallPrints::headerMessage(const PrinterObject& printer, const std::string& text) const {
    EscPosBuilder b = builder(frame_.containsChinese());
    b.reset().font(PosFont::A);
    b.text(qs(printer.header), sizes(printer).header);
    b.rule(ruleLength());
    b.text(qs(text), PosStyle{}, PosEncoding::Latin);
    return b.bytes();
}

// Static and without a printer record, so neither the header, the printer's font size nor the GBK
// setting affects this job.
QByteArray SmallPrints::plainTextJob(const std::string& text) {
    EscPosBuilder b;
    b.reset().font(PosFont::A);
    b.text(qs(text), PosStyle{}, PosEncoding::Latin);
    b.cut(PosCut::Full);
    return b.bytes();
}

}  // namespace vorn
