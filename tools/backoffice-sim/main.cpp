#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <memory>

#include "BackofficeSim.h"
#include "DemoOpenTickets.h"
#include "DemoPairing.h"
#include "DemoPrinters.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorn-backoffice-sim"));
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("port"),
                 QStringLiteral("0")});
    p.addOption({QStringLiteral("fixtures"), QStringLiteral("Folder of the demo data."), QStringLiteral("dir"),
                 QStringLiteral(VORN_SIM_FIXTURES)});
    p.addOption({QStringLiteral("printers"),
                 QStringLiteral("Serve the demo printers on their loopback ports and write each job (raw bytes and "
                                "decoded text) to this folder."),
                 QStringLiteral("dir")});
    p.addOption({QStringLiteral("events"),
                 QStringLiteral("The demo's event server: POST /demo/pair {\"code\"} then completes a pairing there."),
                 QStringLiteral("url")});
    p.process(app);
    vorn::sim::BackofficeSim sim(p.value(QStringLiteral("fixtures")));
    vorn::sim::addDemoOpenTickets(sim, QDateTime::currentMSecsSinceEpoch(), p.value(QStringLiteral("fixtures")));
    quint16 port = sim.listen(static_cast<quint16>(p.value(QStringLiteral("port")).toUInt()));
    if (!port) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(p.value(QStringLiteral("port"))));
        return 1;
    }
    std::unique_ptr<vorn::sim::DemoPrinters> printers;
    if (p.isSet(QStringLiteral("printers"))) {
        printers = std::make_unique<vorn::sim::DemoPrinters>(p.value(QStringLiteral("fixtures")), p.value(QStringLiteral("printers")));
        for (const QString& line : printers->report()) std::printf("%s\n", qPrintable(line));
    }
    std::unique_ptr<vorn::sim::DemoPairing> pairing;
    if (p.isSet(QStringLiteral("events")))
        pairing = std::make_unique<vorn::sim::DemoPairing>(sim, QUrl(p.value(QStringLiteral("events"))));
    std::printf("listening on http://127.0.0.1:%u\n", port);
    std::fflush(stdout);
    return app.exec();
}
