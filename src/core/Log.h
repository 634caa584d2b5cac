#pragma once
#include <QString>
#include <functional>
#include <string>

namespace vorn {

// The debug log. Every line passes through redactSecrets, so a password, token, PIN, key or voucher code
// that slips into a message is masked before it reaches any sink.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, const QString& area, const QString& line)>;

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
};

// Masks the values of secret-looking JSON members, query parameters and bearer tokens.
QString redactSecrets(const QString& text);
inline std::string redactSecrets(const std::string& text) { return redactSecrets(QString::fromStdString(text)).toStdString(); }

}  // namespace vorn
