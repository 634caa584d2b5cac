#pragma once
#include <cstdint>
#include <vector>

namespace vorn {

// `totalCents` in `parts` shares that add up to it exactly: every share the whole-cent quotient, and the
// last one the quotient with the remainder, so 10.00 in three is 3.33, 3.33, 3.34 on every terminal.
// Empty for fewer than one part.
std::vector<int64_t> splitCents(int64_t totalCents, int64_t parts);

}  // namespace vorn
