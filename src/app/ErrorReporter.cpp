/*
 * Routes Qt messages, reported errors and uncaught exceptions into one log. start sets this up and
 * should run before the code whose messages matter, since the handlers it installs apply to the
 * whole process.
 */
#include "app/ErrorReporter.h"

#include <QDir>
#include <exception>

#include "base/ErrorReport.h"
#include "core/Log.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("error");

void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    switch (type) {
        case QtDebugMsg:
            Log::debug(QStringLiteral("qt"), msg);
            break;
        case QtInfoMsg:
            Log::info(QStringLiteral("qt"), msg);
            break;
        case QtWarningMsg:
            Log::warning(QStringLiteral("qt"), msg);
            break;
        // Takes critical and fatal messages; after a fatal one Qt itself ends the program once
        // this handler returns.
        default:
            Log::error(QStringLiteral("qt"), msg);
            break;
    }
}

void onTerminate() {
    QString what = QStringLiteral("unknown");
    // Empty when terminate was called without an exception in flight; the text then stays
    // "unknown", as it does for a thrown type not derived from std::exception.
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            what = QString::fromUtf8(x.what());
        } catch (...) {}
    }
    Log::error(kArea, QStringLiteral("uncaught: ") + what);
    // A terminate handler must not return.
    std::abort();
}
}  // namespace

QString ErrorReporter::start(const QString& logDir) {
    QDir().mkpath(logDir);
    const QString path = QDir(logDir).filePath(QStringLiteral("vorn.log"));
    Log::setFile(path);
    qInstallMessageHandler(qtMessages);
    std::set_terminate(onTerminate);
    ErrorReport::setSender([](const QString& message, const ErrorReport::Hints& hints) {
        QString line = message;
        // Message "save failed" with hint screen=login is logged as "save failed [screen=login]".
        for (const auto& [k, v] : hints) line += QStringLiteral(" [%1=%2]").arg(k, v);
        Log::error(kArea, line);
    });
    return path;
}

void ErrorReporter::reportHandled(const QString& where, const QString& what) { Log::error(kArea, where + QStringLiteral(": ") + what); }

}  // namespace vorn
