/*
 * Rounds a decimal text to three places by looking at its digits. The text is split at the first
 * dot, the fourth decimal decides the direction, and the result is put together from two integers.
 * Text that the digit helper cannot read falls back to Qt's own parsing of the whole.
 */
#include "devices/RoundAbnt.h"

#include <optional>

namespace vorn {
namespace {

std::optional<long long> digitsValue(const QString& t) {
    if (t.isEmpty()) return 0;  // "12." and ".5": an empty side counts as 0
    // QChar also calls digits of other scripts digits, so the range check keeps to ASCII.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 0x7f) return std::nullopt;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

double wholeValue(const QString& t) {
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace

double RoundAbnt::roundAbnt(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) return wholeValue(text);
    const QString i = text.left(dot);
    const QString d = text.mid(dot + 1);
    // Padded on the right to count thousandths: "12.5" gives "500".
    QString k = d.left(3);
    while (k.size() < 3) k.append(QLatin1Char('0'));
    const std::optional<long long> iv = digitsValue(i);
    const std::optional<long long> kv = digitsValue(k);
    if (!iv || !kv) return wholeValue(text);
    int x = 0;
    if (d.size() >= 4) {
        if (!d[3].isDigit() || d[3].unicode() > 0x7f) return wholeValue(text);
        x = d[3].unicode() - '0';
    }
    const QString r = d.size() >= 4 ? d.mid(3) : QString();
    bool up = false;
    if (x > 5) {
        up = true;
    } else if (x == 5) {
        const int third = k[2].unicode() - '0';
        // With an even third decimal, a 5 rounds up only if no 0 follows anywhere: "1.2345" gives
        // 1.235, "1.23450" gives 1.234. With an odd one it goes up regardless: "1.23550" gives
        // 1.236.
        up = third % 2 == 1 || !r.contains(QLatin1Char('0'));
    }
    long long whole = *iv;
    long long thousandths = *kv;
    // Carries into the whole part: "1.9996" makes 999 into 1000, so the result is 2.000.
    if (up && ++thousandths == 1000) {
        thousandths = 0;
        ++whole;
    }
    // Read back from its text, so 1.234 is the same double as the literal 1.234.
    return QStringLiteral("%1.%2").arg(whole).arg(thousandths, 3, 10, QLatin1Char('0')).toDouble();
}

}  // namespace vorn
