#pragma once
// One serial line as the scale reader drives it: opened for reading and writing, set to 8 data bits and
// no parity, written without waiting, and read only as far as bytes are waiting, so the reader can poll
// it from the UI loop and never blocks there.
//
// Real ports go through libserialport. A pseudo-terminal (a serial bridge, or the test scale) is no port
// libserialport can describe, so those names use the same settings through termios.
#include <QByteArray>
#include <QString>
#include <memory>

namespace vorn {

class SerialLine {
public:
    virtual ~SerialLine() = default;
    // False when the port is missing or held by another program.
    virtual bool open() = 0;
    virtual bool configure(int baud, int stopBits) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    // Bytes waiting to be read; -1 when the port failed.
    virtual int waiting() = 0;
    // Up to `max` of the waiting bytes; an empty array when none or on a failure.
    virtual QByteArray read(int max) = 0;
    // Safe to call twice.
    virtual void close() = 0;

    static std::unique_ptr<SerialLine> forName(const QString& name);
};

}  // namespace vorn
