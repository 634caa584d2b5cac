#pragma once
#include <QString>

namespace vorn {

// Our own error-reporting layer: every log line and every Qt warning or critical message goes to a local
// log file; an exception that nothing caught is written there before the program ends. Nothing leaves
// the machine.
class ErrorReporter {
public:
    // Starts reporting into `logDir`/vorn.log. Answers the log file's path.
    static QString start(const QString& logDir);
    static void reportHandled(const QString& where, const QString& what);
};

}  // namespace vorn
