#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sales/TicketsObject.h"

namespace vorn {

// The pay-later list's state: the tickets listed, the one whose lines are shown beside the list, the three
// search fields, and which column portrait shows. Landscape always shows both columns.
struct PayLaterState {
    std::vector<TicketsObject> tickets;
    std::optional<TicketsObject> selectedTicket;
    std::string startDateField;  // "yyyy-MM-dd"
    std::string endDateField;    // "yyyy-MM-dd"
    std::string customerField;
    bool showList = true;
    bool showTicket = false;

    // A tapped ticket is shown; in portrait its column replaces the list.
    void select(const TicketsObject& ticket) {
        selectedTicket = ticket;
        showTicket = true;
        showList = false;
    }
    // Back from a shown ticket returns to the list; false when there is nothing to go back to and the page
    // itself is left.
    bool back() {
        if (!showTicket) return false;
        showTicket = false;
        showList = true;
        return true;
    }
    bool listShown(bool portrait) const { return !portrait || showList; }
    bool ticketShown(bool portrait) const { return !portrait || showTicket; }
};

}  // namespace vorn
