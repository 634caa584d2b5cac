#include "BackofficeSim.h"

namespace vorn::sim {

void installSessionRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
