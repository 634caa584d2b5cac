#pragma once
// What the label and scale screens are given by the shell.
#include <functional>

#include "base/Navigator.h"
#include "base/Pref.h"
#include "platform/ScaleChannel.h"

namespace vorn {
class Clock;
class DatabaseController;
class Dialogs;
class LabelPrinter;
class PrinterTestPort;
class PrintRelayListener;
class SyncRefreshPort;
class SerialPorts;
}  // namespace vorn

namespace vorn::ui {

struct DevicePageServices {
    Navigator& nav;
    Pref& pref;
    // The program's services once it runs (none before).
    std::function<DatabaseController*()> data;
    std::function<LabelPrinter*()> printer;
    std::function<SyncRefreshPort*()> sync;
    ScaleChannel* channel = nullptr;
    WeightValue* weight = nullptr;
    SerialPorts* ports = nullptr;
    // The printer screens.
    Dialogs* dialogs = nullptr;
    const Clock* clock = nullptr;
    std::function<PrinterTestPort*()> printerTest = {};
    std::function<PrintRelayListener*()> relay = {};
    QString dataDir = {};  // logo previews
};

}  // namespace vorn::ui
