#pragma once
#include "shared/CustomerDetailsForm.h"
#include "shared/ui/DialogCard.h"

class QLabel;
class QLineEdit;

namespace vorn::ui {

class RouteTable;

// "Customer Details": name and e-mail for sharing a ticket that has no customer. "Share" answers them once
// both pass, and otherwise says under each field what to mend; "Skip" answers nothing.
class CustomerDataFetch : public DialogCard {
    Q_OBJECT
public:
    CustomerDataFetch(Navigator& nav, const RouteEntry& e, QWidget* window);
    QLineEdit* nameField() const { return name_; }
    QLineEdit* emailField() const { return email_; }
    QLabel* nameError() const { return nameError_; }
    QLabel* emailError() const { return emailError_; }

private:
    void share();

    CustomerDetailsForm form_;
    QLineEdit* name_;
    QLineEdit* email_;
    QLabel* nameError_;
    QLabel* emailError_;
};

// The dialogs of the shared tier behind their routes.
void registerSharedDialogs(RouteTable& routes, Navigator& nav);

}  // namespace vorn::ui
