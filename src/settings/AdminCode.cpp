/*
 * Collects digits and checks them by itself when the fourth arrives: the code opens the tools, is
 * cleared as wrong, or starts a pause. The wrong count and the pause's end live in the caller's
 * AdminCodeAttempts, so a new entry carries on from them; the typed digits belong to one entry.
 */
#include "settings/AdminCode.h"

#include "base/BaseSettings.h"
#include "core/Clock.h"

namespace vorn {

AdminCodeEntry::AdminCodeEntry(const Pref& pref, const Clock& clock, AdminCodeAttempts& attempts)
    : expected_(pref.get(key::ADMIN_TOOLS_ACCESS_CODE)), clock_(clock), attempts_(attempts) {}

bool AdminCodeEntry::paused() const { return clock_.nowMs() < attempts_.pausedUntilMs; }

int AdminCodeEntry::pauseSecondsLeft() const {
    const int64_t left = attempts_.pausedUntilMs - clock_.nowMs();
    // Rounds up, so 1 ms left reads as 1 s and 1001 ms as 2 s; 0 never shows during a pause.
    return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

QString AdminCodeEntry::pauseText() const {
    if (!paused()) return {};
    return QStringLiteral("Too many wrong codes. Try again in %1 s.").arg(pauseSecondsLeft());
}

AdminCodeEntry::Outcome AdminCodeEntry::addPin(char digit) {
    if (paused()) return Outcome::Paused;
    if (digit < '0' || digit > '9' || typed() >= kDigits) return Outcome::Typing;
    digits_.push_back(digit);
    if (typed() == kDigits) return checkPin();
    return Outcome::Typing;
}

void AdminCodeEntry::removeLast() {
    if (!digits_.empty()) digits_.pop_back();
}

bool AdminCodeEntry::sameCode(const std::string& a, const std::string& b) {
    // Unequal lengths count as a difference from the start; the loop still runs over the longer
    // text.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

AdminCodeEntry::Outcome AdminCodeEntry::checkPin() {
    if (paused()) {
        digits_.clear();
        return Outcome::Paused;
    }
    // An empty expected code opens nothing.
    if (typed() == kDigits && !expected_.empty() && sameCode(digits_, expected_)) {
        attempts_.wrong = 0;
        return Outcome::Opened;
    }
    digits_.clear();
    if (++attempts_.wrong >= kTries) {
        // The count restarts with the pause, giving three new tries afterwards.
        attempts_.wrong = 0;
        attempts_.pausedUntilMs = clock_.nowMs() + kPauseMs;
        return Outcome::Paused;
    }
    return Outcome::Wrong;
}

}  // namespace vorn
