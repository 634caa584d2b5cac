/*
 * Builds the cash-drawer form over a DrawerSettingsState. Typed text is copied into the state on
 * each edit, while the two drawer-kind boxes go through its setters, after which refresh() reads
 * the result back into the widgets. save() lets the state accept or refuse the form and closes the
 * page only when it is accepted. The three switches at the bottom bypass that state and write
 * their preferences on each toggle, so leaving without "Save" does not undo them.
 */
#include "devices/ui/DrawerSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "base/ui/AppStyle.h"
#include "base/ui/SwitchRow.h"
#include "base/ui/TouchRows.h"
#include "devices/ui/PrinterWidgets.h"
#include "printing/PrintingSettings.h"

namespace vorn::ui {

namespace {

// The drawer's switches store at once, without asking.
QCheckBox* instantSwitch(const QString& label, Pref& pref, Setting<bool> setting) {
    auto* box = new QCheckBox(label);
    box->setMinimumHeight(44);
    // Set before the connection below, so showing the stored value does not write it back.
    box->setChecked(pref.get(setting));
    // The preferences are captured by reference and must outlive the box; the setting is copied.
    QObject::connect(box, &QCheckBox::toggled, box, [&pref, setting](bool on) { pref.set(setting, on); });
    return box;
}

}  // namespace

DrawerSettingsPage::DrawerSettingsPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent, UsbPrinterScan usb)
    : QWidget(parent), s_(services), routeId_(entry.id), state_(std::make_unique<DrawerSettingsState>(s_.pref, std::move(usb))) {
    setObjectName(QStringLiteral("drawerSettings"));
    QVBoxLayout* col = pageLayout(this);
    QHBoxLayout* bar = nullptr;
    col->addWidget(printerTitleBar(
        QStringLiteral("Drawer"), [this]() { s_.nav.close(routeId_); }, bar));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* outer = new QHBoxLayout(body);
    auto* form = new QVBoxLayout;
    // The stretches 1, 4 and 1 give the form about two thirds of the width, centred.
    outer->addStretch(1);
    outer->addLayout(form, 4);
    outer->addStretch(1);
    auto* first = new QHBoxLayout;
    address_ = new QLineEdit(state_->address);
    address_->setObjectName(QStringLiteral("address"));
    address_->setPlaceholderText(QStringLiteral("Ip"));
    port_ = new QLineEdit(state_->port);
    port_->setObjectName(QStringLiteral("port"));
    port_->setPlaceholderText(QStringLiteral("Port"));
    for (QLineEdit* e : {address_, port_}) e->setMinimumHeight(44);
    // textEdited fires for typing only, not for setText(). Code that changes the state must
    // therefore update the field itself, as the device choice below does.
    connect(address_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->address = t; });
    connect(port_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->port = t; });
    auto* ipCol = new QVBoxLayout;
    ipCol->addWidget(new QLabel(QStringLiteral("Ip")));
    ipCol->addWidget(address_);
    first->addLayout(ipCol, 1);
    devices_ = new QComboBox;
    devices_->setObjectName(QStringLiteral("usbDevices"));
    devices_->setMinimumSize(160, 44);
    makeRowsTouchSized(devices_);
    // The rows stand in the order of usbDevices(), so a row's index is also the index that
    // chooseDevice() takes.
    for (const UsbPrinter& d : state_->usbDevices()) devices_->addItem(d.name);
    // activated also fires when the current row is picked again. That matters for the first row,
    // which Qt selects by itself when the list is filled, without the state hearing of it.
    connect(devices_, &QComboBox::activated, this, [this](int i) {
        // Checked before the cast, which would turn -1 into a huge index.
        if (i < 0) return;
        state_->chooseDevice(static_cast<size_t>(i));
        address_->setText(state_->address);
    });
    first->addWidget(devices_, 0, Qt::AlignBottom);
    form->addLayout(first);
    form->addWidget(new QLabel(QStringLiteral("Port")));
    form->addWidget(port_);
    auto* kinds = new QHBoxLayout;
    inBuilt_ = new QCheckBox(QStringLiteral("In built drawer"));
    inBuilt_->setObjectName(QStringLiteral("inBuilt"));
    usb_ = new QCheckBox(QStringLiteral("Usb drawer"));
    usb_->setObjectName(QStringLiteral("usb"));
    for (QCheckBox* c : {inBuilt_, usb_}) {
        c->setMinimumHeight(44);
        kinds->addWidget(c);
    }
    kinds->addStretch(1);
    // clicked fires for the user only, so the setChecked() calls in refresh() cannot lead back
    // here. Both boxes are read back afterwards because the state, not the tapped box, decides
    // what is ticked.
    connect(inBuilt_, &QCheckBox::clicked, this, [this](bool on) {
        state_->setInBuilt(on);
        refresh();
    });
    connect(usb_, &QCheckBox::clicked, this, [this](bool on) {
        state_->setUsb(on);
        refresh();
    });
    form->addLayout(kinds);
    form->addWidget(instantSwitch(QStringLiteral("Imin Cash Drawer"), s_.pref, key::IMIN_CASH));
    form->addWidget(instantSwitch(QStringLiteral("Imin Cash Drawer V2"), s_.pref, key::IMIN_CASH_V2));
    form->addWidget(instantSwitch(QStringLiteral("Cash Drawer via Receipt printer"), s_.pref, key::CASH_DRAWER_VIA_RECEIPT_PRINTER));
    notice_ = new QLabel;
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setStyleSheet(QStringLiteral("color: #c62828; font-size: 16px;"));
    notice_->hide();
    form->addWidget(notice_);
    form->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    auto* save = new QPushButton(QStringLiteral("\U0001F4BE Save"));
    save->setObjectName(QStringLiteral("save"));
    save->setMinimumSize(220, 50);
    save->setStyleSheet(QStringLiteral("background: #febf01; font-size: 18px; font-weight: 700; border-radius: 25px;"));
    connect(save, &QPushButton::clicked, this, &DrawerSettingsPage::save);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(save);
    saveRow->addStretch(1);
    saveRow->setContentsMargins(0, 4, 0, 12);
    col->addLayout(saveRow);
    // The boxes have been created unticked, so this first call gives them their stored state and
    // settles whether the device list shows.
    refresh();
}

DrawerSettingsPage::~DrawerSettingsPage() = default;

void DrawerSettingsPage::refresh() {
    // Keeps the setChecked() calls from emitting toggled while the state is copied in; the signals
    // come back when the blockers leave scope.
    QSignalBlocker a(inBuilt_), b(usb_);
    inBuilt_->setChecked(state_->inBuilt);
    usb_->setChecked(state_->usb);
    // The device list is of use only for a USB drawer. Hiding it leaves the address it filled in
    // untouched.
    devices_->setVisible(state_->usb);
}

void DrawerSettingsPage::save() {
    // A returned text is the reason for a refusal: it is shown and the page stays open with the
    // input intact. No text means that the page can close.
    if (std::optional<QString> why = state_->save()) {
        notice_->setText(*why);
        notice_->show();
        return;
    }
    s_.nav.close(routeId_);
}

}  // namespace vorn::ui
