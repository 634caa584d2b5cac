#pragma once
// The kiosk landing page's state: a tap shows the EAT IN / TAKE OUT choice (for 10 s), and each path
// fixes the visit's order context (order type, pager number, table) and opens the menu page with it.
//
//   LandingState landing(services);
//   landing.tap();                 // the choice, or straight to take-out without tables
//   co_await landing.eatIn();
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kiosk/KioskPorts.h"
#include "terminals/TimerSource.h"

namespace vorn {

class Pref;
class VenueLists;

class LandingState {
public:
    struct Services {
        Pref& pref;
        VenueLists& venue;
        KioskScreens& screens;
        TimerSource& timers;
        // "ENABLE_TABLE", the table screen's switch: off sends a tap straight to take-out.
        std::function<bool()> tablesEnabled;
    };
    static constexpr std::chrono::milliseconds kOptionsShown{10000};

    explicit LandingState(Services s) : s_(std::move(s)) {}
    ~LandingState();
    LandingState(const LandingState&) = delete;
    LandingState& operator=(const LandingState&) = delete;

    bool showOptions() const { return showOptions_; }
    // A tap anywhere on the page.
    QCoro::Task<void> tap();
    // EAT IN: the first table of the first group, with a pager number when the kiosk asks for one.
    QCoro::Task<void> eatIn();
    // TAKE OUT.
    QCoro::Task<void> takeOut();
    // After the menu page of a take-out visit closed.
    void menuClosed() { setOptions(false); }

    std::function<void()> repaint;

private:
    void setOptions(bool shown);
    // The pager step of take-out: on when the kiosk asks and the label does not name a table.
    bool takeOutAsksPager() const;

    Services s_;
    bool showOptions_ = false;
    TimerSource::Handle hideTimer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The pager-number page's state: its heading and the check of "Continue".
class PagerDialogState {
public:
    explicit PagerDialogState(const Pref& pref);
    // "Pager" unless the setting names another word.
    const std::string& label() const { return label_; }
    std::string heading() const { return " Enter Your " + label_; }
    static constexpr const char* kHint = "#255";
    // The text as typed when it holds anything (blanks count); else nothing, and `emptyMessage` says why.
    std::optional<std::string> submit(const std::string& typed) const;
    std::string emptyMessage() const { return "Please enter the " + label_ + " no"; }

private:
    std::string label_;
};

}  // namespace vorn
