#pragma once
#include <QString>

#include "core/Clock.h"

namespace vorn {

// The payment log "payment_log.txt" in the documents folder: every Windcave request and reply, each
// entry the local date and time, a blank and the text. User names and keys are masked before they are
// written; the credential header is never part of what is logged.
class PaymentLog {
public:
    // An empty folder keeps no log.
    PaymentLog(QString folder, const Clock& clock);
    void write(const QString& text) const;
    QString path() const { return path_; }

    // The text with the values of user and key attributes and elements masked.
    static QString mask(const QString& text);

private:
    QString path_;
    const Clock& clock_;
};

}  // namespace vorn
