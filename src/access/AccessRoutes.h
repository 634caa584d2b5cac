#pragma once

namespace vorn {

// The staff PIN page: opened by the PIN gate, the start-up checks and the inactivity lock.
inline const char* const kLockRoute = "/lock";

}  // namespace vorn
