#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/BluetoothPort.h"
#include "printing/PrinterConnection.h"

namespace vorn {

// A Bluetooth receipt or kitchen printer. "BLUETOOTH": a classic printer at the device address the record
// keeps in `ipAddress` ("00:11:22:33:44:55"), written over the serial-port profile. "BLUETOOTH_LE": the
// printer found by its advertised name, the record's `printerName`, written in five chunks to the
// characteristic ...ff02 of the service ...ff00. Neither goes through the network print queue.
class BluetoothPrinterConnection : public PrinterConnection {
public:
    enum class Kind { Classic, LowEnergy };
    static inline const QString kService = QStringLiteral("0000ff00-0000-1000-8000-00805f9b34fb");
    static inline const QString kCharacteristic = QStringLiteral("0000ff02-0000-1000-8000-00805f9b34fb");
    // A classic printer answers within seconds; a Bluetooth LE one must first be found by a scan.
    static constexpr std::chrono::milliseconds kClassicTimeout{10000};
    static constexpr std::chrono::milliseconds kLowEnergyTimeout{20000};

    // `target` is the address of a classic printer, the advertised name of a Bluetooth LE one.
    BluetoothPrinterConnection(Kind kind, std::string target, std::shared_ptr<BluetoothPort> port);

    QCoro::Task<Status> send(QByteArray bytes) override;
    bool queued() const override { return false; }
    QString describe() const override;

    // The five writes of a Bluetooth LE job: c = n / 5 rounded (halves away from zero); chunks one to
    // four hold c bytes each, cut at the end of the job, the fifth the rest. Empty chunks are left out.
    static std::vector<QByteArray> lowEnergyChunks(const QByteArray& bytes);
    // "00:11:22:33:44:55": six pairs of hexadecimal digits.
    static bool isDeviceAddress(const QString& text);

private:
    Kind kind_;
    QString target_;
    std::shared_ptr<BluetoothPort> port_;
};

}  // namespace vorn
