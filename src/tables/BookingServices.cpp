/*
 * Converts days to and from the two text forms the booking screens use; text that does not match
 * its pattern gives an invalid QDate, so check isValid().
 */
#include "tables/BookingServices.h"

namespace vorn::bookingdates {

QString isoDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString shortDay(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QDate fromIso(const std::string& text) { return QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd")); }
QDate fromShort(const std::string& text) { return QDate::fromString(QString::fromStdString(text), QStringLiteral("dd/MM/yyyy")); }

}  // namespace vorn::bookingdates
