#pragma once
// What the order lists ask of the services beside them that they may not name: the back office's order
// calls and the refund. The shell implements both on the real services; tests script them.
#include <QCoroTask>
#include <QDateTime>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "record/Value.h"
#include "sales/TicketsObject.h"

namespace vorn {

// The back office's calls of the order lists. Each answers an error that says what failed (no reply, a
// refused request, a reply of another shape); none of them stores anything.
class OrderListBackOffice {
public:
    virtual ~OrderListBackOffice() = default;
    // The online orders of a status made in [from, to]: the reply's "data" list.
    virtual QCoro::Task<Result<Json>> onlineOrders(std::string status, QDateTime from, QDateTime to) = 0;
    // Fetches one ticket with its lines, modifiers, customer and payment records and stores them; on any
    // failure nothing is stored.
    virtual QCoro::Task<Status> downloadTicket(std::string ticketId) = 0;
    // Tells the back office that an online order is ready ("outfor").
    virtual QCoro::Task<Status> markOrderAsTakeOut(std::string ticketId) = 0;
    // A new ready time (UTC, ISO-8601) for an order of a delivery platform.
    virtual QCoro::Task<Status> updatePickupTime(std::string ticketId, std::string readyTimeUtc) = 0;
};

// The lines chosen for a refund and the amount, handed to whoever builds the refund.
struct RefundRequest {
    TicketsObject ticket;
    std::vector<std::pair<OrderModel, int64_t>> byLine;  // each chosen line with its chosen units
    std::vector<OrderModel> lines;                       // every line of the ticket
    int64_t amountCents = 0;
};

class RefundPort {
public:
    virtual ~RefundPort() = default;
    // Asks, records and prints the refund; an error says why none was made, where the refund has not said
    // so itself.
    virtual QCoro::Task<Status> refund(RefundRequest request) = 0;
};

}  // namespace vorn
