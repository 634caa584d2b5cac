/*
 * Holds an editable copy of the drawer's settings: the constructor fills it from the store and the
 * USB scan, the page changes it, and nothing reaches the store before save(). All checks in save()
 * come before its first write.
 */
#include "devices/DrawerSettingsState.h"

#include "core/HostPort.h"

#include "base/Pref.h"
#include "printing/PrintingSettings.h"

namespace vorn {

DrawerSettingsState::DrawerSettingsState(Pref& pref, UsbPrinterScan usb) : pref_(pref) {
    // stored() tells an unset key from an empty one: after a blank address was saved the field
    // stays blank, and the example address appears only while the key is unset.
    const auto a = pref_.stored(key::DRAWER_IP);
    const auto p = pref_.stored(key::DRAWER_PORT);
    address = a ? QString::fromStdString(*a) : kShownAddress;
    port = p ? QString::fromStdString(*p) : kShownPort;
    inBuilt = pref_.get(key::DRAWER_TYPE);
    this->usb = pref_.get(key::DRAWER_USB);
    // Here usb is the constructor's parameter, which hides the member of that name; an empty scan
    // function falls back to scanUsbPrinters().
    devices_ = usb ? usb() : scanUsbPrinters();
}

void DrawerSettingsState::setInBuilt(bool on) {
    inBuilt = on;
    usb = false;
}

void DrawerSettingsState::setUsb(bool on) {
    usb = on;
    inBuilt = false;
}

void DrawerSettingsState::chooseDevice(size_t index) {
    if (index >= devices_.size()) return;
    chosen_ = index;
    address.clear();
}

std::optional<QString> DrawerSettingsState::save() {
    // No address: the drawer hangs on the receipt printer, which has its own.
    const bool network = !usb && !inBuilt && !address.trimmed().isEmpty();
    if (network && !hostport::validHost(address))
        return QStringLiteral("Not saved: \"%1\" is no network address. Enter the drawer's address, such as 192.168.1.87.")
            .arg(address.trimmed());
    if (network && !hostport::validPort(port))
        return QStringLiteral("Not saved: the port must be a whole number from 1 to 65535 (the drawer's is often 9100).");
    pref_.set(key::DRAWER_IP, address.trimmed().toStdString());
    pref_.set(key::DRAWER_PORT, port.trimmed().toStdString());
    pref_.set(key::DRAWER_TYPE, inBuilt);
    pref_.set(key::DRAWER_USB, usb);
    return std::nullopt;
}

}  // namespace vorn
