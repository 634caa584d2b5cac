#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sales/TicketsObject.h"

namespace vorn {

// The ticket chooser's ticks, in the order they were made; ticking a ticket again takes it out.
class TicketTicks {
public:
    void toggle(const std::string& ticketId);
    bool ticked(const std::string& ticketId) const;
    const std::vector<std::string>& inOrder() const { return ticked_; }

    // A row's title: the short number, or the ticket id when it has none.
    static std::string title(const TicketsObject& t);
    // "2 guests", or nothing without a guest count.
    static std::string guestLine(const TicketsObject& t);
    // The subtotal in the screens' money format ("$12.00", "$4.25").
    static std::string amount(const TicketsObject& t);

private:
    std::vector<std::string> ticked_;
};

}  // namespace vorn
