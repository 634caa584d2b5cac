#include "BackofficeSim.h"

namespace vorn::sim {

void installSalesRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
