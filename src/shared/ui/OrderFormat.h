#pragma once
// The texts and colours the order screen's views draw from the records: counts, amounts, send times,
// colour texts, the total quantity and the note label. Pure functions, so the views stay simple and a
// test can read what a view will say.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "data/OrderModel.h"
#include "sales/TicketsObject.h"

namespace vorn::ui {

inline QString currencySymbol() { return QStringLiteral("$"); }

// Two decimals, halves away from zero ("12.50").
QString money2(double v);
// The shortest decimal that reads back as the same value, with at least one decimal (9.0, 1.5).
QString plainNumber(double v);
// A line's count: no decimals when whole, else three ("2", "0.500").
QString countText(double count);

// "#rrggbb" (opaque) or "#aarrggbb"; none when the text spells no colour.
std::optional<QColor> colorFromHex(const std::optional<std::string>& text);

// The send time of a batch key (microseconds since the epoch, local time) as "hh:mm dd|MM|yy", hours on
// the 12-hour clock without a marker; a key that is no number reads as 0.
QString batchTime(const std::string& batch);
// The same for a time in epoch milliseconds.
QString batchTimeAt(int64_t epochMs);
// "hh:mm" on the 12-hour clock of epoch milliseconds; "-date error-" when that cannot be read.
QString clockTime(int64_t epochMs);

// The sum of every count, sent and unsent, voided lines included, rounded to whole (halves away from 0).
QString totalQuantity(const std::vector<OrderModel>& unsent, const std::vector<OrderModel>& sent);
// The ticket-note label: the note typed here, else "Add Note" without a stored note, else the stored
// note; none when the stored ticket's note is absent (the footer then shows "Add order note").
std::optional<QString> noteLabel(const std::string& typedNote, const std::optional<TicketsObject>& ticket);

// The amount due on the pay button: the cart's total plus, for a stored ticket, its percentages of the
// subtotal less what is paid.
double amountDue(const std::vector<OrderModel>& unsent, const std::vector<OrderModel>& sent, const std::optional<TicketsObject>& ticket);
// "Pay : $12.50".
QString payLabel(double due);

// The order type as the ticket tile names it: "_" to blanks, lower case, first letter up, "Dining" as
// "Dine In".
QString ticketTypeName(const std::string& ticketType);

}  // namespace vorn::ui
