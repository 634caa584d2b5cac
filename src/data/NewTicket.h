#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/OrderModel.h"

namespace vorn {

// Who asks for a ticket: only the order screen can send the same cart twice by a double tap.
enum class TicketOrigin { OrderScreen, Kiosk, Online };

// Money taken before the ticket existed (an online order paid on the web): booked with the ticket.
struct PrepaidPayment {
    std::string paymentType;
    double amount = 0;  // what the shop took, its surcharge and discounts included
    int64_t date = 0;   // epoch ms
};

// What a new ticket is made of.
struct NewTicket {
    int64_t agreedDeliveryTime = 0;  // epoch ms
    std::optional<std::string> note;
    int64_t staffId = 0;  // createBy of the ticket and its lines
    std::optional<std::string> customerId;
    std::optional<int64_t> guests;
    std::vector<OrderModel> cart;
    double surcharge = 0;
    std::optional<int64_t> tableId;
    int64_t terminalId = 0;  // the ticket's and its lines' terminal, and the head of their ids
    std::string status = "UNPAID";
    std::string type;  // "dining", "takeout", "bar", "delivery", "PICKUP", "retail", online types...
    double subtotal = 0;
    bool uberOrder = false;
    int64_t userId = 0;  // the account
    int64_t deliveryTime = 0;
    std::string deliveryType;
    double discount = 0;
    std::optional<int64_t> kioskBufferTime;
    std::optional<std::string> pagerNo;
    std::string paymentType;
    std::string prefix;                   // put in front of the ticket id ("kiosk")
    std::optional<std::string> shortId;   // none: drawn now
    std::optional<std::string> ticketId;  // none: this terminal's id and a fresh mark
    TicketOrigin origin = TicketOrigin::OrderScreen;
    // Stored in the ticket's own transaction, so a stop never leaves a paid ticket without its record or
    // a record without its ticket; the ticket's paid total is the record's.
    std::optional<PrepaidPayment> prepaid;
};

}  // namespace vorn
