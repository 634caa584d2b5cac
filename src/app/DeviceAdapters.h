#pragma once
// The label and scale screens' ports over the program's services: labels through the print service, the
// product list's sync button through the cloud sync, and the scale's channel, weight and serial ports.
#include <functional>

#include "devices/DevicePorts.h"
#include "devices/SerialPorts.h"
#include "devices/SerialScaleChannel.h"
#include "platform/ScaleChannel.h"

namespace vorn {

class PrintController;
class Pref;
class Sync;
class SyncController;
namespace events {
class EventController;
}

class ShellLabelPrinter : public LabelPrinter {
public:
    explicit ShellLabelPrinter(std::function<PrintController*()> printer) : printer_(std::move(printer)) {}
    bool hasPrinter(bool receiptPrinter) override;
    void send(QByteArray bytes, bool receiptPrinter) override;

private:
    std::function<PrintController*()> printer_;
};

// The product list's sync: the catalogue records edited here go up first, so the full sync the back
// office then asks of every terminal ("forcepush") brings them the edits.
class ShellSyncRefresh : public SyncRefreshPort {
public:
    ShellSyncRefresh(std::function<Sync*()> sync, std::function<SyncController*()> controller)
        : sync_(std::move(sync)), controller_(std::move(controller)) {}
    QCoro::Task<Status> syncRefresh() override;

private:
    std::function<Sync*()> sync_;
    std::function<SyncController*()> controller_;
};

// The printer page's test print through the print service, leaving the ticket as it was.
class ShellPrinterTest : public PrinterTestPort {
public:
    explicit ShellPrinterTest(std::function<PrintController*()> printer) : printer_(std::move(printer)) {}
    QCoro::Task<std::optional<std::string>> printKitchen(std::string ticketId, PrinterObject printer, bool online) override;
    QCoro::Task<std::optional<std::string>> printBill(TicketsObject ticket, PrinterObject printer) override;

private:
    std::function<PrintController*()> printer_;
};

// The relay master's listener on the cloud event channel; each job goes to the print service, which
// prints only to printers stored here.
class ShellPrintRelayListener : public PrintRelayListener {
public:
    ShellPrintRelayListener(const Pref& pref, std::function<PrintController*()> printer, std::function<events::EventController*()> events)
        : pref_(pref), printer_(std::move(printer)), events_(std::move(events)) {}
    void startListingforPrintQueue() override;

private:
    const Pref& pref_;
    std::function<PrintController*()> printer_;
    std::function<events::EventController*()> events_;
};

struct ShellDevices {
    ShellDevices(const Pref& pref, std::function<PrintController*()> printer, std::function<Sync*()> sync,
                 std::function<SyncController*()> controller, std::function<events::EventController*()> events)
        : labels(printer), refresh(std::move(sync), std::move(controller)), test(printer), relay(pref, printer, std::move(events)) {}
    ShellLabelPrinter labels;
    ShellSyncRefresh refresh;
    ShellPrinterTest test;
    ShellPrintRelayListener relay;
    SystemSerialPorts ports;
    SerialScaleChannel channel{ports};
    WeightValue weight;
};

}  // namespace vorn
