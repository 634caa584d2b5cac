#pragma once
#include <QString>

namespace vorn {

// The device id the terminal registration binds a terminal to. It belongs to the data folder, not the
// machine: a till and a kitchen display started on one machine, each with its own folder, are two devices
// and never take each other's terminal, id or order numbers.
class DeviceIdentity {
public:
    // The id kept in the folder's "device-id" file, made on the first call (readable by its owner only).
    // `registeredHere`: the folder already belongs to a registered terminal, bound before the id was the
    // folder's, so it keeps the machine's id (`platformId`) and its binding. Otherwise a new random id.
    // Empty when the file can be neither read nor written.
    static QString forDataFolder(const QString& dir, const QString& platformId, bool registeredHere);
};

}  // namespace vorn
