/*
 * Finds a stored column's position by scanning for its exact, case-sensitive name.
 */
#include "record/Schema.h"

namespace vorn::rec {

int TableInfo::columnIndex(std::string_view col) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == col) return static_cast<int>(i);
    // Schema's constructor turns a negative result into a logic_error.
    return -1;
}

}  // namespace vorn::rec
