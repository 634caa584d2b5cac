#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QNetworkInformation;

namespace vorn {

// The platform's connectivity changes: what kind of network the machine has now ("wifi", "ethernet",
// "mobile", "other", or "none" when it has none). A test drives its own source.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Connectivity() override = default;
    virtual QString current() const = 0;

Q_SIGNALS:
    void changed(const QString& kind);
};

// The machine's own source, through Qt's network information backend. Where the platform has none (a
// container, a machine without a network manager), it reports nothing and the current kind is "other".
class SystemConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject* parent = nullptr);
    QString current() const override;
    bool available() const { return info_ != nullptr; }

private:
    QNetworkInformation* info_ = nullptr;
};

}  // namespace vorn
