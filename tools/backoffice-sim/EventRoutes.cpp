#include "BackofficeSim.h"

namespace vorn::sim {

void installEventRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
