#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "online/AcceptTimeFrameState.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductObject.h"
#include "online/OnlineOrderPayloads.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class OnlineOrderService;
class Pref;

// An online order read into an unsaved ticket with its cart lines and customer. Nothing of it is stored.
struct OnlineTicket {
    TicketsObject ticket;
    std::vector<OrderModel> orders;
    std::optional<CustomerObject> customer;
    std::string onlineStatus;              // "PENDING" or "REJECTED": the list it was read for
    std::optional<double> paidTotal;       // the order's total, surcharge included; none when it is no number
    std::vector<int64_t> missingProducts;  // named by the order, on neither this terminal nor the back office
    // Why staff must look at the order before it can be accepted; empty when it can be.
    std::string heldReason;
};

// How one acceptance ended.
struct Acceptance {
    enum class Kind {
        Accepted,       // stored now, reported "ACCEPTED"
        AlreadyStored,  // stored before; reported "ACCEPTED" again with the stored short number
        InProgress,     // another acceptance of this order is running; this one did nothing
        Held,           // not stored: staff must look at it (the reason says why); nothing reported
        Failed,         // nothing stored or reported (no settings reply, the order could not be fetched)
        NotReported,    // stored, but the report got no answer: the order stays pending on the back office
    };
    Kind kind = Kind::Failed;
    std::string orderId;
    std::string ticketId;  // the stored ticket
    std::string shortId;   // the stored ticket's short number
    std::string reason;
    std::string message;  // the text for the customer that was reported
};

// Turns online orders into stored tickets. Long-lived: it keeps the orders whose acceptance is running, so
// an order that reaches acceptance twice at overlapping times (the push, the poll, the alert, a panel) is
// accepted once.
//
//   OnlineOrderHelper helper(services);
//   Result<OnlineTicket> t = co_await helper.processOnlineOrder(order, "PENDING");
//   Acceptance a = co_await helper.acceptOrder(std::move(*t), true);
class OnlineOrderHelper {
public:
    struct Services {
        DatabaseController& data;
        Pref& pref;
        const Clock& clock;
        OnlineOrderService& office;
        Dialogs* dialogs = nullptr;
        // Hands the stored ticket to the kitchen printers as an online order; never waits for them.
        std::function<void(const std::string& ticketId)> printKitchen;
        // The ready-time dialog; none when it was closed without a choice.
        std::function<QCoro::Task<std::optional<AcceptResult>>()> askReadyTime;
        std::function<void()> stopSound;
        // After a ticket was stored: the local online lists reload.
        std::function<void()> storedTicket;
        // An order held for staff, with its reason.
        std::function<void(const OnlineTicket&)> held;
    };

    explicit OnlineOrderHelper(Services s) : s_(std::move(s)) {}

    // The products and modifiers read for the orders of one list, each once (none: neither here nor at the
    // back office). The orders of a list share most of them.
    struct CatalogueReads {
        std::unordered_map<int64_t, std::optional<ProductObject>> products;
        std::unordered_map<int64_t, std::optional<ModifiersObject>> modifiers;
        // The terminal's and the user's ids every ticket of the list carries, read from the settings once.
        std::optional<std::pair<int64_t, int64_t>> terminalAndUser;
    };

    // The unsaved ticket of an order. A product the terminal lacks is fetched from the back office; one that
    // cannot be found holds the order (its lines are kept out, never stored short). Fails when a sized line
    // has no size. `reads`, when given, keeps what was read for the next order of the same list.
    QCoro::Task<Result<OnlineTicket>> processOnlineOrder(online::OrderData order, std::string status, CatalogueReads* reads = nullptr);
    // An order of the back office's list: its payment status is the back office's, not the shop's copy.
    QCoro::Task<Result<OnlineTicket>> processListed(online::OnlineOrderObject order, std::string status, CatalogueReads* reads = nullptr);

    // Stores the ticket, records a prepaid order's payment (its paid total, surcharge included), hands it to
    // the kitchen and reports "ACCEPTED" with the stored short number. `staffPresent`: a person accepted
    // it and may be asked (the customer's changed details, the stored-order notice).
    QCoro::Task<Acceptance> acceptOrder(OnlineTicket t, bool staffPresent);
    // An order fetched by id from the back office and accepted from that reply, never from the copy at hand
    // (a push, or the panel that showed one): its payment status and amounts are the back office's.
    QCoro::Task<Acceptance> acceptPushed(std::string orderId, bool staffPresent);

    // "UBER_PAID" for a delivery platform's order, "ONLINE_PAID" otherwise.
    static std::string getPaymentType(const TicketsObject& t);
    // The stored type of an order type: a table-side "dining" stays; every other lands on one of the
    // online types the online lists show ("dinein" and unknown types become "ONLINE_ORDER").
    static std::string acceptedType(const std::string& orderType);
    // The text an error report may carry of an order: never the shop's secrets or the customer's data.
    static std::string redacted(const online::OrderData& order);

    bool accepting(const std::string& orderId) const { return running_->count(orderId) > 0; }

private:
    struct ReadyTime {
        int64_t agreedMs = 0;
        std::string message;
        QDateTime reference;
    };
    QCoro::Task<std::optional<ReadyTime>> readyTime(const TicketsObject& t, const std::string& shortId);
    QCoro::Task<std::optional<std::string>> customerFor(const OnlineTicket& t, const QDateTime& reference, bool staffPresent);
    QCoro::Task<Acceptance> acceptClaimed(OnlineTicket t, bool staffPresent);
    Acceptance hold(const OnlineTicket& t, std::string reason);

    Services s_;
    std::shared_ptr<std::set<std::string>> running_ = std::make_shared<std::set<std::string>>();
};

}  // namespace vorn
