#pragma once
// The settings screens' ports over the program's services: the cloud sync, the cluster, the kitchen
// display the program already runs, and the cloud event channel.
#include <memory>

#include "settings/SettingsPorts.h"

namespace vorn {

class AppServices;
class Program;

class SettingsAdapters {
public:
    SettingsAdapters(AppServices& app, Program& program);
    ~SettingsAdapters();
    SettingsPorts ports();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorn
