/*
 * Opens a recording printer sink for each usable loopback printer of the fixture list, all within
 * the constructor. An unreadable or malformed list ends the set-up with one line in the report,
 * while a taken port costs only that one printer. Only sinks that listen are kept.
 */
#include "DemoPrinters.h"

#include <QDir>
#include <QFile>

#include "core/NetGuard.h"
#include "record/Value.h"

namespace vorn::sim {

DemoPrinters::DemoPrinters(const QString& fixturesDir, const QString& outputDir, QObject* parent) : QObject(parent) {
    QFile f(QDir(fixturesDir).filePath(QStringLiteral("downloads/printer.json")));
    if (!f.open(QIODevice::ReadOnly)) {
        report_ << QStringLiteral("no demo printers: %1 cannot be read").arg(f.fileName());
        return;
    }
    // With exceptions turned off, malformed text parses to a discarded value, which is no array,
    // so the check below covers bad JSON too.
    Json printers = Json::parse(f.readAll().toStdString(), nullptr, false);
    if (!printers.is_array()) {
        report_ << QStringLiteral("no demo printers: %1 is no list").arg(f.fileName());
        return;
    }
    for (const Json& p : printers) {
        if (!p.is_object()) continue;
        const QString name = QString::fromStdString(p.value("printerName", std::string("printer")));
        const QString host = QString::fromStdString(p.value("ipAddress", std::string()));
        // A missing or numeric portNum becomes empty text, which toUShort rejects, as it does
        // "70000"; "9100" gives port 9100.
        const std::string portText = p.contains("portNum") && p["portNum"].is_string() ? p["portNum"].get<std::string>() : "";
        bool ok = false;
        const quint16 port = QString::fromStdString(portText).toUShort(&ok);
        // Only printers on this machine: the simulator never stands in for an address elsewhere.
        if (!NetGuard::isLoopbackHost(host) || !ok || port == 0) continue;
        auto sink = std::make_unique<printsink::PrinterSink>(name.toLower());
        sink->setOutputDir(outputDir);
        if (!sink->listen(port)) {
            report_ << QStringLiteral("printer %1: port %2 is taken, its jobs are not recorded").arg(name).arg(port);
            continue;
        }
        report_ << QStringLiteral("printer %1 on 127.0.0.1:%2 writes to %3").arg(name).arg(port).arg(outputDir);
        sinks_.push_back(std::move(sink));
    }
}

}  // namespace vorn::sim
