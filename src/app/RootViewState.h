#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace vorn {

class Navigator;
class Pref;

// The root view's inactivity lock: every pointer event restarts a one-shot timer of "AUTO_LOCK_DURATION"
// seconds; when it runs out with "AUTO_LOCK_SCREEN" and "USER_LOGGED" both on, the lock screen opens.
class RootViewState : public QObject {
    Q_OBJECT
public:
    RootViewState(Navigator& nav, Pref& pref, QObject* parent = nullptr);

    // Seconds of the lock delay: a whole number above 0, else the default of 10.
    static int lockDelaySeconds(const std::string& text);
    void initializeTimer();  // (re)starts the timer; bound to every pointer event
    void handleInactivity();
    bool timerActive() const { return timer_.isActive(); }
    int timerIntervalMs() const { return timer_.interval(); }

    // The shift-open dot of the top strip: every 10 s (and at once) the flag is copied from `source` (the
    // shift controller's shift-open flag); without a source it stays false.
    void watchShift(std::function<bool()> source, int everyMs = 10000);
    bool shiftOpen() const { return shiftOpen_; }

Q_SIGNALS:
    void shiftOpenChanged(bool open);

private:
    Navigator& nav_;
    Pref& pref_;
    QTimer timer_;
    QTimer shiftTimer_;
    std::function<bool()> shiftSource_;
    bool shiftOpen_ = false;
};

}  // namespace vorn
