/*
 * Refuses each job with the message given at construction, opening no device.
 */
#include "printing/UnavailablePrinterConnection.h"

namespace vorn {

QCoro::Task<Status> UnavailablePrinterConnection::send(QByteArray) { co_return fail(message_, Error::Code::Failed); }

}  // namespace vorn
