/*
 * Turns what the terminal has to show into JSON messages and picks the channel each one leaves by.
 * The payment, alert, QR and image messages all end in fireCustomerDisplayRaw, which sends on the
 * cloud channel; the cart joins them there unless the venue link is switched on. The display id is
 * read from the settings for each message, so a new pairing counts from the next one. A failed
 * send is only logged, and callers get no sign of it.
 */
#include "shared/CustomerDisplaySender.h"

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "core/Money.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("customer display");
}

// The subtotal and the paid amount become whole cents before TicketMoney works out the rest, so
// the overload below only converts its finished figures back and adds nothing up itself.
DisplayTotals DisplayTotals::of(double subTotal, double surchargePercent, double discountPercent, double gratuityPercent, double paid,
                                const TaxRule& tax) {
    return of(TicketMoney::ofSubtotal(toCents(subTotal), {surchargePercent, discountPercent, gratuityPercent}, toCents(paid), tax));
}

DisplayTotals DisplayTotals::of(const TicketMoney& m) {
    DisplayTotals t;
    t.subTotal = fromCents(m.subtotalCents);
    t.surcharge = fromCents(m.surchargeCents);
    t.discount = fromCents(m.discountCents);
    t.gratuity = fromCents(m.gratuityCents);
    t.total = fromCents(m.totalCents);
    t.tax = fromCents(m.taxCents);
    t.paid = fromCents(m.paidCents);
    t.due = fromCents(m.dueCents);
    return t;
}

Json DisplayTotals::toJson() const {
    return Json{{"sub_total", moneyText(subTotal)}, {"tax", moneyText(tax)},
                {"discount", moneyText(discount)},  {"surcharge", moneyText(surcharge)},
                {"gratuity", moneyText(gratuity)},  {"total", moneyText(total)},
                {"paid", moneyText(paid)},          {"due", moneyText(due)}};
}

std::string CustomerDisplaySender::displayId() const { return pref_.get(key::CUS_DIS_ID); }

bool CustomerDisplaySender::isPaymentResult(const std::string& m) {
    return m == "Payment failed" || m == "Payment success" || m == "Payment successful";
}

void CustomerDisplaySender::fireCustomerDisplay(const Json& orders, const std::optional<DisplayTotals>& totals) {
    const std::string id = displayId();
    if (id.empty()) return;
    // The id travels inside the message as well, because on the venue link the event name is the
    // same fixed text for every display.
    Json message = {{"orders", orders}, {"display", id}};
    if (totals) message["totals"] = totals->toJson();
    if (pref_.get(key::LOCAL_SYNC)) {
        // Without the link the cart is lost, as the display then listens to the venue link for it.
        if (!local_ || !local_("CUSTOMER_DISPLAY_REFRESH", message))
            Log::debug(kArea, QStringLiteral("the venue link is down: the cart did not reach the display"));
        return;
    }
    fireCustomerDisplayRaw(message);
}

void CustomerDisplaySender::sendPaymentDetailsToCustomerDisplay(const std::string& message, const std::string& title,
                                                                const std::string& type) {
    Json m = Json::object();
    // "Payment failed" gives {"status": "Payment failed"}, while "payment failed" would go out
    // under "alert": the comparison is exact, case included.
    m[isPaymentResult(message) ? "status" : "alert"] = message;
    m["tittle"] = title;
    m["type"] = type;
    fireCustomerDisplayRaw(m);
}

void CustomerDisplaySender::sendAlertToCustomerDisplay(const std::string& message) {
    fireCustomerDisplayRaw(Json{{"alert", message}, {"tittle", "Payment Status...."}});
}

void CustomerDisplaySender::showPayItNowQr(const std::string& paymentText) { fireCustomerDisplayRaw(Json{{"PAY_IT_NOW_QR", paymentText}}); }

void CustomerDisplaySender::closePayItNowQr() { fireCustomerDisplayRaw(Json{{"PAY_IT_NOW_QR_CLOSE", true}}); }

void CustomerDisplaySender::refreshCustomerDisplay() { fireCustomerDisplayRaw(Json{{"image_added", true}}); }

void CustomerDisplaySender::fireCustomerDisplayRaw(const Json& message) {
    const std::string id = displayId();
    // cloud_ is empty until setCloud is called, and calling an empty std::function throws, so it
    // is tested first.
    if (id.empty() || !cloud_) return;
    if (!cloud_(id, message)) Log::debug(kArea, QStringLiteral("the event channel is down: a message did not reach the display"));
}

}  // namespace vorn
