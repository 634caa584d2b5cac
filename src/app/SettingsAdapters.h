#pragma once
// The settings screens' ports over the program's services: the cloud sync, the cluster, the kitchen
// display the program already runs, and the cloud event channel.
#include <functional>
#include <memory>

#include "settings/SettingsPorts.h"

namespace vorn {

class AppServices;
class Cluster;
class CustomerDisplaySender;
class GlobalStateController;
class KdsController;
class Sync;
class SyncController;
namespace events {
class EventController;
}

class SettingsAdapters {
public:
    struct Services {
        AppServices& app;
        Sync& sync;
        SyncController& controller;
        Cluster& cluster;
        KdsController& kds;
        std::function<events::EventController*()> events;  // the cloud channel, once opened
        std::function<GlobalStateController*()> global;    // none before the entry point made it
        CustomerDisplaySender& display;
    };
    explicit SettingsAdapters(Services s);
    ~SettingsAdapters();
    SettingsPorts ports();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorn
