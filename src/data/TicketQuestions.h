#pragma once
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>

#include "venue/CustomerObject.h"

namespace vorn {

// What ticket creation asks whoever makes the ticket when the ticket lacks something its type needs: the
// screens that answer live above the data service, so the maker passes its own answerer with each ticket
// (shared/TicketDialogs asks the operator through the shared dialogs). This base answers nothing, as a
// question closed unanswered would: for a maker with nobody at the screen.
class TicketQuestions {
public:
    virtual ~TicketQuestions() = default;
    // The customer picked or added for a ticket of this type, or nothing.
    virtual QCoro::Task<std::optional<CustomerObject>> pickCustomer(std::string orderType);
    // The chosen table's database id, or nothing.
    virtual QCoro::Task<std::optional<int64_t>> pickTable();
    // The guest count, or nothing.
    virtual QCoro::Task<std::optional<int64_t>> askGuests();
    // Tells why the ticket is refused; completes when the message is closed.
    virtual QCoro::Task<void> alert(std::string title, std::string text);
    // Closes the dialog on top, if the top is a dialog, before the table is asked for.
    virtual void closeOpenDialog() {}
};

}  // namespace vorn
