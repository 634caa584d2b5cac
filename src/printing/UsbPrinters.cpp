/*
 * Lists the printers under the printer-class device folder and decides which of them a stored
 * record means. The scan pairs each device path with a readable name, and a parsed record is
 * compared with those pairs. Names must therefore be built the same way when a record is saved and
 * when it is matched.
 */
#include "printing/UsbPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace vorn {

QString usbPrinterName(const QByteArray& ieee1284Id) {
    QString maker, model;
    for (const QByteArray& field : ieee1284Id.split(';')) {
        // Only the first colon splits key from value, so a value may hold colons itself.
        const int colon = field.indexOf(':');
        if (colon < 0) continue;
        const QByteArray key = field.left(colon).trimmed().toUpper();
        const QString value = QString::fromLatin1(field.mid(colon + 1)).trimmed();
        if (key == "MFG" || key == "MANUFACTURER") maker = value;
        else if (key == "MDL" || key == "MODEL") model = value;
    }
    // Blank parts are dropped before joining, so a model without a maker gives "TM-T20II" with no
    // leading space.
    return QStringList{maker, model}.filter(QRegularExpression(QStringLiteral("\\S"))).join(QLatin1Char(' '));
}

std::vector<UsbPrinter> scanUsbPrinters(const QString& deviceDir, const QString& classDir) {
    std::vector<UsbPrinter> out;
    const QDir dir(deviceDir);
    if (!dir.exists()) return out;
    // QDir::System is needed because device nodes are not regular files. Name order decides which
    // of two equal printers comes first.
    const QStringList devices = dir.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& device : devices) {
        QFile id(classDir + QLatin1Char('/') + device + QStringLiteral("/device/ieee1284_id"));
        QString name;
        // An id that cannot be opened leaves the name empty, and the device's own name stands in.
        if (id.open(QIODevice::ReadOnly)) name = usbPrinterName(id.read(4096));
        out.push_back({dir.absoluteFilePath(device), name.isEmpty() ? device : name});
    }
    return out;
}

UsbAddress UsbAddress::parse(const std::string& text) {
    const QStringList fields = QString::fromStdString(text).split(QLatin1Char('|'));
    auto field = [&fields](int i) -> std::optional<QString> {
        if (i >= fields.size()) return std::nullopt;
        const QString f = fields[i].trimmed();
        if (f.isEmpty() || f == QStringLiteral("null")) return std::nullopt;
        return f;
    };
    // The split keeps empty fields, so "a||null|null" still counts as four while "a|b" does not.
    return {field(0), field(1), field(2), field(3), fields.size() == 4};
}

bool UsbAddress::matches(const UsbPrinter& p) const {
    if (!fourFields || !name || vendorId || productId) return false;
    return p.name == *name && (!address || p.address == *address);
}

std::string UsbAddress::format(const std::optional<QString>& address, const QString& name) {
    const QString a = address && !address->isEmpty() ? *address : QStringLiteral("null");
    return (a + QLatin1Char('|') + name + QStringLiteral("|null|null")).toStdString();
}

}  // namespace vorn
