#pragma once
// The choices of a combo being sold and the rules that bound them: a group's maximum pushes the units
// that entered first out, the minimum and maximum are checked on confirming, extra prices count per unit,
// and a confirmed combo becomes cart lines that share the combo price in proportion to the products' own
// prices.
//
//   ComboSelection sel;
//   sel.addUnit(group.id, burgerId, group.max);
//   if (auto msg = comboRuleMessage(sel, groups)) snackbar(*msg);
//   else lines = comboLines(sel.products(), combo, comboExtra(sel, extraOf), productOf, batch, staff);
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"
#include "deals/ComboObject.h"

namespace vorn {

struct ComboPick {
    int64_t productId = 0;
    int64_t quantity = 0;
    bool operator==(const ComboPick&) const = default;
};

// Group id -> the products chosen in it, each group and each group's products in the order they entered
// (the order decides which units a full group pushes out).
class ComboSelection {
public:
    using Entry = std::vector<ComboPick>;

    // The group's entry, made empty at the end when it has none.
    Entry& ensure(int64_t groupId);
    const Entry* entry(int64_t groupId) const;
    int64_t quantity(int64_t groupId, int64_t productId) const;
    // The group's units (a quantity of 0 counts as not chosen).
    int64_t total(int64_t groupId) const;

    // A tap on a product: one unit more, then the group capped at `max`.
    void addUnit(int64_t groupId, int64_t productId, int64_t max);
    // The stepper: 0 takes the product out; otherwise the product holds `value` (a product not yet in the
    // group enters with 1), then the group is capped at `max`.
    void setQuantity(int64_t groupId, int64_t productId, int64_t value, int64_t max);
    // Keeps the last `max` units of the group's row of units, each product in its place.
    static void cap(Entry& entry, int64_t max);

    // Every chosen product with its quantity; a product chosen in two groups holds the sum of both.
    std::vector<ComboPick> products() const;
    const std::vector<std::pair<int64_t, Entry>>& groups() const { return groups_; }
    bool empty() const { return groups_.empty(); }

    // The form a cart line keeps (`selectedComboCore`); read back in id order.
    std::map<int64_t, std::map<int64_t, int64_t>> toCore() const;
    static ComboSelection fromCore(const std::map<int64_t, std::map<int64_t, int64_t>>& core);

    bool operator==(const ComboSelection&) const = default;

private:
    Entry* find(int64_t groupId);
    std::vector<std::pair<int64_t, Entry>> groups_;
};

// What a confirmed customisation hands back.
struct ComboResult {
    std::vector<ComboPick> returnMap;  // product id -> quantity
    double extra = 0;                  // the extra prices of the chosen units
    ComboSelection edit;               // the selection itself, kept on the lines to reopen the combo
};

// The extra price of one unit of a product in a group (none or 0: no extra).
using ComboExtraOf = std::function<std::optional<double>(int64_t productId, int64_t groupId)>;
// The sum over the selection of extra price x quantity.
double comboExtra(const ComboSelection& selection, const ComboExtraOf& extraOf);

struct ComboGroupRule {
    int64_t id = 0;
    int64_t min = 0;
    int64_t max = 0;
    std::string name;
};
// The message of the first group, in order, whose units fall below its minimum or exceed its maximum;
// none when every group holds.
std::optional<std::string> comboRuleMessage(const ComboSelection& selection, const std::vector<ComboGroupRule>& groups);

// A product as the lines read it; none when it cannot be read.
using ComboProductOf = std::function<std::optional<ProductObject>(int64_t productId)>;

// The lines of one sold combo, in the order of `products`: one per readable product of a quantity above
// 0, sharing the combo price plus `extra`. Each line bears the gap between the products' own total and the
// combo total in proportion to its share of the own total; when the chosen products cost nothing of their
// own, the combo total is shared by units. The lines carry `comboId`, `comboBatch` and `createBy`; the cart
// gives them their ids.
std::vector<OrderModel> comboLines(const std::vector<ComboPick>& products, const ComboObject& combo, double extra,
                                   const ComboProductOf& productOf, const std::string& comboBatch, int64_t staffId);

}  // namespace vorn
