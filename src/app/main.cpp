#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QSysInfo>
#include <QUrl>

#include "app/AlertNotification.h"
#include "app/AppSettings.h"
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
#include "core/MemoryReuse.h"
#include "app/ui/QtSoundPlayer.h"
#include "app/ui/RootWindow.h"
#include "app/ui/VornWebView.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "store/Store.h"

using namespace vorn;

namespace {

// The customer display is a program of its own, installed beside this one; the switch hands the process over
// to it with the other arguments, so `vorn --customer-display --id X` is `vorn-customer-display --id X`.
int runCustomerDisplay(int argc, char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path display =
        (ec ? std::filesystem::path(argv[0]).parent_path() : self.parent_path()) / "vorn-customer-display";
    std::vector<char*> args;
    std::string program = display.string();
    args.push_back(program.data());
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--customer-display") != 0) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(program.c_str(), args.data());
    std::fprintf(stderr, "cannot start the customer display %s: %s (it is built and installed beside vorn)\n", program.c_str(),
                 std::strerror(errno));
    return 1;
}

// "FORCE_RESPONSIVE": every screen is laid out at least this wide and scaled down to a narrower screen.
constexpr int kResponsiveWidth = 1366;
constexpr const char* kResponsiveMark = "VORN_RESPONSIVE_SCALE";

// Qt fixes the interface's scale when the application object is made, so a narrow screen with the setting
// on starts the program again with that scale, before any window shows. Returns only when no new start is
// needed (or it could not be made).
void scaleToResponsiveWidth(bool wanted, const std::vector<std::string>& args) {
    if (!wanted || qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        if (qEnvironmentVariableIsSet(kResponsiveMark))
            Log::info(
                QStringLiteral("startup"),
                QStringLiteral("laid out %1 px wide, scaled by %2").arg(kResponsiveWidth).arg(qEnvironmentVariable("QT_SCALE_FACTOR")));
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->geometry().width() : 0;
    if (width <= 0 || width >= kResponsiveWidth) return;
    const QByteArray factor = QByteArray::number(static_cast<double>(width) / kResponsiveWidth, 'f', 4);
    qputenv("QT_SCALE_FACTOR", factor);
    qputenv(kResponsiveMark, "1");
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    Log::warning(
        QStringLiteral("startup"),
        QStringLiteral("the responsive scale needs a new start, which failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    qunsetenv("QT_SCALE_FACTOR");
}

template <class T>
std::shared_ptr<T> unowned(T& t) {
    return std::shared_ptr<T>(&t, [](T*) {});
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--customer-display") == 0) return runCustomerDisplay(argc, argv);
    // Qt takes its own switches out of argv; a new start needs them all.
    const std::vector<std::string> originalArgs(argv, argv + argc);
    Config::setAppFlavor(Flavor::VORN);
    ui::VornWebView::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorn POS"));
    QApplication::setApplicationVersion(QStringLiteral(VORN_VERSION));

    const QString dataDir = startup::dataDir();
    ErrorReporter::start(QDir(dataDir).filePath(QStringLiteral("logs")));

    auto pref = Pref::open(QDir(dataDir).filePath(QStringLiteral("settings.json")));
    if (!pref) {
        Log::error(QStringLiteral("startup"), QString::fromStdString("cannot open the settings: " + pref.error().message));
        return 1;
    }
    Pref& settings = **pref;
    scaleToResponsiveWidth(settings.get(key::FORCE_RESPONSIVE), originalArgs);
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
    // The cluster head's port, for two venues' demos (or tests) on one machine.
    if (const quint16 port = qEnvironmentVariable("VORN_CLUSTER_PORT").toUShort(); port != 0) programOptions.cluster.head.port = port;
    auto& program = registry.put<Program>(std::make_shared<Program>(services, programOptions));
    if (Status st = program.start(); !st) {
        Log::error(QStringLiteral("startup"), QString::fromStdString("cannot open the data service: " + st.error().message));
        return 1;
    }
    services.program = &program;
    // The kiosk's controller, once for the whole run.
    registry.put<SelfkioskController>(unowned(*program.selfkiosk()));

    auto& global = registry.put<GlobalStateController>(std::shared_ptr<GlobalStateController>(program.makeGlobalState()));
    // The lost-link notices follow the global state's link flags.
    window.rootState().watchLink(&global);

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
