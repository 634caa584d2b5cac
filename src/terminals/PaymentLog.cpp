/*
 * Appends time-stamped entries to a text file in the given folder and masks each one on its way to
 * disk, so callers pass their text as it is.
 */
#include "terminals/PaymentLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/Log.h"

namespace vorn {

PaymentLog::PaymentLog(QString folder, const Clock& clock)
    : path_(folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("payment_log.txt"))), clock_(clock) {}

QString PaymentLog::mask(const QString& text) {
    static const QRegularExpression attr(QStringLiteral(R"(\b(user|key)(\s*=\s*)("[^"]*"|'[^']*'))"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression elem(QStringLiteral(R"(<(user|key)>[^<]*</\1>)"), QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    // The name and the spacing round the equals sign stay, in their own case: User = 'x1' becomes
    // User = "***".
    out.replace(attr, QStringLiteral(R"(\1\2"***")"));
    out.replace(elem, QStringLiteral(R"(<\1>***</\1>)"));
    return out;
}

void PaymentLog::write(const QString& text) const {
    if (path_.isEmpty()) return;
    QFile f(path_);
    // Asked before the open, which creates a missing file: the owner-only permissions are set just
    // by the write that made it.
    const bool existed = f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Log::warning(QStringLiteral("payments"), QStringLiteral("payment log not writable"));
        return;
    }
    if (!existed) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString stamp = clock_.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    f.write((stamp + QLatin1Char(' ') + mask(text)).toUtf8());
}

}  // namespace vorn
