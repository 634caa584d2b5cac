#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <type_traits>

namespace vorn {

// The debug log. Every line passes through redactSecrets, so a password, token, PIN, key or voucher code
// that slips into a message is masked before it reaches any sink. Lines below the log's level (info in a
// release build, debug otherwise) are dropped before anything is done with them; a line whose text costs
// something to make is given as a function, called only when the line is kept:
//
//   Log::debug(kArea, [&] { return QStringLiteral("%1 tickets").arg(n); });
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, const QString& area, const QString& line)>;

    static bool enabled(Level level) { return level >= threshold().load(std::memory_order_relaxed); }
    static void setLevel(Level level);
    static Level level() { return threshold().load(std::memory_order_relaxed); }

    template <class Make>
    requires std::is_invocable_r_v<QString, Make>
    static void debug(const QString& area, Make&& make) {
        if (enabled(Level::Debug)) write(Level::Debug, area, make());
    }
    static void debug(const QString& area, const QString& text) { write(Level::Debug, area, text); }
    static void info(const QString& area, const QString& text) { write(Level::Info, area, text); }
    static void warning(const QString& area, const QString& text) { write(Level::Warning, area, text); }
    static void error(const QString& area, const QString& text) { write(Level::Error, area, text); }
    static void write(Level level, const QString& area, const QString& text);

    // Extra sinks (tests, the error-reporting layer). Returns a handle for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int handle);
    // A file that receives every line, in addition to stderr (empty: none).
    static void setFile(const QString& path);
    static void setEchoToStderr(bool on);

private:
    static std::atomic<Level>& threshold();
};

// Masks the values of secret-looking JSON members, query parameters, form fields, header lines, XML
// elements and attributes, and bearer tokens, in one pass over the text.
QString redactSecrets(const QString& text);
inline std::string redactSecrets(const std::string& text) { return redactSecrets(QString::fromStdString(text)).toStdString(); }

}  // namespace vorn
