#pragma once
#include <vector>

#include "sales/TicketsObject.h"
#include "venue/TableModelObject.h"

namespace vorn {

// One table of the shown floor with its open tickets, as the table screen draws it. The screen replaces
// the box with its own layout settings.
struct TableDataModel {
    struct Box {
        double left = 10;
        double top = 20;
        double right = 30;
        double bottom = 40;
        bool operator==(const Box&) const = default;
    };
    TableModelObject table;
    std::vector<TicketsObject> tickets;  // UNPAID or HOLD, at this table, in stored order
    Box box;
    bool mirrored = false;
};

}  // namespace vorn
