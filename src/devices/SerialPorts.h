#pragma once
// The machine's serial ports as the weight dialog lists them. Injected: pseudo-terminals (the test scale)
// are never listed by the system.
#include <QString>
#include <QStringList>

namespace vorn {

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    virtual QStringList names() = 0;
    // What the system says of the port (maker, USB product); empty when it says nothing.
    virtual QString description(const QString& name) = 0;
};

// libserialport's listing.
class SystemSerialPorts : public SerialPorts {
public:
    QStringList names() override;
    QString description(const QString& name) override;
};

}  // namespace vorn
