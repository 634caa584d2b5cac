#pragma once
// Version-1 (time-based) UUIDs in their text form, as the kiosk's cart batches and card references carry
// them. Tests put a source of their own in, so the ids they compare are known.
//
//   std::string batch = uuidV1();
//   setUuidSource([n = 0]() mutable { return "uuid-" + std::to_string(++n); });
#include <functional>
#include <string>

namespace vorn {

// A new UUID, lower-case hex with dashes ("8f7c1e2a-3b4d-11ef-...").
std::string uuidV1();
// Replaces where uuidV1 takes its ids from; an empty function brings back the system's generator.
void setUuidSource(std::function<std::string()> source);

}  // namespace vorn
