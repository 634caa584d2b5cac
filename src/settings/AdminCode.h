#pragma once
#include <QString>
#include <cstdint>
#include <string>

namespace vorn {

class Clock;
class Pref;

// Wrong codes typed at the administration tools, kept for the whole run so that closing and opening the
// dialog again does not start the count afresh.
struct AdminCodeAttempts {
    int wrong = 0;
    int64_t pausedUntilMs = 0;
};

// The four-digit code in front of the administration tools. The expected code is the setting
// "ADMIN_TOOLS_ACCESS_CODE", read when the dialog opens, compared in constant time and never logged or
// shown. After three wrong codes the keys take nothing for 30 seconds.
class AdminCodeEntry {
public:
    static constexpr int kDigits = 4;
    static constexpr int kTries = 3;
    static constexpr int64_t kPauseMs = 30'000;

    enum class Outcome {
        Typing,  // fewer than four digits, nothing checked
        Opened,  // the right code: open the tools
        Wrong,   // cleared; try again
        Paused,  // too many wrong codes: nothing is taken until the pause ends
    };

    AdminCodeEntry(const Pref& pref, const Clock& clock, AdminCodeAttempts& attempts);

    // Appends a digit while fewer than four are typed; the fourth checks the code at once.
    Outcome addPin(char digit);
    // Drops the last digit typed.
    void removeLast();
    // Compares what is typed with the expected code.
    Outcome checkPin();

    int typed() const { return static_cast<int>(digits_.size()); }
    bool paused() const;
    // The whole seconds of the pause still to wait (0: none).
    int pauseSecondsLeft() const;
    // What the dialog says about the pause; empty when there is none.
    QString pauseText() const;

    // Equal texts, in a time that does not depend on where they first differ.
    static bool sameCode(const std::string& a, const std::string& b);

private:
    std::string expected_;
    const Clock& clock_;
    AdminCodeAttempts& attempts_;
    std::string digits_;
};

}  // namespace vorn
