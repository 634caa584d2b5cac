#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <memory>

#include "BackofficeSim.h"
#include "DemoOnlineOrders.h"
#include "DemoOpenTickets.h"
#include "DemoPairing.h"
#include "DemoPrinters.h"

namespace {
// The demo's "now" for its open tickets: the time kept in the file, else this start's time (kept there).
int64_t demoStart(const QString& path) {
    // Taken once, so the time returned on a first start is the very one written to the file.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (path.isEmpty()) return now;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qlonglong kept = f.readAll().trimmed().toLongLong(&ok);
        // An empty file, text that is no number, or a value of zero or less counts as no kept time
        // and is overwritten below.
        if (ok && kept > 0) return kept;
        // A QFile that is still open can't be opened again in another mode, so the write below
        // needs this.
        f.close();
    }
    // A failed write is no error: this run still gets its time, but the next start will take a new
    // one.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QByteArray::number(static_cast<qlonglong>(now)));
    return now;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorn-backoffice-sim"));
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption(
        {QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("port"), QStringLiteral("0")});
    p.addOption(
        {QStringLiteral("fixtures"), QStringLiteral("Folder of the demo data."), QStringLiteral("dir"), QStringLiteral(VORN_SIM_FIXTURES)});
    p.addOption({QStringLiteral("printers"),
                 QStringLiteral("Serve the demo printers on their loopback ports and write each job (raw bytes and "
                                "decoded text) to this folder."),
                 QStringLiteral("dir")});
    p.addOption({QStringLiteral("events"),
                 QStringLiteral("The demo's event server: POST /demo/pair {\"code\"} then completes a pairing there, and POST "
                                "/demo/online-order {\"terminal\": \"<name>\"} pushes an online order to a terminal."),
                 QStringLiteral("url")});
    p.addOption({QStringLiteral("event-tokens"),
                 QStringLiteral("File the demo's event server reads the issued tokens from (with --events): the "
                                "account's access token, the simulator's own, pairing and display tokens."),
                 QStringLiteral("file")});
    p.addOption({QStringLiteral("demo-start"),
                 QStringLiteral("File keeping the time the demo's open tickets were first dated (written on the first "
                                "start), so later starts serve the same times."),
                 QStringLiteral("file")});
    // For --help or an unknown option this ends the program itself, so nothing below runs.
    p.process(app);
    vorn::sim::BackofficeSim sim(p.value(QStringLiteral("fixtures")));
    vorn::sim::addDemoOpenTickets(sim, demoStart(p.value(QStringLiteral("demo-start"))), p.value(QStringLiteral("fixtures")));
    // The result is the port really taken, which matters when 0 was asked for; 0 as a result means
    // failure.
    quint16 port = sim.listen(static_cast<quint16>(p.value(QStringLiteral("port")).toUInt()));
    if (!port) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(p.value(QStringLiteral("port"))));
        return 1;
    }
    // Declared out here so the printers live until exec() returns, not just to the end of the if
    // block.
    std::unique_ptr<vorn::sim::DemoPrinters> printers;
    if (p.isSet(QStringLiteral("printers"))) {
        printers = std::make_unique<vorn::sim::DemoPrinters>(p.value(QStringLiteral("fixtures")), p.value(QStringLiteral("printers")));
        for (const QString& line : printers->report()) std::printf("%s\n", qPrintable(line));
    }
    std::unique_ptr<vorn::sim::DemoPairing> pairing;
    if (p.isSet(QStringLiteral("events"))) {
        // Both the simulator and the pairing's socket are needed from here on; pairing is declared
        // after sim, so it is destroyed first.
        pairing = std::make_unique<vorn::sim::DemoPairing>(sim, QUrl(p.value(QStringLiteral("events"))),
                                                           vorn::sim::EventTokens(p.value(QStringLiteral("event-tokens"))));
        vorn::sim::addDemoOnlineOrders(sim, pairing->socket());
    }
    std::printf("listening on http://127.0.0.1:%u\n", port);
    // Output to a pipe is buffered and exec() doesn't return while the server runs, so a script
    // waiting for this line would otherwise not see it.
    std::fflush(stdout);
    return app.exec();
}
