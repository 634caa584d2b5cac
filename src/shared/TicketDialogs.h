#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

#include "data/TicketQuestions.h"

namespace vorn {

class Dialogs;

// The questions ticket creation asks, put to the operator through the shared dialogs: the screens that
// answer them (customer picker, table chooser, guest keypad) register under this route name and these
// kinds (shared/DialogKinds.h).
// The makers of tickets at a screen (the order session, the kiosk, online orders) pass one with each ticket.
class TicketDialogs : public TicketQuestions {
public:
    static constexpr const char* kCustomerPicker = "/addcustomer";  // the customer screens' route; args {"pickerMode", "orderType"}

    explicit TicketDialogs(Dialogs& dialogs) : dialogs_(dialogs) {}

    // The customer picked or added, or nothing when the picker closes without one.
    QCoro::Task<std::optional<CustomerObject>> pickCustomer(std::string orderType) override;
    // The chosen table's database id, or nothing.
    QCoro::Task<std::optional<int64_t>> pickTable() override;
    // The count entered on the guest keypad, or nothing.
    QCoro::Task<std::optional<int64_t>> askGuests() override;
    // The standard alert; completes when it is closed.
    QCoro::Task<void> alert(std::string title, std::string text) override;
    // Closes the dialog on top, if the top is a dialog.
    void closeOpenDialog() override;

private:
    Dialogs& dialogs_;
};

}  // namespace vorn
