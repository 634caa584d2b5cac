#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "PrinterSink.h"

namespace vorn::sim {

// The demo venue's network printers: every printer of the fixtures that sits on a loopback address gets
// a printer sink on its port, writing each job's bytes and decoded text to the output folder, so a
// person can read what the terminal printed.
class DemoPrinters : public QObject {
public:
    DemoPrinters(const QString& fixturesDir, const QString& outputDir, QObject* parent = nullptr);
    // Lines for the console: where each printer listens, or why it could not.
    QStringList report() const { return report_; }
    const std::vector<std::unique_ptr<printsink::PrinterSink>>& sinks() const { return sinks_; }

private:
    std::vector<std::unique_ptr<printsink::PrinterSink>> sinks_;
    QStringList report_;
};

}  // namespace vorn::sim
