#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The list of category ids a printer routes, as the back office and this terminal store it: "[3, 7]".
struct CategoryList {
    std::vector<int64_t> ids;  // the pieces that are whole numbers, in order
    bool complete = true;      // false when a piece is empty or no whole number

    // Brackets are dropped, the rest split at commas; blanks around an id are allowed. Blanks alone (or
    // nothing) are an empty list.
    static CategoryList parse(std::string_view text);
    // "[3, 7]"; "[]" for none.
    static std::string format(const std::vector<int64_t>& ids);
};

}  // namespace vorn
