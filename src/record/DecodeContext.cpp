/*
 * Tells the time through the context's borrowed clock, or a temporary SystemClock when null.
 */
#include "record/DecodeContext.h"

#include "core/Clock.h"

namespace vorn::rec {

int64_t DecodeContext::nowMs() const { return clock ? clock->nowMs() : SystemClock().nowMs(); }

QDateTime DecodeContext::now() const { return clock ? clock->now() : SystemClock().now(); }

}  // namespace vorn::rec
