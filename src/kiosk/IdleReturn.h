#pragma once
// The kiosk's ways back to the landing page, so the next customer finds it there: the idle return around
// the pager, menu, product, combo and cart pages (restarted by every touch, "AUTO_BACK_NAV_SELFKIOSK_DURATION"
// seconds, only while "AUTO_BACK_NAV_SELFKIOSK" is on), and the order-placed page's return after 10 s.
//
//   IdleReturn idle({pref, timers, [&] { return nav.currentId() == myId; }, [&] { screens.backToLanding(); },
//                    [&] { return kioskCover(nav, myId); }});
//   idle.reset();   // at start and at every pointer-down
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "record/Value.h"
#include "sales/TicketsObject.h"
#include "terminals/TimerSource.h"

class QString;

namespace vorn {

class Clock;
class KioskHelpers;
class Navigator;
class Pref;

// What lies above a kiosk page on the route stack, leaving aside the notices that close by themselves.
enum class KioskCover {
    None,             // the page is on top
    CustomerDialogs,  // only the kiosk's questions to the customer (coupon, payment choice, card alerts...)
    Other             // a kiosk page with its own idle return, or something for staff
};
KioskCover kioskCover(const Navigator& nav, int routeId);
// A kiosk page or a dialog the kiosk shows its customer: the landing page's return closes it.
bool isKioskRoute(const QString& name);
// Closes the kiosk's pages and dialogs above the landing page, top first; a staff dialog (a printer's
// alert, the PIN pad) stays open over the landing page. Without a landing page, the kiosk routes on top.
void closeToLanding(Navigator& nav);

class IdleReturn {
public:
    struct Services {
        Pref& pref;
        TimerSource& timers;
        // The wrapped page is the current route (no dialog or page above it).
        std::function<bool()> isCurrent;
        std::function<void()> backToLanding;
        // What lies above the page; when empty, isCurrent alone tells.
        std::function<KioskCover()> cover = {};
        // A payment runs at the terminal: the page stays, the count starts again.
        std::function<bool()> busy = {};
    };
    explicit IdleReturn(Services s) : s_(std::move(s)) {}
    ~IdleReturn();
    IdleReturn(const IdleReturn&) = delete;
    IdleReturn& operator=(const IdleReturn&) = delete;

    // (Re)starts the idle time; with the idle return off, nothing (a running count goes on).
    void reset();
    // The idle time in seconds: the setting as a whole number, 60 when it is none.
    std::chrono::seconds duration() const;
    bool running() const { return timer_ != 0; }
    void setBusy(std::function<bool()> busy) { s_.busy = std::move(busy); }

    // The back office's module switch: off shows "Kiosk Temp Diabled please try again later." in place
    // of the page (the idle return still runs).
    static bool kioskEnabled(const KioskHelpers& helpers, const Json& serverPermissions);
    static constexpr const char* kDisabledText = "Kiosk Temp Diabled please try again later.";

private:
    void start(std::chrono::milliseconds after);
    void fired();
    Services s_;
    TimerSource::Handle timer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The order-placed page's state: the thank-you lines, the order number, the ready time, and the return to
// the landing page 10 s after it was shown, whatever lies over it then (a staff dialog stays open, over the
// landing page).
class OrderPlacedState {
public:
    static constexpr std::chrono::milliseconds kReturnAfter{10000};
    struct Services {
        Pref& pref;
        const Clock& clock;
        TimerSource& timers;
        // The page is still on the route stack, on top or not.
        std::function<bool()> isOpen;
        std::function<void()> backToLanding;
        // How long the page stays; a walk of the whole visit waits less.
        std::chrono::milliseconds returnAfter = kReturnAfter;
    };
    OrderPlacedState(Services s, std::string orderNumber, TicketsObject ticket);
    ~OrderPlacedState();
    OrderPlacedState(const OrderPlacedState&) = delete;
    OrderPlacedState& operator=(const OrderPlacedState&) = delete;

    void start();
    const std::string& orderNumber() const { return orderNumber_; }
    std::string lineOne() const;
    std::string lineTwo() const;
    std::string lineThree() const;
    // "Your order will be ready in 20 minutes"; empty without a ready time.
    std::string readyLine() const;

private:
    Services s_;
    std::string orderNumber_;
    TicketsObject ticket_;
    TimerSource::Handle timer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn
