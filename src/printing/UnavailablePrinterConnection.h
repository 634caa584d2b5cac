#pragma once
#include <string>

#include "printing/PrinterConnection.h"

namespace vorn {

// The connection kinds that need a device or platform part this terminal lacks (USB, Bluetooth, the
// built-in printer of all-in-one devices, Windows print queues, the companion component): every job
// fails at once with a message that names what is missing, so the print-failure dialog can offer a
// backup printer.
class UnavailablePrinterConnection : public PrinterConnection {
public:
    UnavailablePrinterConnection(QString kind, std::string message) : kind_(std::move(kind)), message_(std::move(message)) {}

    QCoro::Task<Status> send(QByteArray bytes) override;
    bool queued() const override { return false; }
    QString describe() const override { return kind_; }
    const std::string& message() const { return message_; }

private:
    QString kind_;
    std::string message_;
};

}  // namespace vorn
