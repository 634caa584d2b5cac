#pragma once
// The label and scale screens' ports over the program's services: labels through the print service, the
// product list's sync button through the cloud sync, and the scale's channel, weight and serial ports.
#include <functional>

#include "devices/DevicePorts.h"
#include "devices/SerialPorts.h"
#include "platform/ScaleChannel.h"

namespace vorn {

class PrintController;
class Sync;

class ShellLabelPrinter : public LabelPrinter {
public:
    explicit ShellLabelPrinter(std::function<PrintController*()> printer) : printer_(std::move(printer)) {}
    bool hasPrinter(bool receiptPrinter) override;
    void send(QByteArray bytes, bool receiptPrinter) override;

private:
    std::function<PrintController*()> printer_;
};

// Until the back office's "make every terminal sync" request is wired here, the button uploads the
// catalogue records edited on this terminal at once, and the upload tells the other terminals to sync.
class ShellSyncRefresh : public SyncRefreshPort {
public:
    explicit ShellSyncRefresh(std::function<Sync*()> sync) : sync_(std::move(sync)) {}
    QCoro::Task<bool> syncRefresh() override;

private:
    std::function<Sync*()> sync_;
};

struct ShellDevices {
    ShellDevices(std::function<PrintController*()> printer, std::function<Sync*()> sync)
        : labels(std::move(printer)), refresh(std::move(sync)) {}
    ShellLabelPrinter labels;
    ShellSyncRefresh refresh;
    UnavailableScaleChannel channel;
    WeightValue weight;
    SystemSerialPorts ports;
};

}  // namespace vorn
