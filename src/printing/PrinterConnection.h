#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "core/Result.h"

namespace vorn {

// The way one printer takes a job: a network socket, a local service, or a device this terminal may not
// have. A send answers OK only once every byte of the job has been handed over; anything less is an
// error, so a job is never counted as printed when it was not.
class PrinterConnection {
public:
    virtual ~PrinterConnection() = default;
    // Sends the job. The connection must outlive the call.
    virtual QCoro::Task<Status> send(QByteArray bytes) = 0;
    // Network printers take their jobs one at a time through the print queue; the others go at once.
    virtual bool queued() const = 0;
    // For logs and messages: the kind and where it goes ("IP 127.0.0.1:9101").
    virtual QString describe() const = 0;
};

}  // namespace vorn
