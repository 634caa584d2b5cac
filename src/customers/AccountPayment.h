#pragma once
#include <QCoroTask>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customers/CustomerServices.h"
#include "sales/PaymentTypeObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

// Money paid into a customer's account: it settles the pay-later tickets in turn and the rest becomes
// credit. Nothing is charged for a customer this terminal does not hold; the card overrides (taking a card
// payment without the terminal's approval, or with the terminal switched off) need the "Accept Card
// Payment" permission and are logged.
class AccountPayment : public std::enable_shared_from_this<AccountPayment> {
public:
    AccountPayment(CustomerServices& s, std::vector<TicketsObject> tickets, std::string customerId);

    const std::optional<CustomerObject>& customer() const { return customer_; }
    double pendingTotal() const { return pendingTotal_; }
    const std::vector<PaymentTypeObject>& paymentTypes() const { return types_; }
    double credit() const { return customer_ ? customer_->credit : 0; }

    struct Outcome {
        std::optional<double> newCredit;  // none: nothing was taken
        std::string message;              // said to the operator when nothing was taken
        std::string note;                 // what of the money stayed credit instead of paying a ticket
    };
    // The whole payment for the typed amount with one tender ("Cash", "EFTPOS" with isCard, or a payment
    // type's name).
    QCoro::Task<Outcome> pay(std::string amountText, std::string tender, bool isCard);

    static constexpr const char* kAcceptPermission = "Accept Card Payment";

private:
    QCoro::Task<bool> cardStep(double amount);
    QCoro::Task<bool> overrideAllowed(std::string why);

    CustomerServices& s_;
    std::vector<TicketsObject> tickets_;
    std::string customerId_;
    std::optional<CustomerObject> customer_;
    std::vector<PaymentTypeObject> types_;
    double pendingTotal_ = 0;
    std::optional<std::string> cardReference_;  // the card payment being booked, by its terminal reference
};

}  // namespace vorn
