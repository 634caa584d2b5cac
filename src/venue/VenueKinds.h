#pragma once
#include <vector>

#include "store/Kinds.h"

namespace vorn {

namespace store {
class Store;
}

// The venue's record kinds: download paths, envelopes, collections.
const std::vector<store::Kind>& venueKinds();
// Creates the collection of every venue kind.
Status registerVenueCollections(store::Store& db);

}  // namespace vorn
