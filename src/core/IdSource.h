#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class Clock;

// Record ids made on this terminal: terminal id followed by epoch milliseconds. Two ids asked for in the
// same millisecond would collide across a restart-free run, so the millisecond is bumped instead. Bumps run
// ahead of the clock and a clock can be set back, so at opening the source is raised above the highest mark
// this terminal has already stored.
class IdSource {
public:
    explicit IdSource(const Clock& clock) : clock_(clock) {}

    // Next unique millisecond mark (never the same twice in one run, never going back).
    int64_t nextMs();
    // Never hands out `mark` or anything below it from now on.
    void startAbove(int64_t mark) {
        if (mark > last_) last_ = mark;
    }
    // The mark inside an id made here for `terminalId` (`prefix` + terminal id + 13-digit mark + any
    // suffix); none when the id has another shape.
    static std::optional<int64_t> markOf(const std::string& id, int64_t terminalId, const std::string& prefix = {});
    std::string next(int64_t terminalId, const std::string& prefix = {});
    // Several ids made at once share one mark and carry an index suffix.
    std::vector<std::string> nextBatch(int64_t terminalId, int count, const std::string& prefix = {});

private:
    const Clock& clock_;
    int64_t last_ = 0;
};

}  // namespace vorn
