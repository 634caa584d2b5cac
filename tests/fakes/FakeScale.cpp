/*
 * Plays a weighing scale on the master end of a pseudo-terminal. The notifier calls readable(),
 * which gathers the reader's bytes and starts the script at chunk 0 once a carriage return
 * arrives; play() then arms a timer for one chunk and calls itself for the next.
 */
#include "fakes/FakeScale.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QTimer>

namespace vorn::test {

FakeScale::FakeScale() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // On failure name_ stays empty and no notifier is made.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    name_ = QString::fromLocal8Bit(ptsname(master_));
    // The scale keeps its own end of the line open, raw, so the reader's close never hangs it up.
    slave_ = ::open(name_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (slave_ >= 0 && tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &FakeScale::readable);
}

FakeScale::~FakeScale() {
    // The notifier goes before the descriptors close, so it does not watch a closed one.
    notifier_.reset();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

void FakeScale::readable() {
    char buf[256];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;
    const QByteArray got(buf, static_cast<qsizetype>(n));
    received_ += got;
    // The request ends with CR.
    if (got.contains('\x0d')) play(0);
}

void FakeScale::play(size_t i) {
    // Ends the chain after the last chunk, or at once for an empty script.
    if (i >= script_.size()) return;
    QTimer::singleShot(script_[i].afterMs, this, [this, i]() {
        const QByteArray& b = script_[i].bytes;
        if (::write(master_, b.constData(), static_cast<size_t>(b.size())) < 0) return;
        play(i + 1);
    });
}

}  // namespace vorn::test
