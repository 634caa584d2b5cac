#include "orderlists/ListedAmounts.h"

#include "core/TicketMoney.h"
#include "data/DatabaseController.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"

namespace vorn {

namespace q = store::q;

std::map<std::string, int64_t> listedAmounts(DatabaseController& data, const std::vector<TicketsObject>& tickets) {
    std::map<std::string, int64_t> out;
    if (tickets.empty()) return out;
    std::vector<std::string> ids;
    ids.reserve(tickets.size());
    for (const auto& t : tickets) ids.push_back(t.ticketId);
    auto& db = data.store();
    const auto orders = db.query<OrderObject>().where(q::anyOf(&OrderObject::ticketId, ids)).findAll();
    std::vector<std::string> orderIds;
    orderIds.reserve(orders.size());
    for (const auto& o : orders) orderIds.push_back(o.orderId);
    std::map<std::string, std::vector<ModifierAmount>> mods;
    if (!orderIds.empty())
        for (const auto& m : db.query<OrderModifierObject>().where(q::anyOf(&OrderModifierObject::orderId, orderIds)).findAll())
            mods[m.orderId].push_back(ModifierAmount{m.price, m.modifierCount});
    std::map<std::string, std::vector<AmountLine>> lines;
    for (const auto& o : orders) {
        AmountLine l;
        l.count = o.productCount;
        l.voidItem = o.voidItem;
        l.notePrice = o.notePrice;
        l.rateOfDiscount = o.rateOfDiscount;
        l.tempRate = o.tempRate;
        if (auto it = mods.find(o.orderId); it != mods.end()) l.modifiers = it->second;
        lines[o.ticketId].push_back(std::move(l));
    }
    for (const auto& t : tickets) {
        // The ticket's total as the payment screen charged it: its live lines with its percentages.
        auto it = lines.find(t.ticketId);
        out[t.ticketId] = it == lines.end() ? 0 : TicketMoney::of(it->second, {t.surcharge, t.discount, t.gratuity}, 0).totalCents;
    }
    return out;
}

}  // namespace vorn
