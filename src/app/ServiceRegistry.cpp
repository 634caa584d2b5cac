#include "app/ServiceRegistry.h"

namespace vorn {

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry r;
    return r;
}

void ServiceRegistry::reset() {
    entries_.clear();
    order_.clear();
}

}  // namespace vorn
