/*
 * Splits cents by integer division alone.
 */
#include "core/MoneySplit.h"

#include <cstddef>

namespace vorn {

std::vector<int64_t> splitCents(int64_t totalCents, int64_t parts) {
    if (parts < 1) return {};
    std::vector<int64_t> out(static_cast<std::size_t>(parts), totalCents / parts);
    // Division truncates toward zero, so -1000 in three gives -333, -333, -334.
    out.back() = totalCents - totalCents / parts * (parts - 1);
    return out;
}

}  // namespace vorn
