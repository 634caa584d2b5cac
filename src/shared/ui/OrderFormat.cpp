/*
 * Turns order values into display text, one colour parser and the amount still to pay. The
 * functions keep no state; the time texts also depend on the machine's time zone. batchTime
 * converts its key and hands over to batchTimeAt, and amountDue gives a plain number that payLabel
 * can then word.
 */
#include "shared/ui/OrderFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/ShownMoney.h"
#include "core/Money.h"
#include "data/CartAmounts.h"
#include "shared/OrderAmounts.h"

namespace vorn::ui {

QString money2(double v) { return QString::fromStdString(moneyText(v)); }

// The search for ".eEn" finds texts that must stay as they are: a decimal point, an exponent, or
// the n of "inf" and "nan". So 9 becomes "9.0", while 1.5 and 1e+30 get no suffix.
QString plainNumber(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return QString::fromStdString(s);
}

QString countText(double count) {
    // The finite test comes first because infinity equals its own trunc and has no integer value
    // to cast to.
    if (std::isfinite(count) && count == std::trunc(count)) return QString::number(static_cast<qlonglong>(count));
    return QString::number(count, 'f', 3);
}

std::optional<QColor> colorFromHex(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    QString t = QString::fromStdString(*text);
    // Six digits, or seven characters with "#", lack an alpha, so opaque "ff" goes in front:
    // "#ff8100" becomes "ff#ff8100", then "ffff8100" once the "#" is cut out. Seven digits without
    // "#" grow to nine and fail the length test below.
    if (t.size() == 6 || t.size() == 7) t.prepend(QStringLiteral("ff"));
    const int hash = t.indexOf(QLatin1Char('#'));
    if (hash >= 0) t.remove(hash, 1);
    if (t.isEmpty() || t.size() > 8) return std::nullopt;
    bool ok = false;
    const uint argb = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
    return QColor::fromRgba(argb);
}

QString batchTime(const std::string& batch) {
    int64_t micros = 0;
    const char* b = batch.data();
    const char* e = b + batch.size();
    // Only the leading digits have to parse; text after them is ignored. An empty, non-numeric or
    // overflowing key counts as 0 and shows the epoch in local time.
    if (std::from_chars(b, e, micros).ec != std::errc()) micros = 0;
    return batchTimeAt(micros / 1000);
}

QString batchTimeAt(int64_t epochMs) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(epochMs);
    // Hours 0 and 12 both give 0 here and are shown as 12. For example, 15:07 on 4 March 2025
    // reads "03:07 04|03|25".
    int hour = t.time().hour() % 12;
    if (hour == 0) hour = 12;
    return QStringLiteral("%1:%2 %3|%4|%5")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(t.date().day(), 2, 10, QLatin1Char('0'))
        .arg(t.date().month(), 2, 10, QLatin1Char('0'))
        .arg(t.date().year() % 100, 2, 10, QLatin1Char('0'));
}

QString clockTime(int64_t epochMs) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(epochMs);
    if (!t.isValid()) return QStringLiteral("-date error-");
    int hour = t.time().hour() % 12;
    if (hour == 0) hour = 12;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(t.time().minute(), 2, 10, QLatin1Char('0'));
}

QString totalQuantity(const std::vector<OrderModel>& unsent, const std::vector<OrderModel>& sent) {
    double sum = 0;
    for (const auto& l : unsent) sum += l.count;
    for (const auto& l : sent) sum += l.count;
    // Rounds once, after summing: three lines of 0.5 make 1.5 and show "2", where rounding each
    // line would show "3".
    return QString::number(static_cast<qlonglong>(std::llround(sum)));
}

std::optional<QString> noteLabel(const std::string& typedNote, const std::optional<TicketsObject>& ticket) {
    if (!typedNote.empty()) return QString::fromStdString(typedNote);
    // A missing ticket has to be caught here, since the lines below dereference it.
    if (!ticket || (ticket->co_ref_note && ticket->co_ref_note->empty())) return QStringLiteral("Add Note");
    if (!ticket->co_ref_note) return std::nullopt;
    return QString::fromStdString(*ticket->co_ref_note);
}

double amountDue(const std::vector<OrderModel>& unsent, const std::vector<OrderModel>& sent, const std::optional<TicketsObject>& ticket) {
    // The total as the pay step reads it back: the two-decimal text, then a number.
    const std::string total = getTotalSum(amountLinesOf(unsent), amountLinesOf(sent));
    double due = 0;
    std::from_chars(total.data(), total.data() + total.size(), due);
    // The percentages apply to the ticket's stored subtotal, not to the total just read. With
    // total 100, subtotal 100, gratuity 10, surcharge 2, discount 5 and paid 50, the result is 100
    // + 7 - 50 = 57. It goes negative when more was paid than is owed.
    if (ticket) due += ticket->subtotal * (ticket->gratuity + ticket->surcharge - ticket->discount) / 100 - ticket->paid;
    return due;
}

QString payLabel(double due) { return QStringLiteral("Pay : ") + shownMoney(due); }

QString ticketTypeName(const std::string& ticketType) {
    QString t = QString::fromStdString(ticketType);
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    t = t.toLower();
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    // Has to follow the capitalising, because the match is case-sensitive: "DINING" becomes
    // "dining", "Dining", then "Dine In".
    t.replace(QStringLiteral("Dining"), QStringLiteral("Dine In"));
    return t;
}

}  // namespace vorn::ui
