#pragma once
#include <QtGlobal>
#include <string>

#include "venue/PrinterObject.h"

namespace vorn::test {

// The venue's receipt printer on a loopback printer sink's port, one copy of each job.
inline PrinterObject receiptPrinterAt(quint16 port) {
    PrinterObject p;
    p.printerName = "Receipt";
    p.printerType = "PRINTER_RECEIPT";
    p.printerMech = "IP";
    p.ipAddress = "127.0.0.1";
    p.portNum = std::to_string(port);
    p.font = "1";
    p.copies = "1";
    return p;
}

}  // namespace vorn::test
