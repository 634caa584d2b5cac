/*
 * Gathers the sales, venue, catalogue and deal record kinds into one shared list, built on first
 * use, which can be searched by name or extended.
 */
#include "data/RecordKinds.h"

#include "catalogue/CatalogueKinds.h"
#include "deals/DealKinds.h"
#include "sales/SalesKinds.h"
#include "venue/VenueKinds.h"

namespace vorn::data {

namespace {

std::vector<const store::Kind*>& kinds() {
    static std::vector<const store::Kind*> all = [] {
        std::vector<const store::Kind*> out;
        for (const auto* table : {&sales::salesKinds(), &venueKinds(), &catalogueKinds(), &deals::dealKinds()})
            for (const store::Kind& k : *table) out.push_back(&k);
        return out;
    }();
    return all;
}

}  // namespace

const std::vector<const store::Kind*>& recordKinds() { return kinds(); }

const store::Kind* kindNamed(std::string_view name) {
    for (const store::Kind* k : kinds())
        if (k->name == name) return k;
    return nullptr;
}

// Only addresses are kept, so `table` must outlive the list and never reallocate. Adding the same
// table twice changes nothing.
void addRecordKinds(const std::vector<store::Kind>& table) {
    auto& all = kinds();
    for (const store::Kind& k : table)
        if (std::find(all.begin(), all.end(), &k) == all.end()) all.push_back(&k);
}

}  // namespace vorn::data
