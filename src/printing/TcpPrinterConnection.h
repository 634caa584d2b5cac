#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "printing/PrinterConnection.h"

namespace vorn {

struct TcpPrinterTimeouts {
    std::chrono::milliseconds connect{5000};
    // A job fails when the printer takes no byte for this long (a jammed or stalled printer).
    std::chrono::milliseconds write{5000};
};

// A network printer's raw port (9100 unless the printer record names another).
class TcpPrinterConnection : public PrinterConnection {
public:
    TcpPrinterConnection(QString host, quint16 port, TcpPrinterTimeouts timeouts = {});

    // The port a printer record names: its `portNum` as a whole number 1 to 65535, else 9100.
    static quint16 portOf(const std::optional<std::string>& portNum);
    static constexpr quint16 kDefaultPort = 9100;

    QCoro::Task<Status> send(QByteArray bytes) override;
    bool queued() const override { return true; }
    QString describe() const override;

    const QString& host() const { return host_; }
    quint16 port() const { return port_; }

private:
    QString host_;
    quint16 port_;
    TcpPrinterTimeouts timeouts_;
};

}  // namespace vorn
