#include "BackofficeSim.h"

namespace vorn::sim {

void installDealRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
