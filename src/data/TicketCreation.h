#pragma once
#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/NewTicket.h"
#include "data/OrderModel.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"

namespace vorn {

class DataContext;
class RecordRelay;
class TicketQuestions;

// Turns carts into stored tickets and cart lines into stored lines with their modifiers.
class TicketCreation {
public:
    // The rows of one store call, written together and relayed once written.
    struct OrderRows {
        std::vector<OrderObject> lines;
        std::vector<std::vector<OrderModifierObject>> modifiers;  // per line
    };

    TicketCreation(DataContext& ctx, RecordRelay& relay);

    // Checks the cart against the venue's rules, asks `ask` for what the ticket lacks (a customer, a dine-in
    // table and guests), and stores the ticket with its lines and modifiers in one transaction. The ticket
    // id; a refusal (with its message told to `ask`) or a failed write is an error, and then nothing is
    // stored. `ask` is the maker's and must last until the task ends.
    QCoro::Task<Result<std::string>> createTicket(NewTicket t, TicketQuestions& ask);
    // What createTicket would refuse this ticket for without asking anyone: a zero value the venue does
    // not allow, or customer details its type requires and it lacks. Its message; nothing when it would
    // go ahead. A kiosk asks before it charges a card, so a cart that cannot be stored is never paid.
    std::optional<std::string> refusalBeforeStore(const NewTicket& t) const;

    // Stores the lines (and their modifiers) under a ticket in one transaction and relays them. Lines made
    // here always wait for upload, the copies of a split line too: marked as uploaded they would never reach
    // the back office, whose ticket would then lack them.
    Status createOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                        int64_t userId);
    // Stores one modifier row and relays it.
    Status insertData(OrderModifierObject row);

    // The rows createOrders writes, with ids from one fresh mark: the lines and their modifiers share a
    // running index in cart order.
    Result<OrderRows> makeOrderRows(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                                    int64_t userId);
    // Inside an open write transaction.
    Status putOrderRows(OrderRows& rows);
    // After commit.
    void relayOrderRows(const OrderRows& rows);

    // The customer a ticket of its type must have ("<type>_CUSTOMER_INFO_MANDATORY" and its fields): asked
    // for when none is attached, written into the ticket; false (with the message shown) when none that
    // meets the type is given. Also run by an order-type change of a ticket already open.
    QCoro::Task<bool> customerCheck(NewTicket& t, TicketQuestions& ask);

private:
    QCoro::Task<bool> zeroValueCheck(const NewTicket& t, TicketQuestions& ask);
    bool doubleTap(const NewTicket& t);
    QCoro::Task<bool> tableCheck(NewTicket& t, TicketQuestions& ask);
    std::optional<int64_t> onlineDineInTable();

    DataContext& ctx_;
    RecordRelay& relay_;
    // The cart of the last order-screen ticket and when it was accepted.
    Json lastCartKey_;
    int64_t lastCartAt_ = 0;
};

}  // namespace vorn
