/*
 * Delivers a finished print job to a Bluetooth printer through the port it was given. `send`
 * checks the target, then passes the bytes whole to a serial write for a classic printer, or cut
 * up by `lowEnergyChunks` for a Bluetooth LE one. A missing port, a malformed address or an empty
 * name ends the job with an error before anything is written.
 */
#include "printing/BluetoothPrinterConnection.h"

#include <QRegularExpression>
#include <cmath>

namespace vorn {

BluetoothPrinterConnection::BluetoothPrinterConnection(Kind kind, std::string target, std::shared_ptr<BluetoothPort> port)
    : kind_(kind), target_(QString::fromStdString(target).trimmed()), port_(std::move(port)) {}

bool BluetoothPrinterConnection::isDeviceAddress(const QString& text) {
    static const QRegularExpression kAddress(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return kAddress.match(text).hasMatch();
}

std::vector<QByteArray> BluetoothPrinterConnection::lowEnergyChunks(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    // Twelve bytes give c = 2: four chunks of 2 and a last one of 4. Eight bytes also give 2,
    // which leaves the fifth empty and dropped. Two bytes give 0, so everything goes in the last
    // chunk.
    const auto c = static_cast<qsizetype>(std::lround(static_cast<double>(n) / 5.0));
    std::vector<QByteArray> out;
    auto take = [&](qsizetype from, qsizetype to) {
        from = std::min(from, n);
        to = std::min(to, n);
        if (to > from) out.push_back(bytes.mid(from, to - from));
    };
    for (qsizetype k = 1; k <= 4; ++k) take((k - 1) * c, k * c);
    take(4 * c, n);
    return out;
}

QString BluetoothPrinterConnection::describe() const {
    return (kind_ == Kind::Classic ? QStringLiteral("BLUETOOTH ") : QStringLiteral("BLUETOOTH_LE ")) + target_;
}

QCoro::Task<Status> BluetoothPrinterConnection::send(QByteArray bytes) {
    if (!port_) co_return fail("this terminal has no Bluetooth", Error::Code::Refused);
    if (kind_ == Kind::Classic) {
        if (!isDeviceAddress(target_))
            co_return fail("the Bluetooth printer has no device address: enter it (as 00:11:22:33:44:55) in the printer's address field",
                           Error::Code::Invalid);
        // A copy, because the call moves from it: `target_` must survive for the next job and for
        // `describe`.
        QString address = target_;
        Status written = co_await port_->writeSerial(std::move(address), std::move(bytes), kClassicTimeout);
        co_return written;
    }
    if (target_.isEmpty())
        co_return fail("the Bluetooth LE printer has no name: its name must be the one the printer advertises", Error::Code::Invalid);
    QString name = target_;
    QString service = kService;
    QString characteristic = kCharacteristic;
    std::vector<QByteArray> chunks = lowEnergyChunks(bytes);
    Status written = co_await port_->writeLowEnergy(std::move(name), std::move(service), std::move(characteristic), std::move(chunks),
                                                    kLowEnergyTimeout);
    co_return written;
}

}  // namespace vorn
