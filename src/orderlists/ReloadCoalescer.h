#pragma once
// Turns a burst of change notices into a few reloads: a notice waits for a quiet moment before the
// reload runs, and a steady stream still reloads at least every `maxWaitMs`. A sync batch or a
// terminal relaying a ticket record by record thus costs a few list reloads, not one per record.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace vorn {

class ReloadCoalescer : public QObject {
    Q_OBJECT
public:
    ReloadCoalescer(std::function<void()> reload, int quietMs = 250, int maxWaitMs = 2000, QObject* parent = nullptr);
    void notice();
    bool pending() const { return timer_.isActive(); }
    int reloads() const { return reloads_; }

private:
    void fire();
    std::function<void()> reload_;
    QTimer timer_;
    QElapsedTimer since_;
    int quietMs_;
    int maxWaitMs_;
    int reloads_ = 0;
};

}  // namespace vorn
