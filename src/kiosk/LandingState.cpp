/*
 * Carries a visitor from the first tap to an opened menu page. tap() either shows the choice
 * through setOptions() or goes directly to takeOut(), and eatIn() and takeOut() each build a
 * KioskContext and hand it to the screens. setOptions() owns the flag and the hide timer together,
 * so both paths call it first to stop a pending timer.
 */
#include "kiosk/LandingState.h"

#include <algorithm>
#include <cctype>

#include "base/Pref.h"
#include "data/VenueLists.h"
#include "kiosk/KioskSettings.h"
#include "printing/PrintingSettings.h"

namespace vorn {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

LandingState::~LandingState() {
    if (hideTimer_) s_.timers.cancel(hideTimer_);
}

void LandingState::setOptions(bool shown) {
    showOptions_ = shown;
    if (hideTimer_) {
        s_.timers.cancel(hideTimer_);
        hideTimer_ = 0;
    }
    if (shown) {
        // The callback sits in the timer source, so it checks a weak pointer to alive_, which dies
        // with this object, before touching any member.
        std::weak_ptr<int> alive = alive_;
        hideTimer_ = s_.timers.start(kOptionsShown, [this, alive]() {
            if (alive.expired()) return;
            // The timer has fired, so its handle is dropped and neither setOptions() nor the
            // destructor cancels it later.
            hideTimer_ = 0;
            showOptions_ = false;
            if (repaint) repaint();
        });
    }
    if (repaint) repaint();
}

bool LandingState::takeOutAsksPager() const {
    if (!s_.pref.get(key::PAGER_ON_KIOSK)) return false;
    // The match ignores case: a label "Table No" becomes "table no", contains "table", and
    // take-out skips the pager step.
    return lower(s_.pref.get(key::PAGER_ON_KIOSK_LABEL)).find("table") == std::string::npos;
}

QCoro::Task<void> LandingState::tap() {
    // An unset tablesEnabled counts as enabled, so the choice is shown.
    if (s_.tablesEnabled && !s_.tablesEnabled()) {
        setOptions(false);
        co_await takeOut();
        co_return;
    }
    setOptions(true);
}

QCoro::Task<void> LandingState::eatIn() {
    setOptions(false);
    KioskScreens& screens = s_.screens;
    const auto groups = s_.venue.getAllTableGroups();
    if (groups.empty()) {
        screens.openMenu(KioskContext{kKioskDineIn, std::nullopt, std::nullopt});
        co_return;
    }
    auto tables = s_.venue.getTableDataModelByGroup(groups.front().id);
    if (tables.empty()) co_return;
    // Every dine-in order of the kiosk goes to the group's lowest table number.
    auto first = std::min_element(tables.begin(), tables.end(),
                                  [](const TableDataModel& a, const TableDataModel& b) { return a.table.tableId < b.table.tableId; });
    KioskContext context{kKioskDineIn, std::nullopt, std::move(*first)};
    if (s_.pref.get(key::PAGER_ON_KIOSK)) {
        std::optional<std::string> pager = co_await screens.pagerNumber();
        // Without a number the visit ends here and no menu opens.
        if (!pager) co_return;
        context.pagerNumber = std::move(pager);
    }
    screens.openMenu(std::move(context));
}

QCoro::Task<void> LandingState::takeOut() {
    setOptions(false);
    KioskScreens& screens = s_.screens;
    KioskContext context{kKioskTakeout, std::nullopt, std::nullopt};
    if (takeOutAsksPager()) {
        std::optional<std::string> pager = co_await screens.pagerNumber();
        if (!pager) co_return;
        context.pagerNumber = std::move(pager);
    }
    screens.openMenu(std::move(context));
}

PagerDialogState::PagerDialogState(const Pref& pref) : label_(pref.get(key::PAGER_ON_KIOSK_LABEL)) {
    if (label_.empty()) label_ = "Pager";
}

std::optional<std::string> PagerDialogState::submit(const std::string& typed) const {
    if (typed.empty()) return std::nullopt;
    return typed;
}

}  // namespace vorn
