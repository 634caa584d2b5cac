#pragma once
// Razorpay's web checkout: the back office opens a Razorpay order, the checkout page opens in the system
// browser, and the wait screen asks for the order's state until it is paid (PaymentWebViewState).
//
//   RazorpayController razorpay({pref, clock, nav, dialogs, orders});
//   RazorpayPayment p = co_await razorpay.pay(amountCents, ticketId);   // p.paid only on "paid"
//
// No Razorpay credential lives on the terminal: the order and its state go through the back office. An
// order not seen paid when the wait ends is kept with its reference (the ticket), so a payment the customer
// finishes later is found and booked by that ticket's payment screen (`keptOrders`, `forget`).
#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

// The back office's Razorpay calls.
class RazorpayOrders {
public:
    virtual ~RazorpayOrders() = default;
    // Opens an order of `amountCents` for the reference; the decoded answer ("order_id"), or none.
    virtual QCoro::Task<std::optional<Json>> razorpayInit(int64_t amountCents, std::string reference, std::string connectedAccount) = 0;
    // The order as Razorpay reports it ("status": "created", "attempted", "paid"), or none on any failure.
    virtual QCoro::Task<std::optional<Json>> checkPayment(std::string orderId) = 0;
};

struct RazorpayPayment {
    bool paid = false;
    std::string orderId;  // empty: no order was opened
};

// An order whose checkout ended without "paid".
struct KeptRazorpayOrder {
    std::string reference;  // the ticket id (or the free payment's UUID)
    std::string orderId;
    int64_t amountCents = 0;
    int64_t atMs = 0;
};

class RazorpayController {
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        Navigator& nav;
        Dialogs& dialogs;
        RazorpayOrders& orders;
    };
    explicit RazorpayController(Services s) : s_(s) {}

    QCoro::Task<RazorpayPayment> pay(int64_t amountCents, std::string reference);
    // True only when Razorpay reported the order paid.
    QCoro::Task<bool> initiatePayment(double amount, std::string reference);
    bool busy() const { return busy_; }

    // The checkout page's data: amounts in integer minor units.
    static Json pageData(const Pref& pref, int64_t amountCents, const std::string& orderId);
    // The back office's base without its "api/" segment, then "razorpay2?page_data=" and the page data as
    // base64 of its JSON text, percent-encoded for the query.
    static QString checkoutUrl(const QString& endPoint, const Json& pageData);

    std::vector<KeptRazorpayOrder> keptOrders(const std::string& reference) const;
    std::vector<KeptRazorpayOrder> allKept() const;
    void forget(const std::string& orderId);
    RazorpayOrders& orders() { return s_.orders; }

    // An order still kept after `settleKept`, and why.
    struct StillKept {
        KeptRazorpayOrder order;
        bool paid = false;  // Razorpay reports it paid, but it could not be booked (`why`)
        std::string why;
    };
    // Asks Razorpay once more about every kept order: one it reports paid is handed to `book` and forgotten
    // once booked; one it answers about otherwise was not paid, and is forgotten; one it cannot be asked
    // about stays.
    QCoro::Task<std::vector<StillKept>> settleKept(std::function<Status(const KeptRazorpayOrder&)> book);

private:
    void keep(const KeptRazorpayOrder& o);
    void store(const std::vector<KeptRazorpayOrder>& all);

    Services s_;
    bool busy_ = false;
};

}  // namespace vorn
