#pragma once
#include <QFile>
#include <algorithm>
#include <QTimer>
#include <QtGlobal>
#include <functional>

namespace vorn::test {

// This process's resident memory while a hostile peer works on it: the peak since the watch began (the
// kernel's high-water mark, reset at the start) and a guard that calls `tooMuch` (which stops the peer)
// once the growth passes `hardLimitBytes` (more under the sanitizers, as `bound`), so that a fault costs the
// shared machine a bounded amount.
class PeakMemory {
public:
    explicit PeakMemory(qint64 hardLimitBytes = 400LL << 20, std::function<void()> tooMuch = {})
        : hardLimit_(bound(hardLimitBytes)), tooMuch_(std::move(tooMuch)) {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly)) refs.write("5");  // resets the high-water mark
        start_ = kb("VmRSS:") * 1024;
        guard_.setInterval(10);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            const qint64 now = kb("VmRSS:") * 1024;
            if (now > sampled_) sampled_ = now;
            if (now - start_ > hardLimit_ && tooMuch_) {
                auto stop = std::move(tooMuch_);
                tooMuch_ = {};
                stop();
            }
        });
        guard_.start();
    }
    // A test's bound on the growth: the sanitizers' red zones and quarantine take more for the same work.
    static constexpr qint64 bound(qint64 bytes) {
#if defined(__SANITIZE_ADDRESS__)
        return bytes * 2;
#else
        return bytes;
#endif
    }
    // The largest growth seen, in bytes.
    qint64 grown() const { return std::max(kb("VmHWM:") * 1024, sampled_) - start_; }
    void setGuard(std::function<void()> tooMuch) { tooMuch_ = std::move(tooMuch); }

    static qint64 kb(const char* field) {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').first().toLongLong();
        return 0;
    }

private:
    qint64 hardLimit_;
    std::function<void()> tooMuch_;
    qint64 start_ = 0;
    qint64 sampled_ = 0;
    QTimer guard_;
};

}  // namespace vorn::test
