#pragma once
// The machine's Bluetooth as the printers use it: a classic printer takes a job over the serial-port
// profile (RFCOMM), a Bluetooth LE printer through one GATT characteristic written without response.
// The print service reaches the radio only through this port, so a test stands a fake in for it.
//
//   Status s = co_await port->writeSerial("00:11:22:33:44:55", bytes, 10s);
//   Status s = co_await port->writeLowEnergy("BlueTooth Printer", service, characteristic, chunks, 15s);
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

#include "core/Result.h"

namespace vorn {

class BluetoothPort {
public:
    virtual ~BluetoothPort() = default;
    // Connects to the device at `address` on the serial-port profile, writes every byte and disconnects.
    // OK only once every byte was written; no connection within `timeout` is an error.
    virtual QCoro::Task<Status> writeSerial(QString address, QByteArray bytes, std::chrono::milliseconds timeout) = 0;
    // Scans for the device whose advertised name is `name`, connects, takes `service` and in it
    // `characteristic` (UUID texts), writes `chunks` in order, each a write without response that is
    // waited for, and disconnects. A device not found, connected and written within `timeout` is an error.
    virtual QCoro::Task<Status> writeLowEnergy(QString name, QString service, QString characteristic, std::vector<QByteArray> chunks,
                                               std::chrono::milliseconds timeout) = 0;
};

// This machine's Bluetooth, through Qt's module; each call fails with a message where there is no adapter.
std::shared_ptr<BluetoothPort> systemBluetooth();

}  // namespace vorn
