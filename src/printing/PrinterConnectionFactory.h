#pragma once
#include <QUrl>
#include <memory>

#include "printing/LocalPrintServiceConnection.h"
#include "printing/TcpPrinterConnection.h"
#include "printing/UsbPrinters.h"

class QNetworkAccessManager;

namespace vorn {

class BluetoothPort;
struct PrinterObject;

struct PrinterConnectionSettings {
    TcpPrinterTimeouts tcp;
    QUrl localService = LocalPrintServiceConnection::defaultUrl();
    // The USB printers attached now; none: the printer-class devices of this machine.
    UsbPrinterScan usb;
    // The Bluetooth printers' radio; none: this machine's own.
    std::shared_ptr<BluetoothPort> bluetooth;
};

// Picks a printer's connection by its `printerMech`: "IP", "BROTHER" and any kind not listed go over raw
// TCP (so does "PRINT_VIA_MAIN_POS" for a job that carries no ticket to relay); "WINDOWS_NETWORK" goes
// through the local print service; "USB" writes to the printer-class device the USB scan reports;
// "BLUETOOTH" and "BLUETOOTH_LE" go over the Bluetooth radio; the other device kinds get connections that
// say they are not available here.
class PrinterConnectionFactory {
public:
    using Settings = PrinterConnectionSettings;
    // `nam` is used by the local print service connections and must outlive them.
    explicit PrinterConnectionFactory(QNetworkAccessManager& nam, Settings settings = {}) : nam_(nam), settings_(std::move(settings)) {}

    std::shared_ptr<PrinterConnection> create(const PrinterObject& printer) const;

private:
    QNetworkAccessManager& nam_;
    Settings settings_;
};

}  // namespace vorn
