#include "devices/DrawerSettingsState.h"

#include "base/Pref.h"
#include "printing/PrintingSettings.h"

namespace vorn {

DrawerSettingsState::DrawerSettingsState(Pref& pref, UsbPrinterScan usb) : pref_(pref) {
    const auto a = pref_.stored(key::DRAWER_IP);
    const auto p = pref_.stored(key::DRAWER_PORT);
    address = a ? QString::fromStdString(*a) : kShownAddress;
    port = p ? QString::fromStdString(*p) : kShownPort;
    inBuilt = pref_.get(key::DRAWER_TYPE);
    this->usb = pref_.get(key::DRAWER_USB);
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

void DrawerSettingsState::save() {
    pref_.set(key::DRAWER_IP, address.trimmed().toStdString());
    pref_.set(key::DRAWER_PORT, port.trimmed().toStdString());
    pref_.set(key::DRAWER_TYPE, inBuilt);
    pref_.set(key::DRAWER_USB, usb);
}

}  // namespace vorn
