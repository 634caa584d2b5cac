/*
 * Expands the endpoint table into one list, built at the first call and shared by reference
 * afterwards.
 */
#include "base/Constants.h"

namespace vorn {

const std::vector<Constants::Entry>& Constants::all() {
#define VORN_ENDPOINT_ENTRY(NAME, BASE, PATH) Entry{#NAME, Base::BASE, PATH},
    static const std::vector<Entry> entries = {VORN_ENDPOINTS(VORN_ENDPOINT_ENTRY)};
#undef VORN_ENDPOINT_ENTRY
    return entries;
}

}  // namespace vorn
