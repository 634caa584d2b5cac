#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/Result.h"

class QNetworkAccessManager;

namespace vorn {

struct HttpTextRequest {
    QByteArray method = "GET";  // GET or POST
    QUrl url;
    std::optional<QByteArray> body;  // POST body, sent as JSON
    std::string bearer;              // empty: no Authorization header
    int timeoutMs = 15000;
    // The largest body read; a reply that declares or sends more is a Decode error before it is gathered.
    qint64 maxBytes = 4 * 1024 * 1024;
    // The body of an HTTP answer of any status is the reply (the back office explains a refusal in it);
    // only no answer at all is a failure.
    bool anyStatus = false;
    // What a failure is logged as (never the address: its query may hold a customer id or a code);
    // empty: the caller logs.
    QString logArea, logLabel;
};

// One request whose answer is text: the reply body when the server answers 2xx. A host the loopback guard
// refuses gives Refused, a time-out Timeout, a body over the cap or one that cannot be read (it does not
// decompress) Decode, any other failure or status Network. `nam` must outlive the
// call; the reply is deleted later, never inside its own finished signal.
QCoro::Task<Result<std::string>> httpText(QNetworkAccessManager* nam, HttpTextRequest r);

}  // namespace vorn
