#pragma once
#include <vector>

#include "store/Kinds.h"

namespace vorn {
namespace store {
class Store;
}
}  // namespace vorn

namespace vorn::deals {

// The deal record kinds: download paths, envelopes, collections.
const std::vector<store::Kind>& dealKinds();
// Creates the collections of every stored deal kind.
Status registerDealCollections(store::Store& db);

}  // namespace vorn::deals
