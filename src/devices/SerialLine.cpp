/*
 * Drives a serial line through one interface with two implementations, one on libserialport and
 * one on plain termios. The factory picks the implementation by name and returns a line that is
 * still closed; the caller opens it, then configures it, then writes and reads. Both ask for
 * non-blocking transfers, and both close themselves when destroyed.
 */
#include "devices/SerialLine.h"

#include <fcntl.h>
#include <libserialport.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vorn {
namespace {

// Owns the port handle it is given and frees it at the end, so nobody else may free it.
class LibSerialLine : public SerialLine {
public:
    explicit LibSerialLine(sp_port* port) : port_(port) {}
    ~LibSerialLine() override {
        // The port must be closed before its handle is freed.
        close();
        sp_free_port(port_);
    }
    bool open() override {
        open_ = sp_open(port_, SP_MODE_READ_WRITE) == SP_OK;
        return open_;
    }
    bool configure(int baud, int stopBits) override {
        // A new configuration leaves unset options alone when applied, so flow control stays as
        // the port has it.
        sp_port_config* c = nullptr;
        if (sp_new_config(&c) != SP_OK) return false;
        sp_set_config_baudrate(c, baud);
        sp_set_config_bits(c, 8);
        sp_set_config_parity(c, SP_PARITY_NONE);
        sp_set_config_stopbits(c, stopBits);
        const bool ok = sp_set_config(port_, c) == SP_OK;
        sp_free_config(c);
        return ok;
    }
    bool write(const QByteArray& bytes) override {
        // True means no error was reported; the count of bytes taken may be smaller than asked.
        return sp_nonblocking_write(port_, bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
    }
    int waiting() override { return open_ ? static_cast<int>(sp_input_waiting(port_)) : -1; }
    QByteArray read(int max) override {
        QByteArray buf(max, Qt::Uninitialized);
        const int n = static_cast<int>(sp_nonblocking_read(port_, buf.data(), static_cast<size_t>(max)));
        return n > 0 ? buf.left(n) : QByteArray();
    }
    void close() override {
        // The flag makes a second close do nothing.
        if (open_) sp_close(port_);
        open_ = false;
    }

private:
    sp_port* port_;
    bool open_ = false;
};

class TermiosLine : public SerialLine {
public:
    explicit TermiosLine(QByteArray path) : path_(std::move(path)) {}
    ~TermiosLine() override { close(); }
    bool open() override {
        // O_NOCTTY keeps the line from becoming the program's controlling terminal, O_NONBLOCK
        // keeps reads from waiting, and O_CLOEXEC keeps started programs from inheriting it.
        fd_ = ::open(path_.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return fd_ >= 0;
    }
    bool configure(int baud, int stopBits) override {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        // Raw mode turns off echo, line editing and character translation, so bytes pass
        // unchanged.
        cfmakeraw(&t);
        // Rates other than 19200 and 4800 run at 9600.
        const speed_t speed = baud == 19200 ? B19200 : baud == 4800 ? B4800 : B9600;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        // The size field spans several bits, so it is cleared before CS8 is set. Clearing CSTOPB
        // means one stop bit unless two are asked for below.
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        if (stopBits == 2) t.c_cflag |= CSTOPB;
        return tcsetattr(fd_, TCSANOW, &t) == 0;
    }
    bool write(const QByteArray& bytes) override {
        return fd_ >= 0 && ::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
    }
    int waiting() override {
        int n = 0;
        if (fd_ < 0 || ioctl(fd_, FIONREAD, &n) != 0) return -1;
        return n;
    }
    QByteArray read(int max) override {
        QByteArray buf(max, Qt::Uninitialized);
        const ssize_t n = fd_ >= 0 ? ::read(fd_, buf.data(), static_cast<size_t>(max)) : -1;
        return n > 0 ? buf.left(static_cast<qsizetype>(n)) : QByteArray();
    }
    void close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    QByteArray path_;
    int fd_ = -1;
};

// A name libserialport does not know is used as a pseudo-terminal only when it is one: nothing else is
// opened behind the library's back.
bool isPseudoTerminal(const QByteArray& path) {
    if (!path.startsWith("/dev/pts/")) return false;
    // This descriptor only serves the test; the line opens its own later.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // let open() report the failure
    const bool tty = isatty(fd);
    ::close(fd);
    return tty;
}

}  // namespace

std::unique_ptr<SerialLine> SerialLine::forName(const QString& name) {
    const QByteArray path = name.toLocal8Bit();
    sp_port* port = nullptr;
    // The handle passes to the line here. When neither kind fits the name, the caller gets null
    // and must check for it.
    if (sp_get_port_by_name(path.constData(), &port) == SP_OK) return std::make_unique<LibSerialLine>(port);
    if (isPseudoTerminal(path)) return std::make_unique<TermiosLine>(path);
    return nullptr;
}

}  // namespace vorn
