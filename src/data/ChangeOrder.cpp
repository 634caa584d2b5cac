/*
 * Reads the moment out of a transaction id and sets it against a line's change time.
 */
#include "data/ChangeOrder.h"

#include <algorithm>

namespace vorn {

std::optional<std::pair<int64_t, int64_t>> transIdStamp(const std::string& transId) {
    constexpr size_t kMsDigits = 13;
    // Lengths of 13 to 16 pass: "1700000000000042" gives 1700000000000 and 42, and 13 digits alone
    // give count 0. With the digit check below, stoll cannot throw.
    if (transId.size() < kMsDigits || transId.size() > kMsDigits + 3) return std::nullopt;
    if (!std::all_of(transId.begin(), transId.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int64_t ms = std::stoll(transId.substr(0, kMsDigits));
    const int64_t count = transId.size() > kMsDigits ? std::stoll(transId.substr(kMsDigits)) : 0;
    return std::pair<int64_t, int64_t>(ms, count);
}

int64_t lineStampMs(const OrderObject& line) {
    const auto s = transIdStamp(line.transId);
    // An id of another form counts as 0, leaving the change time.
    return std::max(line.updateAt, s ? s->first : 0);
}

int64_t latestLineStampMs(const std::vector<OrderObject>& lines) {
    int64_t out = 0;
    for (const auto& l : lines) out = std::max(out, lineStampMs(l));
    return out;
}

}  // namespace vorn
