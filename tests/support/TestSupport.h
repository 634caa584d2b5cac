#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/Log.h"

namespace vorn::test {

// Spins the event loop until `done` holds or the time runs out; answers whether it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs a task to its end for a result that has no empty state (QCoro::waitFor needs one).
template <class T>
T awaitTask(QCoro::Task<T> task) {
    std::optional<T> out;
    auto run = [&]() -> QCoro::Task<void> { out.emplace(co_await std::move(task)); };
    QCoro::waitFor(run());
    return std::move(*out);
}

inline void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        handle_ =
            Log::addSink([this](Log::Level, const QString& area, const QString& line) { lines << area + QStringLiteral(": ") + line; });
    }
    ~LogCapture() { Log::removeSink(handle_); }
    QString all() const { return lines.join('\n'); }
    bool contains(const QString& s) const { return all().contains(s); }
    QStringList lines;

private:
    int handle_;
};

}  // namespace vorn::test
