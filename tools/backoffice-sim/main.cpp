#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "BackofficeSim.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorn-backoffice-sim"));
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("port"),
                 QStringLiteral("0")});
    p.addOption({QStringLiteral("fixtures"), QStringLiteral("Folder of the demo data."), QStringLiteral("dir"),
                 QStringLiteral(VORN_SIM_FIXTURES)});
    p.process(app);
    vorn::sim::BackofficeSim sim(p.value(QStringLiteral("fixtures")));
    quint16 port = sim.listen(static_cast<quint16>(p.value(QStringLiteral("port")).toUInt()));
    if (!port) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(p.value(QStringLiteral("port"))));
        return 1;
    }
    std::printf("listening on http://127.0.0.1:%u\n", port);
    std::fflush(stdout);
    return app.exec();
}
