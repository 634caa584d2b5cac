#pragma once
#include <functional>

#include "settings/AdminCode.h"
#include "settings/SettingsPorts.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class PinGate;
class Pref;
class SettingsCatalogue;

// What the settings screens are given. The data service and the ports exist once the program runs
// (before that: none, and the pages say so).
struct SettingsServices {
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    Pref& pref;
    const Clock& clock;
    std::function<DatabaseController*()> data;
    std::function<SettingsPorts()> ports;
    AdminCodeAttempts& codeAttempts;
    // Every declared setting, for the option pages (filled by the shell).
    const SettingsCatalogue& catalogue;
};

}  // namespace vorn
