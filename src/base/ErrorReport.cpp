/*
 * Hands a failure to the one installed sender or, without one, logs it with its hints as a single
 * line.
 */
#include "base/ErrorReport.h"

#include "core/Log.h"

namespace vorn {

namespace {
// Built at first use, so even a report made during static initialisation finds it.
ErrorReport::Sender& sender() {
    static ErrorReport::Sender s;
    return s;
}
}  // namespace

void ErrorReport::report(const QString& message, const Hints& hints) {
    if (sender()) {
        sender()(message, hints);
        return;
    }
    QString line = message;
    for (const auto& [k, v] : hints) line += QStringLiteral(" %1=%2").arg(k, v);
    Log::error(QStringLiteral("report"), line);
}

void ErrorReport::setSender(Sender s) { sender() = std::move(s); }

}  // namespace vorn
