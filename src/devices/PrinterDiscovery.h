#pragma once
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "printing/UsbPrinters.h"

namespace vorn {

// A printer that discovery found: what the device drop-down shows and what goes into the address.
struct DiscoveredPrinter {
    QString name;
    std::optional<QString> address;
    bool operator==(const DiscoveredPrinter&) const = default;
};

// How the printer page looks for printers. Each find is reported as it comes; stop() ends every search and
// nothing is reported after it.
class PrinterDiscovery : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // "IP": the raw printer port on this machine's /24 network; "USB": the USB printers attached; any
    // other kind finds nothing.
    virtual void start(const QString& kind) = 0;
    virtual void stop() = 0;
    virtual bool searching() const = 0;

Q_SIGNALS:
    void found(const DiscoveredPrinter& printer);
    // A network search came to its end (every host answered or gave up).
    void networkDone();
};

// Network discovery connects to the port on .1 to .254 of this machine's /24, a bounded number at a time,
// each given up after the time-out. Under VORN_LOOPBACK_ONLY=1 it probes 127.0.0.0/24 only. USB discovery
// reads the printer-class devices, which this machine may well have none of.
class LocalPrinterDiscovery : public PrinterDiscovery {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 9100;
        std::chrono::milliseconds timeout{1500};
        int parallel = 64;
        // This machine's IPv4 address (empty: none); none: the machine's own.
        std::function<QString()> ownAddress;
        // none: this machine's printer-class devices
        UsbPrinterScan usb;
    };
    explicit LocalPrinterDiscovery(Options options, QObject* parent = nullptr);
    ~LocalPrinterDiscovery() override;

    void start(const QString& kind) override;
    void stop() override;
    bool searching() const override { return running_; }

    // "192.168.1" for "192.168.1.20"; empty when the text is no IPv4 address.
    static QString prefixOf(const QString& ipv4);
    // The network probed: the loopback one under the guard, else this machine's.
    QString networkPrefix() const;

private:
    struct Probe;
    void launch();
    void done(int host, bool open);

    Options opt_;
    QString prefix_;
    int next_ = 255;  // nothing to probe
    int active_ = 0;
    bool running_ = false;
    std::vector<std::unique_ptr<Probe>> probes_;
};

}  // namespace vorn
