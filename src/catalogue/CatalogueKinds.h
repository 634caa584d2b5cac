#pragma once
#include <vector>

#include "store/Kinds.h"

namespace vorn {

namespace store {
class Store;
}

// The catalogue's record kinds: download paths, envelopes, collections.
const std::vector<store::Kind>& catalogueKinds();
// Creates the collection of every stored catalogue kind.
Status registerCatalogueCollections(store::Store& db);

}  // namespace vorn
