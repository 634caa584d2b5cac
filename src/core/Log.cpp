#include "core/Log.h"

#include <QDateTime>
#include <QFile>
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

}  // namespace

namespace {

bool nameStart(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
bool nameChar(QChar c, bool xml) {
    return nameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.') || (xml && c == QLatin1Char(':'));
}
// Where a name of the forms below may begin: name=value follows a query's, a form's or a text's separator,
// an XML attribute a blank or the element's "<", a header line a blank or a line's start.
bool startsWord(const QString& t, qsizetype i) {
    if (i == 0) return true;
    const QChar p = t[i - 1];
    return p.isSpace() || p == QLatin1Char('?') || p == QLatin1Char('&') || p == QLatin1Char(';') || p == QLatin1Char(',') ||
           p == QLatin1Char('<');
}
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool startsWithNoCase(const QString& t, qsizetype i, QLatin1String word) {
    return i + word.size() <= t.size() && QStringView(t).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// One pass over the text; `out` receives it with the secret values masked. Each position is looked at once:
// a quoted member name ("k": v, 'k': v, \"k\": v inside a JSON text held as a string), an XML element
// (<Key>…</Key>), a name=value (query strings, forms, plain text, key="…" attributes), a header line
// ("Authorization: Basic …", "X-Api-Key: …": the rest of the line), and a Bearer or Basic credential.
class Redactor {
public:
    explicit Redactor(const QString& t) : t_(t), n_(t.size()) { out_.reserve(n_ + 8); }

    QString run() {
        while (i_ < n_) step();
        return std::move(out_);
    }

private:
    void copy(qsizetype to) {
        out_ += QStringView(t_).mid(i_, to - i_);
        i_ = to;
    }
    void mask(qsizetype valueEnd, QLatin1String with = QLatin1String("***")) {
        out_ += with;
        i_ = valueEnd;
    }
    qsizetype skipBlanks(qsizetype j) const {
        while (j < n_ && t_[j].isSpace()) ++j;
        return j;
    }

    void step() {
        const QChar c = t_[i_];
        const bool escapedQuote = c == QLatin1Char('\\') && i_ + 1 < n_ && t_[i_ + 1] == QLatin1Char('"');
        if (escapedQuote || c == QLatin1Char('"') || c == QLatin1Char('\'')) return quoted(escapedQuote);
        if (c == QLatin1Char('<') && element()) return;
        if (nameStart(c) && (i_ == 0 || !isWordChar(t_[i_ - 1]))) {
            if (credential()) return;
            if (startsWord(t_, i_)) return named();
            // Inside a word: the rest of it is copied as it is.
            qsizetype j = i_;
            while (j < n_ && nameChar(t_[j], false)) ++j;
            return copy(j);
        }
        out_ += c;
        ++i_;
    }

    // A quoted text: a member's name when ":" or "=" follows it (its value masked when the name is secret);
    // otherwise a value, stepped into, since it may hold a JSON text, a query or a header of its own.
    void quoted(bool escaped) {
        const qsizetype keyEnd = valueEnd(t_, i_);
        const qsizetype open = escaped ? 2 : 1;
        if (keyEnd - i_ < 2 * open || keyEnd > n_) return copy(n_);
        const qsizetype j = skipBlanks(keyEnd);
        const bool member = j < n_ && (t_[j] == QLatin1Char(':') || t_[j] == QLatin1Char('='));
        if (member && secretName(QStringView(t_).mid(i_ + open, keyEnd - i_ - 2 * open))) {
            const qsizetype v = skipBlanks(j + 1);
            copy(v);
            return mask(valueEnd(t_, v), escaped ? QLatin1String("\\\"***\\\"") : QLatin1String("\"***\""));
        }
        if (member) return copy(keyEnd);
        copy(i_ + open);
    }

    // <Name>text</Name>: the text masked when the name is secret.
    bool element() {
        qsizetype j = i_ + 1;
        if (j >= n_ || !nameStart(t_[j])) return false;
        while (j < n_ && nameChar(t_[j], true)) ++j;
        if (j >= n_ || t_[j] != QLatin1Char('>')) return false;
        const QStringView name = QStringView(t_).mid(i_ + 1, j - i_ - 1);
        qsizetype end = j + 1;
        while (end < n_ && t_[end] != QLatin1Char('<')) ++end;
        if (end == j + 1 || !secretName(name)) return false;
        const qsizetype closeLen = name.size() + 3;
        if (end + closeLen > n_ || t_[end + 1] != QLatin1Char('/') || QStringView(t_).mid(end + 2, name.size()) != name ||
            t_[end + 2 + name.size()] != QLatin1Char('>'))
            return false;
        copy(j + 1);
        mask(end);
        return true;
    }

    // "Bearer …" and "Basic …" wherever they stand.
    bool credential() {
        qsizetype word = 0;
        if (startsWithNoCase(t_, i_, QLatin1String("bearer"))) word = 6;
        else if (startsWithNoCase(t_, i_, QLatin1String("basic"))) word = 5;
        if (!word || i_ + word >= n_ || !t_[i_ + word].isSpace()) return false;
        const qsizetype v = skipBlanks(i_ + word);
        qsizetype e = v;
        while (e < n_ && (t_[e].isLetterOrNumber() || QStringView(u"._~+/=-").contains(t_[e]))) ++e;
        if (e == v) return false;
        copy(v);
        mask(e);
        return true;
    }

    // A name at a word's start: name=value, name="value" (an attribute) or "Name: rest of the line".
    void named() {
        qsizetype j = i_;
        while (j < n_ && nameChar(t_[j], false)) ++j;
        const QStringView name = QStringView(t_).mid(i_, j - i_);
        qsizetype k = skipBlanks(j);
        if (k < n_ && t_[k] == QLatin1Char('=')) {
            const qsizetype v = skipBlanks(k + 1);
            if (v < n_ && (t_[v] == QLatin1Char('"') || t_[v] == QLatin1Char('\''))) {
                // An attribute: its quoted value, up to the same quote.
                qsizetype e = v + 1;
                while (e < n_ && t_[e] != QLatin1Char('"') && t_[e] != QLatin1Char('\'')) ++e;
                if (e < n_ && t_[e] == t_[v] && e > v + 1 && secretName(name)) {
                    copy(v + 1);
                    mask(e);
                    return;
                }
                return copy(j);
            }
            if (k != j || v != k + 1) return copy(j);  // name=value has no blanks
            qsizetype e = v;
            while (e < n_ && !t_[e].isSpace() && !QStringView(u"&\"',;").contains(t_[e])) ++e;
            if (e > v && !QStringView(t_).mid(v, e - v).startsWith(QLatin1String("***")) && secretName(name)) {
                copy(v);
                mask(e);
                return;
            }
            return copy(j);
        }
        if (k < n_ && t_[k] == QLatin1Char(':') && (i_ == 0 || t_[i_ - 1].isSpace())) {
            // A header line: the rest of it, up to a quote that ends the text it stands in.
            const qsizetype v = skipBlanks(k + 1);
            qsizetype e = v;
            while (e < n_ && t_[e] != QLatin1Char('\r') && t_[e] != QLatin1Char('\n') && t_[e] != QLatin1Char('"')) ++e;
            if (e > v && !QStringView(t_).mid(v, e - v).startsWith(QLatin1String("***")) && secretName(name)) {
                copy(v);
                mask(e);
                return;
            }
        }
        copy(j);
    }

    const QString& t_;
    const qsizetype n_;
    qsizetype i_ = 0;
    QString out_;
};

}  // namespace

QString redactSecrets(const QString& text) { return Redactor(text).run(); }

void Log::write(Level level, const QString& area, const QString& text) {
    if (!enabled(level)) return;
    auto& s = state();
    const QString line = redactSecrets(text);
    if (s.echo || s.file.isOpen()) {
        const QString stamped =
            QStringLiteral("%1 %2 [%3] %4")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QString::fromLatin1(levelName(level)), area, line);
        if (s.echo) std::fprintf(stderr, "%s\n", stamped.toLocal8Bit().constData());
        if (s.file.isOpen()) {
            s.file.write(stamped.toUtf8());
            s.file.write("\n");
            s.file.flush();
        }
    }
    // Copy first: a sink may remove itself.
    auto sinks = s.sinks;
    for (auto& [h, sink] : sinks) sink(level, area, line);
}

std::atomic<Log::Level>& Log::threshold() {
#ifdef NDEBUG
    static std::atomic<Level> level{Level::Info};
#else
    static std::atomic<Level> level{Level::Debug};
#endif
    return level;
}

void Log::setLevel(Level level) { threshold().store(level, std::memory_order_relaxed); }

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
