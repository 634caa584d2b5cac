/*
 * Releases the registry's hold on its services, newest first, then forgets the registrations.
 */
#include "app/ServiceRegistry.h"

namespace vorn {

void ServiceRegistry::reset() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (auto e = entries_.find(*it); e != entries_.end()) e->second.instance.reset();
    made_.clear();
    entries_.clear();
    order_.clear();
}

}  // namespace vorn
