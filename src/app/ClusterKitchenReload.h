#pragma once
#include <functional>
#include <memory>

namespace vorn {

class ClusterExchange;

// The cluster link reloads the kitchen display after each order line it stores. Its port is its own
// (the link knows nothing of the kitchen display), so it is answered here with `reload`; the handle keeps
// the answer alive and must outlive the exchange's use of it.
std::shared_ptr<void> attachKitchenReload(ClusterExchange& exchange, std::function<void()> reload);

}  // namespace vorn
