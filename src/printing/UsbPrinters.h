#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

// A receipt printer on the USB bus as the Linux printer-class driver shows it: a character device
// (/dev/usb/lp0) that takes raw ESC/POS bytes.
struct UsbPrinter {
    QString address;  // the device path
    QString name;     // maker and model as the printer reports them, else the device's own name ("lp0")
    bool operator==(const UsbPrinter&) const = default;
};

using UsbPrinterScan = std::function<std::vector<UsbPrinter>()>;

// The printers of the printer-class devices under `deviceDir` ("lp*"), named from the IEEE 1284 id the
// kernel keeps under `classDir/<device>/device/ieee1284_id`. Nothing when the folder is missing.
std::vector<UsbPrinter> scanUsbPrinters(const QString& deviceDir = QStringLiteral("/dev/usb"),
                                        const QString& classDir = QStringLiteral("/sys/class/usbmisc"));

// The name in an IEEE 1284 device id ("MFG:EPSON;CMD:ESC/POS;MDL:TM-T20II;" gives "EPSON TM-T20II");
// empty when it names neither maker nor model.
QString usbPrinterName(const QByteArray& ieee1284Id);

// The four fields a USB printer record keeps in its address: device path, name and two unused ones,
// "|"-separated. An empty field or the text "null" is none.
struct UsbAddress {
    std::optional<QString> address;
    std::optional<QString> name;
    std::optional<QString> vendorId, productId;
    bool fourFields = false;  // anything else names no device
    static UsbAddress parse(const std::string& text);
    // The record names this device: its name, and its path when the record has one. Records synced from
    // terminals that know a printer only by its name ("null|Receipt USB|null|null") match by the name. The
    // devices listed here carry no vendor or product id, so a record that names one matches none.
    bool matches(const UsbPrinter& p) const;
    static std::string format(const std::optional<QString>& address, const QString& name);
};

}  // namespace vorn
