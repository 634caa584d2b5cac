/*
 * Collects the money still open on this terminal as a list of texts, each with its remedy. Card
 * refunds are just listed, while vouchers, claims and Razorpay checkouts first get another try,
 * and what is left after it is listed. Confirmed claims and late Razorpay payments are booked on
 * the data service on the way. A service that is not set adds nothing, so an empty list means that
 * the services present hold nothing open.
 */
#include "app/OpenMoneyChecks.h"

#include "base/Config.h"
#include "core/Money.h"
#include "payments/OperationsController.h"
#include "payments/PaymentScreenState.h"
#include "payments/RazorpayController.h"
#include "shared/VoucherController.h"

namespace vorn {

namespace {

// Takes cents; the voucher values and claim amounts below go through toCents first.
std::string money(int64_t cents) { return Config::currency() + moneyText(fromCents(cents)); }

const char* const kSendAgain = "it is sent again first at every sign-out: check the network connection, then try again";

}  // namespace

QCoro::Task<std::vector<OpenMoney>> OpenMoneyChecks::settleOpenMoney() {
    std::vector<OpenMoney> open;
    if (OperationsController* ops = s_.refunds)
        for (const UnconfirmedRefund& r : ops->unconfirmedRefunds()) {
            // A failed record means the money has gone back and just the booking is missing;
            // otherwise the payback itself is in doubt.
            const std::string what =
                r.recordFailed ? " that the card terminal paid back but that is not recorded" : " that the card terminal did not confirm";
            open.push_back({"a card refund of " + money(r.amountCents) + " on ticket " + r.ticketId + what,
                            "check it with the card terminal under Settings, Payment Terminal, \"Unconfirmed card refunds\""});
        }
    if (VoucherController* vouchers = s_.vouchers) {
        if (!vouchers->pendingCreations().empty()) {
            const int created = co_await vouchers->retryPending();
            (void)created;
        }
        // The list is read again after the retry, so a voucher created a moment ago is not named.
        for (const PendingVoucher& p : vouchers->pendingCreations())
            open.push_back({"a paid voucher of " + money(toCents(p.value)) + " that the back office has not created yet", kSendAgain});
        if (!vouchers->pendingClaims().empty()) {
            DatabaseController* data = &s_.data;
            // The callback books on the data service and leaves the reply unused.
            std::function<Status(const PendingClaim&, const Json&)> book = [data](const PendingClaim& c, const Json&) {
                return PaymentScreenState::bookConfirmedClaim(*data, c);
            };
            const int booked = co_await vouchers->retryClaims(std::move(book));
            (void)booked;
        }
        // Claims answered and booked by the retry have left the list by now, as with the vouchers
        // above.
        for (const PendingClaim& c : vouchers->pendingClaims())
            open.push_back(
                {"a voucher claim of " + money(toCents(c.amount)) + " on ticket " + c.ticketId + " that the back office has not answered",
                 kSendAgain});
    }
    if (RazorpayController* razorpay = s_.razorpay) {
        DatabaseController* data = &s_.data;
        std::function<Status(const KeptRazorpayOrder&)> book = [data](const KeptRazorpayOrder& o) {
            return PaymentScreenState::bookLateRazorpay(*data, o);
        };
        std::vector<RazorpayController::StillKept> kept = co_await razorpay->settleKept(std::move(book));
        // Paid but not booked needs staff at the back office; not seen paid may still settle at
        // the next try, hence the two remedies.
        for (const RazorpayController::StillKept& k : kept) {
            const std::string sum = "a Razorpay payment of " + money(k.order.amountCents) + " for ticket " + k.order.reference;
            if (k.paid)
                open.push_back({sum + " that Razorpay reports paid but that could not be booked (" + k.why + ")",
                                "record it on its ticket at the back office, then try again"});
            else
                open.push_back({sum + " that is not yet seen paid",
                                "Razorpay is asked again at every sign-out: check the network connection, then try again"});
        }
    }
    co_return open;
}

}  // namespace vorn
