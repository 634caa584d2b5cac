#pragma once
#include <string_view>
#include <vector>

#include "store/Kinds.h"

namespace vorn::data {

// Every record kind of the terminal: the sales, venue, catalogue and deal tables in that order (the
// aggregate upload's body follows it), then the tables added below. The downloads, the up-sync, the
// registration of the collections and the simulator walk this list.
const std::vector<const store::Kind*>& recordKinds();
// The kind of that record kind name; nullptr when none is.
const store::Kind* kindNamed(std::string_view name);
// The stored kind whose collection is R's; nullptr when none is.
template <class R>
const store::Kind* kindOf() {
    for (const store::Kind* k : recordKinds())
        if (k->table == &R::schema()) return k;
    return nullptr;
}
// A table of kinds joins the list; done once, before the database opens (the table must outlive the
// program). A record area that arrives declares its table and adds it here.
void addRecordKinds(const std::vector<store::Kind>& table);

}  // namespace vorn::data
