#pragma once
// What the payment screen needs from the areas above it, met by the shell: the print service (bill,
// kitchen, drawer and its post-payment dialog), the sounds and the customer display, and the screen's own
// keypad prompts, which the page draws over itself.
#include <QCoroTask>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Navigator.h"
#include "sales/TicketsObject.h"
#include "shared/CustomerDisplaySender.h"

namespace vorn {

// The post-payment dialog: the amount line in large type, the cash-out above it, and a "Print Receipt"
// action when one is given.
struct PaymentDoneAlert {
    std::string title;    // "Balance", "Change Due", "Balance To Pay", "Error"
    std::string content;  // the amount or message
    std::optional<double> cashOut;
    std::optional<TicketsObject> ticket;
    std::function<QCoro::Task<void>()> printReceipt;  // none: no such button
};

class BillPrinting {
public:
    virtual ~BillPrinting() = default;
    // The ticket's customer bill on every receipt printer. Returns once the jobs are handed over.
    virtual QCoro::Task<void> printBill(TicketsObject ticket) = 0;
    // The ticket's lines not yet sent to the kitchen.
    virtual QCoro::Task<void> printToKitchen(std::string ticketId) = 0;
    // One pulse of the cash drawer; `log` writes the drawer-open record.
    virtual QCoro::Task<void> openDrawer(bool log) = 0;
    // Finishes when the dialog is closed.
    virtual QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert alert) = 0;
};

// The payment results' sounds and the customer display.
class PaymentFeedback {
public:
    virtual ~PaymentFeedback() = default;
    virtual void successSound() = 0;   // when the venue wants it ("AlertOnSuccessfullPayments")
    virtual void declinedSound() = 0;  // when the venue wants it ("ALERT_ON_DECLINED_PAYMENTS")
    virtual void customerDisplay(const std::string& message, const std::string& title, const std::string& type) = 0;
    virtual void clearCustomerDisplay() = 0;
    // The ticket's lines with the figures the screen charges, so the display never shows another total.
    virtual void customerCart(const Json& orders, const DisplayTotals& totals) {
        (void)orders;
        (void)totals;
    }
};

// The two keypad prompts of the payment screen, drawn by its page; a test scripts them.
class PaymentPrompts {
public:
    virtual ~PaymentPrompts() = default;
    // The cash keypad: the typed amount, or nothing when closed without "Ok".
    virtual QCoro::Task<std::optional<std::string>> cashKeypad(std::string title, std::string amount) = 0;
    // The split count: the typed text, or nothing when closed.
    virtual QCoro::Task<std::optional<std::string>> splitCount() = 0;
    // The number selection ("Please select the split count"): the typed whole number, or nothing when
    // closed or when the text is no whole number.
    virtual QCoro::Task<std::optional<int64_t>> selectNumber() = 0;
};

}  // namespace vorn
