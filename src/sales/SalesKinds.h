#pragma once
#include <vector>

#include "store/Kinds.h"

namespace vorn {
namespace store {
class Store;
}
}  // namespace vorn

namespace vorn::sales {

// The sales record kinds: download paths, envelopes, collections.
const std::vector<store::Kind>& salesKinds();
// Creates every collection of the sales records (the unused cash-in collection among them).
Status registerSalesCollections(store::Store& db);

}  // namespace vorn::sales
