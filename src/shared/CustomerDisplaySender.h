#pragma once
// What this terminal tells its paired customer display. One object for every screen that talks to the
// display (the order screen, the payment screens, the web payments, the display's settings page):
//
//   sender.fireCustomerDisplay(lines, DisplayTotals::of(subTotal, surcharge, discount, gratuity, paid, taxRuleOf(pref)));
//   sender.sendPaymentDetailsToCustomerDisplay("Payment failed", "Alert....", "EFTPOS");
//
// Every message goes to the display id in "CUS_DIS_ID". The cart follows "LOCAL_SYNC": over the venue's
// link at once (never behind the link's paced relay queue), otherwise through the cloud event channel
// under the id as event name; every other message always goes through the cloud. Messages are sent once,
// never queued or repeated; with no display paired, or no channel to send on, nothing is sent.
#include <functional>
#include <optional>
#include <string>

#include "core/TicketMoney.h"
#include "record/Value.h"

namespace vorn {

class Pref;

// The figures this terminal charges for the cart, so the display shows exactly them. Percentages apply to
// the sub total (the live lines) as on the payment screen; tax is the model's, by the venue's rule.
struct DisplayTotals {
    double subTotal = 0;
    double discount = 0;
    double surcharge = 0;
    double gratuity = 0;
    double tax = 0;
    double total = 0;
    double paid = 0;
    double due = 0;

    static DisplayTotals of(double subTotal, double surchargePercent, double discountPercent, double gratuityPercent, double paid,
                            const TaxRule& tax);
    static DisplayTotals of(const TicketMoney& money);
    // {"sub_total": "21.00", "tax": ..., "discount": ..., "surcharge": ..., "gratuity": ..., "total": ...,
    //  "paid": ..., "due": ...}: amounts as texts of two decimals, as shown.
    Json toJson() const;
};

class CustomerDisplaySender {
public:
    // Sends one message on a channel; false when it could not (the channel is down or absent).
    using Channel = std::function<bool(const std::string& event, const Json& message)>;

    explicit CustomerDisplaySender(const Pref& pref) : pref_(pref) {}
    // The cloud event socket: `event` is the display id.
    void setCloud(Channel send) { cloud_ = std::move(send); }
    // The venue link: `event` is "CUSTOMER_DISPLAY_REFRESH"; must send at once.
    void setLocal(Channel send) { local_ = std::move(send); }

    // The cart (cart-line JSON, OrderModel::toJson) with the terminal's figures when it has them; an empty
    // list tells the display there is no current order.
    void fireCustomerDisplay(const Json& orders, const std::optional<DisplayTotals>& totals = std::nullopt);
    void clearCustomerDisplay() { fireCustomerDisplay(Json::array()); }
    // A tender's result: the three exact result texts travel as "status", any other text as "alert".
    void sendPaymentDetailsToCustomerDisplay(const std::string& message, const std::string& title, const std::string& type);
    // A note without a payment type: the display only clears its earlier note.
    void sendAlertToCustomerDisplay(const std::string& message);
    // The text a Pay It Now payment is made with; the display draws its QR code itself.
    void showPayItNowQr(const std::string& paymentText);
    void closePayItNowQr();
    // The display's images changed on the back office.
    void refreshCustomerDisplay();
    void fireCustomerDisplayRaw(const Json& message);

    static bool isPaymentResult(const std::string& message);

private:
    std::string displayId() const;

    const Pref& pref_;
    Channel cloud_;
    Channel local_;
};

}  // namespace vorn
