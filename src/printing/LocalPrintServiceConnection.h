#pragma once
#include <QUrl>
#include <optional>
#include <string>

#include "printing/PrinterConnection.h"

class QNetworkAccessManager;

namespace vorn {

// A Windows network printer reached through the local print service: the job goes as JSON
// {"raw": [bytes], "port": port text, "ip": address} to the service on the loopback address, which sends
// it on. Only a 2xx answer counts as delivered: a service that is not running loses no job silently.
class LocalPrintServiceConnection : public PrinterConnection {
public:
    static QUrl defaultUrl() { return QUrl(QStringLiteral("http://127.0.0.1:4014/")); }

    // `nam` must outlive every send.
    LocalPrintServiceConnection(QNetworkAccessManager& nam, QUrl service, std::string ip, std::optional<std::string> port,
                                int timeoutMs = 15000);

    QCoro::Task<Status> send(QByteArray bytes) override;
    bool queued() const override { return false; }
    QString describe() const override;

private:
    QNetworkAccessManager& nam_;
    QUrl service_;
    std::string ip_;
    std::optional<std::string> port_;
    int timeoutMs_;
};

}  // namespace vorn
