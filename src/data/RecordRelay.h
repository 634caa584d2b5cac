#pragma once
#include <QCoroTask>
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"

namespace vorn {

class DataContext;

// The sending side of the records shared with the other terminals of the venue: each sender reads the
// record as stored when it sends, so a change goes out only once it is committed. Nothing leaves the
// terminal in training mode.
class RecordRelay : public QObject {
    Q_OBJECT
public:
    explicit RecordRelay(DataContext& ctx, QObject* parent = nullptr) : QObject(parent), ctx_(ctx) {}

    // "TICKET", read after the ticket relay delay, so quick changes of one ticket go out as its latest state.
    void relayTicketToOtherPos(const std::string& ticketId);
    void relayOrderToOtherPos(const std::string& orderId);
    void relayOrderModifiersToOtherPos(const std::string& ordermodifierId);
    void relayPaymentRecordToOtherPos(const std::string& recordId);
    // Customers and attendance are shared in training mode too: they are the venue's, not a sale.
    void relayCustomerToOtherPos(const std::string& customerId);
    void relayAttendenceToOtherPos(const std::string& attendanceId);
    // "PAYMENT_SPLIT" with every split row of the ticket, read after the ticket relay delay; nothing when
    // the ticket has none.
    void relaySplitPaymentToOtherPos(const std::string& ticketId);

    // What a terminal that was away has missed of this one: the tickets last edited here after `since`
    // (epoch ms, strictly) and those with a line edited or a payment booked here after it, and for each of
    // them, in that order, its lines, its payment records and the modifiers of its lines.
    struct CatchUp {
        std::vector<TicketsObject> tickets;
        std::vector<OrderObject> orders;
        std::vector<PaymentRecordObject> paymentRecords;
        std::vector<OrderModifierObject> orderModifiers;
    };
    std::vector<TicketsObject> getTicketsForHim(int64_t since);
    CatchUp recordsForHim(int64_t since);

    // The short ticket number: "#", this terminal's short code and today's counter; with the local link on,
    // the head's venue-wide number, or this terminal's own when the head does not answer in time.
    QCoro::Task<std::string> getShortId();

private:
    std::string localShortId();
    DataContext& ctx_;
};

}  // namespace vorn
