#include "core/IdSource.h"

#include "core/Clock.h"

namespace vorn {

int64_t IdSource::nextMs() {
    int64_t now = clock_.nowMs();
    last_ = now > last_ ? now : last_ + 1;
    return last_;
}

std::string IdSource::next(int64_t terminalId, const std::string& prefix) {
    return prefix + std::to_string(terminalId) + std::to_string(nextMs());
}

std::vector<std::string> IdSource::nextBatch(int64_t terminalId, int count, const std::string& prefix) {
    std::string base = next(terminalId, prefix);
    std::vector<std::string> out;
    out.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) out.push_back(base + std::to_string(i));
    return out;
}

}  // namespace vorn
