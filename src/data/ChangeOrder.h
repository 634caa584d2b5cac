#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sales/OrderObject.h"

namespace vorn {

// Where one copy of a ticket or line stands among the copies of the same record, as every terminal reads it
// from the copy alone: its transaction id's milliseconds and count (the change time for an id of another
// form), then the terminal that made it. Two terminals holding the same two copies order them alike.
struct ChangeOrder {
    int64_t ms = 0;
    int64_t count = 0;
    int64_t terminal = 0;
    auto operator<=>(const ChangeOrder&) const = default;
};

// The milliseconds and count of a transaction id of this system's forms (13 digits of epoch milliseconds,
// then up to three digits, none for a lock stamp of older versions); none for any other text.
std::optional<std::pair<int64_t, int64_t>> transIdStamp(const std::string& transId);
inline std::optional<std::pair<int64_t, int64_t>> transIdStamp(const std::optional<std::string>& transId) {
    return transId ? transIdStamp(*transId) : std::nullopt;
}

template <class R>
ChangeOrder changeOrderOf(const R& r) {
    if (auto s = transIdStamp(r.transId)) return {s->first, s->second, r.editedTerminal};
    return {r.updateAt, 0, r.editedTerminal};
}

// The latest moment a line's copy names: its change time or its transaction id's, whichever is later.
int64_t lineStampMs(const OrderObject& line);
// The latest of the lines' stamps; 0 for none.
int64_t latestLineStampMs(const std::vector<OrderObject>& lines);

}  // namespace vorn
