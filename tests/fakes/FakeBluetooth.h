#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/BluetoothPort.h"

namespace vorn::test {

// Stands in for the Bluetooth radio: records what each job wrote, to which device, and answers as the
// test says (a device in reach takes everything; one out of reach fails the job).
class FakeBluetooth : public BluetoothPort {
public:
    struct Write {
        QString kind;  // "serial" or "le"
        QString target;
        QString service, characteristic;
        std::vector<QByteArray> chunks;
    };

    QCoro::Task<Status> writeSerial(QString address, QByteArray bytes, std::chrono::milliseconds) override {
        if (!inReach) co_return fail("the Bluetooth printer " + address.toStdString() + " is out of reach", Error::Code::Network);
        writes.push_back({QStringLiteral("serial"), address, {}, {}, {bytes}});
        co_return Status{};
    }
    QCoro::Task<Status> writeLowEnergy(QString name, QString service, QString characteristic, std::vector<QByteArray> chunks,
                                       std::chrono::milliseconds) override {
        if (!inReach) co_return fail("no Bluetooth LE printer named \"" + name.toStdString() + "\" is in reach", Error::Code::NotFound);
        writes.push_back({QStringLiteral("le"), name, service, characteristic, std::move(chunks)});
        co_return Status{};
    }

    bool inReach = true;
    std::vector<Write> writes;
};

}  // namespace vorn::test
