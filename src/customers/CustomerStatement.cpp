/*
 * Turns a customer's payment records into statement rows and into ESC/POS bytes for the receipt
 * printer. The constructor sorts its own copy of the records once, and the printout relies on that
 * order. The static helpers sort a record into a type text and a credit or debit column from its
 * sign, name, credit flag and ticket id, and printBytes puts those answers side by side.
 */
#include "customers/CustomerStatement.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>

#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "printing/EscPosBuilder.h"
#include "printing/FontSize.h"
#include "printing/PrintingSettings.h"
#include "printing/ReceiptFrame.h"
#include "venue/PrinterObject.h"

namespace vorn {

namespace {

bool hasTicket(const PaymentRecordObject& r) { return r.ticketId && !r.ticketId->empty(); }

std::string dollars(double v) { return "$ " + moneyText(v); }

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// A whole number comes out of to_chars without a point, so ".0" is added: 15 gives "15" and then
// "15.0". Text with a point or an exponent stays as it is, and the "n" in the search keeps "inf"
// and "nan" from getting a suffix.
std::string plainDecimal(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::to_string(v);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

CustomerStatement::CustomerStatement(CustomerObject customer, std::vector<PaymentRecordObject> records, double amountToPay)
    : customer_(std::move(customer)), rows_(std::move(records)), amountToPay_(amountToPay) {
    // A record without a date counts as 0 and so sorts behind those with later dates. The stable
    // sort keeps records of the same moment in the order they came.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const PaymentRecordObject& a, const PaymentRecordObject& b) { return a.date.value_or(0) > b.date.value_or(0); });
}

// The order of the tests decides: the sign comes first, so -20 named "Customer" is consumed
// credit, not a payment received. 20 in "Cash" with credit 1 is "Payment Received on Account"
// without a ticket and "Paid with Cash" with one. onAccount compares against this exact text, so
// change both together.
std::string CustomerStatement::getType(const PaymentRecordObject& r) {
    if (r.amount < 0) return "Consumed from account credit";
    if (r.name == "Customer") return "Payment Received from credit";
    if (r.credit == 1 && !hasTicket(r)) return "Payment Received on Account";
    return "Paid with " + r.name;
}

// With credit 1, 50 in "Cash" lands here with or without a ticket, while 50 named "Customer" does
// so only without one. The bare "0" marks an unused column.
std::string CustomerStatement::creditAmount(const PaymentRecordObject& r) {
    if ((r.credit == 1 && r.name != "Customer") || (r.credit == 1 && r.amount >= 0 && !hasTicket(r))) return dollars(r.amount);
    return "0";
}

// Takes what the credit column leaves: "Customer" with 50 on a ticket gives "0" there and the
// amount here.
std::string CustomerStatement::debitAmount(const PaymentRecordObject& r) {
    if ((r.credit == 1 && r.name != "Customer") || (r.credit != 0 && r.amount >= 0 && !hasTicket(r))) return "0";
    return dollars(r.amount);
}

double CustomerStatement::getTotalPaid() const {
    // Summed in whole cents because plainDecimal would print the drift of a double sum: 0.1 + 0.2
    // would show as 0.30000000000000004.
    int64_t cents = 0;
    for (const auto& r : rows_)
        if (hasTicket(r)) cents += toCents(r.amount);
    return fromCents(cents);
}

Result<QByteArray> CustomerStatement::printBytes(const PrinterObject& printer, const Pref& pref, const Clock& clock) const {
    EscPosBuilder::Options opt;
    opt.gbk = pref.get(key::CONTAINS_CHINEESE);
    EscPosBuilder b(opt);
    b.reset().font(PosFont::A);
    const int size = FontSize::getSize(printer.font);
    b.text(q(printer.header), PosStyle::centred().b().size(size, size));
    const int rule = ReceiptFrame::parseRuleLength(pref.get(key::HR_LENGTH), PosPaper::mm80().fullLineChars);
    b.rule(rule);
    b.text(q(customer_.name), PosStyle{}.b());
    b.emptyLines(1);
    b.rule(rule);
    const QDate today = clock.now().date();
    b.text(QStringLiteral("From ") + today.toString(QStringLiteral("dd-MM-yyyy")), PosStyle{}.b());
    b.text(QStringLiteral("To ") + today.toString(QStringLiteral("dd-MM-yyyy")), PosStyle{}.b());
    // The widths 3, 2, 2, 3, 2 must match those of the record rows below, or the columns no longer
    // line up.
    b.row({{QStringLiteral("Date"), 3, {}},
           {QStringLiteral("Credit"), 2, {}},
           {QStringLiteral("Debit"), 2, {}},
           {QStringLiteral("Ticket Id"), 3, {}},
           {QStringLiteral("Type"), 2, {}}});
    // Drops the leading "$ " for the narrow columns; a bare "0" passes unchanged.
    auto plain = [](std::string s) {
        if (s.rfind("$ ", 0) == 0) s.erase(0, 2);
        return QString::fromStdString(s);
    };
    for (const auto& r : rows_) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(r.date.value_or(0), clock.timeZone());
        b.row({{at.toString(QStringLiteral("dd/MM/yyyy")), 3, {}},
               {plain(creditAmount(r)), 2, {}},
               {plain(debitAmount(r)), 2, {}},
               {q(r.ticketId.value_or("")), 3, {}},
               {q(getType(r)), 2, {}}});
        b.rule(rule);
    }
    b.text(QStringLiteral("Amount to Pay ") + q(moneyText(amountToPay_)), PosStyle{}.b());
    b.text(QStringLiteral("Remainig Credits ") + q(plainDecimal(customer_.credit)), PosStyle{}.b());
    b.text(QStringLiteral("Total Paid ") + q(plainDecimal(getTotalPaid())), PosStyle{}.b());
    b.text(q(printer.footer), PosStyle::centred().size(size, size));
    b.feed(5);
    b.cut();
    return b.finish();
}

}  // namespace vorn
