/*
 * Lists the system's serial ports and their descriptions through libserialport, with an empty
 * answer on failure.
 */
#include "devices/SerialPorts.h"

#include <libserialport.h>

namespace vorn {

QStringList SystemSerialPorts::names() {
    QStringList out;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK) return out;
    // The list ends with a null entry.
    for (int i = 0; list[i]; ++i) out << QString::fromLocal8Bit(sp_get_port_name(list[i]));
    sp_free_port_list(list);
    return out;
}

QString SystemSerialPorts::description(const QString& name) {
    sp_port* port = nullptr;
    if (sp_get_port_by_name(name.toLocal8Bit().constData(), &port) != SP_OK) return {};
    // The text belongs to the port, so it is copied before the port is freed.
    const char* d = sp_get_port_description(port);
    QString out = d ? QString::fromLocal8Bit(d) : QString();
    sp_free_port(port);
    return out;
}

}  // namespace vorn
