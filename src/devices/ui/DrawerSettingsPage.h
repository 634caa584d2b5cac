/*
 * Declares the cash-drawer page, which owns its editing state, while its input widgets belong to
 * Qt's parent tree.
 */
#pragma once
// The cash-drawer page: the network drawer's address and port, the drawer kind, and the three switches.
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "devices/DrawerSettingsState.h"
#include "devices/ui/DevicePageServices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vorn::ui {

class DrawerSettingsPage : public QWidget {
    Q_OBJECT
public:
    DrawerSettingsPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent, UsbPrinterScan usb = {});
    ~DrawerSettingsPage() override;
    // Valid only as long as the page lives, like the widgets returned below.
    DrawerSettingsState& state() { return *state_; }
    void save();
    QLineEdit* address() const { return address_; }
    QLineEdit* port() const { return port_; }
    QCheckBox* inBuilt() const { return inBuilt_; }
    QCheckBox* usb() const { return usb_; }
    QLabel* notice() const { return notice_; }

private:
    void refresh();

    // Must stay declared before state_: members are built in this order, and state_ is constructed
    // from s_.pref.
    DevicePageServices s_;
    int routeId_;
    std::unique_ptr<DrawerSettingsState> state_;
    // Not owned here: the layouts give these widgets a parent, which deletes them.
    QLineEdit *address_ = nullptr, *port_ = nullptr;
    QCheckBox *inBuilt_ = nullptr, *usb_ = nullptr;
    QComboBox* devices_ = nullptr;
    QLabel* notice_ = nullptr;
};

}  // namespace vorn::ui
