#include "app/ServiceRegistry.h"

namespace vorn {

void ServiceRegistry::reset() {
    entries_.clear();
    order_.clear();
}

}  // namespace vorn
