/*
 * Turns online orders into the short texts that staff read. The alert functions read the pushed
 * order as loose JSON, where a key may be missing, null or of another type; the card functions
 * read a ticket record with typed optional fields. Both groups share the lower-casing and the
 * 12-hour formatter. Nothing is kept between calls, and the current moment comes in as an
 * argument, except in alertTypeLine, which reads the time itself when the order carries none.
 */
#include "online/OnlineOrderText.h"

#include <QDateTime>

#include "data/CartAmounts.h"
#include "record/DecodeContext.h"
#include "printing/PrintDate.h"
#include "shared/OrderAmounts.h"
#include "venue/CustomerObject.h"

namespace vorn::onlinetext {

namespace {

// A non-object, a missing key and null give an empty string. A value that is no string comes back
// as its JSON text, so the number 12 reads as "12".
std::string textOf(const Json& o, const char* key) {
    if (!o.is_object()) return {};
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}
bool hasCustomerName(const Json& o) { return o.is_object() && o.contains("customer_name") && !o["customer_name"].is_null(); }
QString lower(const std::string& s) { return QString::fromStdString(s).toLower(); }

// Tells a key that was left out or null from one sent as an empty string. textOf gives "" for
// both, so callers that fill in a default must ask here first.
bool absent(const Json& o, const char* key) { return !o.is_object() || !o.contains(key) || o[key].is_null(); }

// The 12-hour clock with its marker (12:05 AM just after midnight, never 00:05).
std::string twelveHour(int64_t ms, const QTimeZone& zone, const char* datePart) {
    // The date part goes in front of the pattern as it stands, so it has to bring its own
    // separator, as "dd-MM @ " does; an empty one gives the clock alone.
    return PrintDate::format(ms, zone, std::string(datePart) + "hh:mm a");
}

}  // namespace

bool isPlatformOrder(const Json& o) {
    // The type is tested before get<bool>, which throws on a value that is no boolean. A "true"
    // sent as text therefore counts as false.
    return o.is_object() && o.contains("uber_order") && o["uber_order"].is_boolean() && o["uber_order"].get<bool>();
}

QString alertDescription(const Json& o) {
    const std::string type = textOf(o, "order_type");
    // This needs the exact word "dining", while "booking" is found anywhere in the type and in
    // upper or lower case. Both are settled before the name is looked at.
    if (type == "dining") return QStringLiteral("You have a new Table Side order");
    if (lower(type).contains(QLatin1String("booking"))) return QStringLiteral("You have a new prebooking");
    // The name is tested first, so an order without one reads "Tableside" even when it carries the
    // platform flag.
    const QString who = !hasCustomerName(o)  ? QStringLiteral("Tableside")
                        : isPlatformOrder(o) ? QStringLiteral("Uber")
                                             : QStringLiteral("Online");
    return QStringLiteral("You have a new ") + who + QStringLiteral(" order");
}

QString alertFrom(const Json& o) {
    return hasCustomerName(o) ? QString::fromStdString(textOf(o, "customer_name")) : QStringLiteral("TableSide");
}

// What the shop left out reads as the order's record reads it: "ASAP", and the moment of reading for the time.
QString alertDeliveryType(const Json& o) {
    return absent(o, "delivery_type") ? QStringLiteral("ASAP") : QString::fromStdString(textOf(o, "delivery_type"));
}

int alertItemCount(const Json& o) {
    // Counts entries, not quantities. Without an array under "data" the count is 0.
    if (!o.is_object() || !o.contains("data") || !o["data"].is_array()) return 0;
    return static_cast<int>(o["data"].size());
}

QString alertTypeLine(const Json& o, const QTimeZone& zone) {
    const QString type = lower(textOf(o, "order_type"));
    // Stays empty when a time was sent but does not parse; the line then ends after "@ ".
    QString when;
    if (absent(o, "deliver_time")) when = QString::fromStdString(twelveHour(rec::DecodeContext{}.nowMs(), zone, "dd-MM-yy "));
    else if (std::optional<rec::DateTime> t = rec::DateTime::parseIso(textOf(o, "deliver_time")))
        when = QString::fromStdString(twelveHour(t->ms(), zone, "dd-MM-yy "));
    if (type.contains(QLatin1String("delivery"))) return QStringLiteral("Delivery @ ") + when;
    if (type.contains(QLatin1String("takeout")) || type.contains(QLatin1String("pickup"))) return QStringLiteral("Takeout @ ") + when;
    if (type.contains(QLatin1String("booking"))) return QStringLiteral("Prebooking @ ") + when;
    return QStringLiteral("Online Order");
}

QString cardName(const OnlineTicket& t) { return t.customer ? QString::fromStdString(t.customer->name) : QStringLiteral("Tablside"); }

QString cardType(const TicketsObject& t) {
    QString s = QString::fromStdString(t.ticketType);
    // The match is case-sensitive: "online_x" keeps its prefix and comes out as "Online_x".
    s.remove(QStringLiteral("ONLINE_"));
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

QString cardTiming(const TicketsObject& t) { return t.deliveryType ? QString::fromStdString(*t.deliveryType) : QStringLiteral("-"); }

namespace {
// A stored 0 means no agreed time, just like an empty field.
bool agreed(const TicketsObject& t) { return t.agreedDeliveryTime && *t.agreedDeliveryTime != 0; }
}  // namespace

// Works as a pair with cardShowsAgreedTime. "SCHEDULED" shows the requested time, agreed or not;
// "ASAP" shows the requested time until one is agreed and the agreed time from then on.
bool cardShowsRequestedTime(const TicketsObject& t) { return t.deliveryType == std::optional<std::string>("SCHEDULED") || !agreed(t); }

QString cardRequestedTime(const TicketsObject& t, const QTimeZone& zone) {
    if (!t.deliveryTime) return QStringLiteral("Invalid Time");
    return QString::fromStdString(twelveHour(*t.deliveryTime, zone, "dd-MM @ "));
}

bool cardShowsAgreedTime(const TicketsObject& t) { return agreed(t) && t.deliveryType == std::optional<std::string>("ASAP"); }

QString getType(const TicketsObject& t) {
    const QString type = lower(t.ticketType);
    // Whatever names neither dining nor delivery reads as takeout, an empty type included.
    if (type.contains(QLatin1String("dining"))) return QStringLiteral("Table Side @");
    if (type.contains(QLatin1String("delivery"))) return QStringLiteral("Delivery @");
    return QStringLiteral("Takeout @");
}

QString cardAgreedTime(const TicketsObject& t, const QTimeZone& zone) {
    if (!agreed(t)) return {};
    return QString::fromStdString(twelveHour(*t.agreedDeliveryTime, zone, ""));
}

int64_t minutesLeft(const TicketsObject& t, int64_t nowMs) {
    const int64_t at = t.deliveryTime.value_or(0);
    return (at - nowMs) / 60000;  // integer division cuts toward zero
}

QString minutesLeftText(const TicketsObject& t, int64_t nowMs) {
    const int64_t left = minutesLeft(t, nowMs);
    // Lateness is decided on milliseconds because the cut minutes are 0 on both sides of the due
    // time: 30 seconds past reads "0 min late". Here left is zero or negative, so the sign is
    // turned: 9.5 minutes past gives -9 and reads "9 min late".
    if (t.deliveryTime.value_or(0) < nowMs) return QStringLiteral("\u25f7 %1 min late").arg(-left);
    return QStringLiteral("\u25f7 %1 min").arg(left);
}

double orderTotal(const TicketsObject& t, const std::vector<OrderModel>& lines) {
    return ticketPrice(TicketAmounts{t.ticketId, t.surcharge, t.discount, t.gratuity}, amountLinesOf(lines));
}

}  // namespace vorn::onlinetext
