#pragma once
#include <chrono>
#include <optional>

#include "printing/PrinterConnection.h"
#include "printing/UsbPrinters.h"

namespace vorn {

// A USB receipt printer, written raw through its printer-class device. The job goes only to a device the
// USB scan reports with the record's address and name, so a record can never make the terminal write to
// any other file.
class UsbPrinterConnection : public PrinterConnection {
public:
    UsbPrinterConnection(UsbAddress wanted, UsbPrinterScan scan, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    QCoro::Task<Status> send(QByteArray bytes) override;
    bool queued() const override { return false; }
    QString describe() const override;

private:
    UsbAddress wanted_;
    UsbPrinterScan scan_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vorn
