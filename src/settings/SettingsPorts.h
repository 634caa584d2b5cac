#pragma once
// What the settings screens ask of the services above them: the cloud sync, the venue's cluster, the
// kitchen display and the cloud event channel. The shell fills them over the program's services; tests
// script them.
#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/MultiSelect.h"
#include "core/Result.h"

namespace vorn {

class SettingsSyncPort {
public:
    virtual ~SettingsSyncPort() = default;
    // Sales records still waiting for upload, which erasing the local data would lose.
    virtual Result<int64_t> pendingSales() = 0;
    // Uploads what waits, then erases the settings and the database; refused while sales still wait.
    virtual QCoro::Task<Status> logout() = 0;
    // Whether the local data may be erased: refused while a card payment has no outcome; otherwise what
    // waits for upload (of every kind) is sent first, and refused, saying what waits and why, while any
    // of it is still there.
    virtual QCoro::Task<Status> readyToErase(std::string action) = 0;
    // A fresh token through the token call that checks the reply; false when none was stored.
    virtual QCoro::Task<bool> reinitToken() = 0;
    // Empties the local database and downloads every kind again; false when it did not run.
    virtual QCoro::Task<bool> forceSync() = 0;
};

class SettingsClusterPort {
public:
    virtual ~SettingsClusterPort() = default;
    // Starts the head's server once "CLUSTER_HEAD" is stored on (the venue key is made the first time).
    virtual Status startHead() = 0;
    // Connects the link again, to the stored head address.
    virtual void reconnect() = 0;
    // The venue key for showing, after the staff PIN with "Settings" (asked every time); none when refused.
    virtual QCoro::Task<std::optional<std::string>> revealKey() = 0;
    // Stores a typed key; a text that is no key is refused with the reason.
    virtual Status enterKey(const std::string& typed) = 0;
    // The head's server: whether it listens, on which address, with how many terminals that proved the key.
    virtual bool headRunning() const = 0;
    virtual QString headAddress() const = 0;
    virtual int memberCount() const = 0;
};

class SettingsKitchenPort {
public:
    virtual ~SettingsKitchenPort() = default;
    // Reloads the program's kitchen display and completes every pending ticket for this terminal.
    virtual QCoro::Task<void> clearAll() = 0;
};

class SettingsEventsPort {
public:
    virtual ~SettingsEventsPort() = default;
    // Whether the cloud event channel is connected.
    virtual bool socketConnected() const = 0;
};

// What the option pages ask of the shell: the application-wide theme and state, the account's terminals
// and the paired customer display.
class SettingsShellPort {
public:
    virtual ~SettingsShellPort() = default;
    // Stores the theme and repaints the whole application in it.
    virtual QCoro::Task<void> setTheme(bool dark) = 0;
    // Tells every view bound to the global state to rebuild (the training banner follows "TRAINING_MODE").
    virtual void globalChanged() = 0;
    // The account's terminals (id and name); empty when offline or refused.
    virtual QCoro::Task<std::vector<MultiSelectItem>> loadTerminals() = 0;
    // Tells the paired customer display to reload its pictures.
    virtual void refreshCustomerDisplay() = 0;
};

struct SettingsPorts {
    SettingsSyncPort* sync = nullptr;
    SettingsClusterPort* cluster = nullptr;
    SettingsKitchenPort* kitchen = nullptr;
    SettingsEventsPort* events = nullptr;
    SettingsShellPort* shell = nullptr;
};

}  // namespace vorn
