/*
 * Maps stored size codes to print multipliers, strictly for kitchen tickets and with a default
 * elsewhere.
 */
#include "printing/FontSize.h"

namespace vorn {

std::optional<int> FontSize::getKOTSize(const std::string& code) {
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '8') return code[0] - '0';
    return std::nullopt;
}

int FontSize::getSize(const std::string& code) { return code == "7" ? 2 : 1; }

}  // namespace vorn
