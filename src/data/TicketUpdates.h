#pragma once
#include <QCoroTask>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "data/RefreshTicket.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"

namespace vorn {

enum class TicketOperation;
struct OperationRules;

class DataContext;
class RecordRelay;
class TicketCreation;
class TicketQueries;
namespace store {
class Store;
}

// Changes of stored tickets and lines. Each change writes the record whole with the change stamp (so the
// up-sync sends it), relays it once committed and, for tickets, reloads the table views. A ticket that is
// not stored is left alone.
class TicketUpdates {
public:
    TicketUpdates(DataContext& ctx, RecordRelay& relay, TicketCreation& creation) : ctx_(ctx), relay_(relay), creation_(creation) {}

    // --- tickets ---
    // Every change below is one transaction on the stored ticket: the ticket's status must take it (the
    // table in data/TicketOperations.h; refused with Refused and the reason otherwise), and the ticket's
    // subtotal and paid total are derived again from its stored lines and records. A ticket that is not
    // stored is left alone unless said otherwise.

    // Adds the new lines to an open ticket in one transaction; the lines are stored under the id even when
    // the ticket is not. New lines show the ticket as pending again on every kitchen display.
    Status updateTicket(std::optional<std::string> note, int64_t staffId, std::optional<std::string> customerId,
                        std::optional<int64_t> guest, const std::vector<OrderModel>& newLines, std::optional<int64_t> tableId,
                        int64_t terminalId, const std::string& ticketId, int64_t userId);
    // The percentages the person set; one left out keeps the stored one, so a screen that changes one never
    // writes back the others as it loaded them.
    struct Adjustment {
        std::optional<double> discount;
        std::optional<std::string> discountReason;
        std::optional<double> gratuity;
        std::optional<double> surcharge;
    };
    Status adjustTicket(const std::string& ticketId, const Adjustment& change);
    // The ticket put on hold (the payment screen is opening it), with the customer when one is given.
    Status holdTicket(const std::string& ticketId, std::optional<std::string> customerId);
    // A customer id left out keeps the stored one.
    Status updateTicketCustomer(std::optional<std::string> customerId, const std::string& ticketId);
    // A table left out takes the ticket off its table (a type without tables); a guest count left out keeps
    // the stored one.
    Status updateTicketTicketTypeAndTableIdAndSeatCount(std::optional<int64_t> guest, std::optional<int64_t> tableId,
                                                        const std::string& ticketId, const std::string& ticketType);
    // A ticket fetched from the back office that this terminal does not hold yet, stored as fetched (no
    // stamp, relay or reload); one stored here already is never replaced (Conflict).
    Status storeFetchedTicket(const TicketsObject& ticket);
    Status mergedTicket(const std::string& ticketId);
    // Merges open tickets of one table into the first of them, in one transaction: every stored line and
    // payment record of the others (a line whose product has gone included) moves to the first, whose
    // figures are derived from them with its own percentages (discount reason "" when it has none); the
    // others become "MERGED", holding no lines and no amounts. Every changed record is marked for upload and
    // relayed once committed. A ticket that is missing or no longer open fails the merge, changing nothing.
    Status mergeTickets(const std::vector<std::string>& ticketIds);
    // Moves stored lines of an open ticket to another open ticket, in one transaction: the lines take the
    // target's id, both tickets' figures are derived from their lines, and the source turns
    // "MERGED" when it holds no line any more. Every changed record is marked for upload and relayed once
    // committed. A ticket that is missing or no longer open, or a line not on the source, fails the move,
    // changing nothing.
    Status moveLines(const std::vector<std::string>& orderIds, const std::string& sourceTicketId, const std::string& targetTicketId);
    // The online order's state ("ready", "completed"); an unknown ticket is reported in a dialog.
    QCoro::Task<Status> changeTicketStatus(std::string ticketId, std::string orderState);
    // The kitchen displays that completed the ticket, as the given ticket lists them. Stamped as a kitchen
    // mark (this terminal as the editing one, the time just past the ticket's own and its lines', the same
    // transaction id), so the other terminals change only this display's mark (ReceivedRecords::mergedTicket).
    Status updateTicketNew(const TicketsObject& ticket);
    // Every kitchen display's mark taken off (a reprint shows the ticket running again everywhere): a change
    // of its own with a new transaction id, so the other terminals take the cleared list whole, and its live
    // lines stamped anew, so a display's mark that crosses the reprint does not stand either. The ticket's
    // upload flag stays, as the sale did not change; the lines go up again.
    Status clearKitchenMarks(const std::string& ticketId);

    // --- lines ---
    // Each fails, writing nothing, when the line is not stored or its ticket no longer takes a change of
    // its lines; the ticket's figures follow the changed line.
    Status changeOrder(const std::string& orderId, const std::string& targetTicketId);
    Status changePrice(const std::optional<std::string>& orderId, double unitPrice);
    Status discountOrder(const std::string& orderId, double percent);
    Status orderUpdateDiscount(const OrderModel& line);
    // Marks the lines sent to the kitchen; lines not stored are skipped.
    Status setOrderPrinted(const std::vector<OrderModel>& lines);
    // Stores the line as given and relays it.
    Status updateOrder(OrderObject line);
    // A sent line edited on the order screen, written back under its own order id: its size, count, discount
    // and unit price as the cart line holds them, the change stamp, and its modifier rows made to match the
    // line's modifiers (a row per modifier, kept by modifier id; rows the line no longer has stay at a count
    // of 0, so the copies on other terminals and at the back office drop them as well). One transaction,
    // relayed once committed. NotFound when the line is not stored, Refused when its ticket no longer takes
    // the change (paid or closed elsewhere meanwhile); nothing is written then. The modifier rows take the
    // ticket's training mark, and the ticket's figures follow the line.
    Status updateSentLine(const OrderModel& line, int64_t userId);
    // Rewrites the lines of a split whole, under their stored database ids.
    Status UpdateOrders(int64_t staffId, const std::vector<OrderModel>& lines, int64_t terminalId, const std::string& ticketId,
                        int64_t userId);
    // A modifier's new unit price (a split divides it), marked for upload.
    Status updateOrderModifier(const std::string& ordermodifierId, double price);
    // Stores the modifier row as given.
    Status updateOrderModifierS(OrderModifierObject row);
    // Lines from the back office, each taking the place of the stored line with its order id.
    Status insertOrUpdateOrders(std::vector<OrderObject> lines);
    Status refreshTicket(const RefreshTicket& reply);

    // --- kitchen ---
    // This terminal's done mark of a line on its kitchen display.
    Status markOrderAsCompleted(bool flag, const std::string& orderId);
    bool isOrderCompleted(const std::string& orderId);
    // Every line ticked off here, at once for a repaint of many cards.
    std::unordered_set<std::string> completedOrders();
    // Forgets the marks made before `ms` (lines that have left the display's window); answers how many went.
    Result<int64_t> pruneCompletedOrders(int64_t before);
    // The tickets with a line not sent to the kitchen for between two minutes and five hours (null where the
    // ticket is missing); sent to the kitchen again when "AutoReTryForkitchenPrint" is on.
    std::vector<std::optional<TicketsObject>> getUnPrintedOrders();

private:
    struct TicketChange {
        bool stamped = true;
        bool payAtNow = false;
        bool reload = true;
        bool relay = true;
        bool derive = true;  // the figures follow what is stored (a kitchen mark leaves the sale as it is)
    };
    Status changeTicket(const std::string& ticketId, TicketOperation op, TicketChange how, const std::function<Status(TicketsObject&)>& fn);
    Status changeLine(const std::string& orderId, const std::function<void(OrderObject&)>& fn);
    OperationRules rules() const;
    // Inside a write that changed the ticket's lines: its figures derived again and, when they moved, the
    // ticket stored with a stamp of its own (`changed` then names it, for the relay).
    Status followLines(store::Store& db, TicketQueries& queries, const TicketsObject& stored, std::optional<std::string>& changed);

    DataContext& ctx_;
    RecordRelay& relay_;
    TicketCreation& creation_;
};

}  // namespace vorn
