#pragma once
// The cash-drawer page: the network drawer's address and port and the drawer kind, stored on "Save"; the
// three switches are stored at once by the page.
#include <QString>
#include <optional>
#include <vector>

#include "printing/UsbPrinters.h"

namespace vorn {

class Pref;

class DrawerSettingsState {
public:
    // What the page shows while nothing is stored.
    static inline const QString kShownAddress = QStringLiteral("192.168.1.87");
    static inline const QString kShownPort = QStringLiteral("9100");

    DrawerSettingsState(Pref& pref, UsbPrinterScan usb = {});

    QString address, port;
    bool inBuilt = false, usb = false;

    const std::vector<UsbPrinter>& usbDevices() const { return devices_; }
    std::optional<size_t> chosenDevice() const { return chosen_; }
    // At most one of the two kinds is on: ticking either clears the other.
    void setInBuilt(bool on);
    void setUsb(bool on);
    // A USB device empties the address.
    void chooseDevice(size_t index);
    // Address and port trimmed, and the two kinds; refused, with what to mend, when a network drawer's
    // address or port is no address or port (nothing is stored then).
    std::optional<QString> save();

private:
    Pref& pref_;
    std::vector<UsbPrinter> devices_;
    std::optional<size_t> chosen_;
};

}  // namespace vorn
