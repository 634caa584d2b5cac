#pragma once
#include <vector>

#include "core/Result.h"
#include "record/Schema.h"

namespace vorn::store {
class Store;
}

namespace vorn::data {

// Every collection of the terminal's database, in the order the database is opened with them.
const std::vector<const rec::TableInfo*>& allCollections();
// Creates what a file lacks of them: tables, new properties, indexes.
Status registerAllCollections(store::Store& db);

}  // namespace vorn::data
