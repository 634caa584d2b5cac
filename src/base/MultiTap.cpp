#include "base/MultiTap.h"

#include <optional>

#include "core/Clock.h"

namespace vorn {

namespace {
std::optional<int64_t> g_lastTap;
int g_count = 0;
}  // namespace

bool MultiTap::tap() {
    const int64_t now = clock_.nowMs();
    if (!g_lastTap) g_lastTap = now;  // the first reading starts at this very moment
    bool fire = false;
    if (now - *g_lastTap >= 1000) {
        g_count = 0;
    } else {
        ++g_count;
        fire = g_count > taps_;
    }
    g_lastTap = now;
    return fire;
}

void MultiTap::resetShared() {
    g_lastTap.reset();
    g_count = 0;
}

}  // namespace vorn
