#include "core/Log.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <map>

namespace vorn {

namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int next = 1;
    QFile file;
    bool echo = qEnvironmentVariableIsEmpty("VORN_LOG_QUIET");
};
LogState& state() {
    static LogState s;
    return s;
}
const char* levelName(Log::Level l) {
    switch (l) {
        case Log::Level::Debug: return "D";
        case Log::Level::Info: return "I";
        case Log::Level::Warning: return "W";
        case Log::Level::Error: return "E";
    }
    return "?";
}
}  // namespace

QString redactSecrets(const QString& text) {
    static const QString names =
        QStringLiteral("password|passwd|pass|pin|token|access_token|refresh_token|auth_token|secret|api_key|apikey|"
                       "key|private_key|voucher|voucher_code|vouchercode|coupon_code|otp|authorization");
    // "name": "value" / "name": 1234 (JSON members, any spacing)
    static const QRegularExpression jsonMember(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|-?[0-9][0-9.eE+-]*)").arg(names),
        QRegularExpression::CaseInsensitiveOption);
    // name=value in query strings and forms
    static const QRegularExpression queryParam(QStringLiteral("([?&;\\s](?:%1)=)[^&\\s\"]*").arg(names),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(jsonMember, QStringLiteral("\\1\"***\""));
    out.replace(queryParam, QStringLiteral("\\1***"));
    out.replace(bearer, QStringLiteral("\\1***"));
    return out;
}

void Log::write(Level level, const QString& area, const QString& text) {
    auto& s = state();
    const QString line = redactSecrets(text);
    const QString stamped = QStringLiteral("%1 %2 [%3] %4")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                     QString::fromLatin1(levelName(level)), area, line);
    if (s.echo) std::fprintf(stderr, "%s\n", stamped.toLocal8Bit().constData());
    if (s.file.isOpen()) {
        s.file.write(stamped.toUtf8());
        s.file.write("\n");
        s.file.flush();
    }
    // Copy first: a sink may remove itself.
    auto sinks = s.sinks;
    for (auto& [h, sink] : sinks) sink(level, area, line);
}

int Log::addSink(Sink sink) {
    auto& s = state();
    int h = s.next++;
    s.sinks[h] = std::move(sink);
    return h;
}

void Log::removeSink(int handle) { state().sinks.erase(handle); }

void Log::setFile(const QString& path) {
    auto& s = state();
    if (s.file.isOpen()) s.file.close();
    if (path.isEmpty()) return;
    s.file.setFileName(path);
    if (s.file.open(QIODevice::Append | QIODevice::Text))
        s.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Log::setEchoToStderr(bool on) { state().echo = on; }

}  // namespace vorn
