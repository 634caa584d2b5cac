#pragma once
// The kiosk's checkout once the customer has chosen how to pay: the card or QR payment, the stored
// ticket with its payment, the main terminal's new-order notice, the receipt and kitchen prints and the
// order-placed page. It holds the program's services only, so a cart page closed meanwhile loses nothing.
// A card payment's ticket is stored unpaid, and not sent to the kitchen, before the terminal is asked:
// a payment cut off by a stop is booked on it (and the order sent on) by the start-up recovery.
//
//   KioskCheckout checkout(services);
//   KioskCheckout::Outcome out = co_await checkout.run(order, KioskCheckout::Card);
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/NewTicket.h"
#include "core/Result.h"
#include "data/OrderModel.h"
#include "kiosk/KioskPorts.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class IdSource;
class PaymentController;
class Pref;

class KioskCheckout {
public:
    struct Services {
        DatabaseController& data;
        KioskScreens& screens;
        KioskServices& services;
        Dialogs& dialogs;
        Pref& pref;
        const Clock& clock;
        IdSource& ids;
        PaymentController* cards;  // none: no card payment on this terminal
    };
    enum Choice { Cancel = 0, Card = 1, Counter = 2, Qr = 3 };
    // Unconfirmed: the terminal did not tell; the ticket waits unpaid for the start-up recovery.
    enum class Outcome { Placed, Refused, Declined, NotStored, Unconfirmed };

    // The order as the cart page hands it over.
    struct Order {
        std::vector<OrderModel> lines;
        KioskContext context;
        double surchargePercent = 0;
        double discount = 0;               // the coupon's percent
        std::optional<int64_t> readyTime;  // epoch ms
        double total = 0;                  // surcharge and coupon applied: what is charged
        double subtotal = 0;               // the lines alone
    };

    explicit KioskCheckout(Services s) : s_(s) {}
    // The payment choice's tiles in their order ("Pay with crypto", "Pay at Counter", "Pay by EFTPOS"), then
    // Cancel.
    static std::vector<Choice> offered(const Pref& pref);
    QCoro::Task<Outcome> run(Order order, Choice choice);

    static constexpr const char* kSeeStaff = "Your payment was taken but your order could not be placed. Please ask a member of staff.";
    static constexpr const char* kNoCardTitle = "Card payment is not available";
    static constexpr const char* kPayAtCounter = "Please pay at the counter";

private:
    NewTicket ticketFor(const Order& o, const std::string& paymentType, const std::string& status, double subtotal) const;
    // Stores the paid ticket and its payment record; the ticket as read afterwards, or nothing.
    QCoro::Task<std::optional<TicketsObject>> storePaid(NewTicket t, double paidAmount, const std::string& reference);
    // Marks the stored ticket paid, its percentages as stored, with one payment record of `kind`.
    Status bookPayment(const std::string& ticketId, const std::string& kind, double paidAmount);
    // The card payment of a ticket stored unpaid before the terminal is asked.
    QCoro::Task<Outcome> payByCard(Order order, NewTicket t, std::string reference);
    // Voids the unpaid ticket of a card payment that took nothing.
    void release(const std::string& ticketId, const char* why);
    QCoro::Task<void> placed(TicketsObject ticket, bool qr);
    void notifyNewOrder();
    QCoro::Task<void> sendToStaff(const std::string& reference, const std::string& kind, double amount);

    Services s_;
};

}  // namespace vorn
