/*
 * Answers a scale call at once as unavailable, whatever the method.
 */
#include "platform/ScaleChannel.h"

namespace vorn {

QCoro::Task<ScaleCall> UnavailableScaleChannel::invoke(std::string method) {
    (void)method;
    co_return ScaleCall{false, {}, kUnavailable};
}

}  // namespace vorn
