#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class Clock;

// Record ids made on this terminal: terminal id followed by epoch milliseconds. Two ids asked for in the
// same millisecond would collide across a restart-free run, so the millisecond is bumped instead.
class IdSource {
public:
    explicit IdSource(const Clock& clock) : clock_(clock) {}

    // Next unique millisecond mark (never the same twice in one run, never going back).
    int64_t nextMs();
    std::string next(int64_t terminalId, const std::string& prefix = {});
    // Several ids made at once share one mark and carry an index suffix.
    std::vector<std::string> nextBatch(int64_t terminalId, int count, const std::string& prefix = {});

private:
    const Clock& clock_;
    int64_t last_ = 0;
};

}  // namespace vorn
