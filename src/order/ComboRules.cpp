/*
 * Keeps a combo's choices as ordered rows of units and turns them into a rule message, an extra
 * price and cart lines. Adding or raising a quantity ends in cap, so the maximum is applied while
 * choosing, but the minimum is checked only in comboRuleMessage. comboExtra reads the selection
 * itself because an extra price depends on the group, which products() merges away before
 * comboLines runs.
 */
#include "order/ComboRules.h"

#include <algorithm>

namespace vorn {

ComboSelection::Entry* ComboSelection::find(int64_t groupId) {
    for (auto& [id, e] : groups_)
        if (id == groupId) return &e;
    return nullptr;
}

// Adding a group can move the stored entries, so a reference from an earlier call must not be used
// after a new group is added.
ComboSelection::Entry& ComboSelection::ensure(int64_t groupId) {
    if (Entry* e = find(groupId)) return *e;
    groups_.emplace_back(groupId, Entry{});
    return groups_.back().second;
}

const ComboSelection::Entry* ComboSelection::entry(int64_t groupId) const {
    for (const auto& [id, e] : groups_)
        if (id == groupId) return &e;
    return nullptr;
}

int64_t ComboSelection::quantity(int64_t groupId, int64_t productId) const {
    if (const Entry* e = entry(groupId))
        for (const ComboPick& p : *e)
            if (p.productId == productId) return p.quantity;
    return 0;
}

int64_t ComboSelection::total(int64_t groupId) const {
    int64_t sum = 0;
    if (const Entry* e = entry(groupId))
        for (const ComboPick& p : *e) sum += std::max<int64_t>(0, p.quantity);
    return sum;
}

// With A 2, B 1, C 1 and a maximum of 3, the walk keeps C 1, then B 1, then one unit of A, giving
// A 1, B 1, C 1. Picks left with 0 units vanish when the row is trimmed, but stay when it already
// fits.
void ComboSelection::cap(Entry& entry, int64_t max) {
    int64_t units = 0;
    for (const ComboPick& p : entry) units += std::max<int64_t>(0, p.quantity);
    if (units <= max) return;
    // Walk the row of units from its end: the last `max` stay.
    int64_t room = std::max<int64_t>(0, max);
    std::vector<ComboPick> kept;
    for (auto it = entry.rbegin(); it != entry.rend(); ++it) {
        const int64_t q = std::max<int64_t>(0, it->quantity);
        const int64_t keep = std::min(q, room);
        room -= keep;
        if (keep > 0) kept.push_back({it->productId, keep});
    }
    std::reverse(kept.begin(), kept.end());
    entry = std::move(kept);
}

// A product already chosen keeps its place, and a new one joins at the end. In a full group A 1, B
// 1 with a maximum of 2, tapping C gives B 1, C 1.
void ComboSelection::addUnit(int64_t groupId, int64_t productId, int64_t max) {
    Entry& e = ensure(groupId);
    auto it = std::find_if(e.begin(), e.end(), [&](const ComboPick& p) { return p.productId == productId; });
    if (it != e.end()) ++it->quantity;
    else e.push_back({productId, 1});
    cap(e, max);
}

void ComboSelection::setQuantity(int64_t groupId, int64_t productId, int64_t value, int64_t max) {
    Entry& e = ensure(groupId);
    auto it = std::find_if(e.begin(), e.end(), [&](const ComboPick& p) { return p.productId == productId; });
    if (value <= 0) {
        if (it != e.end()) e.erase(it);
        // Removal cannot push the group over its maximum, so no cap is needed. The group's entry
        // stays, even when empty.
        return;
    }
    if (it != e.end()) it->quantity = value;
    else e.push_back({productId, 1});
    cap(e, max);
}

// Picks at 0 are passed on as well; comboLines leaves them out.
std::vector<ComboPick> ComboSelection::products() const {
    std::vector<ComboPick> out;
    for (const auto& [gid, e] : groups_) {
        for (const ComboPick& p : e) {
            auto it = std::find_if(out.begin(), out.end(), [&](const ComboPick& o) { return o.productId == p.productId; });
            if (it != out.end()) it->quantity += p.quantity;
            else out.push_back(p);
        }
    }
    return out;
}

std::map<int64_t, std::map<int64_t, int64_t>> ComboSelection::toCore() const {
    std::map<int64_t, std::map<int64_t, int64_t>> out;
    for (const auto& [gid, e] : groups_) {
        // Indexing creates the inner map even for a group without picks, so empty groups survive
        // the round trip.
        auto& m = out[gid];
        for (const ComboPick& p : e) m[p.productId] = p.quantity;
    }
    return out;
}

// The maps sort by id, so products entered as 9, 4 come back as 4, 9, and a later cap takes units
// from 4 first.
ComboSelection ComboSelection::fromCore(const std::map<int64_t, std::map<int64_t, int64_t>>& core) {
    ComboSelection s;
    for (const auto& [gid, m] : core) {
        Entry& e = s.ensure(gid);
        for (const auto& [pid, q] : m) e.push_back({pid, q});
    }
    return s;
}

double comboExtra(const ComboSelection& selection, const ComboExtraOf& extraOf) {
    double sum = 0;
    for (const auto& [gid, e] : selection.groups()) {
        for (const ComboPick& p : e) {
            if (p.quantity == 0) continue;
            const std::optional<double> extra = extraOf ? extraOf(p.productId, gid) : std::nullopt;
            if (extra && *extra != 0) sum += *extra * static_cast<double>(p.quantity);
        }
    }
    return sum;
}

std::optional<std::string> comboRuleMessage(const ComboSelection& selection, const std::vector<ComboGroupRule>& groups) {
    for (const ComboGroupRule& g : groups) {
        // A group missing from the selection totals 0, so it fails any minimum above 0.
        const int64_t total = selection.total(g.id);
        if (total < g.min) return "Select at least " + std::to_string(g.min) + " Products from " + g.name + " category";
        if (total > g.max) return "only " + std::to_string(g.max) + " Products from " + g.name + " category";
    }
    return std::nullopt;
}

std::vector<OrderModel> comboLines(const std::vector<ComboPick>& products, const ComboObject& combo, double extra,
                                   const ComboProductOf& productOf, const std::string& comboBatch, int64_t staffId) {
    struct Chosen {
        ProductObject product;
        int64_t quantity;
    };
    std::vector<Chosen> chosen;
    for (const ComboPick& p : products) {
        if (p.quantity <= 0) continue;
        std::optional<ProductObject> product = productOf ? productOf(p.productId) : std::nullopt;
        // A skipped product counts in neither sum below, so the remaining lines carry the whole
        // combo total.
        if (!product) continue;
        chosen.push_back({std::move(*product), p.quantity});
    }
    // At least one line with a positive quantity is left after this, so the division by units
    // further down cannot be by zero.
    if (chosen.empty()) return {};
    const double total = combo.comboPrice + extra;
    double regular = 0;
    double units = 0;
    for (const Chosen& c : chosen) {
        regular += c.product.salePrice * static_cast<double>(c.quantity);
        units += static_cast<double>(c.quantity);
    }
    // The per-unit shares stay unrounded: only the cart's totals round, so the lines add up to the combo.
    const double d = (regular - total) / 100;
    std::vector<OrderModel> lines;
    for (Chosen& c : chosen) {
        OrderModel l;
        l.count = static_cast<double>(c.quantity);
        l.voidItem = 0;
        l.notePrice = 0.0;
        l.rateOfDiscount = 0.0;
        // Products at 10 x 1 and 5 x 2 have an own total of 20. For a combo total of 15, d is 0.05
        // and the rates become 7.5 and 3.75, which add up to 15 again. A combo total above the own
        // total makes d negative and raises the rates. If the own total is 0, a combo total of 12
        // over 3 units gives 4 each.
        l.tempRate = regular != 0 ? c.product.salePrice - d * (c.product.salePrice / regular * 100) : total / units;
        // The product is moved out only after the rate above has read its price.
        l.menu = std::move(c.product);
        l.printKot = 0;
        l.createBy = staffId;
        l.paidCount = 0;
        l.refund = 0;
        l.comboId = std::to_string(combo.comboId);
        l.comboBatch = comboBatch;
        lines.push_back(std::move(l));
    }
    return lines;
}

}  // namespace vorn
