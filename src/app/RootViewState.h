#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace vorn {

class GlobalStateController;
class Navigator;
class Pref;

// What the root view shows over every screen while "LOCAL_SYNC" is on and the link to the cluster head is
// down: on a kiosk a notice that blocks the customer's touches until staff put it aside, elsewhere (and
// once put aside) a faint line that lets touches through.
enum class LinkNotice { None, Blocking, Text };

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

    // The lost-link notice follows the global state's link flags (none: never shown).
    void watchLink(GlobalStateController* global);
    static LinkNotice linkNoticeFor(bool localSync, bool kiosk, bool connected, bool dismissed);
    LinkNotice linkNotice() const;
    // The long press on the kiosk's blocking notice.
    void dismissLinkNotice();

    static constexpr const char* kLostLinkText =
        "Whoops! Looks like we lost connection for a second there. \n\n 👋 How about placing your order at the counter? "
        "We'd love to help! 😊";
    static constexpr const char* kLinkDownText = "Local Sync Disconnected";

Q_SIGNALS:
    void shiftOpenChanged(bool open);
    void linkNoticeChanged(LinkNotice notice);

private:
    Navigator& nav_;
    Pref& pref_;
    QTimer timer_;
    QTimer shiftTimer_;
    std::function<bool()> shiftSource_;
    bool shiftOpen_ = false;
    QPointer<GlobalStateController> global_;
    LinkNotice linkNotice_ = LinkNotice::None;
};

}  // namespace vorn
