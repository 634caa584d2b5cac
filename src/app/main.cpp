#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSysInfo>
#include <QUrl>

#include "app/AlertNotification.h"
#include "session/AppServices.h"
#include "session/DeviceIdentity.h"
#include "app/ErrorReporter.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/NavigatorShellScreens.h"
#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "app/ServiceRegistry.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "session/UpdateCenter.h"
#include "base/ui/AppStyle.h"
#include "app/ui/QtSoundPlayer.h"
#include "app/ui/RootWindow.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "store/Store.h"

using namespace vorn;

namespace {

// The customer-display application: its own entry, opening none of the point of sale's settings or data.
int runCustomerDisplay(QApplication& app) {
    QLabel screen(QStringLiteral("Customer display — coming with the customer display"));
    screen.setAlignment(Qt::AlignCenter);
    screen.setStyleSheet(QStringLiteral("font-size: 32px; background: white;"));
    screen.resize(800, 600);
    screen.show();
    return app.exec();
}

template <class T>
std::shared_ptr<T> unowned(T& t) {
    return std::shared_ptr<T>(&t, [](T*) {});
}

}  // namespace

int main(int argc, char** argv) {
    Config::setAppFlavor(Flavor::VORN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorn POS"));
    QApplication::setApplicationVersion(QStringLiteral(VORN_VERSION));
    if (app.arguments().contains(QStringLiteral("--customer-display"))) return runCustomerDisplay(app);

    const QString dataDir = startup::dataDir();
    ErrorReporter::start(QDir(dataDir).filePath(QStringLiteral("logs")));

    auto pref = Pref::open(QDir(dataDir).filePath(QStringLiteral("settings.json")));
    if (!pref) {
        Log::error(QStringLiteral("startup"), QString::fromStdString("cannot open the settings: " + pref.error().message));
        return 1;
    }
    Pref& settings = **pref;
    Pref::install(std::move(*pref));
    auto db = store::Store::open(dataDir);
    if (!db) {
        Log::error(QStringLiteral("startup"), QString::fromStdString("cannot open the database: " + db.error().message));
        return 1;
    }
    // Declared before the window, so the window goes first at the end.
    ServiceRegistry registry;
    registry.put<store::Store>(std::shared_ptr<store::Store>(std::move(*db)));

    SingleInstance instance(dataDir);
    if (qEnvironmentVariableIsSet(AppPlatform::kRestartMark)) {
        instance.waitForPredecessor(10000);
        qunsetenv(AppPlatform::kRestartMark);
    }
    if (!instance.claim()) {
        Log::info(QStringLiteral("startup"), QStringLiteral("already running; handed over to the running program"));
        return 0;
    }

    registry.put<Pref>(unowned(settings));
    const Clock& clock = registry.put<Clock>(unowned(Clock::instance()));
    Config::setAppFlavor(startup::readFlavor(settings));

    auto& services = registry.put<AppServices>(std::make_shared<AppServices>(settings, registry.get<store::Store>(), clock));
    // Each data folder is a device of its own: a kitchen display beside a till is its own terminal.
    const QString device =
        DeviceIdentity::forDataFolder(dataDir, QString::fromUtf8(QSysInfo::machineUniqueId()), settings.get(key::TERMINAL_LOGGED));
    services.deviceId = [device]() { return device; };
    app.setStyleSheet(ui::appStyleSheet());
    ui::RootWindow window(services);
    window.resize(800, 600);
    window.enterFullScreen();
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window]() {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
    });

    Program::Options programOptions;
    programOptions.dataDir = dataDir;
    auto& program = registry.put<Program>(std::make_shared<Program>(services, programOptions));
    if (Status st = program.start(); !st) {
        Log::error(QStringLiteral("startup"), QString::fromStdString("cannot open the data service: " + st.error().message));
        return 1;
    }
    services.program = &program;
    // The kiosk's controller, once for the whole run.
    registry.put<SelfkioskController>(unowned(*program.selfkiosk()));

    auto& global = registry.put<GlobalStateController>(std::shared_ptr<GlobalStateController>(program.makeGlobalState()));

    auto& alerts =
        registry.put<AlertNotification>(std::make_shared<AlertNotification>(ui::QtSoundPlayer::forThisMachine(startup::assetsDir())));
    program.setAlertSounds(&alerts);
    services.updateCenterFactory = [&services, dataDir]() {
        UpdateCenter::Options o;
        o.versionStorePath = QDir(dataDir).filePath(QStringLiteral("platform.ini"));
        o.buildNumber = 1;
        o.openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
        return std::make_unique<UpdateCenter>(services.dialogs, o);
    };

    if (!startup::addCertificateAuthority(QDir(startup::assetsDir()).filePath(QStringLiteral("ca/lets-encrypt-r3.pem"))))
        Log::debug(QStringLiteral("startup"), QStringLiteral("no extra certificate authority loaded"));

    Log::info(QStringLiteral("app"), QStringLiteral("started; server %1").arg(qEnvironmentVariable("VORN_SERVER")));
    window.start();
    // The permission and lock check, alert messages, configuration and the unprinted sweep.
    global.onInit();
    return app.exec();
}
