// The customer display: the program's second application, in a window of its own. It needs no login and no
// database; it keeps its id, the venue account, the cluster head's address and the venue key in its own
// box. The host may hand it the id and the head's address:
//
//   vorn-customer-display [--id <display id>] [--head <address of the cluster head>] [--token-file <file>]
//
// The token file holds the event service token the back office gave when the display was paired; it is
// kept in the box (a file, not an argument, so it never shows in the process list).
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "base/Config.h"
#include "base/Pref.h"
#include "cluster/ClusterKey.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "customerdisplay/Customer.h"
#include "customerdisplay/DisplayConfig.h"
#include "customerdisplay/DisplayId.h"
#include "customerdisplay/DisplayLinks.h"
#include "customerdisplay/DisplaySettings.h"
#include "customerdisplay/ProductScreenCustomerState.h"
#include "customerdisplay/ui/ProductScreenCustomer.h"

using namespace vorn;
using namespace vorn::customerdisplay;

namespace {

QString displayDataDir() {
    QString d = qEnvironmentVariable("VORN_DISPLAY_DATA_DIR");
    if (d.isEmpty()) {
        const QString pos = qEnvironmentVariable("VORN_DATA_DIR");
        d = pos.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                          : QDir(pos).filePath(QStringLiteral("customer-display"));
    }
    QDir().mkpath(d);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorn Customer Display"));
    QCommandLineParser args;
    args.addHelpOption();
    QCommandLineOption idOption(QStringLiteral("id"), QStringLiteral("The display id the host gives."), QStringLiteral("id"));
    QCommandLineOption headOption(QStringLiteral("head"), QStringLiteral("The cluster head's address."), QStringLiteral("address"));
    QCommandLineOption tokenOption(QStringLiteral("token-file"), QStringLiteral("A file holding the event service token given at pairing."),
                                   QStringLiteral("file"));
    args.addOption(idOption);
    args.addOption(headOption);
    args.addOption(tokenOption);
    args.process(app);
    Config::setAppFlavor(Flavor::VORN);

    const QString dir = displayDataDir();
    auto opened = Pref::open(QDir(dir).filePath(QStringLiteral("cus_dis.json")));
    if (!opened) {
        Log::error(QStringLiteral("customer display"), QString::fromStdString(opened.error().message));
        return 1;
    }
    std::unique_ptr<Pref> settings = std::move(*opened);
    std::optional<std::string> hostId;
    if (args.isSet(idOption)) hostId = args.value(idOption).trimmed().toStdString();
    const std::string id = DisplayId::settle(*settings, hostId);
    if (args.isSet(headOption)) settings->set(box::kAddress, args.value(headOption).trimmed().toStdString());
    if (args.isSet(tokenOption)) {
        QFile f(args.value(tokenOption));
        if (!f.open(QIODevice::ReadOnly)) {
            Log::error(QStringLiteral("customer display"), QStringLiteral("the token file cannot be read"));
            return 1;
        }
        settings->set(box::kToken, f.readAll().trimmed().toStdString());
    }

    SystemClock clock;
    Customer images;
    ProductScreenCustomerState state(*settings, clock, images);
    state.setId(id);
    DisplayLinks::Options lo;
    lo.eventServer = QUrl(DisplayConfig::eventServer());
    lo.socket = DisplayLinks::cloudSocketOptions();
    DisplayLinks links(*settings, id, lo);
    links.setHandler([&state](const Json& message) { state.customerDisplayEvent(message); });

    ui::IpDialog::Actions actions;
    actions.connectHead = [&links](const std::string& address) { return links.connectLocalLink(address); };
    actions.enterKey = [&links](const std::string& key) { return links.enterVenueKey(key); };
    actions.address = [&settings]() { return settings->get(box::kAddress); };
    actions.hasKey = [&settings]() { return ClusterKey::secret(*settings).has_value(); };
    ui::ProductScreenCustomer screen(state, images, actions);
    screen.setWindowTitle(QStringLiteral("Customer Display"));
    const QSize avail = screen.screen() ? screen.screen()->availableSize() : QSize(1366, 768);
    screen.resize(std::min(1366, avail.width()), std::min(768, avail.height()));
    screen.setMaximumSize(avail.expandedTo(QSize(800, 600)));
    screen.show();

    QTimer::singleShot(0, &app, [&]() {
        state.start();
        links.start();
    });
    QTimer::singleShot(5000, &screen, [&screen]() { screen.update(); });
    return app.exec();
}
