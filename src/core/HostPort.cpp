/*
 * Judges only the form of the trimmed text: nothing is looked up or contacted, and the caller's
 * own string keeps its blanks.
 */
#include "core/HostPort.h"

#include <QStringList>

namespace vorn::hostport {

bool validPort(const QString& text) {
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok);
    return ok && v >= 1 && v <= 65535;
}

bool validHost(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 253) return false;
    bool numeric = true;
    for (QChar c : t) {
        const bool name = c.isLetterOrNumber() && c.unicode() < 128;
        if (!name && c != QLatin1Char('.') && c != QLatin1Char('-')) return false;
        if (!c.isDigit() && c != QLatin1Char('.')) numeric = false;
    }
    if (!numeric) return !t.startsWith(QLatin1Char('.')) && !t.startsWith(QLatin1Char('-')) && !t.contains(QStringLiteral(".."));
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& p : parts) {
        bool ok = false;
        const uint v = p.toUInt(&ok);
        // The length cap refuses "0001", which would otherwise read as 1.
        if (!ok || p.isEmpty() || p.size() > 3 || v > 255) return false;
    }
    return true;
}

}  // namespace vorn::hostport
