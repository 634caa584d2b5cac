/*
 * Turns stored category text into ids and back; a piece that does not parse is skipped and clears
 * the complete flag, while the readable ids are kept.
 */
#include "base/CategoryList.h"

#include "core/ParseInteger.h"

namespace vorn {

CategoryList CategoryList::parse(std::string_view text) {
    std::string inner;
    for (char c : text)
        if (c != '[' && c != ']') inner += c;
    CategoryList out;
    if (inner.find_first_not_of(" \t\r\n") == std::string::npos) return out;
    std::string_view rest = inner;
    while (true) {
        // At the last piece npos makes substr take all that remains. A trailing comma, as in "3,",
        // leaves an empty last piece, so the list counts as incomplete.
        const size_t comma = rest.find(',');
        if (auto v = parseInteger(rest.substr(0, comma))) out.ids.push_back(*v);
        else out.complete = false;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

std::string CategoryList::format(const std::vector<int64_t>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(ids[i]);
    }
    return out + "]";
}

}  // namespace vorn
