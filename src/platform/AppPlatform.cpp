#include "platform/AppPlatform.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "core/Log.h"

namespace vorn {

AppPlatform::AppPlatform(QObject* parent) : QObject(parent) {
    // Without a window system (the headless tests) the program never leaves the foreground.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        last_ = static_cast<int>(QGuiApplication::applicationState());
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { applicationStateChanged(static_cast<int>(s)); });
    }
}

void AppPlatform::applicationStateChanged(int state) {
    const int before = last_;
    last_ = state;
    if (state == Qt::ApplicationActive && before != -1 && before != Qt::ApplicationActive) Q_EMIT resumed();
}

bool AppPlatform::requestNotificationPermission(const QString& explanation, const QString&) {
    Log::debug(QStringLiteral("platform"),
               QStringLiteral("notifications need no permission on this machine (%1)").arg(explanation));
    return true;
}

void AppPlatform::exitApplication(int code) {
    Log::info(QStringLiteral("platform"), QStringLiteral("exiting with code %1").arg(code));
    QMetaObject::invokeMethod(QCoreApplication::instance(), [code]() { QCoreApplication::exit(code); },
                              Qt::QueuedConnection);
}

}  // namespace vorn
