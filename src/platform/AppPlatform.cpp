/*
 * Watches the application's state to announce a resume, and ends or restarts the process. A
 * restart launches the detached copy first, records its process id where asked and only then
 * queues this process's exit, so a failed launch leaves this one running.
 */
#include "platform/AppPlatform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>

#include "core/Log.h"

namespace vorn {

AppPlatform::AppPlatform(QObject* parent) : QObject(parent) {
    // Without a window system (the headless tests) the program never leaves the foreground.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Recorded before connecting, so the first change is compared with a real state and not
        // with -1.
        last_ = static_cast<int>(QGuiApplication::applicationState());
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { applicationStateChanged(static_cast<int>(s)); });
    }
}

void AppPlatform::applicationStateChanged(int state) {
    const int before = last_;
    last_ = state;
    // Inactive to active emits once; active again, or a first state fed after -1, emits nothing.
    if (state == Qt::ApplicationActive && before != -1 && before != Qt::ApplicationActive) Q_EMIT resumed();
}

bool AppPlatform::requestNotificationPermission(const QString& explanation, const QString&) {
    Log::debug(QStringLiteral("platform"), QStringLiteral("notifications need no permission on this machine (%1)").arg(explanation));
    return true;
}

void AppPlatform::exitApplication(int code) {
    Log::info(QStringLiteral("platform"), QStringLiteral("exiting with code %1").arg(code));
    // Queued, so the caller's own code finishes before the event loop is told to stop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

QString AppPlatform::restartProgram() const { return QCoreApplication::applicationFilePath(); }

bool AppPlatform::restartApplication() {
    const QString program = restartProgram();
    // Drops the first argument, the program's own path, which setProgram already gives.
    const QStringList args = QCoreApplication::arguments().mid(1);
    QProcess child;
    child.setProgram(program);
    child.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The mark's value is this process's id, which tells the copy which process to wait for.
    env.insert(QString::fromLatin1(kRestartMark), QString::number(QCoreApplication::applicationPid()));
    child.setProcessEnvironment(env);
    qint64 pid = 0;
    if (!child.startDetached(&pid)) {
        Log::error(QStringLiteral("platform"), QStringLiteral("could not start %1 again").arg(program));
        return false;
    }
    if (const QString pidFile = qEnvironmentVariable(kPidFile); !pidFile.isEmpty()) {
        // QSaveFile puts the file in place only on commit, so a waiting script does not read half
        // a number. A failure is logged and the restart goes on.
        QSaveFile f(pidFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(pid) + '\n') < 0 || !f.commit())
            Log::warning(QStringLiteral("platform"), QStringLiteral("could not write the fresh copy's process id to %1").arg(pidFile));
    }
    Log::info(QStringLiteral("platform"), QStringLiteral("started a fresh copy; this one ends"));
    exitApplication(0);
    return true;
}

}  // namespace vorn
