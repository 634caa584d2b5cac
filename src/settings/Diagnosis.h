#pragma once
#include <QObject>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <memory>

#include "core/Result.h"
#include "settings/SettingsServices.h"

namespace vorn {

class Connectivity;

// Whether a host name resolves to an address (the machine's resolver; tests answer themselves).
class HostLookup {
public:
    virtual ~HostLookup() = default;
    virtual QCoro::Task<bool> resolves(QString host) = 0;
    static HostLookup& system();
};

// Opens a web address in the system's browser (the window sets the real one; tests record).
class Browser {
public:
    virtual ~Browser() = default;
    virtual bool open(const QUrl& url) = 0;
};

// The diagnosis screen's facts. The waiting counts are counted by the database at every redraw; the
// payment line's "Test" asks the configured card terminal for an answer.
class DiagnosisState : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString serverHost;  // the back office's host name
        QString publicHost = QStringLiteral("www.example.com");
        QUrl remoteSupport = QUrl(QStringLiteral("https://remote-support.example/download"));
        QUrl makerSite = QUrl(QStringLiteral("https://vorn.example"));
        int testTimeoutMs = 3000;
    };
    struct Counts {
        int64_t tickets = 0, orders = 0, modifiers = 0, customers = 0, payments = 0;
    };

    DiagnosisState(SettingsServices services, Config config, HostLookup& lookup, Connectivity* connectivity, QObject* parent = nullptr);
    ~DiagnosisState() override;

    // The two name lookups, the address and the gateway, all at once.
    QCoro::Task<void> start();

    bool serverReachable() const { return server_; }
    bool internetReachable() const { return internet_; }
    QString ipAddress() const { return ip_; }
    QString gateway() const { return gateway_; }
    QString networkKind() const { return network_; }
    bool socketOnline() const;
    // USER_ID, this terminal's id and "DIAGANOSIS", joined.
    QString eventName() const;
    // Records waiting for upload (isSync 0), one COUNT each; none before the data service runs.
    Counts counts() const;
    QString paymentType() const;

    // The configured card terminal answers: a TCP connect for the Verifone link, an HTTP reply from the
    // Windcave or SmartConnect base. "Working" only on an answer.
    QCoro::Task<void> testPayment();
    bool paymentTested() const { return tested_; }
    bool paymentWorking() const { return working_; }
    QString paymentReason() const { return reason_; }
    QString paymentStatusText() const;

    const Config& config() const { return cfg_; }

    // The probes the test runs (loopback in tests), each within `ms`.
    static QCoro::Task<Status> tcpAnswer(QString host, quint16 port, int ms);
    static QCoro::Task<Status> httpAnswer(QUrl url, int ms);

Q_SIGNALS:
    void changed();

private:
    SettingsServices s_;
    Config cfg_;
    HostLookup& lookup_;
    bool server_ = false, internet_ = false;
    QString ip_, gateway_, network_;
    bool tested_ = false, working_ = false;
    QString reason_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorn
