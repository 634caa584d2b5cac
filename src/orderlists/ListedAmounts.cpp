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
    // Only the few members the amounts take are kept of each line, not the lines themselves: at thousands of
    // tickets the list of every line grew into fresh memory, and cost more than reading it.
    std::map<std::string, std::vector<AmountLine>> lines;
    struct Place {
        std::vector<AmountLine>* ticket;
        size_t at;
    };
    std::map<std::string, Place> byOrder;
    std::vector<std::string> orderIds;
    const Status read = db.query<OrderObject>().where(q::anyOf(&OrderObject::ticketId, ids)).tryEach([&](OrderObject& o) {
        AmountLine l;
        l.count = o.productCount;
        l.voidItem = o.voidItem;
        l.notePrice = o.notePrice;
        l.rateOfDiscount = o.rateOfDiscount;
        l.tempRate = o.tempRate;
        std::vector<AmountLine>& ticket = lines[o.ticketId];
        byOrder.insert_or_assign(o.orderId, Place{&ticket, ticket.size()});
        ticket.push_back(std::move(l));
        orderIds.push_back(std::move(o.orderId));
    });
    if (!read) lines.clear();  // logged by the store; the tiles read as nothing, as with no lines
    if (!orderIds.empty())
        (void)db.query<OrderModifierObject>().where(q::anyOf(&OrderModifierObject::orderId, orderIds)).tryEach([&](OrderModifierObject& m) {
            if (auto it = byOrder.find(m.orderId); it != byOrder.end())
                (*it->second.ticket)[it->second.at].modifiers.push_back(ModifierAmount{m.price, m.modifierCount});
        });
    for (const auto& t : tickets) {
        // The ticket's total as the payment screen charged it: its live lines with its percentages.
        auto it = lines.find(t.ticketId);
        out[t.ticketId] = it == lines.end() ? 0 : TicketMoney::of(it->second, {t.surcharge, t.discount, t.gratuity}, 0).totalCents;
    }
    return out;
}

}  // namespace vorn
