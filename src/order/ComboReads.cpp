/*
 * Turns stored combo data into what the combo rules work on: group rules, a starting selection and
 * two lookup functions. The lookups read when they are called, not when they are made, and hold
 * the controller or its store by address, so that object has to outlive them.
 */
#include "order/ComboReads.h"

#include <algorithm>

#include "data/DatabaseController.h"
#include "deals/ComboGroupProductObject.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

std::vector<ComboGroupRule> comboGroupRules(DatabaseController& data, const std::vector<ComboGroupObject>& groups) {
    std::vector<ComboGroupRule> out;
    for (const ComboGroupObject& g : groups) {
        // The messages name the group as it is stored now.
        std::optional<ComboGroupObject> stored = data.deals().getComboCategorybyCategoryId(g.id);
        // Only the name is taken from the stored record; the limits stay those of the group passed
        // in.
        out.push_back({g.id, g.min, g.max, stored ? stored->groupName : g.groupName});
    }
    return out;
}

ComboSelection comboDefaults(DatabaseController& data, const std::vector<ComboGroupObject>& groups, bool offeredOnly) {
    ComboSelection sel;
    for (const ComboGroupObject& g : groups) {
        // A group without defaults still gets an empty entry. The reference is good only until the
        // next ensure, which may move the entries.
        ComboSelection::Entry& e = sel.ensure(g.id);
        const std::vector<ComboGroupProductObject> entries =
            offeredOnly ? data.menu().groupProductCategoryObjectsExcludeHidden(g.id) : data.menu().groupProductCategoryObjects(g.id);
        for (const ComboGroupProductObject& gp : entries) {
            if (gp.isDefault != 1) continue;
            bool held = false;
            for (const ComboPick& p : e) held = held || p.productId == gp.productId;
            // Each default gets the group's whole minimum, not a share of it: two defaults at a
            // minimum of 2 make 4 units. A repeated record for the same product adds nothing.
            if (!held) e.push_back({gp.productId, std::max<int64_t>(0, g.min)});
        }
    }
    return sel;
}

ComboExtraOf comboExtraOf(DatabaseController& data) {
    store::Store* db = &data.store();
    return [db](int64_t productId, int64_t groupId) -> std::optional<double> {
        auto row = db->query<ComboGroupProductObject>()
                       .where(q::eq(&ComboGroupProductObject::productId, productId))
                       .where(q::eq(&ComboGroupProductObject::groupId, groupId))
                       .findFirst();
        if (!row) return std::nullopt;
        return row->extraPricee;
    };
}

ComboProductOf comboProductOf(DatabaseController& data) {
    DatabaseController* d = &data;
    return [d](int64_t productId) -> std::optional<ProductObject> {
        auto p = d->menu().productByIdSync(productId);
        if (!p) return std::nullopt;
        return *p;
    };
}

}  // namespace vorn
