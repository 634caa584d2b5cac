/*
 * Builds one customer's account from the back office's aggregate and this terminal's own records,
 * and pays open tickets out of the customer's credit. load() fills the state that credit() and
 * settle() read, so settle() does nothing until a load has succeeded. settle() makes sure a ticket
 * is stored here before it books a payment on it, then runs the upload if one is set and loads
 * again. Records hold money as double; sums and comparisons are made in whole cents.
 */
#include "customers/CustomerAccount.h"

#include <algorithm>
#include <unordered_set>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "core/Money.h"
#include "customers/CustomerOffice.h"
#include "data/DatabaseController.h"
#include "sync/SyncSettings.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("customers");
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The first record seen with a key wins, so the office list must be walked before the local one.
// Duplicates inside either list collapse in the same way. The set keeps its own copy of the key,
// so moving the record out afterwards does not disturb it.
template <class R, class Key>
std::vector<R> mergeBy(std::vector<R> office, const std::vector<R>& local, Key key) {
    std::unordered_set<std::string> seen;
    seen.reserve(office.size() + local.size());
    std::vector<R> out;
    out.reserve(office.size() + local.size());
    for (auto& r : office)
        if (seen.insert(key(r)).second) out.push_back(std::move(r));
    for (const auto& r : local)
        if (seen.insert(key(r)).second) out.push_back(r);
    return out;
}
}  // namespace

// The percentages are added up first and applied once, not one on top of the other: subtotal 50,
// surcharge 10, gratuity 5 and discount 20 give 50 + 50 * (-5) / 100 = 47.50.
double accountTicketTotal(const TicketsObject& t) { return t.subtotal + t.subtotal * (t.surcharge + t.gratuity - t.discount) / 100.0; }

// Subtracts in cents so that no floating-point residue is left as a debt: 47.50 with 20.00 paid is
// 4750 - 2000 = 2750, or 27.50. The result is negative when more was paid than the total.
double accountTicketRemaining(const TicketsObject& t) { return fromCents(toCents(accountTicketTotal(t)) - toCents(t.paid)); }

// Only the ticket's id is read from `t`. Keeping payCents within what is owed is the caller's
// part: settle() passes the smaller of the credit and the amount due.
TicketPayment accountSettlement(const TicketsObject& t, int64_t payCents, const std::string& customerId) {
    TicketPayment p;
    p.ticketId = t.ticketId;
    p.amount = fromCents(payCents);
    p.paymentType = "Customer";
    p.customerId = customerId;
    return p;
}

std::vector<TicketsObject> mergeTickets(std::vector<TicketsObject> office, const std::vector<TicketsObject>& local) {
    return mergeBy(std::move(office), local, [](const TicketsObject& t) -> const std::string& { return t.ticketId; });
}

std::vector<PaymentRecordObject> mergePayments(std::vector<PaymentRecordObject> office, const std::vector<PaymentRecordObject>& local) {
    return mergeBy(std::move(office), local, [](const PaymentRecordObject& p) -> const std::string& { return p.recordId; });
}

QCoro::Task<void> CustomerAccount::open() {
    // Keeps the account alive while the coroutine is suspended, even if the page drops it. The
    // account must therefore be owned by a shared_ptr, or shared_from_this() throws.
    auto self = shared_from_this();
    if (!s_.pref.get(key::laterSynced) && s_.laterDownload) {
        std::string text = "We have unsynced tickets which may cause issue in payment would you like to get unsynced tickets now?";
        RouteResult r = co_await s_.dialogs.confirmAlert(text);
        if (answeredTrue(r)) {
            const bool done = co_await s_.laterDownload();
            if (!done) Log::warning(kArea, QStringLiteral("the pay-later download failed; it is offered again next time"));
        }
    }
    co_await load();
}

QCoro::Task<bool> CustomerAccount::load() {
    auto self = shared_from_this();
    Result<CustomerAggragationRoot> reply = co_await s_.office.aggregate(customerId_);
    // Leaves before any figure is replaced, so a failed fetch changes only lastError_.
    if (!reply) {
        lastError_ = "The customer's account could not be fetched from the back office: " + reply.error().message +
                     ". Check the connection and open the account again.";
        Log::warning(kArea, QStringLiteral("customer aggregate failed: %1").arg(qs(reply.error().message)));
        co_return false;
    }
    lastError_.clear();
    CustomerAggragationRoot agg = std::move(*reply);
    local_ = s_.data.customers().getCustomerById(customerId_);
    agg.all_transaction = mergePayments(std::move(agg.all_transaction), s_.data.payments().getPaymentRecordsByCustomer(customerId_));
    agg.alltickets = mergeTickets(std::move(agg.alltickets), s_.data.tickets().getLaterTicketsByCustomers(customerId_));
    std::vector<TicketsObject> list;
    for (const auto& t : agg.alltickets) {
        // A ticket without a status counts as open and stays in the list. Refunded and void
        // tickets are left out of tickets_ but remain in aggregate_.
        const std::string st = t.ticketStatus.value_or("");
        if (st == "REFUND" || st == "VOID") continue;
        list.push_back(t);
    }
    // Newest first, which is also the order settle() pays in. The stable sort keeps the merged
    // order for tickets created at the same time.
    std::stable_sort(list.begin(), list.end(), [](const TicketsObject& a, const TicketsObject& b) { return a.createAt > b.createAt; });
    int64_t due = 0;
    // An overpaid ticket does not reduce what the others owe: remainders of 27.50 and -5.00 give
    // 27.50 to pay.
    for (const auto& t : list)
        if (int64_t r = toCents(accountTicketRemaining(t)); r > 0) due += r;
    amountToPay_ = fromCents(due);
    tickets_ = std::move(list);
    selected_ = tickets_.empty() ? std::nullopt : std::optional<size_t>(0);
    aggregate_ = std::move(agg);
    co_return true;
}

double CustomerAccount::credit() const {
    if (local_ && local_->isSync == 0) return local_->credit;
    return aggregate_ ? aggregate_->data.credit : 0;
}

QCoro::Task<bool> CustomerAccount::ticketAvailable(TicketsObject ticket) {
    auto self = shared_from_this();
    const bool stored = co_await storeTicketHere(s_, std::move(ticket));
    co_return stored;
}

QCoro::Task<bool> storeTicketHere(CustomerServices& s, TicketsObject ticket) {
    // A ticket already stored is accepted without asking the back office.
    if (s.data.tickets().getTicketById(ticket.ticketId)) co_return true;
    // The lines first: a ticket is stored here only together with what it holds.
    Result<RefreshTicket> lines = co_await s.office.reloadTicket(ticket.ticketId);
    // Nothing has been written yet, so a failed fetch leaves the store as it was.
    if (!lines) {
        Log::warning(kArea, QStringLiteral("ticket %1 could not be fetched: %2").arg(qs(ticket.ticketId), qs(lines.error().message)));
        co_return false;
    }
    if (Status st = s.data.updates().storeFetchedTicket(ticket); !st) {
        Log::error(kArea, QStringLiteral("ticket %1 not stored: %2").arg(qs(ticket.ticketId), qs(st.error().message)));
        co_return false;
    }
    if (Status st = s.data.updates().refreshTicket(*lines); !st) {
        Log::error(kArea, QStringLiteral("lines of ticket %1 not stored: %2").arg(qs(ticket.ticketId), qs(st.error().message)));
        co_return false;
    }
    // Reached only when both the ticket and its lines were stored, so other terminals are not told
    // of a ticket that failed here.
    s.data.relay().relayTicketToOtherPos(ticket.ticketId);
    co_return true;
}

QCoro::Task<CustomerAccount::Settled> CustomerAccount::settle() {
    auto self = shared_from_this();
    Settled out;
    if (!aggregate_) co_return out;
    // Closed again near the end. The loop below leaves a ticket with `continue`; a co_return there
    // would leave the dialog open.
    const int waiting = s_.dialogs.showLoadingDialog();
    int64_t rest = toCents(credit());
    // What is settled is taken off the stored balance as each ticket is paid: a customer this terminal
    // did not hold yet is stored from the back office's record first, so the change goes up with it.
    if (!local_) {
        CustomerObject c = aggregate_->data;
        c.id.reset();
        if (Result<int64_t> added = s_.data.customers().addCustomer(c); !added)
            Log::error(
                kArea,
                QStringLiteral("customer %1 could not be stored before settling: %2").arg(qs(customerId_), qs(added.error().message)));
    }
    // A copy, because the loop suspends at its awaits and a load() running meanwhile replaces
    // tickets_.
    std::vector<TicketsObject> open;
    for (const auto& t : tickets_)
        if (t.ticketStatus == "LATER" || t.ticketStatus == "UNPAID") open.push_back(t);
    for (const TicketsObject& listed : open) {
        if (rest <= 0 && toCents(accountTicketRemaining(listed)) > 0) continue;  // nothing to pay it with: no record, no change
        const bool available = co_await ticketAvailable(listed);
        if (!available) {
            out.skipped.push_back(listed.ticketId);
            continue;
        }
        // What is due comes from the stored ticket: payments taken here may not have reached the back
        // office's copy yet.
        const std::optional<TicketsObject> t = s_.data.tickets().getTicketById(listed.ticketId);
        if (!t) {
            out.skipped.push_back(listed.ticketId);
            continue;
        }
        const int64_t due = toCents(accountTicketRemaining(*t));
        if (rest < due && rest <= 0) continue;
        // With 30.00 of credit, a ticket owing 20.00 is paid in full and leaves 10.00; the next,
        // owing 25.00, gets that 10.00 and stays partly paid.
        const int64_t pay = rest >= due ? due : rest;
        TenderBooking booking;
        booking.payment = accountSettlement(*t, pay, customerId_);
        booking.creditSpent = fromCents(pay);
        // Never more than the stored ticket owes: money taken meanwhile elsewhere is not spent twice.
        booking.atMostOwed = true;
        if (Status st = s_.data.payments().bookTender(booking); !st) {
            Log::error(kArea, QStringLiteral("ticket %1 not settled: %2").arg(qs(t->ticketId), qs(st.error().message)));
            out.skipped.push_back(t->ticketId);
            continue;
        }
        // Lowered only after the booking succeeded, so a ticket that failed leaves its share of
        // the credit to the next one.
        rest -= pay;
        // The booking decides whether the ticket is cleared, so the status is read back rather
        // than worked out from `pay`.
        const std::optional<TicketsObject> after = s_.data.tickets().getTicketById(t->ticketId);
        if (after && after->ticketStatus == "PAID") ++out.paid;
        else ++out.partly;
    }
    out.rest = fromCents(rest);
    if (s_.upload) {
        const bool sent = co_await s_.upload();
        (void)sent;
    }
    s_.nav.close(waiting);
    co_await load();
    co_return out;
}

}  // namespace vorn
