#include "BackofficeSim.h"

namespace vorn::sim {

void installCatalogueRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
