#pragma once
#include <QCoroTask>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customers/CustomerServices.h"
#include "data/TicketPayments.h"
#include "sales/CustomerAggragationRoot.h"
#include "venue/CustomerObject.h"

namespace vorn {

// A ticket's figures on the account: its percentages are of the subtotal.
double accountTicketTotal(const TicketsObject& t);
double accountTicketRemaining(const TicketsObject& t);
// The settlement of `t` from the customer's account: `payCents` towards what it owes; the booking decides
// from the stored records whether that clears it (PAID) or it stays LATER.
TicketPayment accountSettlement(const TicketsObject& t, int64_t payCents, const std::string& customerId);

// The back office's list with this terminal's records added: a record whose key the list already holds is
// dropped (the back office's copy wins); order is kept. One pass through a hash map.
std::vector<TicketsObject> mergeTickets(std::vector<TicketsObject> office, const std::vector<TicketsObject>& local);
std::vector<PaymentRecordObject> mergePayments(std::vector<PaymentRecordObject> office, const std::vector<PaymentRecordObject>& local);

// Makes sure the ticket is stored on this terminal before money is booked on it: a ticket stored here
// answers yes; one known only to the back office is fetched with its lines and stored first; no when that
// fails (nothing may then be booked on it).
QCoro::Task<bool> storeTicketHere(CustomerServices& s, TicketsObject ticket);

// One customer's account: the back office's aggregate merged with what this terminal holds, the tickets
// still to pay, the credit, and settling tickets out of that credit. Drawn by the account page; a test
// drives it without a window.
class CustomerAccount : public std::enable_shared_from_this<CustomerAccount> {
public:
    CustomerAccount(CustomerServices& s, std::string customerId) : s_(s), customerId_(std::move(customerId)) {}

    // Asks for the pay-later download once, when it has not run on this terminal.
    QCoro::Task<void> open();
    // Fetches the aggregate and merges; false (the previous figures kept) when the back office did not answer.
    QCoro::Task<bool> load();

    bool loaded() const { return aggregate_.has_value(); }
    const std::optional<CustomerAggragationRoot>& aggregate() const { return aggregate_; }
    const std::optional<CustomerObject>& localCustomer() const { return local_; }
    const std::vector<TicketsObject>& tickets() const { return tickets_; }
    double amountToPay() const { return amountToPay_; }
    // The credit there is to spend: this terminal's balance while it holds changes not uploaded yet (the
    // back office's figure does not know them), else the back office's.
    double credit() const;
    bool settleOffered() const { return loaded() && credit() != 0 && amountToPay_ != 0; }
    const std::string& customerId() const { return customerId_; }
    std::optional<size_t> selected() const { return selected_; }
    void select(size_t index) {
        if (index < tickets_.size()) selected_ = index;
    }
    std::string lastError() const { return lastError_; }

    // A ticket stored here answers yes; one known only to the back office is fetched with its lines first
    // and stored; no when that fails.
    QCoro::Task<bool> ticketAvailable(TicketsObject ticket);

    struct Settled {
        int paid = 0;                      // tickets now "PAID"
        int partly = 0;                    // tickets paid in part
        std::vector<std::string> skipped;  // tickets that could not be fetched or stored: left unchanged
        double rest = 0;                   // the credit left
    };
    // Pays the pay-later and unpaid tickets, newest first, out of the credit, each from what its stored
    // copy still owes, and takes each payment off the stored credit with it; sends what waits and loads
    // again.
    QCoro::Task<Settled> settle();

private:
    CustomerServices& s_;
    std::string customerId_;
    std::optional<CustomerAggragationRoot> aggregate_;
    std::optional<CustomerObject> local_;
    std::vector<TicketsObject> tickets_;
    std::optional<size_t> selected_;
    double amountToPay_ = 0;
    std::string lastError_;
};

}  // namespace vorn
