/*
 * Keeps the ticket chooser's ticks as a list of ticket ids and formats the texts of a row from its
 * ticket, without touching the ticks.
 */
#include "tables/TableChoices.h"

#include <algorithm>

#include "base/Config.h"
#include "base/ShownMoney.h"
#include "tables/TableGridLayout.h"

namespace vorn {

// Ticking A, B, then A again leaves B; a further tick on A puts it last, after B.
void TicketTicks::toggle(const std::string& ticketId) {
    auto it = std::find(ticked_.begin(), ticked_.end(), ticketId);
    if (it != ticked_.end()) ticked_.erase(it);
    else ticked_.push_back(ticketId);
}

bool TicketTicks::ticked(const std::string& ticketId) const { return std::find(ticked_.begin(), ticked_.end(), ticketId) != ticked_.end(); }

std::string TicketTicks::title(const TicketsObject& t) { return t.shortId && !t.shortId->empty() ? *t.shortId : t.ticketId; }

std::string TicketTicks::guestLine(const TicketsObject& t) { return t.guest ? std::to_string(*t.guest) + " guests" : std::string(); }

std::string TicketTicks::amount(const TicketsObject& t) { return shownMoney(t.subtotal).toStdString(); }

}  // namespace vorn
