#pragma once
// The error-reporting service as the shell sees it: a failure with hints ("name" = "Get Request" and the
// like). The reporting client installs its sender; until then reports go to the debug log.
//
//   ErrorReport::report("GET failed", {{"name", "Get Request"}});
#include <QString>
#include <functional>
#include <map>

namespace vorn {

class ErrorReport {
public:
    using Hints = std::map<QString, QString>;
    using Sender = std::function<void(const QString& message, const Hints& hints)>;
    static void report(const QString& message, const Hints& hints = {});
    static void setSender(Sender sender);  // empty: the debug log
};

}  // namespace vorn
