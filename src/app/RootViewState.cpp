/*
 * Drives three independent pieces of root view state: the inactivity lock, the shift flag and the
 * lost-link notice. The lock runs on a timer, the shift flag is polled, and the notice is
 * recomputed when the global state reports a change. The last two remember their previous value
 * and emit a signal just when it differs.
 */
#include "app/RootViewState.h"

#include "access/PinRequest.h"
#include "base/Navigator.h"
#include "access/PinGate.h"
#include "app/AppSettings.h"
#include "app/GlobalStateController.h"
#include "base/Config.h"
#include "session/SessionSettings.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "core/ParseInteger.h"

#include <limits>

namespace vorn {

RootViewState::RootViewState(Navigator& nav, Pref& pref, QObject* parent) : QObject(parent), nav_(nav), pref_(pref) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RootViewState::handleInactivity);
    initializeTimer();
}

int RootViewState::lockDelaySeconds(const std::string& text) {
    // The upper bound keeps the later multiplication by 1000 within int: at most 2147483 seconds
    // pass. "45" gives 45, while "0", "-5", "2147484" and text that is no integer give 10.
    const std::optional<int64_t> n = parseInteger(text);
    // A zero or negative delay would lock the till at every pause of the hand.
    return n && *n > 0 && *n <= std::numeric_limits<int>::max() / 1000 ? static_cast<int>(*n) : 10;
}

void RootViewState::initializeTimer() {
    timer_.stop();
    // The preference is read at each restart, so a changed delay counts from the next pointer
    // event.
    timer_.start(lockDelaySeconds(pref_.get(key::AUTO_LOCK_DURATION)) * 1000);
}

void RootViewState::watchShift(std::function<bool()> source, int everyMs) {
    shiftSource_ = std::move(source);
    auto poll = [this]() {
        const bool open = shiftSource_ && shiftSource_();
        if (open == shiftOpen_) return;
        shiftOpen_ = open;
        Q_EMIT shiftOpenChanged(open);
    };
    // Without this, a second call would leave the earlier connection in place and poll twice per
    // tick.
    shiftTimer_.disconnect();
    connect(&shiftTimer_, &QTimer::timeout, this, poll);
    shiftTimer_.start(everyMs);
    poll();
}

LinkNotice RootViewState::linkNoticeFor(bool localSync, bool kiosk, bool connected, bool dismissed) {
    if (!localSync || connected) return LinkNotice::None;
    return kiosk && !dismissed ? LinkNotice::Blocking : LinkNotice::Text;
}

LinkNotice RootViewState::linkNotice() const {
    if (!global_) return LinkNotice::None;
    // A kiosk's customers are the ones sent to the counter, whether the flavour or the setting makes it one.
    const bool kiosk = Config::appFlavor() == Flavor::KIOSK || pref_.get(key::IS_SELF_KIOS);
    return linkNoticeFor(pref_.get(key::LOCAL_SYNC), kiosk, global_->localLinkConnected(), global_->disconnectNoticeDismissed());
}

void RootViewState::watchLink(GlobalStateController* global) {
    // The former source is let go first, or its changes would go on reaching this object.
    if (global_) disconnect(global_, nullptr, this, nullptr);
    global_ = global;
    auto follow = [this]() {
        const LinkNotice now = linkNotice();
        if (now == linkNotice_) return;
        linkNotice_ = now;
        Q_EMIT linkNoticeChanged(now);
    };
    if (global_) connect(global_, &GlobalStateController::changed, this, follow);
    // Called once by hand so that a switch of source, or to none, shows without waiting for a
    // signal.
    follow();
}

void RootViewState::dismissLinkNotice() {
    // linkNotice_ is not touched here; it moves when the global state emits changed.
    if (global_ && linkNotice() == LinkNotice::Blocking) global_->dismissDisconnectNotice();
}

void RootViewState::handleInactivity() {
    // The timer is one-shot and these returns do not restart it, so the next check needs another
    // call to initializeTimer.
    if (!pref_.get(key::AUTO_LOCK_SCREEN)) return;
    if (!pref_.get(key::USER_LOGGED)) return;
    Log::debug(QStringLiteral("Current Route"), nav_.currentName());
    // One lock screen is enough: a second one over it would have to be passed twice.
    if (nav_.contains(QString::fromLatin1(kLockRoute))) return;
    nav_.open(QString::fromLatin1(kLockRoute), PinRequest{}.toJson());
}

}  // namespace vorn
