#include "BackofficeSim.h"

namespace vorn::sim {

void installShellRoutes(BackofficeSim&) {}

}  // namespace vorn::sim
