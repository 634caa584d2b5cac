/*
 * Turns a printer record into the connection object that will carry its jobs, by comparing
 * `printerMech` with known kinds from the top down. Kinds this terminal cannot serve are answered
 * first, then Bluetooth, USB and the local print service, and whatever is left goes to TCP. Ports,
 * scans and timeouts come from the settings, with the machine's own as fallback for Bluetooth and
 * USB.
 */
#include "printing/PrinterConnectionFactory.h"

#include <map>

#include "printing/BluetoothPrinterConnection.h"
#include "printing/UnavailablePrinterConnection.h"
#include "printing/UsbPrinterConnection.h"
#include "venue/PrinterObject.h"

namespace vorn {

std::shared_ptr<PrinterConnection> PrinterConnectionFactory::create(const PrinterObject& printer) const {
    static const std::map<std::string, std::string> kMissing = {
        {"IMIN_ANDROID", "The built-in printer is not available on this terminal"},
        {"VADED_PRINTER", "The companion printer component is not available on this terminal"},
        {"WINDOWS_USB", "Windows print queues are not available on this terminal"},
    };
    const std::string& kind = printer.printerMech;
    // An unavailable kind still gets a connection object, not a null pointer, so callers can treat
    // it like the others. Without this branch these kinds would fall through to the TCP case at
    // the end.
    if (auto it = kMissing.find(kind); it != kMissing.end())
        return std::make_shared<UnavailablePrinterConnection>(QString::fromStdString(kind), it->second);
    if (kind == "BLUETOOTH" || kind == "BLUETOOTH_LE") {
        std::shared_ptr<BluetoothPort> radio = settings_.bluetooth ? settings_.bluetooth : systemBluetooth();
        if (kind == "BLUETOOTH")
            return std::make_shared<BluetoothPrinterConnection>(BluetoothPrinterConnection::Kind::Classic, printer.ipAddress,
                                                                std::move(radio));
        // The low-energy kind is given the record's printerName where the classic kind is given
        // its ipAddress, so renaming such a printer changes what the connection receives.
        return std::make_shared<BluetoothPrinterConnection>(BluetoothPrinterConnection::Kind::LowEnergy, printer.printerName,
                                                            std::move(radio));
    }
    if (kind == "USB") {
        // The fallback wraps the scan in a function, so the USB devices are looked up when the
        // connection calls it and not while it is being created.
        UsbPrinterScan scan = settings_.usb ? settings_.usb : UsbPrinterScan([]() { return scanUsbPrinters(); });
        return std::make_shared<UsbPrinterConnection>(UsbAddress::parse(printer.ipAddress), std::move(scan));
    }
    if (kind == "WINDOWS_NETWORK")
        return std::make_shared<LocalPrintServiceConnection>(
            nam_, settings_.localService, QString::fromStdString(printer.ipAddress).trimmed().toStdString(), printer.portNum);
    // Kinds are compared exactly, letter case included, so "usb" or an unknown kind also ends up
    // here.
    return std::make_shared<TcpPrinterConnection>(QString::fromStdString(printer.ipAddress), TcpPrinterConnection::portOf(printer.portNum),
                                                  settings_.tcp);
}

}  // namespace vorn
