/*
 * Builds ids from a prefix, the terminal id and a strictly rising mark, and reads that mark back
 * out of an existing id.
 */
#include "core/IdSource.h"

#include "core/Clock.h"

namespace vorn {

int64_t IdSource::nextMs() {
    int64_t now = clock_.nowMs();
    // With last_ at 1000, a clock reading of 1000 or 990 gives 1001.
    last_ = now > last_ ? now : last_ + 1;
    return last_;
}

std::optional<int64_t> IdSource::markOf(const std::string& id, int64_t terminalId, const std::string& prefix) {
    const std::string head = prefix + std::to_string(terminalId);
    constexpr size_t kDigits = 13;  // epoch milliseconds from 2001 to 2286
    // The length test also keeps the digit loop inside the string.
    if (id.size() < head.size() + kDigits || id.compare(0, head.size(), head) != 0) return std::nullopt;
    int64_t mark = 0;
    for (size_t i = head.size(); i < head.size() + kDigits; ++i) {
        const char c = id[i];
        if (c < '0' || c > '9') return std::nullopt;
        mark = mark * 10 + (c - '0');
    }
    return mark;
}

std::string IdSource::next(int64_t terminalId, const std::string& prefix) {
    return prefix + std::to_string(terminalId) + std::to_string(nextMs());
}

// A count of zero or less returns an empty list but still uses up a mark.
std::vector<std::string> IdSource::nextBatch(int64_t terminalId, int count, const std::string& prefix) {
    std::string base = next(terminalId, prefix);
    std::vector<std::string> out;
    out.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) out.push_back(base + std::to_string(i));
    return out;
}

}  // namespace vorn
