#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/OrderModel.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

namespace vorn {

class DataContext;

// The reads over tickets and their lines: the cart lines of a ticket, single lookups, the lists of the
// ticket screens and reports, and the watches screens refresh on. Ranges are epoch milliseconds and include
// both ends; none of these writes.
class TicketQueries {
public:
    explicit TicketQueries(DataContext& ctx) : ctx_(ctx) {}

    // The ticket's lines as cart lines, in stored order, each with its modifiers. A line whose product is no
    // longer stored keeps its place with a stand-in product, so its amount still counts.
    std::vector<OrderModel> getTickets(const std::string& ticketId);
    std::vector<OrderObject> getOrdersByTicketId(const std::string& ticketId);
    std::optional<TicketsObject> getTicketById(const std::string& ticketId);
    // Every ticket last changed in [from, to], whatever its type or status, in stored order.
    std::vector<TicketsObject> getTicketsUpdatedBetween(int64_t from, int64_t to);
    std::optional<OrderObject> getOrderByIdOrder(const std::string& orderId);
    // One stored line as a cart line without modifiers, tag, promotion or combo.
    std::optional<OrderModel> getOrderById(const std::string& orderId);
    int64_t getAllOrdersCount();
    int64_t getAllTicketCount();

    // Open (UNPAID or HOLD) tickets, newest first.
    std::vector<TicketsObject> getAllUnpaidTickets();
    std::vector<TicketsObject> getAllUnpaidTicketsType(const std::string& ticketType);
    std::vector<TicketsObject> getUnpaidTicketsbyTable(int64_t tableId);
    std::vector<TicketsObject> getAllUnpaidOnlineTickets();
    std::vector<TicketsObject> getPayLaterTickets();
    std::vector<TicketsObject> getLaterTicketsByCustomers(const std::string& customerId);
    // Paid in [from, to], newest first: VOID, REFUND, PAID and LATER as the flags ask (no flag: none),
    // of the customers matching the text and with the ticket text in the id, when these are given.
    std::vector<TicketsObject> getAllPaidTickets(int64_t from, int64_t to, const std::string& customerText, const std::string& ticketText,
                                                 bool voided, bool refunded, bool paid);
    // Online-shop tickets ("OOT...") in that state, made in [from, to], of the given types.
    std::vector<TicketsObject> getAcceptedTicketsByStatus(int64_t to, int64_t from, const std::string& orderState,
                                                          const std::vector<std::string>& ticketTypes);
    // Online tickets without a state, made in [from, to]: those that look online, or of the given types
    // other than dine-in.
    std::vector<TicketsObject> getAcceptedTicketsByStatusNull(int64_t to, int64_t from, std::vector<std::string> ticketTypes);
    // This terminal's open table-side orders.
    std::vector<TicketsObject> getTableSideTickets();
    std::vector<TicketsObject> filterTicketsByDateAllTicketsDeffered(int64_t to, int64_t from, const std::vector<std::string>& statuses);
    std::vector<TicketsObject> filterTicketsByDateAllTickets(int64_t to, int64_t from, const std::vector<std::string>& statuses);
    std::vector<TicketsObject> filterTicketsByDate(int64_t to, int64_t from, const std::vector<std::string>& statuses,
                                                   std::optional<int64_t> terminalId);
    // Pay-later tickets, set aside in [from, to], of the customers matching the text.
    std::vector<TicketsObject> getLaterTickets(int64_t from, int64_t to, const std::string& text);

    // Lines changed in [from, to], after every committed change of the lines.
    store::WatchHandle watchOrder(int64_t from, int64_t to, std::function<void(std::vector<OrderObject>)> onChange);
    // Open (UNPAID or HOLD) tickets, after every committed change of the tickets.
    store::WatchHandle getunpaidTicketWatchQuery(std::function<void(std::vector<TicketsObject>)> onChange);

private:
    OrderModel cartLine(const OrderObject& o, bool withExtras);
    std::vector<std::string> matchingCustomerIds(const std::string& text);
    DataContext& ctx_;
};

}  // namespace vorn
