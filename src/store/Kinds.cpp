/*
 * Walks a table of kinds to create their collections or to find one by download path.
 */
#include "store/Kinds.h"

#include "store/Store.h"

namespace vorn::store {

Status registerKinds(Store& db, const std::vector<Kind>& kinds) {
    // The first failure ends the walk, leaving later kinds untouched.
    for (const Kind& k : kinds)
        if (k.table)
            if (Status st = db.ensureTable(*k.table); !st) return st;
    return {};
}

const Kind* kindAt(const std::vector<Kind>& kinds, std::string_view path) {
    for (const Kind& k : kinds)
        if (!k.path.empty() && k.path == path) return &k;
    return nullptr;
}

}  // namespace vorn::store
