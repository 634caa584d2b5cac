/*
 * Turns the line order into text and sorts payment lines; the sort is stable, so lines equal in
 * both batch and name keep their given order.
 */
#include "payments/LineSort.h"

#include <algorithm>

namespace vorn {

std::string toString(sort s) { return s == sort::ASCEDING ? "sort.ASCEDING" : "sort.NORMAL"; }

void sortLines(std::vector<OrderModel>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const OrderModel& a, const OrderModel& b) {
        const std::string& ab = a.comboBatch ? *a.comboBatch : std::string();
        const std::string& bb = b.comboBatch ? *b.comboBatch : std::string();
        if (ab != bb) return ab > bb;
        return a.menu.name > b.menu.name;
    });
}

}  // namespace vorn
