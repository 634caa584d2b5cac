#pragma once
#include <optional>
#include <string>

namespace vorn {

// Size codes as printer records store them ("1" to "8") turned into print sizes.
class FontSize {
public:
    // Kitchen tickets: "1" to "8" give that size; anything else gives none, and the ticket cannot be built.
    static std::optional<int> getKOTSize(const std::string& code);
    // Bills, vouchers, messages and time sheets: "7" is double size, every other code single size.
    static int getSize(const std::string& code);
};

}  // namespace vorn
