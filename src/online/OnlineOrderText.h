#pragma once
// What the online-order screens write about an order: the new-order alert's lines, an order card's lines
// and an order's total. Pure functions; times are shown in the zone given.
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "online/OnlineOrderHelper.h"
#include "record/Value.h"

namespace vorn::onlinetext {

// --- the new-order alert, over the pushed order ("data" of the event) ---
// "You have a new Table Side order", "You have a new prebooking", "You have a new Online order", ...
QString alertDescription(const Json& order);
QString alertFrom(const Json& order);          // the customer's name, "TableSide" without one
QString alertDeliveryType(const Json& order);  // "delivery_type" as the order reads it ("ASAP" when the shop sent none)
int alertItemCount(const Json& order);         // the entries of the order's "data"
// "Takeout @ 05-05-25 06:30 PM", "Delivery @ ...", "Prebooking @ ...", or "Online Order".
QString alertTypeLine(const Json& order, const QTimeZone& zone);
bool isPlatformOrder(const Json& order);  // "uber_order" true

// --- an order card ---
QString cardName(const OnlineTicket& t);     // the customer's name, "Tablside" without one
QString cardType(const TicketsObject& t);    // "ONLINE_TAKE_AWAY" -> "Take_away", "dining" -> "Dining"
QString cardTiming(const TicketsObject& t);  // the delivery type, "-" without one
bool cardShowsRequestedTime(const TicketsObject& t);
QString cardRequestedTime(const TicketsObject& t, const QTimeZone& zone);  // "dd-MM @ hh:mm aa", "Invalid Time"
bool cardShowsAgreedTime(const TicketsObject& t);
QString getType(const TicketsObject& t);                                // "Table Side @", "Delivery @" or "Takeout @"
QString cardAgreedTime(const TicketsObject& t, const QTimeZone& zone);  // "hh:mm aa"
// Whole minutes from now until the delivery time, cut toward zero; a ticket without one counts from epoch 0.
int64_t minutesLeft(const TicketsObject& t, int64_t nowMs);
// The card's clock: the minutes left, or by how many minutes the time has passed ("9 min late").
QString minutesLeftText(const TicketsObject& t, int64_t nowMs);

// The ticket's total: its lines with the ticket's percentages.
double orderTotal(const TicketsObject& t, const std::vector<OrderModel>& lines);

}  // namespace vorn::onlinetext
