#pragma once
// What the order session needs of the rest of the program that it may not reach itself: the customer
// display and the screens of other areas lie beside order entry, not below it, so the session sees them
// through these small ports, which the shell implements (src/app/OrderAdapters) and tests fake. The card
// terminals are a service below the session, used directly (terminals/PaymentTerminal.h).
#include <QCoroTask>
#include <optional>
#include <string>

#include "record/Value.h"
#include "sales/TicketsObject.h"
#include "shared/CustomerDisplaySender.h"

namespace vorn {

// The print service as order entry uses it.
class OrderPrintPort {
public:
    virtual ~OrderPrintPort() = default;
    // Prints the ticket's lines the kitchen has not printed yet on the kitchen printers (nothing when none).
    // `reprint`: every line again, marked as a reprint. `voided`: the ticket has just been voided, so the
    // kitchen gets it all again (its void banner is the print service's, by the ticket's status).
    virtual QCoro::Task<void> printToKitchen(std::string ticketId, bool reprint, bool voided) = 0;
    // The ticket's bill or receipt on the receipt printer; nobody waits for it.
    virtual void printToPrinter(TicketsObject ticket) = 0;
    // Opens the cash drawer, storing a drawer-open record when `log` is set.
    virtual QCoro::Task<void> openDrawer(bool log) = 0;
    // The post-payment dialog: `content` (the balance line) under `title`; with a ticket it offers "Print
    // Receipt" (the ticket's receipt) and "Email Receipt". Completes when the dialog is closed.
    virtual QCoro::Task<void> printAlert(std::string content, std::string title, std::optional<TicketsObject> ticket) = 0;
};

// The paired customer display.
class CustomerDisplayPort {
public:
    virtual ~CustomerDisplayPort() = default;
    // The cart as a JSON array of cart lines (OrderModel::toJson); an empty array clears the display.
    virtual void fireCustomerDisplay(const Json& orders) = 0;
    // The cart with the figures this terminal charges for it, which the display shows as they are.
    virtual void fireCart(const Json& orders, const DisplayTotals& totals) {
        (void)totals;
        fireCustomerDisplay(orders);
    }
    // A payment message over the display's cart.
    virtual void sendAlertToCustomerDisplay(const std::string& message) = 0;
};

// The screens order entry opens that belong to other areas, and the shell's error sound. Route arguments of
// a new order screen are those of routes::kOrder (OrderParams::toArgs).
class OrderShell {
public:
    virtual ~OrderShell() = default;
    // Opens the payment screen of the ticket over the order screen and completes when it is closed.
    virtual QCoro::Task<void> openPayment(std::string ticketId) = 0;
    // Replaces the order screen by the payment screen of the ticket.
    virtual void replaceWithPayment(std::string ticketId) = 0;
    // Closes the order screen (and any dialog over it): back to the screen beneath.
    virtual void leaveOrder() = 0;
    // Replaces the order screen by a new one, which does not stay beneath it.
    virtual void replaceWithNewOrder(Json orderArgs) = 0;
    // Clears the navigation and shows the table screen, with a new order screen on top when args are given.
    virtual void goToTable(std::optional<Json> orderArgs) = 0;
    // Clears the navigation and shows a new order screen alone.
    virtual void restartOrder(Json orderArgs) = 0;
    // The payment-terminal settings page.
    virtual void openPaymentSettings() = 0;
    // The full-screen pager number entry: the typed number, or nothing when it is closed without one.
    virtual QCoro::Task<std::optional<std::string>> askPagerNumber() = 0;
    // The error sound of a declined payment.
    virtual void errorSound() = 0;
};

}  // namespace vorn
