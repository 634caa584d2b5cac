#include "BackofficeSim.h"

namespace vorn::sim {

void installVenueRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
