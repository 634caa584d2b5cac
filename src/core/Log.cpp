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
        case Log::Level::Debug:
            return "D";
        case Log::Level::Info:
            return "I";
        case Log::Level::Warning:
            return "W";
        case Log::Level::Error:
            return "E";
    }
    return "?";
}
}  // namespace

namespace {

// A member, parameter or header name that holds a secret: one of its words (split at "_", "-", blanks and
// camel-case humps, any case) is a secret word, or it contains a long secret word (accesstoken).
bool secretName(QStringView name) {
    static const QStringList words = {QStringLiteral("password"),  QStringLiteral("passwd"),        QStringLiteral("pwd"),
                                      QStringLiteral("pass"),      QStringLiteral("passcode"),      QStringLiteral("pin"),
                                      QStringLiteral("pincode"),   QStringLiteral("token"),         QStringLiteral("secret"),
                                      QStringLiteral("key"),       QStringLiteral("apikey"),        QStringLiteral("auth"),
                                      QStringLiteral("otp"),       QStringLiteral("cvv"),           QStringLiteral("cvc"),
                                      QStringLiteral("voucher"),   QStringLiteral("credential"),    QStringLiteral("credentials"),
                                      QStringLiteral("signature"), QStringLiteral("authorization"), QStringLiteral("cookie")};
    static const QStringList inside = {QStringLiteral("password"),    QStringLiteral("passwd"),          QStringLiteral("token"),
                                       QStringLiteral("secret"),      QStringLiteral("apikey"),          QStringLiteral("privatekey"),
                                       QStringLiteral("vouchercode"), QStringLiteral("couponcode"),      QStringLiteral("authorization"),
                                       QStringLiteral("credential"),  QStringLiteral("verificationcode")};
    QString joined, word;
    bool hit = false;
    auto flush = [&] {
        if (!word.isEmpty() && (words.contains(word) || (word.endsWith(QLatin1Char('s')) && words.contains(word.chopped(1))))) hit = true;
        joined += word;
        word.clear();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!c.isLetterOrNumber()) {
            flush();
            continue;
        }
        if (c.isUpper() && !word.isEmpty() && word.back().isLower() && i > 0 && name[i - 1].isLower()) flush();
        word += c.toLower();
    }
    flush();
    if (hit) return true;
    for (const QString& w : inside)
        if (joined.contains(w)) return true;
    return false;
}

// Where a value that starts at `i` ends (one past it): a quoted text in the same quoting as it opens with
// (plain, escaped inside a JSON text, or single), a bracketed list or object, or a bare word or number.
qsizetype valueEnd(const QString& t, qsizetype i) {
    const qsizetype n = t.size();
    if (i >= n) return i;
    if (t[i] == QLatin1Char('\\') && i + 1 < n && t[i + 1] == QLatin1Char('"')) {
        for (qsizetype j = i + 2; j + 1 < n; ++j)
            if (t[j] == QLatin1Char('\\') && t[j + 1] == QLatin1Char('"') && t[j - 1] != QLatin1Char('\\')) return j + 2;
        return n;
    }
    if (t[i] == QLatin1Char('"') || t[i] == QLatin1Char('\'')) {
        const QChar q = t[i];
        for (qsizetype j = i + 1; j < n; ++j) {
            if (t[j] == QLatin1Char('\\')) {
                ++j;
                continue;
            }
            if (t[j] == q) return j + 1;
        }
        return n;
    }
    if (t[i] == QLatin1Char('[') || t[i] == QLatin1Char('{')) {
        int depth = 0;
        QChar inQuote;
        for (qsizetype j = i; j < n; ++j) {
            const QChar c = t[j];
            if (!inQuote.isNull()) {
                if (c == QLatin1Char('\\')) ++j;
                else if (c == inQuote) inQuote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) inQuote = c;
            else if (c == QLatin1Char('[') || c == QLatin1Char('{')) ++depth;
            else if ((c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth == 0) return j + 1;
        }
        return n;
    }
    qsizetype j = i;
    while (j < n && !t[j].isSpace() && t[j] != QLatin1Char(',') && t[j] != QLatin1Char('}') && t[j] != QLatin1Char(']') &&
           t[j] != QLatin1Char('&') && t[j] != QLatin1Char('\\'))
        ++j;
    return j;
}

// Masks the value of every member whose quoted name is secret: "k": v, 'k': v, and \"k\": v inside a JSON
// text held as a string.
QString maskMembers(const QString& t) {
    QString out;
    out.reserve(t.size());
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        const bool escaped = t[i] == QLatin1Char('\\') && i + 1 < n && t[i + 1] == QLatin1Char('"');
        if (!escaped && t[i] != QLatin1Char('"') && t[i] != QLatin1Char('\'')) {
            out += t[i++];
            continue;
        }
        const qsizetype keyEnd = valueEnd(t, i);  // a quoted name ends the same way as a quoted value
        const qsizetype open = escaped ? 2 : 1;
        const qsizetype close = escaped ? 2 : 1;
        if (keyEnd - i < open + close || keyEnd > n) {
            out += t.mid(i);
            break;
        }
        const QStringView name = QStringView(t).mid(i + open, keyEnd - i - open - close);
        qsizetype j = keyEnd;
        while (j < n && t[j].isSpace()) ++j;
        if (j < n && (t[j] == QLatin1Char(':') || t[j] == QLatin1Char('=')) && secretName(name)) {
            ++j;
            while (j < n && t[j].isSpace()) ++j;
            const qsizetype end = valueEnd(t, j);
            out += t.mid(i, j - i);
            out += escaped ? QStringLiteral("\\\"***\\\"") : QStringLiteral("\"***\"");
            i = end;
            continue;
        }
        if (j < n && (t[j] == QLatin1Char(':') || t[j] == QLatin1Char('='))) {
            out += t.mid(i, keyEnd - i);
            i = keyEnd;
            continue;
        }
        // A quoted value, not a name: step inside it, since it may hold a JSON text of its own.
        out += t.mid(i, open);
        i += open;
    }
    return out;
}

}  // namespace

QString redactSecrets(const QString& text) {
    QString out = maskMembers(text);
    // name=value in query strings, forms and plain text.
    static const QRegularExpression param(QStringLiteral("(^|[?&;,\\s])([A-Za-z][A-Za-z0-9_.-]*)=([^&\\s\"',;]*)"));
    // Header lines: "Authorization: Basic …", "Auth: …", "X-Api-Key: …" (the rest of the line).
    static const QRegularExpression header(QStringLiteral("(^|[\\r\\n]|\\s)([A-Za-z][A-Za-z0-9_-]*)(\\s*:\\s*)([^\\r\\n\"]+)"));
    static const QRegularExpression bearer(QStringLiteral("\\b((?:Bearer|Basic)\\s+)[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    auto maskGroup = [](QString in, const QRegularExpression& re, int nameGroup, int valueGroup) {
        QString res;
        qsizetype last = 0;
        auto it = re.globalMatch(in);
        while (it.hasNext()) {
            auto m = it.next();
            if (!secretName(m.capturedView(nameGroup)) || m.capturedView(valueGroup).startsWith(QLatin1String("***")) ||
                m.capturedLength(valueGroup) == 0)
                continue;
            res += QStringView(in).mid(last, m.capturedStart(valueGroup) - last);
            res += QStringLiteral("***");
            last = m.capturedEnd(valueGroup);
        }
        res += QStringView(in).mid(last);
        return res;
    };
    out = maskGroup(std::move(out), param, 2, 3);
    // XML, as the card services speak it: <Key>…</Key> and key="…" (the Windcave credentials among them).
    static const QRegularExpression element(QStringLiteral("<([A-Za-z][A-Za-z0-9_.:-]*)>([^<]+)</\\1>"));
    static const QRegularExpression attribute(QStringLiteral("(^|[\\s<])([A-Za-z][A-Za-z0-9_.:-]*)\\s*=\\s*([\"'])([^\"']+)\\3"));
    out = maskGroup(std::move(out), element, 1, 2);
    out = maskGroup(std::move(out), attribute, 2, 4);
    out = maskGroup(std::move(out), header, 2, 4);
    out.replace(bearer, QStringLiteral("\\1***"));
    return out;
}

void Log::write(Level level, const QString& area, const QString& text) {
    auto& s = state();
    const QString line = redactSecrets(text);
    const QString stamped =
        QStringLiteral("%1 %2 [%3] %4")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QString::fromLatin1(levelName(level)), area, line);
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
    if (s.file.open(QIODevice::Append | QIODevice::Text)) s.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Log::setEchoToStderr(bool on) { state().echo = on; }

}  // namespace vorn
